/*
 * Runs the engine for tests without a window. The constructor puts the store, the screen size and
 * the subsystems in place before it runs the caller's setup and loads scene 0, since both may use
 * them. After that a test drives the engine through scene loads, clicks, joystick values and keys,
 * and reaches the store, input and renderer directly.
 */
#include "engine/platform/test_host.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/joystick.h"

namespace eng::platform {

TestHost::TestHost(const std::function<void(Engine&)>& setup, std::uint64_t seed,
                   std::string storePath)
    : Harness(1.0 / 60.0, seed) {
  Engine& e = engine();
  e.MakeCurrent();
  // The store goes in before the subsystems and the scene, so whatever they read or write while
  // starting lands in this one.
  store_ = storePath.empty() ? Store::InMemory() : Store::Open(storePath);
  UseStore(store_.get());
  Screen::SetSize(540, 960);
  // Without the GL renderer the audio is installed silent too.
  InstallSubsystems(e, false);
  if (setup) setup(e);
  if (e.HasScene(0)) e.LoadSceneNow(0);
}

TestHost::~TestHost() {
  // The engine (and every OnDestroy that may still write settings) goes after this body, so the
  // store is handed to the global slot, which keeps it alive until the next one is installed.
  SetStore(std::move(store_));
}

void TestHost::LoadScene(int buildIndex) {
  engine().MakeCurrent();
  engine().LoadSceneNow(buildIndex);
}

bool TestHost::ClickByName(std::string_view name) {
  engine().MakeCurrent();
  GameObject* o = engine().Find(name);
  if (!o) {
    log::Warning("ClickByName: no active object named '", name, "'");
    return false;
  }
  ui::Button* b = o->GetComponent<ui::Button>();
  if (!b) {
    log::Warning("ClickByName: '", name, "' has no button");
    return false;
  }
  return b->Press();
}

void TestHost::SetJoystick(float horizontal, float vertical) {
  engine().MakeCurrent();
  // Sets every joystick found, and does nothing in a scene without one.
  for (ui::FixedJoystick* j : engine().FindObjectsOfType<ui::FixedJoystick>()) {
    j->SetExternal(horizontal, vertical);
  }
}

void TestHost::PressBack() {
  // Both events are queued with no frame between them.
  input().FeedKey(Key::Escape, true);
  input().FeedKey(Key::Escape, false);
}

Store& TestHost::store() {
  return store_ ? *store_ : eng::store();
}

Input& TestHost::input() {
  return *engine().GetSubsystem<Input>();
}

render::Renderer& TestHost::renderer() {
  return *engine().GetSubsystem<render::Renderer>();
}

}  // namespace eng::platform
