// Looks of the race that only draw: the balloon's wobble and colour, the race camera's lens
// framing. None of them moves a racer, draws from the race's random source or is read back by the
// race, so a seeded race ends the same with or without them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace eng {
class Camera;
class MeshRenderer;
class Transform;
}  // namespace eng

namespace content {

// Squashes and stretches its object like a rubber skin whenever the parent grows (a balloon
// taking gas) and on Kick.
class BalloonWobble : public eng::Behaviour {
 public:
  float stiffness = 170.0f;  // spring per second squared
  float damping = 9.0f;      // per second
  float kickPerGrowth = 2.6f;
  void Kick(float amount);
  float squash() const { return w_; }
  void OnEnable() override;
  void Update() override;

 private:
  float w_ = 0.0f, v_ = 0.0f;
  float lastScale_ = -1.0f;
};

// The player's balloon in a colour that stands out from the shown level: warm levels (pink
// candy, sunsets) get an electric blue, every other one a hot red. Read from the fog colour,
// which each level sets to its overall tone.
class HeroBalloonTint : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::MeshRenderer>> skin;     // takes the colour
  std::vector<eng::Ref<eng::MeshRenderer>> outline;  // takes a dark shade of it
  std::vector<eng::Ref<eng::MeshRenderer>> knot;     // takes a mid shade
  // The colour for a level whose overall tone is fog.
  static eng::Vec4 ColourFor(eng::Vec4 fog);
  void LateUpdate() override;

 private:
  eng::Vec4 applied_{-1.0f};
};

// Frames the race camera's lens for the window's shape, without touching the follow rig that
// the race steers by: a wider view on tall screens, the view tilted up so the runner stands in
// the lower third, and a wider view for a moment at speed. The tilt and field of view only
// apply while the rig follows a racer (not on the home screen's or the ball mode's shots).
class RaceLens : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> followed;  // the runner
  float baseFieldOfView = 60.0f;
  // The vertical field of view for a width / height ratio.
  static float FieldOfViewFor(float aspect);
  // Degrees the lens looks above the rig's aim (positive: the runner drops on screen).
  static float TiltFor(float aspect);
  // Extra degrees at a ground speed in metres a second.
  static float KickFor(float speed);
  float speed() const { return speed_; }
  // A short close look at the runner (the finish): the view narrows and eases back over seconds.
  void CloseLook(float seconds);
  void OnEnable() override;
  void LateUpdate() override;

 private:
  float look_ = 0.0f, lookSeconds_ = 1.0f;
  float finish_ = 0.0f;  // 0 racing ... 1 past the finish
  eng::Vec3 lastPos_{0.0f};
  bool havePos_ = false;
  float speed_ = 0.0f;
  float kick_ = 0.0f;
};

}  // namespace content

namespace game {
class PlayerController;
}

namespace content {

// The runner's big moments, drawn only: a high jump stretches the body and leaves a shockwave
// ring on the pad, a landing squashes it, a fall into the water pops the balloon into shreds
// and throws a crown of spray and rings spreading on the surface. The balloon is back once the
// runner is out of the water.
class RunnerJuice : public eng::Behaviour {
 public:
  eng::Ref<game::PlayerController> runner;
  eng::Ref<eng::Transform> body;      // the visible model, squashed and stretched
  eng::Ref<eng::GameObject> balloon;  // pops into shreds in the water, string and all
  // Height of the body's stretch for a time since the kick (amount: + stretch, - squash).
  static float StretchAt(float amount, float seconds);
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Rings(eng::Vec3 at, int count, float radius, eng::Vec4 colour);
  void ShowBalloon(bool on);
  bool popped_ = false;
  bool wasHigh_ = false, wasGrounded_ = true, wasWater_ = false, primed_ = false;
  float amount_ = 0.0f, since_ = 10.0f;
  eng::Vec3 baseScale_{1.0f};
};

// Streaks rushing out to the screen's edges at speed, read from the race lens.
class SpeedLines : public eng::ui::Graphic {
 public:
  eng::Ref<RaceLens> lens;
  static constexpr int kStreaks = 22;
  // How strongly the streaks show at a speed (0 ... 1).
  static float StrengthFor(float speed);
  void OnDraw(eng::ui::Painter& painter, const eng::ui::Rect& r) override;
};

// Hides the renderers under its object while the main camera is nearer than `distance`: a prop
// the camera passes close by would fill the view.
class HideNearCamera : public eng::Behaviour {
 public:
  float distance = 7.0f;
  void LateUpdate() override;

 private:
  int shown_ = -1;
};

// An expanding ring that fades and removes itself.
class ShockRing : public eng::Behaviour {
 public:
  float delay = 0.0f;
  float seconds = 0.6f;
  float radius = 2.5f;
  float startAlpha = 0.85f;
  void Update() override;

 private:
  float t_ = 0.0f;
};

}  // namespace content
