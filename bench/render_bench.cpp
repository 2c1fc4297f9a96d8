// One rendered frame of a race-like scene: 500 boxes, 60 gas bottles, 8 characters with balloons
// and name labels, particles and the sky. The GPU's work is finished outside the timed region.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "content/characters/humanoid.h"
#include "content/levels/sky_looks.h"
#include "content/particle_looks.h"
#include "engine/core/engine.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"
#include "engine/render/render.h"

namespace {

using namespace eng;

void BuildRaceScene() {
  render::ResetSettings();
  render::Settings().skybox = content::sky::AllLooks()[1];
  GameObject* cam = CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClipPlane = 400.0f;
  cam->transform()->SetPosition(Vec3(0, 6, -8));
  cam->transform()->LookAt(Vec3(0, 3, 6));
  CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(Vec3(50, -40, 0));
  Material* ground = Material::Create(ShaderKind::Lit, Vec4(0.5f, 0.85f, 0.4f, 1));
  auto* g = CreateGameObject("Ground");
  g->transform()->SetLocalScale(Vec3(40, 1, 80));
  g->transform()->SetPosition(Vec3(0, 2.5f, 300));
  g->AddComponent<MeshRenderer>(meshes::Plane(), ground);
  // Track pieces and props: shared materials, many colours through instances.
  const Vec4 palette[] = {{1, 0.8f, 0.3f, 1}, {0.3f, 0.6f, 1, 1}, {1, 0.4f, 0.6f, 1}};
  Material* block = Material::Create(ShaderKind::Lit, Vec4(1.0f));
  for (int i = 0; i < 500; ++i) {
    auto* o = CreateGameObject("Block");
    float side = static_cast<float>((i % 5) - 2) * 3.0f;
    o->transform()->SetPosition(
        Vec3(side, 3.0f + static_cast<float>(i % 3), static_cast<float>(i) * 1.2f));
    o->transform()->SetEulerAngles(Vec3(0, static_cast<float>(i * 7 % 90), 0));
    auto* mr =
        o->AddComponent<MeshRenderer>(i % 4 == 0 ? meshes::RoundedBox() : meshes::Box(), block);
    mr->material()->color = palette[i % 3];
  }
  Material* glass = Material::Create(ShaderKind::Transparent, Vec4(0.4f, 0.9f, 1.0f, 0.7f));
  Material* cap = Material::Create(ShaderKind::Lit, Vec4(1, 0.9f, 0.2f, 1));
  for (int i = 0; i < 60; ++i) {
    auto* b = CreateGameObject("GasBottle");
    b->transform()->SetPosition(
        Vec3(static_cast<float>(i % 3 - 1) * 1.5f, 4.0f, 5.0f + static_cast<float>(i) * 5.0f));
    auto* body = CreateGameObject("Body", b->transform());
    body->transform()->SetLocalScale(Vec3(0.5f, 0.4f, 0.5f));
    body->AddComponent<MeshRenderer>(meshes::Cylinder(), glass);
    auto* top = CreateGameObject("Cap", b->transform());
    top->transform()->SetLocalPosition(Vec3(0, 0.5f, 0));
    top->transform()->SetLocalScale(Vec3(0.25f));
    top->AddComponent<MeshRenderer>(meshes::Cone(), cap);
  }
  Material* balloon = Material::Create(ShaderKind::Lit, Vec4(1, 0.3f, 0.5f, 1));
  for (int i = 0; i < 8; ++i) {
    auto* racer = CreateGameObject("Racer");
    racer->transform()->SetPosition(
        Vec3(static_cast<float>(i % 4) * 1.5f - 2.0f, 3.0f, 4.0f + static_cast<float>(i) * 3.0f));
    content::CharacterParts parts = content::BuildCharacterModel(racer, palette[i % 3]);
    parts.animation->Play(i % 2 ? "running" : "Idle_fly");
    auto* bl = CreateGameObject("Balloon", racer->transform());
    bl->transform()->SetLocalPosition(Vec3(0.3f, 2.6f, 0));
    bl->AddComponent<MeshRenderer>(meshes::Sphere(), balloon);
    auto* label = CreateGameObject("Name", racer->transform());
    label->transform()->SetLocalPosition(Vec3(0, 2.0f, 0));
    label->AddComponent<TextMesh>()->text = "Racer " + std::to_string(i + 1);
  }
  for (content::ParticlePreset p :
       {content::ParticlePreset::WinAura, content::ParticlePreset::GoalFire,
        content::ParticlePreset::Celebration}) {
    auto* fx = CreateGameObject("Fx");
    fx->transform()->SetPosition(Vec3(0, 3, 20));
    auto* ps = fx->AddComponent<ParticleSystem>();
    content::ApplyPreset(*ps, p);
    ps->loop = true;
    ps->Play();
  }
}

// BR_BENCH_TINY=1 draws into an 8 x 8 window: what is left is the per-vertex and per-call cost.
bool Tiny() {
  const char* v = std::getenv("BR_BENCH_TINY");
  return v && *v && *v != '0';
}

struct Scene {
  explicit Scene(bool gl) {
    if (gl) {
      platform::AppIdentity app;
      app.title = "bench";
      window = platform::Window::Open(app, Tiny() ? 8 : 540, Tiny() ? 8 : 960, true);
    }
    engine.MakeCurrent();
    renderer = render::InstallRenderer(engine, gl && window);
    renderer->set_fullGather(true);
    engine.Build([] { BuildRaceScene(); });
    // Warm up: particles alive, every mesh and texture uploaded.
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
    if (window) glFinish();
  }
  std::unique_ptr<platform::Window> window;
  Engine engine;
  render::Renderer* renderer;
};

void Run(benchmark::State& state, bool gl) {
  Scene s(gl);
  if (gl && !s.window) {
    state.SkipWithError("no GL window");
    return;
  }
  for (auto _ : state) {
    s.renderer->Render();
    if (s.window) {
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
  }
  state.counters["draw_calls"] = s.renderer->stats().drawCalls;
  state.counters["visible"] = s.renderer->stats().visibleRenderers;
  state.counters["triangles"] = s.renderer->stats().triangles;
  std::printf("%s: %d draw calls, %d visible renderers, %d particles\n", gl ? "GL" : "null",
              s.renderer->stats().drawCalls, s.renderer->stats().visibleRenderers,
              s.renderer->stats().particles);
}

// Our side of the frame: gathering, culling, sorting into batches and filling the instance,
// sprite, shadow and text buffers that the GL calls then hand over unchanged.
void BM_RenderFrame_RaceScene(benchmark::State& state) {
  Run(state, false);
}
BENCHMARK(BM_RenderFrame_RaceScene)->Unit(benchmark::kMillisecond);

// The same frame through GL. On Mesa's software renderer the "GPU" runs its vertex stage on the
// calling thread inside the draw calls, so this includes GPU work that a phone does elsewhere.
void BM_RenderFrame_RaceScene_GL(benchmark::State& state) {
  Run(state, true);
}
BENCHMARK(BM_RenderFrame_RaceScene_GL)->Unit(benchmark::kMillisecond);

}  // namespace
