// A headless host for tests: every subsystem installed, null renderer, an in-memory store,
// fixed 1/60 s frames and a seeded random source.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/harness.h"

namespace eng {
class Store;
class Input;
namespace render {
class Renderer;
}

namespace platform {

class TestHost : public Harness {
 public:
  // setup registers scenes and prefabs (as GameHooks::setup does); scene 0, if registered,
  // is then loaded. storePath empty: an in-memory store.
  explicit TestHost(const std::function<void(Engine&)>& setup = {}, std::uint64_t seed = 1,
                    std::string storePath = "");
  ~TestHost() override;

  // Loads a scene now (Awake/OnEnable run before it returns).
  void LoadScene(int buildIndex);

  // Presses the UI button on the active object with that name; false when there is none or
  // it is not interactable. The click is delivered at once, as a button handler would be.
  bool ClickByName(std::string_view name);
  // Sets the scene's on-screen joystick value (horizontal, vertical, each -1..1).
  void SetJoystick(float horizontal, float vertical);
  // The back key released (seen by the next frame).
  void PressBack();

  Store& store();
  Input& input();
  render::Renderer& renderer();

 private:
  std::unique_ptr<Store> store_;
};

}  // namespace platform
}  // namespace eng
