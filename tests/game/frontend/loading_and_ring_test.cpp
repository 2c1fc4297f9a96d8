/*
 * Drives the loading scene and the revive ring frame by frame through an engine harness and checks
 * what they show and when they end. LoadingRig registers two scenes and loads the first; from
 * there stepping alone must carry the engine to PlayArea. RingTest builds a closed dialog, so a
 * test sets the frame time first and then opens it to start the countdown. Steps last at least one
 * frame in both features, so the frame time decides whether a run is bound by seconds or by
 * frames.
 */
#include <gtest/gtest.h>

#include "content/loading_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/context.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/fill_circle.h"
#include "game/frontend/loading_fill.h"
#include "game/frontend/sound_manager.h"

namespace {

namespace keys = game::keys;

// The loading scene and an empty play scene, on a fresh engine.
struct LoadingRig {
  // Audio goes in before the scene is loaded, because the builder of scene 0 creates the sound
  // manager. That builder also fills in the rig's pointers. It captures this, so a rig must stay
  // where it was constructed.
  explicit LoadingRig(double frameTime) : h(frameTime) {
    eng::audio::InstallAudio(h.engine(), {.silent = true});
    h.engine().RegisterScene(0, "Loading", [this] {
      sm = content::BuildSoundManager();
      auto* obj = eng::CreateGameObject("Loading");
      fill = obj->AddComponent<game::Loading_Fill>();
      bar = eng::CreateGameObject("Loading_FillBar")->AddComponent<eng::ui::Image>();
      fill->Loading_FillBar = bar;
    });
    h.engine().RegisterScene(1, "PlayArea", [] { eng::CreateGameObject("PlayAreaRoot"); });
    h.engine().LoadSceneNow(0);
  }
  eng::Harness h;
  // Plain pointers to objects the engine owns. Once scene 1 is loaded, the test compares sm by
  // address and does not read through it.
  game::Sound_Manager* sm = nullptr;
  game::Loading_Fill* fill = nullptr;
  eng::ui::Image* bar = nullptr;
};

TEST(LoadingTest, BarTakesNinetyEightStepsOfAtLeastAFrameEach) {
  // At 60 frames per second or 5 a second alike, each 0.01 s step lasts one frame.
  for (double frameTime : {1.0 / 60.0, 0.2}) {
    SCOPED_TRACE(frameTime);
    eng::ScopedStore store;
    LoadingRig r(frameTime);
    r.h.Step();  // first run: the sequences start
    int frames = 1;
    // The cap of 400 frames turns a load that never ends into a failed scene name check instead of
    // an endless loop.
    while (r.h.engine().activeSceneIndex() == 0 && frames < 400) {
      // Frame 50 is about halfway through the 98 steps, hence the window from 40 to 60. The
      // picture may lag the value by one step of 0.01, and 0.0101 leaves a little room for
      // rounding.
      if (frames == 50) {
        // The bar is drawn from the value of the frame's update, before the step of the frame.
        EXPECT_NEAR(r.bar->fillAmount, r.fill->Fill_Value / 100.0f, 0.0101f);
        EXPECT_GT(r.fill->Fill_Value, 40.0f);
        EXPECT_LT(r.fill->Fill_Value, 60.0f);
      }
      r.h.Step();
      ++frames;
    }
    EXPECT_EQ(r.h.engine().activeSceneName(), "PlayArea");
    EXPECT_GE(frames, 98);
    EXPECT_LE(frames, 100);
    EXPECT_EQ(game::Ctx().sound.get(), r.sm) << "the audio component survives the load";
  }
  // The rig lives inside the loop body, so its engine is gone here and the context's reference
  // must have been cleared with it.
  EXPECT_EQ(game::Ctx().sound.get(), nullptr);
}

TEST(LoadingTest, TheBarMayGoBeforeTheLoadEnds) {
  eng::ScopedStore store;
  LoadingRig r(1.0 / 60.0);
  r.h.Step(10);
  eng::Destroy(r.bar->gameObject());
  // Destruction shows in the reference after a frame has run, so step before testing it.
  r.h.Step();
  EXPECT_FALSE(r.fill->Loading_FillBar);
  // With the 11 frames already run this makes 131, well over the roughly 100 a full load takes.
  r.h.Step(120);
  EXPECT_EQ(r.h.engine().activeSceneName(), "PlayArea") << "the load goes on without its bar";
}

// In the saved settings 0 means on and 1 means off. Sound off mutes the master volume, while music
// off keeps just the background track quiet, so case {0, 1} still has its track playing under a
// master volume of 0.
TEST(LoadingTest, SavedSettingsAreAppliedAfterAShortWait) {
  struct Case {
    int music, sound;
    bool musicPlays;
    float master;
  };
  for (const Case& c : {Case{0, 0, true, 1.0f}, Case{1, 0, false, 1.0f}, Case{0, 1, true, 0.0f},
                        Case{1, 1, false, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
    eng::ScopedStore store;
    store.get().SetInt(keys::MusicOnOff, c.music);
    store.get().SetInt(keys::SoundOnOff, c.sound);
    LoadingRig r(1.0 / 60.0);
    // 0.5 is a value neither outcome produces, so an untouched volume can be told from one set to
    // 1 or 0. Two frames make 0.033 s, before the wait ends; six make 0.1 s, after it.
    eng::audio::SetMasterVolume(0.5f);
    r.h.Step(2);
    EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 0.5f) << "nothing before 0.05 s";
    r.h.Step(4);
    EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), c.master);
    EXPECT_EQ(r.sm->Playarea_BG->isPlaying() && r.sm->Playarea_BG->volume > 0, c.musicPlays);
  }
}

// The ring and the count are children of the offer, and the offer is a child of the dialog. Hiding
// the offer therefore hides the ring that asked for it, while the retry button sits beside the
// offer and can appear in its place.
class RingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build([&] {
      dialog = eng::CreateGameObject("LevelFail_Dialog");
      offer = eng::CreateGameObject("Revive_Option_Obj", dialog->transform());
      retry = eng::CreateGameObject("Retry_Button", dialog->transform());
      retry->SetActive(false);
      auto* ringObj = eng::CreateGameObject("Ring", offer->transform());
      ring = ringObj->AddComponent<game::Fill_Circle>();
      heart = ringObj->AddComponent<eng::ui::Image>();
      count = eng::CreateGameObject("Count_TXT", offer->transform())->AddComponent<eng::ui::Text>();
      ring->Heart_IMG = heart;
      ring->Count_TXT = count;
      ring->Revive_Option_Obj = offer;
      ring->Retry_Button = retry;
      dialog->SetActive(false);
    });
  }
  eng::Harness h;
  eng::GameObject *dialog = nullptr, *offer = nullptr, *retry = nullptr;
  game::Fill_Circle* ring = nullptr;
  eng::ui::Image* heart = nullptr;
  eng::ui::Text* count = nullptr;
};

TEST_F(RingTest, RingEmptiesInOneHundredStepsAndThenOffersRetry) {
  h.set_frameTime(0.05);  // one ring step per frame
  dialog->SetActive(true);
  EXPECT_FLOAT_EQ(heart->fillAmount, 1.0f);
  h.Step();
  EXPECT_EQ(count->text, "5");
  float last = ring->TMP_Fill;
  int steps = 0;
  std::vector<std::string> shown{count->text};
  // The limit of 200, twice the expected count, ends the loop if the offer never goes away.
  while (offer->activeSelf() && steps < 200) {
    h.Step();
    // The text is read only while the offer is still up, so a last change made as the offer closes
    // is not recorded.
    if (offer->activeSelf() && count->text != shown.back()) shown.push_back(count->text);
    ++steps;
    EXPECT_LE(ring->TMP_Fill, last);
    EXPECT_GE(ring->TMP_Fill, last - 1.0f) << "one percent per step at most";
    last = ring->TMP_Fill;
    if (offer->activeSelf()) {
      EXPECT_FALSE(retry->activeSelf());
    }
  }
  EXPECT_FLOAT_EQ(ring->TMP_Fill, 0.0f);
  // One frame ran before counting began, so the total may be off by one.
  EXPECT_NEAR(steps, 100, 1);
  EXPECT_TRUE(retry->activeSelf());
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}))
      << "the count lives inside the offer and goes with it";
}

TEST_F(RingTest, AtALowFrameRateTheCountEndsBeforeTheRing) {
  h.set_frameTime(0.1);  // each 0.05 s step takes a whole frame: the ring needs 10 s
  dialog->SetActive(true);
  // After 6 s the count, which follows seconds, has used up its 5, but the ring has made about 60
  // of its 100 steps. Another 4.5 s passes the 10 s it needs.
  h.AdvanceSeconds(6.0);
  EXPECT_EQ(count->text, "0");
  EXPECT_TRUE(offer->activeSelf()) << "only the empty ring takes the offer away";
  EXPECT_NEAR(heart->fillAmount, ring->TMP_Fill / 100.0f, 0.0101f);
  h.AdvanceSeconds(4.5);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_TRUE(retry->activeSelf());
}

// Its picture, its count and the retry button may go while it counts (a dialog rebuilt, a
// scene unloading): the ring still runs out and takes the offer away, skipping what is gone.
TEST_F(RingTest, ThePartsItShowsMayBeDestroyedWhileItCounts) {
  h.set_frameTime(0.05);
  dialog->SetActive(true);
  h.AdvanceSeconds(1.0);
  eng::Destroy(heart);
  eng::Destroy(count->gameObject());
  eng::Destroy(retry);
  h.Step();
  EXPECT_FALSE(ring->Heart_IMG);
  EXPECT_FALSE(ring->Count_TXT);
  EXPECT_FALSE(ring->Retry_Button);
  // One second has already run, so this goes well past the 5 s of a full ring.
  h.AdvanceSeconds(6.0);
  EXPECT_FLOAT_EQ(ring->TMP_Fill, 0.0f);
  EXPECT_FALSE(offer->activeSelf());
}

TEST_F(RingTest, ReopeningStartsOverAndClosingStopsIt) {
  h.set_frameTime(0.05);
  dialog->SetActive(true);
  h.AdvanceSeconds(2.0);
  // Two seconds are about 40 steps, which leaves the ring near 60.
  EXPECT_LT(ring->TMP_Fill, 70.0f);
  dialog->SetActive(false);
  const float frozen = ring->TMP_Fill;
  h.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(ring->TMP_Fill, frozen) << "a hidden dialog stops the ring";

  dialog->SetActive(true);
  // No frame has run since reopening, so the reset must happen in the enabling itself.
  EXPECT_FLOAT_EQ(ring->TMP_Fill, 100.0f);
  EXPECT_FLOAT_EQ(ring->Count_Val, 5.0f);
  // Four seconds fit in a fresh run of 5 s. Had the ring carried on from about 60, it would have
  // emptied after 3 s and taken the offer away.
  h.AdvanceSeconds(4.0);
  EXPECT_TRUE(offer->activeSelf());
}

}  // namespace
