// Moves its object back and forth between two local positions, pausing at each end, and can turn
// it at the same time. Riders parent themselves to it (see PlayerController).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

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

  // Where the platform is on its way between the ends: all that its next steps depend on.
  struct Motion {
    eng::Vec3 localPosition{0.0f};
    bool atStart = true;        // heading away from startPosition
    float waitingTimer = 0.0f;  // seconds waited at the current end
  };

  Movement movement;
  Rotation rotation;

  void Start() override;
  void FixedUpdate() override;

  // One physics step of the back-and-forth motion, lasting dt seconds; true when it moved (the
  // pause is over). Pure, so that others can look ahead at where a platform will be.
  static bool Step(const Movement& movement, Motion& motion, float dt);

  Motion motion() const { return {transform()->localPosition(), atStart, waitingTimer}; }
  bool atStartForTest() const { return atStart; }
  float waitingTimerForTest() const { return waitingTimer; }

 private:
  bool atStart = true;
  float waitingTimer = 0.0f;
};

}  // namespace game
