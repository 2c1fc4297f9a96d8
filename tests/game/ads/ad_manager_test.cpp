// The ad manager on the ad network stand-in: loads, shows, toasts and the reward routing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/harness.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "game/ads/ad_manager.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/balloon_gas.h"
#include "game/shop/slot_machine_manager.h"
#include "support/race_parts.h"

namespace {

using game::FBAds;

// The latest toast asked for, shown or still waiting its turn.
std::string LastToast() {
  // Queued toasts were asked for after any already shown, so the back of the queue wins when there
  // is one. With nothing queued and nothing shown the result is an empty string.
  auto queued = eng::services::QueuedToasts();
  if (!queued.empty()) return queued.back();
  const auto& shown = eng::services::ToastHistory();
  return shown.empty() ? "" : shown.back();
}

// Each test builds what it needs: MakeAds for a manager, MakeRace for the race objects that take
// payments. The raw pointers refer to objects owned by the engine in h, so they must not be used
// after their object is destroyed.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ad settings are global to the process. They are reset here and in TearDown so that one
    // test's fill rate or offline flag does not reach the next.
    eng::ads::ResetSettings();
    // The waits in the tests depend on this length: 1.3 s is past the end of a video, 0.3 s is
    // well before it.
    eng::ads::settings().rewardedDuration = 1.0f;
    eng::ads::settings().interstitialCloseDelay = 0.2f;
    eng::services::InstallServices(h.engine());
    eng::ads::ClearEventLog();
  }
  void TearDown() override {
    eng::ads::ResetSettings();
    // The context outlives the fixture's engine, so the next test would otherwise start with this
    // test's manager still registered.
    game::Ctx().ads = nullptr;
  }

  // The identifiers are set inside the same Build that adds the component, so they are in place
  // when the manager starts its loads. A second call makes another manager and overwrites ads.
  void MakeAds(bool test = false, std::string banner = "bn", std::string inter = "in",
               std::string video = "rv") {
    h.Build([&] {
      eng::GameObject* g = eng::CreateGameObject("FBAds");
      ads = g->AddComponent<FBAds>();
      ads->istest_ad = test;
      ads->Bannerid = banner;
      ads->Interstitialid = inter;
      ads->Rewardvideoid = video;
    });
  }
  void MakeRace() {
    h.Build([&] {
      player = eng::CreateGameObject("Player");
      npc = player->AddComponent<game::NewPlayerController>();
      // With the controller disabled, gas is left to the test and to the revive payment, which is
      // compared with exactly 7.
      npc->set_enabled(false);
      eng::GameObject* g = eng::CreateGameObject("playArea");
      area = g->AddComponent<game::playArea>();
      revive = eng::CreateGameObject("Revive_Option_Obj");
      test::Rewire(*area, [&](game::RaceScene& r, game::RaceScreens::Parts& s) {
        r.Main_Player = player;
        s.Revive_Option_Obj = revive;
      });
    });
    // Once this returns, the play area's handlers for DoubleReward and Revive are registered, so a
    // completed video can pay them.
    h.Step(1);
  }
  bool Logged(const std::string& e) const {
    const auto& log = eng::ads::EventLog();
    return std::find(log.begin(), log.end(), e) != log.end();
  }
  // Shows the loaded video and watches it to the end.
  void WatchVideo() {
    ads->ShowRewardedVideo();
    ASSERT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Rewarded);
    h.AdvanceSeconds(1.3);
    eng::ads::PressClose();
    h.Step(2);
  }
  int Diamonds() { return store.get().GetInt(game::keys::TOTAL_DIAMOND); }

  eng::Harness h;
  eng::ScopedStore store;
  FBAds* ads = nullptr;
  game::playArea* area = nullptr;
  eng::GameObject* player = nullptr;
  game::NewPlayerController* npc = nullptr;
  eng::GameObject* revive = nullptr;
};

// Half a second is enough for all three loads. In test mode the banner and interstitial share one
// prefix and the video has its own, so "bn" becomes "IMG_16_9_APP_INSTALL#bn".
TEST_F(Ads, LoadsEveryKindAtStartWithTheTestPrefixesWhenAsked) {
  MakeAds(true);
  h.AdvanceSeconds(0.5);
  ASSERT_TRUE(ads->adView && ads->interstitialAd && ads->rewardedVideoAd);
  EXPECT_EQ(ads->adView->placementId(), "IMG_16_9_APP_INSTALL#bn");
  EXPECT_EQ(ads->interstitialAd->placementId(), "IMG_16_9_APP_INSTALL#in");
  EXPECT_EQ(ads->rewardedVideoAd->placementId(), "VID_HD_16_9_15S_APP_INSTALL#rv");
  EXPECT_EQ(ads->rewardedVideoAd->reward().userId, "USER_ID");
  EXPECT_EQ(ads->rewardedVideoAd->reward().currency, "REWARD_ID");
  EXPECT_TRUE(ads->isInterstitialLoaded);
  EXPECT_TRUE(ads->isLoaded);
  EXPECT_TRUE(eng::ads::BannerShowing());
  ads->HideBanner_ADS();
  h.Step(1);
  EXPECT_FALSE(eng::ads::BannerShowing());
}

TEST_F(Ads, EmptyIdentifiersLoadNothingButTheBannerStillGetsMade) {
  MakeAds(false, "", "", "");
  h.AdvanceSeconds(0.5);
  EXPECT_FALSE(ads->interstitialAd);
  EXPECT_FALSE(ads->rewardedVideoAd);
  ASSERT_TRUE(ads->adView);
  EXPECT_EQ(ads->adView->placementId(), "");
}

// Three states in turn: offline gives a toast and leaves the ad object alone, online with a failed
// load gives another toast and replaces the object, and a loaded video is shown.
TEST_F(Ads, RewardedVideoToastsWhenOfflineOrNotLoaded) {
  eng::ads::settings().networkReachable = false;
  MakeAds();
  h.AdvanceSeconds(0.5);
  // Kept only to compare addresses. The manager replaces the object later in the test, so this
  // pointer must not be dereferenced.
  auto* before = ads->rewardedVideoAd.get();
  ads->ShowRewardedVideo();
  EXPECT_EQ(LastToast(), "Connect to internet");
  EXPECT_EQ(ads->rewardedVideoAd.get(), before);  // no new load
  EXPECT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::None);

  eng::ads::settings().networkReachable = true;
  ads->ShowRewardedVideo();  // the load failed offline: not available, load again
  EXPECT_EQ(LastToast(), "Video Ad Not Available");
  EXPECT_NE(ads->rewardedVideoAd.get(), before);
  h.AdvanceSeconds(0.5);
  EXPECT_TRUE(ads->isLoaded);
  ads->ShowRewardedVideo();
  EXPECT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Rewarded);
  // Showing uses up the loaded video, so the flag drops at once and the next show needs another
  // load.
  EXPECT_FALSE(ads->isLoaded);
}

// All cases share one engine and one store, so each turn sets the payout, gas and revive panel
// afresh and measures diamonds as a difference. With a payout of 310, code 3 credits 2 x 310 =
// 620, and code 6 takes gas from 0 to 7 and hides the panel. The other codes have no handler here
// and change nothing, yet their request is still cleared.
TEST_F(Ads, CompletedVideoPaysTheStoredRequestAndClearsIt) {
  struct Case {
    int code;
    int diamonds;  // credited 1.2 s after the video
    bool revived;
  };
  // Code 1 (free diamonds) is the shop's to pay: there is no shop here (item_shop_test has it).
  const Case cases[] = {{1, 0, false}, {3, 620, false}, {6, 0, true},
                        {2, 0, false}, {4, 0, false},   {5, 0, false}};
  MakeRace();
  MakeAds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The manager loads the next video by itself after the previous one closes; this gives it time
    // to arrive.
    h.AdvanceSeconds(0.5);
    ASSERT_TRUE(ads->isLoaded);
    game::Payout shown;
    shown.diamonds = 310;
    area->ShowPayout(shown);
    npc->gas = 0.0f;
    revive->SetActive(true);
    store.get().SetInt(game::keys::REWARD_ADS_CALL, c.code);
    const int before = Diamonds();
    WatchVideo();
    // The request is cleared as soon as the result is handled, before the diamonds arrive, so the
    // same request cannot be paid again by a later video.
    EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), 0);
    EXPECT_FALSE(area->doubleReward());
    // Goes past the 1.2 s credit delay.
    h.AdvanceSeconds(1.4);
    EXPECT_EQ(Diamonds() - before, c.diamonds);
    EXPECT_EQ(npc->gas == 7.0f, c.revived);
    EXPECT_EQ(!revive->activeSelf(), c.revived);
  }
}

// The video is cut off 0.3 s into its 1 s. The stored request stays at 1, so a later completed
// video can still pay it.
TEST_F(Ads, VideoLeftBeforeTheEndPaysNothingAndKeepsTheRequest) {
  MakeRace();
  MakeAds();
  h.AdvanceSeconds(0.5);
  store.get().SetInt(game::keys::REWARD_ADS_CALL, 1);
  ads->ShowRewardedVideo();
  h.AdvanceSeconds(0.3);
  eng::ads::DestroyActivity();
  h.AdvanceSeconds(1.5);
  EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), 1);
  EXPECT_EQ(Diamonds(), 0);
}

TEST_F(Ads, AFreeDiamondRequestWithNoVideoPaysOnALaterVideoThroughTheButtons) {
  eng::ads::settings().fillRate = 0.0f;
  MakeRace();
  MakeAds();
  h.AdvanceSeconds(0.5);
  store.get().SetInt(game::keys::REWARD_ADS_CALL, 1);
  game::Call_FB_ADS buttons;
  buttons.BT_Show_Reward_ADS();
  EXPECT_EQ(LastToast(), "Video Ad Not Available");
  EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), 1);

  // The shop pays the free diamonds; here a stand-in for it counts the payment.
  int paid = 0;
  // The handle must stay in scope until the video is over, because destroying it removes the
  // handler.
  game::RewardRegistration shop =
      FBAds::OnCompleted(game::RewardRoute::FreeDiamonds, [&] { paid += 500; });
  eng::ads::settings().fillRate = 1.0f;
  ads->LoadRewardedVideo();
  h.AdvanceSeconds(0.5);
  buttons.BT_Show_Reward_ADS();
  h.AdvanceSeconds(1.3);
  eng::ads::PressClose();
  h.AdvanceSeconds(1.4);
  EXPECT_EQ(paid, 500);
}

// The link stores request 4 before it shows the video, and the dialog opens only when the
// completed result comes back. The checks fall at 0.5 s, while the video runs, and after the close
// at 1.3 s.
TEST_F(Ads, TheBonusButtonOpensTheSlotMachineOnlyAfterItsVideo) {
  MakeRace();
  MakeAds();
  game::Bonanza_Video_Link* link = nullptr;
  eng::GameObject* dialog = nullptr;
  h.Build([&] {
    dialog = eng::CreateGameObject("Bonanza_Reward_Slot_Dialog");
    dialog->SetActive(false);
    test::Rewire(
        *area, [&](auto&, game::RaceScreens::Parts& s) { s.Bonanza_Reward_Slot_Dialog = dialog; });
    link = eng::CreateGameObject("BonusButton")->AddComponent<game::Bonanza_Video_Link>();
  });
  h.AdvanceSeconds(0.5);
  link->BT_Watch_Bonanza_Video();
  EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), 4);
  ASSERT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Rewarded);
  h.AdvanceSeconds(0.5);
  EXPECT_FALSE(dialog->activeSelf());  // not before the end of the video
  h.AdvanceSeconds(0.8);
  eng::ads::PressClose();
  h.Step(2);
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), 0);
  EXPECT_FALSE(link->waiting());

  // A video left early opens nothing.
  dialog->SetActive(false);
  h.AdvanceSeconds(0.5);
  link->BT_Watch_Bonanza_Video();
  h.AdvanceSeconds(0.3);
  eng::ads::DestroyActivity();
  h.AdvanceSeconds(1.5);
  EXPECT_FALSE(dialog->activeSelf());
}

// Showing an interstitial starts the next load straight away, so the loaded flag falls while the
// ad is still on screen and rises again before it is closed.
TEST_F(Ads, EachInterstitialRequestStartsAFreshLoad) {
  MakeAds();
  h.AdvanceSeconds(0.5);
  ASSERT_TRUE(ads->isInterstitialLoaded);
  ads->ShowInterstitial();
  EXPECT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Interstitial);
  EXPECT_FALSE(ads->isInterstitialLoaded);
  ads->ShowInterstitial();  // the fresh one has not loaded yet: nothing more to show
  h.AdvanceSeconds(0.5);
  EXPECT_TRUE(ads->isInterstitialLoaded);
  // The ad has been up for 0.5 s, longer than the 0.2 s close delay set in SetUp.
  eng::ads::PressClose();
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::None);
  EXPECT_TRUE(Logged("interstitial.closed"));
  EXPECT_TRUE(ads->isInterstitialLoaded);  // loaded again after the close
}

TEST_F(Ads, ASecondManagerRemovesItselfAndTheButtonsNeedOne) {
  game::Call_FB_ADS buttons;
  buttons.BT_Show_Int_ADS();  // no manager: nothing happens
  buttons.BT_Show_Banner_ADS();
  EXPECT_EQ(game::Ctx().ads.get(), nullptr);
  MakeAds();
  // Saved because the next MakeAds points ads at the second manager, which removes itself.
  FBAds* first = ads;
  MakeAds();
  h.Step(2);
  EXPECT_EQ(game::Ctx().ads.get(), first);
  EXPECT_TRUE(first->gameObject()->persistent());
  game::ToastExample toast;
  toast.Toast();
  EXPECT_EQ(LastToast(), "This is a Toast");
}

// --- Registrations: what a completed video pays is registered by the feature that asked ---------

TEST(RewardRoutes, KeepTheNumbersTheStoreHasAlwaysHeld) {
  using game::RewardRoute;
  // These numbers are written to the player's store, so changing one would send a request saved
  // earlier to another feature.
  const std::pair<RewardRoute, int> table[] = {
      {RewardRoute::None, 0},      {RewardRoute::FreeDiamonds, 1},
      {RewardRoute::FreeItem, 2},  {RewardRoute::DoubleReward, 3},
      {RewardRoute::BonusSpin, 4}, {RewardRoute::NormalCollect, 5},
      {RewardRoute::Revive, 6}};
  eng::ScopedStore store;
  for (const auto& [route, code] : table) {
    SCOPED_TRACE(code);
    game::StoreRewardRoute(route);
    EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), code);
    EXPECT_EQ(game::StoredRewardRoute(), route);
  }
  // The values lie on both sides of the valid range 0 to 6, with 7 the first one past Revive.
  for (int bad : {-1, 7, 1000}) {  // a hand-edited store: no feature's request
    store.get().SetInt(game::keys::REWARD_ADS_CALL, bad);
    EXPECT_EQ(game::StoredRewardRoute(), RewardRoute::None) << bad;
  }
}

// Handlers live in a registry that needs no manager, and each stays there as long as its handle.
// Resetting a removes only a, and b goes when moved leaves its block, which brings the count from
// 2 to 0.
TEST_F(Ads, RegistrationsRunForTheirOwnRequestInOrderUntilReleased) {
  using game::RewardRoute;
  std::vector<std::string> calls;
  // Registered before any ad manager exists, as a feature that starts first would.
  game::RewardRegistration a =
      FBAds::OnCompleted(RewardRoute::FreeItem, [&] { calls.push_back("a"); });
  game::RewardRegistration b =
      FBAds::OnCompleted(RewardRoute::FreeItem, [&] { calls.push_back("b"); });
  game::RewardRegistration other =
      FBAds::OnCompleted(RewardRoute::NormalCollect, [&] { calls.push_back("other"); });
  EXPECT_EQ(FBAds::Registered(RewardRoute::FreeItem), 2);
  MakeAds();
  h.AdvanceSeconds(0.5);

  game::StoreRewardRoute(RewardRoute::FreeItem);
  WatchVideo();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(game::StoredRewardRoute(), RewardRoute::None);

  calls.clear();
  a.reset();
  {
    game::RewardRegistration moved = std::move(b);  // the handle moves, the handler stays
    EXPECT_FALSE(b.active());
    h.AdvanceSeconds(0.5);
    game::StoreRewardRoute(RewardRoute::FreeItem);
    WatchVideo();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  }
  EXPECT_EQ(FBAds::Registered(RewardRoute::FreeItem), 0);

  calls.clear();
  h.AdvanceSeconds(0.5);
  store.get().SetInt(game::keys::REWARD_ADS_CALL, 9);  // unknown: nothing runs, cleared
  WatchVideo();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(store.get().GetInt(game::keys::REWARD_ADS_CALL), 0);
}

TEST_F(Ads, AHandlerThatReleasesAnotherStopsItRunning) {
  using game::RewardRoute;
  int second = 0;
  // Declared before first so that the handler of first can capture it, and filled in afterwards so
  // that it is registered second. Handlers run in registration order, so first releases it before
  // its turn comes.
  game::RewardRegistration later;
  game::RewardRegistration first =
      FBAds::OnCompleted(RewardRoute::FreeItem, [&] { later.reset(); });
  later = FBAds::OnCompleted(RewardRoute::FreeItem, [&] { ++second; });
  MakeAds();
  h.AdvanceSeconds(0.5);
  game::StoreRewardRoute(RewardRoute::FreeItem);
  WatchVideo();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(FBAds::Registered(RewardRoute::FreeItem), 1);
}

// No ad manager is made, as the registrations belong to the play area alone. They must go when it
// is destroyed, or a later video would call into a dead object.
TEST_F(Ads, TheRaceControllerRegistersItsRoutesWhileItLives) {
  using game::RewardRoute;
  MakeRace();
  for (RewardRoute r : {RewardRoute::DoubleReward, RewardRoute::Revive})
    EXPECT_EQ(FBAds::Registered(r), 1) << static_cast<int>(r);
  // The free diamonds are the shop's (it pays them at once, in the shop).
  EXPECT_EQ(FBAds::Registered(RewardRoute::FreeDiamonds), 0);
  eng::Destroy(area->gameObject());
  h.Step(1);
  for (RewardRoute r : {RewardRoute::DoubleReward, RewardRoute::Revive})
    EXPECT_EQ(FBAds::Registered(r), 0) << static_cast<int>(r);
}

}  // namespace
