/*
 * Plays simulated ads against the engine's clock and checks what each ad reports and when. The ads
 * built by the fixture write their callbacks into one shared log, and most checks compare that log
 * with an exact, ordered list. An ad goes through LoadAd, a wait longer than the load latency,
 * then Show; after that the presses, the close or a destroyed activity are injected through free
 * functions in eng::ads or as pointer events in the UI. Time moves only when the harness steps or
 * advances, so callbacks are checked after such a call. The ad settings are global and are reset
 * around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "engine/render/screen.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace ads = eng::ads;
using Log = std::vector<std::string>;

namespace {

// An engine with the UI and the services, and a recorder of every callback an ad makes.
class AdsTest : public ::testing::Test {
 protected:
  // ResetSettings has to come before the latency is set, or it would undo it. With 0.2 s of
  // latency, a wait of 0.1 s is still loading and a wait of 0.3 s is past the load. The tap
  // positions in the tests count on the 720 x 1280 screen.
  AdsTest() {
    ads::ResetSettings();
    ads::settings().loadLatency = 0.2f;
    eng::Screen::SetSize(720, 1280);
    ui = eng::ui::InstallUI(h.engine());
    eng::services::InstallServices(h.engine());
    h.Build([&] { owner = eng::CreateGameObject("Ads"); });
    h.Step();
  }
  // The settings outlive the fixture, so a changed fill rate or network flag would otherwise carry
  // over into the next test.
  ~AdsTest() override { ads::ResetSettings(); }

  // Ties the ad to owner and sets the four callbacks that all ad types share. The kind prefix
  // tells ads apart when several write to the same log. A test that wants its own version of one
  // of these handlers must set it after this call.
  void Record(ads::AdBase& ad, const std::string& kind) {
    ad.Register(owner);
    ad.onLoaded = [this, kind] { log.push_back(kind + " loaded"); };
    ad.onFailedToLoad = [this, kind](const std::string& e) {
      log.push_back(kind + " failed: " + e);
    };
    ad.onImpression = [this, kind] { log.push_back(kind + " impression"); };
    ad.onClick = [this, kind] { log.push_back(kind + " click"); };
  }
  // Record sets the shared callbacks; the ones set here exist for rewarded ads, apart from
  // onClosed, which interstitials have too. Each handler captures the fixture, so the returned ad
  // must not outlive it; a local in the test body does not.
  std::unique_ptr<ads::RewardedVideoAd> Rewarded() {
    auto ad =
        std::make_unique<ads::RewardedVideoAd>("VID", ads::RewardData{"USER_ID", "REWARD_ID"});
    Record(*ad, "rv");
    ad->onClosed = [this] { log.push_back("rv closed"); };
    ad->onCompleted = [this] { log.push_back("rv completed"); };
    ad->onServerValidationSucceeded = [this] { log.push_back("rv validated"); };
    ad->onServerValidationFailed = [this] { log.push_back("rv not validated"); };
    ad->onActivityDestroyed = [this] { log.push_back("rv destroyed"); };
    return ad;
  }
  std::unique_ptr<ads::InterstitialAd> Interstitial() {
    auto ad = std::make_unique<ads::InterstitialAd>("INT");
    Record(*ad, "int");
    ad->onClosed = [this] { log.push_back("int closed"); };
    return ad;
  }

  eng::Harness h;
  // ui and owner are plain pointers to objects the engine in h works with, and the fixture never
  // deletes them.
  eng::ui::UISystem* ui = nullptr;
  eng::GameObject* owner = nullptr;
  Log log;
};

TEST_F(AdsTest, RewardedLoadShowCompleteClose) {
  auto rv = Rewarded();
  EXPECT_EQ(rv->reward().currency, "REWARD_ID");
  rv->LoadAd();
  // 0.1 s is half the latency, so nothing may be reported; the next 0.2 s brings the total to 0.3
  // s.
  h.AdvanceSeconds(0.1);
  EXPECT_TRUE(log.empty());  // still loading
  h.AdvanceSeconds(0.2);
  EXPECT_EQ(log, Log{"rv loaded"});
  ASSERT_TRUE(rv->Show());
  EXPECT_EQ(ads::CurrentScreen(), ads::Screen::Rewarded);
  EXPECT_FALSE(rv->Show());  // already shown
  // The two waits bracket the end of the ad: at 4.0 s more than half a second is left, and at 5.1
  // s the reward has been granted and validated.
  h.AdvanceSeconds(4.0);
  EXPECT_EQ(log, (Log{"rv loaded", "rv impression"}));
  EXPECT_GT(ads::RewardedSecondsLeft(), 0.5f);
  h.AdvanceSeconds(1.1);
  EXPECT_EQ(log, (Log{"rv loaded", "rv impression", "rv completed", "rv validated"}));
  EXPECT_EQ(ads::CurrentScreen(), ads::Screen::Rewarded);  // waits for the close
  EXPECT_TRUE(ads::PressClose());
  h.Step();
  EXPECT_EQ(log.back(), "rv closed");
  EXPECT_EQ(ads::CurrentScreen(), ads::Screen::None);
  // EventLog is the ad module's own record, kept apart from the callbacks, and it must tell the
  // same story in the same order.
  EXPECT_EQ(ads::EventLog(), (Log{"rewarded.loaded", "rewarded.impression", "rewarded.completed",
                                  "rewarded.server_validation_succeeded", "rewarded.closed"}));
}

TEST_F(AdsTest, ClosingEarlyForfeitsTheReward) {
  // With validation set to fail, a reward granted by mistake would show up as "rv completed" and
  // "rv not validated"; the final log has neither.
  ads::settings().serverValidationSucceeds = false;
  auto rv = Rewarded();
  rv->LoadAd();
  h.AdvanceSeconds(0.3);
  ASSERT_TRUE(rv->Show());
  h.AdvanceSeconds(2.0);
  EXPECT_TRUE(ads::CloseButtonShown());
  EXPECT_TRUE(ads::PressClose());
  // The wait runs well past the moment the ad would have completed, so a countdown still running
  // after the close would be caught.
  h.AdvanceSeconds(6.0);
  EXPECT_EQ(log, (Log{"rv loaded", "rv impression", "rv closed"}));
}

TEST_F(AdsTest, ActivityDestroyedWithoutClose) {
  auto rv = Rewarded();
  rv->LoadAd();
  h.AdvanceSeconds(0.3);
  ASSERT_TRUE(rv->Show());
  h.Step();
  // Destroying the activity ends the ad with its own callback instead of onClosed, and it grants
  // no reward even after the full running time.
  ads::DestroyActivity();
  h.AdvanceSeconds(6.0);
  EXPECT_EQ(log, (Log{"rv loaded", "rv impression", "rv destroyed"}));
  EXPECT_EQ(ads::CurrentScreen(), ads::Screen::None);
}

TEST_F(AdsTest, LoadFailuresCarryTheirError) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* expect;
  };
  const Case cases[] = {
      {"no network", [] { ads::settings().networkReachable = false; }, "rv failed: Network Error"},
      {"forced error", [] { ads::settings().failError = "Internal Error"; },
       "rv failed: Internal Error"},
      {"no fill", [] { ads::settings().fillRate = 0; }, "rv failed: No Fill"},
  };
  for (const Case& c : cases) {
    // Each case starts from default settings so that the previous failure does not mask this one.
    // The reset also drops the latency, which is why it is set again.
    ads::ResetSettings();
    ads::settings().loadLatency = 0.2f;
    c.set();
    log.clear();
    auto rv = Rewarded();
    rv->LoadAd();
    h.AdvanceSeconds(0.3);
    EXPECT_EQ(log, Log{c.expect}) << c.what;
    EXPECT_FALSE(rv->isLoaded());
    EXPECT_FALSE(rv->Show()) << c.what;
    // A further wait shows that a failure is reported once and is not followed by a retry.
    h.AdvanceSeconds(0.5);
    EXPECT_EQ(log.size(), 1u) << c.what;
  }
  // The services read the same network flag as the ads, so one setting takes both offline.
  ads::settings().networkReachable = false;
  EXPECT_FALSE(eng::services::NetworkReachable());
  ads::settings().networkReachable = true;
  EXPECT_TRUE(eng::services::NetworkReachable());
}

TEST_F(AdsTest, ShowBeforeLoadedShowsNothing) {
  auto rv = Rewarded();
  auto in = Interstitial();
  EXPECT_FALSE(rv->Show());
  EXPECT_FALSE(in->Show());
  rv->LoadAd();
  EXPECT_FALSE(rv->Show());  // requested, not yet loaded
  // A Show refused during loading is not remembered: the ad loads, but does not open by itself.
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(log, Log{"rv loaded"});
  EXPECT_EQ(ads::CurrentScreen(), ads::Screen::None);
}

TEST_F(AdsTest, InterstitialCloseAppearsAfterTwoSeconds) {
  auto in = Interstitial();
  in->LoadAd();
  h.AdvanceSeconds(0.3);
  ASSERT_TRUE(in->Show());
  EXPECT_FALSE(in->Show());  // a shown interstitial is used up
  // The close button is checked on both sides of two seconds: hidden at 1.0 s, shown at 2.1 s. A
  // click on the ad in between is reported and leaves it open.
  h.AdvanceSeconds(1.0);
  EXPECT_FALSE(ads::CloseButtonShown());
  EXPECT_FALSE(ads::PressClose());
  EXPECT_TRUE(ads::PressAd());
  h.AdvanceSeconds(1.1);
  EXPECT_TRUE(ads::CloseButtonShown());
  EXPECT_TRUE(ads::PressClose());
  h.Step();
  EXPECT_EQ(log, (Log{"int loaded", "int impression", "int click", "int closed"}));
}

TEST_F(AdsTest, FullScreenAdTakesEveryPress) {
  // The button under the ad covers the whole screen, so any tap the ad lets through raises clicks.
  int clicks = 0;
  h.Build([&] {
    auto* c = eng::ui::CreateCanvas("C", 50);
    auto* go = eng::ui::CreateUIObject("Under", c->transform(), eng::Vec2(0.5f), eng::Vec2(0),
                                       eng::Vec2(720, 1280));
    go->AddComponent<eng::ui::Image>();
    go->AddComponent<eng::ui::Button>()->onClick.AddListener([&] { ++clicks; });
  });
  auto in = Interstitial();
  in->LoadAd();
  h.AdvanceSeconds(0.3);
  ASSERT_TRUE(in->Show());
  h.AdvanceSeconds(2.5);
  auto tap = [&](eng::Vec2 p) {
    ui->InjectPointerDown(p);
    h.Step();
    ui->InjectPointerUp(p);
    h.Step();
  };
  tap(eng::Vec2(360, 300));  // the install button area
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log.back(), "int click");
  // This is (648, 1208) with y counted upwards from the bottom.
  tap(eng::Vec2(720 - 28 - 44, 1280 - 28 - 44));  // the close button, top right
  EXPECT_EQ(log.back(), "int closed");
  EXPECT_EQ(clicks, 0);
  // With the ad gone, the same button does react, which proves that the zero counts before came
  // from the ad and not from a dead button.
  tap(eng::Vec2(360, 640));
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdsTest, BannerShowsAtTheBottomAndClicks) {
  auto banner = std::make_unique<ads::AdView>("BANNER", ads::AdSize::BANNER_HEIGHT_50);
  Record(*banner, "banner");
  ads::AdView* b = banner.get();
  // Replaces the handler from Record, so it has to log the load itself. Showing the banner from
  // inside its own load callback must work.
  banner->onLoaded = [&, b] {
    log.push_back("banner loaded");
    b->Show(ads::AdPosition::BOTTOM);
  };
  EXPECT_FALSE(banner->Show());
  banner->LoadAd();
  h.AdvanceSeconds(0.3);
  EXPECT_TRUE(ads::BannerShowing());
  h.Step();
  EXPECT_EQ(log, (Log{"banner loaded", "banner impression"}));
  // 50 dp on the 360 dp wide reference: 100 canvas units from the bottom.
  ui->InjectPointerDown(eng::Vec2(300, 90));
  h.Step();
  EXPECT_TRUE(ui->pointerOverUI(0));
  h.Step();
  EXPECT_EQ(log.back(), "banner click");
  // The banner covers y from 0 to 100, so 90 hit it and 110 falls just above it. The log stays at
  // three entries: loaded, impression, click.
  ui->InjectPointerDown(eng::Vec2(300, 110));
  h.Step(2);
  EXPECT_EQ(log.size(), 3u);
  ui->BuildDrawList();
  EXPECT_FALSE(ui->drawList().vertices.empty());
  banner->Dispose();
  EXPECT_FALSE(ads::BannerShowing());
  banner->LoadAd();  // a released ad loads nothing
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(AdsTest, HandlersMayReleaseAndReplaceTheirAd) {
  // The ad manager's pattern: on close, release the ad and load a fresh one.
  std::unique_ptr<ads::InterstitialAd> current;
  int loads = 0;
  // A std::function captured by reference, so that onClosed can start the next load through it.
  // The handler releases the very ad that is calling it.
  std::function<void()> load = [&] {
    current = std::make_unique<ads::InterstitialAd>("INT");
    current->onLoaded = [&] { ++loads; };
    current->onClosed = [&] {
      current->Dispose();
      current.reset();
      load();
    };
    current->LoadAd();
  };
  load();
  h.AdvanceSeconds(0.3);
  ASSERT_TRUE(current->Show());
  h.AdvanceSeconds(2.1);
  ASSERT_TRUE(ads::PressClose());
  // Long enough for the close to be delivered and the replacement to load: the first load and this
  // one make two.
  h.AdvanceSeconds(0.4);
  EXPECT_EQ(loads, 2);
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->isLoaded());
}

TEST_F(AdsTest, EventsForADestroyedOwnerAreDropped) {
  auto rv = Rewarded();
  auto in = Interstitial();
  rv->LoadAd();
  in->LoadAd();
  // Both loads are still pending here, and their ads are registered to this owner, so their
  // results must never reach the handlers.
  eng::Destroy(owner);
  h.AdvanceSeconds(0.5);
  EXPECT_TRUE(log.empty());
  // Releasing with events still queued is safe too.
  auto loose = std::make_unique<ads::InterstitialAd>("INT2");
  bool called = false;
  loose->onLoaded = [&] { called = true; };
  loose->LoadAd();
  loose.reset();
  h.AdvanceSeconds(0.5);
  EXPECT_FALSE(called);
}

TEST_F(AdsTest, FillRateIsSeeded) {
  ads::settings().fillRate = 0.5f;
  // Loads 16 ads one after another and writes one letter for each: L for loaded, F for failed, ?
  // if nothing was reported within 0.25 s.
  auto run = [&](std::uint64_t seed) {
    ads::settings().seed = seed;
    std::string pattern;
    for (int i = 0; i < 16; ++i) {
      auto in = Interstitial();
      log.clear();
      in->LoadAd();
      h.AdvanceSeconds(0.25);
      pattern += log.empty() ? '?' : (log[0] == "int loaded" ? 'L' : 'F');
    }
    return pattern;
  };
  std::string a = run(42);
  std::string b = run(43);
  std::string c = run(42);
  // The run with seed 43 lies between the two with 42, so equal patterns show that setting the
  // seed restarts the draws.
  EXPECT_EQ(a, c);
  EXPECT_NE(a, b);
  EXPECT_NE(a.find('L'), std::string::npos);
  EXPECT_NE(a.find('F'), std::string::npos);
  EXPECT_EQ(a.find('?'), std::string::npos);
}

}  // namespace
