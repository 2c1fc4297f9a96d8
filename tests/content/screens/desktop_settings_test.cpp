/*
 * Drives the settings panel by clicking its buttons by name and checks what the player sees
 * against what is stored. Each press of the frame rate switch writes the choice to the store, and
 * both the label and the host's hook are then compared with it. The test then opens and closes the
 * controls dialog from the same panel. The steps build on one another, so their order matters.
 */
#include "content/screens/desktop_settings.h"

#include <gtest/gtest.h>

#include "content/app/game_host.h"
#include "content/screens/button_names.h"
#include "content/screens/play_screens.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/flow/saved_keys.h"

namespace {

namespace buttons = content::buttons;

TEST(DesktopSettingsTest, FrameRateSwitchAndControlsDialog) {
  // Declared before the host because the scene's lambda writes to it by reference, so it must
  // outlive the host.
  content::PlayScreens s;
  eng::platform::TestHost host([&](eng::Engine& e) {
    e.RegisterScene(0, "Screens", [&] { s = content::BuildPlayScreens(6); });
  });
  host.Step();
  eng::platform::GameHooks hooks = content::GameHostHooks();
  // Looks the button up afresh on each call, so the answer is the text shown now; a button without
  // a text gives an empty string.
  auto label = [&] {
    auto* t = host.engine().Find(buttons::kFrameRate)->GetComponentInChildren<eng::ui::Text>();
    return t ? t->text : "";
  };
  // The switch lives in the settings panel; the host reads the choice every frame.
  ASSERT_TRUE(host.ClickByName(buttons::kSetting));
  host.Step();
  EXPECT_EQ(hooks.frameRateLimit(), 0) << "the display's rate by default";
  EXPECT_EQ(label(), "60 FPS");
  struct Step {
    int stored;
    const char* shown;
  };
  // Nothing is stored at first and the switch shows 60, so the first press stores 30, the second 0
  // and the third 30 again. Zero stands for the display's own rate.
  for (const Step& st : {Step{30, "30 FPS"}, Step{0, "60 FPS"}, Step{30, "30 FPS"}}) {
    ASSERT_TRUE(host.ClickByName(buttons::kFrameRate));
    host.Step();
    EXPECT_EQ(host.store().GetInt(game::keys::FRAME_RATE_LIMIT), st.stored);
    EXPECT_EQ(hooks.frameRateLimit(), st.stored);
    EXPECT_EQ(label(), st.shown);
  }
  // A stored value that is neither choice reads as the display's rate on the switch.
  host.store().SetInt(game::keys::FRAME_RATE_LIMIT, 7);
  // No click here: one step is enough for the label to take up the changed value.
  host.Step();
  EXPECT_EQ(label(), "60 FPS");

  eng::GameObject* dialog = host.engine().Find("Controls_Dialog");
  EXPECT_EQ(dialog, nullptr) << "hidden until asked for";
  ASSERT_TRUE(host.ClickByName(buttons::kControls));
  host.Step();
  dialog = host.engine().Find("Controls_Dialog");
  ASSERT_NE(dialog, nullptr);
  const auto* list = host.engine().Find("Controls_List")->GetComponent<eng::ui::Text>();
  for (const char* key : {"P, pad Start", "Escape, pad B", "F11", "Return"}) {
    EXPECT_NE(list->text.find(key), std::string::npos) << key;
  }
  ASSERT_TRUE(host.ClickByName(buttons::kControlsClose));
  host.Step();
  EXPECT_EQ(host.engine().Find("Controls_Dialog"), nullptr);
  EXPECT_NE(host.engine().Find("Setting_Dialog"), nullptr) << "back on the settings panel";
}

}  // namespace
