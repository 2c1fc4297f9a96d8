// Moves its object back and forth between two local positions, pausing at each end, and can turn
// it at the same time. Riders parent themselves to it (see PlayerController).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class MovingPlatform : public eng::Behaviour {
 public:
  struct Movement {
    eng::Vec3 startPosition{0.0f};         // local position of the first end
    eng::Vec3 endPosition{0.0f};           // local position of the second end
    float movementSpeed = 3.0f;            // metres per second
    float waitingTimeBeforeMoving = 1.0f;  // seconds of pause at each end
    bool startMovingImmediately = true;
  };
  struct Rotation {
    eng::Vec3 rotationDirection{0.0f};  // degrees per physics step about local x, y, z
    bool onlyRotateWhenMoving = false;
  };

  Movement movement;
  Rotation rotation;

  void Start() override;
  void FixedUpdate() override;

  bool atStartForTest() const { return atStart; }
  float waitingTimerForTest() const { return waitingTimer; }

 private:
  bool atStart = true;
  float waitingTimer = 0.0f;
};

}  // namespace game
