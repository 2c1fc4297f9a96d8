// The game's one context: references to the components that other features call — the race
// controller, the sound, the ad manager, the shop, the ball mode's batting station and its chase
// camera. Each component registers itself here when it first runs and reads as absent once it is
// destroyed; a caller that finds one absent skips its call. Tests install a context of their own
// with ScopedContext.
#pragma once

#include "engine/core/object.h"

namespace game {

class playArea;
class Sound_Manager;
class FBAds;
class Purchase_Ball_Bat;
class Ball_Generate_Manager;
class CameraFollow;

struct Context {
  eng::Ref<playArea> area;                  // the race controller, one per play scene
  eng::Ref<Sound_Manager> sound;            // survives scene loads
  eng::Ref<FBAds> ads;                      // survives scene loads
  eng::Ref<Purchase_Ball_Bat> shop;         // the shop component, one per play scene
  eng::Ref<Ball_Generate_Manager> station;  // the ball mode's batting station
  eng::Ref<CameraFollow> chase;             // the ball mode's chase camera
};

// The installed context: a test's ScopedContext, else the game's own.
Context& Ctx();

// Installs a fresh context for a scope (a test) and puts the previous one back at its end.
class ScopedContext {
 public:
  ScopedContext();
  ~ScopedContext();
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  Context& get() { return context_; }

 private:
  Context context_;
  Context* previous_;
};

}  // namespace game
