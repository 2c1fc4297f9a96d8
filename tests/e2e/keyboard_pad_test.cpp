// The game played with keys and a pad only, on the test host: the highlight goes through the home
// screen into a race, P and Start pause and resume it, the pause dialog's buttons answer Return
// and the pad's A, and the pad's B is the back key. Leaving the app pauses a running race.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/app/game_host.h"
#include "content/app/pause_keys.h"
#include "content/play_scene.h"
#include "content/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/test_host.h"
#include "engine/services/ads.h"
#include "engine/ui/controls.h"
#include "engine/ui/key_navigation.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace {

using eng::Key;

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

// The game on the test host, with the pause keys read after each frame as the desktop host does.
struct KeyGame {
  eng::platform::TestHost host;
  content::PauseKeys pauseKeys;

  KeyGame() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    eng::ads::ResetSettings();
  }
  game::playArea* area() const { return game::Ctx().area.get(); }
  eng::ui::KeyNavigation* nav() { return host.engine().GetSubsystem<eng::ui::KeyNavigation>(); }
  std::string focusedName() {
    eng::ui::Button* b = nav()->focused();
    return b ? b->gameObject()->name : "";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      host.Step(1);
      pauseKeys.OnFrame();
    }
  }
  // A key pressed and released, seen by the next frame.
  void Tap(Key k) {
    eng::input::InjectKey(k, true);
    eng::input::InjectKey(k, false);
    Frames(2);
  }
  bool Until(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Frames(1);
    }
    return pred();
  }
  bool ReachHome() {
    return Until([&] { return area() && Shown(area()->screens().HomeScren_Can.get()); }, 900);
  }
};

TEST(KeyboardAndPadTest, HomeScreenIntoARaceAndOutOfThePauseDialog) {
  struct Case {
    const char* what;
    Key press, down, pause, back;
  };
  const std::vector<Case> cases = {
      {"keyboard", Key::Return, Key::DownArrow, Key::P, Key::Escape},
      {"gamepad", Key::JoystickButton0, Key::JoystickButton11, Key::JoystickButton7,
       Key::JoystickButton1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyGame g;
    ASSERT_TRUE(g.ReachHome());
    g.Frames(5);
    EXPECT_EQ(g.nav()->focused(), nullptr) << "no highlight before a key";

    // The back key opens the quit dialog and closes it again; the highlight follows the dialog.
    g.Tap(c.back);
    ASSERT_TRUE(Shown(g.area()->screens().Quit_Dialog.get()));
    g.Tap(c.down);
    EXPECT_NE(g.focusedName(), "") << "the first key shows the highlight";
    EXPECT_TRUE(g.focusedName().rfind("BT_Quit", 0) == 0) << g.focusedName();
    g.Tap(c.back);
    ASSERT_FALSE(Shown(g.area()->screens().Quit_Dialog.get()));
    g.Frames(1);
    EXPECT_EQ(g.focusedName(), content::buttons::kPlay) << "back on the home screen's main button";

    // Press: the race starts.
    g.Tap(c.press);
    ASSERT_TRUE(g.Until([&] { return g.area()->IS_gameStart; }, 300)) << "the countdown ran";
    EXPECT_EQ(g.nav()->focused(), nullptr) << "the keys steer during the race";
    g.Frames(30);

    // Pause, move to the resume button, press it.
    g.Tap(c.pause);
    ASSERT_TRUE(Shown(g.area()->screens().Pause_Dialog.get()));
    EXPECT_EQ(eng::time().timeScale, 0.0f);
    g.Tap(c.down);  // shows the highlight
    for (int i = 0; i < 4 && g.focusedName() != content::buttons::kResume; ++i) g.Tap(c.down);
    for (int i = 0; i < 4 && g.focusedName() != content::buttons::kResume; ++i) g.Tap(Key::UpArrow);
    ASSERT_EQ(g.focusedName(), content::buttons::kResume);
    g.Tap(c.press);
    EXPECT_FALSE(Shown(g.area()->screens().Pause_Dialog.get()));
    EXPECT_EQ(eng::time().timeScale, 1.0f);

    // The pause key also resumes.
    g.Tap(c.pause);
    ASSERT_TRUE(Shown(g.area()->screens().Pause_Dialog.get()));
    g.Tap(c.pause);
    EXPECT_FALSE(Shown(g.area()->screens().Pause_Dialog.get()));
    EXPECT_TRUE(g.area()->IS_gameStart);

    // The back key never does nothing in a race: it pauses, and on the pause dialog resumes.
    g.Tap(c.back);
    ASSERT_TRUE(Shown(g.area()->screens().Pause_Dialog.get())) << "the back key paused the race";
    EXPECT_EQ(eng::time().timeScale, 0.0f);
    g.Tap(c.back);
    EXPECT_FALSE(Shown(g.area()->screens().Pause_Dialog.get()))
        << "the back key closed the pause dialog";
    EXPECT_EQ(eng::time().timeScale, 1.0f);
  }
}

TEST(KeyboardAndPadTest, ThePointerHidesTheHighlightAndSpaceStaysJumpInARace) {
  KeyGame g;
  ASSERT_TRUE(g.ReachHome());
  g.Tap(Key::DownArrow);
  ASSERT_NE(g.nav()->focused(), nullptr);
  eng::input::InjectTap(eng::Vec2(5, 5));
  g.Frames(2);
  EXPECT_EQ(g.nav()->focused(), nullptr);
  // Space on the home screen with no highlight shows it and presses nothing.
  g.Tap(Key::Space);
  EXPECT_TRUE(Shown(g.area()->screens().HomeScren_Can.get()));
  EXPECT_EQ(g.focusedName(), content::buttons::kPlay);
  g.Tap(Key::Space);
  ASSERT_TRUE(g.Until([&] { return g.area()->IS_gameStart; }, 300));
  g.Frames(10);
  g.Tap(Key::Space);
  EXPECT_FALSE(Shown(g.area()->screens().Pause_Dialog.get()))
      << "Space does not press the race's buttons";
  EXPECT_TRUE(Shown(g.area()->screens().PlayArea_Can.get()));
}

TEST(KeyboardAndPadTest, LeavingTheAppPausesARunningRaceOnly) {
  KeyGame g;
  eng::platform::GameHooks hooks = content::GameHostHooks();
  ASSERT_TRUE(g.ReachHome());
  hooks.onLeave(g.host.engine());
  g.Frames(2);
  EXPECT_FALSE(Shown(g.area()->screens().Pause_Dialog.get()))
      << "nothing to pause on the home screen";
  EXPECT_TRUE(Shown(g.area()->screens().HomeScren_Can.get()));

  g.Tap(Key::Return);
  g.Tap(Key::Return);
  ASSERT_TRUE(g.Until([&] { return g.area()->IS_gameStart; }, 300));
  g.Frames(20);
  hooks.onLeave(g.host.engine());
  EXPECT_TRUE(Shown(g.area()->screens().Pause_Dialog.get()));
  EXPECT_EQ(eng::time().timeScale, 0.0f);
  EXPECT_EQ(eng::audio::GetMasterVolume(), 0.0f) << "silent until the player resumes";
  hooks.onLeave(g.host.engine());  // leaving twice does not resume
  EXPECT_TRUE(Shown(g.area()->screens().Pause_Dialog.get()));
}

}  // namespace
