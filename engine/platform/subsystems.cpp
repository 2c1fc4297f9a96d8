#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/platform/host.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/key_navigation.h"

namespace eng::platform {

namespace {
// Blob shadows land on the first collider below that is not part of the shadow's own object;
// with none, on the fallback ground height (a scene's water surface), so a racer floating over
// open water still shows how high it is.
bool PhysicsGroundProbe(Vec3 from, float maxDistance, const GameObject* self, Vec3* point,
                        Vec3* normal) {
  if (CurrentPhysics()) {
    auto hits =
        physics::RaycastAll(from, Vec3(0, -1, 0), maxDistance, physics::kDefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore);
    for (const RaycastHit& h : hits) {
      Transform* t = h.transform();
      if (self && t && t->IsChildOf(self->transform())) continue;
      *point = h.point;
      *normal = h.normal;
      return true;
    }
  }
  const float floor = render::fallbackGroundHeight();
  if (from.y < floor || from.y - floor > maxDistance) return false;
  *point = Vec3(from.x, floor, from.z);
  *normal = Vec3(0, 1, 0);
  return true;
}
}  // namespace

void InstallSubsystems(Engine& e, bool glRenderer) {
  e.MakeCurrent();
  // The renderer goes in last, so its presence means this engine is already set up.
  if (e.GetSubsystem<render::Renderer>()) return;
  // Order is frame order within each step: input is read first, the UI reads it next; the
  // renderer comes last so that it draws what everything before it produced this frame.
  input::Install(e);
  ui::InstallUI(e);
  ui::InstallKeyNavigation(e);  // after the UI has routed this frame's pointer
  InstallPhysics(e);
  audio::AudioOptions ao;
  ao.silent = !glRenderer;
  audio::InstallAudio(e, ao);
  services::InstallServices(e);
  render::InstallRenderer(e, glRenderer);
  render::SetGroundProbe(PhysicsGroundProbe);
}

}  // namespace eng::platform
