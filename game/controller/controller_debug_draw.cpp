// Probe drawing: the ground rays, the wall detectors and the climbing detectors as lines in the
// windowed game, switched by the show* settings (F3 toggles them all; off by default).
#include "game/controller/player_controller.h"

namespace game {

using eng::Vec3;

void PlayerController::ToggleProbeDrawing() {
  const bool on = !(grounded.showGroundDetectionRays || wallJumping.showWallJumpDetectors);
  grounded.showGroundDetectionRays = on;
  wallJumping.showWallJumpDetectors = on;
  for (Climbing& c : climbing) c.showClimbingDetectors = on;
}

void PlayerController::DrawClimbingDetectors() const {
  if (climbing.empty() || !climbing.front().showClimbingDetectors) return;
  // The climb starts on contact: show the hands' reach ahead, and the ladder being climbed.
  const Vec3 chest = transform()->position() + transform()->up();
  const bool onLadder = state_.climb.currentlyClimbingWall;
  const eng::Vec4 colour =
      onLadder ? eng::Vec4(1.0f, 0.9f, 0.1f, 1.0f) : eng::Vec4(0.8f, 0.8f, 0.8f, 1.0f);
  probeLines_.push_back({chest, chest + transform()->forward() * 0.5f, colour});
  if (eng::GameObject* ladder = state_.climb.climbTarget.get(); ladder && onLadder) {
    probeLines_.push_back({chest, ladder->transform()->position(), colour});
  }
}

void PlayerController::SubmitProbeLines() const {
  for (const eng::render::DebugLine& l : probeLines_) {
    eng::render::DrawDebugLine(l.from, l.to, l.color);
  }
}

}  // namespace game
