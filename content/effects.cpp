/*
 * Registers prefab makers for the race's pickup and particle effects, and keeps the pickups
 * turning. RegisterRaceEffects adds the SpinSet subsystem before the prefabs, because a Spin looks
 * for that set when it is enabled; one that finds none stays unlisted until it is enabled again.
 * From then on SpinSet::Render drives the motion by calling Advance on the listed spins.
 * AppendMesh and Place stand apart from this and serve to merge placed, coloured meshes into one.
 */
#include "content/effects.h"

#include "content/looks.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/particle_looks.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "game/behaviours/particle_lifetime.h"

namespace content {

namespace {

eng::Material* SharedColour(eng::Vec4 c, eng::ShaderKind kind = eng::ShaderKind::Lit) {
  return looks::Shared(c, kind);
}

eng::GameObject* Part(eng::GameObject* parent, const char* name, eng::Mesh* mesh,
                      eng::Material* mat, eng::Vec3 pos, eng::Vec3 scale,
                      eng::Vec3 euler = eng::Vec3(0.0f)) {
  eng::GameObject* g = eng::CreateGameObject(name, parent->transform());
  g->transform()->SetLocalPosition(pos);
  g->transform()->SetLocalEulerAngles(euler);
  g->transform()->SetLocalScale(scale);
  g->AddComponent<eng::MeshRenderer>(mesh, mat);
  return g;
}

// A one-shot effect removes itself once its last particle is gone; a looping one is given a
// life in seconds and marked as timed.
eng::GameObject* Effect(const char* name, content::ParticlePreset preset, float loopLife = 0.0f) {
  eng::GameObject* g = eng::CreateGameObject(name);
  auto* ps = g->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*ps, preset);
  ps->Play();
  // Read after the preset is applied, so the preset's own loop setting decides how the object
  // ends.
  if (ps->loop) {
    g->AddComponent<game::PEDestoryTimed>();
    // A loopLife of 6 ends a looping effect after 6 seconds; left at 0, the system's duration is
    // used.
    eng::Destroy(g, loopLife > 0.0f ? loopLife : ps->duration);
  } else {
    g->AddComponent<game::AutoDestroyParticleSystem>();
  }
  return g;
}

}  // namespace

void Spin::Start() {
  base_ = transform()->localPosition();
  // Objects side by side should not bob in step.
  phase_ = std::fmod(static_cast<float>(gameObject()->instanceId()) * 0.61f, 6.2831f);
  // Starting the clock here keeps the first step from covering time before the object existed.
  last_ = eng::time().time;
  based_ = true;
}

void Spin::OnEnable() {
  // Reset on each enable, even when already listed, so time spent disabled does not arrive as one
  // big turn.
  last_ = eng::time().time;
  if (listed_) return;
  if (auto* set = gameObject()->engine()->GetSubsystem<SpinSet>()) {
    set->Add(this);
    listed_ = true;
  }
}

void Spin::Advance(float now) {
  const float dt = now - last_;
  last_ = now;
  // The negated test turns away NaN as well as a zero or negative step.
  if (!(dt > 0.0f)) return;
  transform()->Rotate(eng::Vec3(0, 1, 0), degreesPerSecond * dt, eng::Space::World);
  // At 2 cycles per second a step of 0.1 s adds about 1.257 radians, a fifth of a cycle. Wrapping
  // keeps the float small and so precise.
  phase_ = std::fmod(phase_ + dt * bobSpeed * 6.2831f, 6.2831f);
  // Set from base_ rather than added to the current position, so rounding cannot make the object
  // drift.
  transform()->SetLocalPosition(base_ + eng::Vec3(0, std::sin(phase_) * bobHeight, 0));
}

void SpinSet::Render() {
  eng::render::Renderer* r = eng::render::CurrentRenderer();
  if (!r || !r->drawsPixels()) return;
  const float now = eng::time().time;
  size_t kept = 0;
  for (size_t i = 0; i < spins_.size(); ++i) {
    Spin* s = spins_[i].get();
    if (!s) continue;  // destroyed
    // Compacts in place: from A, null, C the third entry moves to slot 1 and the list shrinks to
    // 2. Disabled spins are kept, since listed_ stops them from being added again.
    spins_[kept++] = spins_[i];
    // Before Start has run, base_ is still zero and bobbing would throw the object to its parent's
    // origin.
    if (s->enabled() && s->gameObject()->activeInHierarchy() && !s->destroyPending() && s->based_)
      s->Advance(now);
  }
  spins_.resize(kept);
}

// The two meshes must be different objects: appending a mesh to itself would grow the list the
// loop is walking.
void AppendMesh(eng::Mesh& dst, const eng::Mesh& src, const eng::Mat4& xf, eng::Vec4 colour) {
  const auto base = static_cast<std::uint32_t>(dst.vertices.size());
  // The inverse transpose keeps normals square to a surface under uneven scale: with scale (2, 1,
  // 1), normal (1, 1, 0) becomes (0.5, 1, 0). No scale axis may be zero.
  const eng::Mat3 nm = glm::transpose(glm::inverse(eng::Mat3(xf)));
  for (size_t i = 0; i < src.vertices.size(); ++i) {
    dst.vertices.push_back(eng::Vec3(xf * eng::Vec4(src.vertices[i], 1.0f)));
    eng::Vec3 n = i < src.normals.size() ? nm * src.normals[i] : eng::Vec3(0, 1, 0);
    float len = glm::length(n);
    dst.normals.push_back(len > 0 ? n / len : eng::Vec3(0, 1, 0));
    dst.uv.push_back(i < src.uv.size() ? src.uv[i] : eng::Vec2(0.0f));
    eng::Vec4 c = colour;
    if (i < src.colors.size()) c *= src.colors[i];
    dst.colors.push_back(c);
  }
  // Source indices count from src's own first vertex; with 24 vertices already in dst, index 3
  // becomes 27.
  for (std::uint32_t idx : src.indices) dst.indices.push_back(base + idx);
}

eng::Mat4 Place(eng::Vec3 position, eng::Vec3 eulerDegrees, eng::Vec3 scale) {
  // A point is scaled first, then rotated, then moved: (1, 0, 0) with scale 2 and position (5, 0,
  // 0) lands at (7, 0, 0).
  eng::Mat4 m = glm::translate(eng::Mat4(1.0f), position);
  m *= glm::mat4_cast(eng::math::Euler(eulerDegrees));
  return glm::scale(m, scale);
}

eng::GameObject* MakeGasBottle() {
  // Built on the first call and shared by later bottles.
  static eng::Material* body = SharedColour({0.2f, 0.85f, 0.45f, 1.0f});
  static eng::Material* band = SharedColour({1.0f, 1.0f, 1.0f, 1.0f});
  static eng::Material* cap = SharedColour({0.95f, 0.3f, 0.25f, 1.0f});
  static eng::Material* glow = SharedColour({0.5f, 1.0f, 0.7f, 0.35f}, eng::ShaderKind::Additive);
  eng::GameObject* g = eng::CreateGameObject("GAS_GEN_OBJ");
  g->SetTag("gas");
  g->layer = 2;  // out of the character's and the camera's probes
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->set_isTrigger(true);
  box->set_center({0, 0.9f, 0});
  box->set_size({2.0f, 1.8f, 2.0f});
  // The spin sits on this child, so the trigger box on the root stays still while the model bobs
  // between 0.85 and 1.15.
  eng::GameObject* model = eng::CreateGameObject("Bottle", g->transform());
  model->transform()->SetLocalPosition({0, 1.0f, 0});
  Part(model, "Body", eng::meshes::Cylinder(), body, {0, 0, 0}, {0.45f, 0.3f, 0.45f});
  Part(model, "Band", eng::meshes::Cylinder(), band, {0, 0.05f, 0}, {0.47f, 0.06f, 0.47f});
  Part(model, "Neck", eng::meshes::Cylinder(), body, {0, 0.36f, 0}, {0.2f, 0.08f, 0.2f});
  // A bottle is small on screen and every one in view is drawn each frame: its round parts need
  // far fewer facets than the shared sphere's 320 triangles.
  static eng::Mesh* capShape = eng::meshes::MakeSphere(0.5f, 8, 5);
  static eng::Mesh* glowShape = eng::meshes::MakeSphere(0.5f, 12, 8);
  Part(model, "Cap", capShape, cap, {0, 0.46f, 0}, {0.24f, 0.16f, 0.24f});
  Part(model, "Glow", glowShape, glow, {0, 0, 0}, {1.1f, 1.1f, 1.1f});
  auto* spin = model->AddComponent<Spin>();
  spin->degreesPerSecond = 120.0f;
  return g;
}

void RegisterRaceEffects(eng::Engine& e) {
  // A repeated call must not install a second set.
  if (!e.GetSubsystem<SpinSet>()) e.AddSubsystem(std::make_unique<SpinSet>());
  e.RegisterPrefab("GAS_GEN_OBJ", [] { return MakeGasBottle(); });
  e.RegisterPrefab("MagicExplosionFire_Collect", [] {
    return Effect("MagicExplosionFire_Collect", content::ParticlePreset::PickupBurst);
  });
  e.RegisterPrefab("MagicAuraGreen_Win_Obj", [] {
    return Effect("MagicAuraGreen_Win_Obj", content::ParticlePreset::WinAura, 6.0f);
  });
  e.RegisterPrefab("JumpLanding_Effect", [] {
    return Effect("JumpLanding_Effect", content::ParticlePreset::LandingPuff);
  });
  e.RegisterPrefab("DoubleJump_Effect", [] {
    return Effect("DoubleJump_Effect", content::ParticlePreset::LandingPuff);
  });
  e.RegisterPrefab("WaterSplash_Effect", [] {
    return Effect("WaterSplash_Effect", content::ParticlePreset::WaterSplash);
  });
}

}  // namespace content
