// FBAds, the ad manager: loads, shows and the reward hand-over.
#include "game/ads/ad_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/services.h"
#include "game/context.h"

namespace game {

namespace {

// One handler waiting for a reward. The id is unique to the registration while the code may be
// shared, so removing by id takes out exactly one handler.
struct Route {
  int id;
  RewardRoute code;
  std::function<void()> callback;
};

// Built on first call, so a registration made while other globals are still being constructed
// finds a ready list. Order is registration order.
std::vector<Route>& Routes() {
  static std::vector<Route> routes;
  return routes;
}

// Starts at 1 because an id of 0 marks a RewardRegistration that holds nothing.
int nextRouteId = 1;

}  // namespace

// Drops the route held so far, then takes over the other's id and zeroes it there, so one route
// never has two owners. Without the self check, reset() would erase the very route being kept.
RewardRegistration& RewardRegistration::operator=(RewardRegistration&& o) noexcept {
  if (this != &o) {
    reset();
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

// Zeroing the id makes a second call do nothing.
void RewardRegistration::reset() {
  if (id_ == 0) return;
  std::vector<Route>& routes = Routes();
  routes.erase(
      std::remove_if(routes.begin(), routes.end(), [this](const Route& r) { return r.id == id_; }),
      routes.end());
  id_ = 0;
}

// Several handlers may share a code; RouteReward runs them in the order they were registered. The
// route lasts until the returned registration is reset or assigned over.
RewardRegistration FBAds::OnCompleted(RewardRoute code, std::function<void()> callback) {
  const int id = nextRouteId++;
  Routes().push_back({id, code, std::move(callback)});
  return RewardRegistration(id);
}

int FBAds::Registered(RewardRoute code) {
  const std::vector<Route>& routes = Routes();
  return static_cast<int>(std::count_if(routes.begin(), routes.end(),
                                        [code](const Route& r) { return r.code == code; }));
}

void FBAds::Awake() {
  eng::engine().DontDestroyOnLoad(gameObject());
  if (Ctx().ads && Ctx().ads != this) {
    // Set before Destroy so that Start loads nothing for the extra object and OnDestroy leaves the
    // first manager's place in the context alone.
    duplicate_ = true;
    eng::Destroy(gameObject());
    return;
  }
  Ctx().ads = this;
}

void FBAds::Start() {
  if (duplicate_) return;
  if (!Bannerid.empty()) LoadBanner();
  if (!Interstitialid.empty()) LoadInterstitial();
  if (!Rewardvideoid.empty()) LoadRewardedVideo();
  Show_Banner_ADS();
}

// Frees the ads retired since the last update, at a point where none of their callbacks is
// running.
void FBAds::Update() {
  retired_.clear();
}

void FBAds::OnDestroy() {
  if (duplicate_) return;
  if (interstitialAd) interstitialAd->Dispose();
  if (showingInterstitial_) showingInterstitial_->Dispose();
  eng::log::Dev("InterstitialAdTest was destroyed!");
  if (Ctx().ads == this) Ctx().ads.reset();
}

// Disposes the ad at once but keeps the object until the next Update. This is needed because an
// ad's own onClosed leads here, and deleting the ad then would destroy the callback still
// executing. An empty pointer is accepted, so callers can pass a slot without checking it.
void FBAds::Retire(std::unique_ptr<eng::ads::AdBase> ad) {
  if (!ad) return;
  ad->Dispose();
  retired_.push_back(std::move(ad));
}

void FBAds::Show_Banner_ADS() {
  LoadBanner();
  eng::log::Dev("Show Banner");
}

void FBAds::HideBanner_ADS() {
  Retire(std::move(adView));
  eng::log::Dev("Hide Banner");
}

void FBAds::ShowInterstitial() {
  if (isInterstitialLoaded && interstitialAd) {
    interstitialAd->Show();
    isInterstitialLoaded = false;
    Retire(std::move(showingInterstitial_));
    // The ad on screen moves to its own slot; otherwise the LoadInterstitial below would retire it
    // while it is showing.
    showingInterstitial_ = std::move(interstitialAd);
  }
  LoadInterstitial();
  eng::log::Dev("Show Int");
}

void FBAds::ShowRewardedVideo() {
  if (!eng::services::NetworkReachable()) {
    eng::services::ShowToast("Connect to internet");
  } else if (isLoaded && rewardedVideoAd) {
    rewardedVideoAd->Show();
    // A loaded ad serves one show; the next has to wait for onLoaded to set this again.
    isLoaded = false;
  } else {
    LoadRewardedVideo();
    eng::services::ShowToast("Video Ad Not Available");
  }
  eng::log::Dev("Show Reward Video");
}

void FBAds::LoadBanner() {
  Retire(std::move(adView));
  std::string id = istest_ad ? std::string(kTestPrefix) + Bannerid : Bannerid;
  adView = std::make_unique<eng::ads::AdView>(id, eng::ads::AdSize::BANNER_HEIGHT_50);
  adView->Register(gameObject());
  eng::ads::AdView* view = adView.get();
  // Captures the view itself, not adView, so the callback acts on the banner it belongs to even if
  // the slot has since been refilled.
  view->onLoaded = [view] {
    eng::log::Dev("Banner loaded.");
    view->Show(eng::ads::AdPosition::BOTTOM);
  };
  view->onFailedToLoad = [](const std::string& e) {
    eng::log::Dev("Banner failed to load with error: ", e);
  };
  view->onImpression = [] { eng::log::Dev("Banner logged impression."); };
  view->onClick = [] { eng::log::Dev("Banner clicked."); };
  view->LoadAd();
}

void FBAds::LoadInterstitial() {
  // A request while one is already held replaces it; the old one is released.
  Retire(std::move(interstitialAd));
  // The flag described the ad just retired; left set, it would let ShowInterstitial show the new
  // one before it has loaded.
  isInterstitialLoaded = false;
  std::string id = istest_ad ? std::string(kTestPrefix) + Interstitialid : Interstitialid;
  interstitialAd = std::make_unique<eng::ads::InterstitialAd>(id);
  interstitialAd->Register(gameObject());
  interstitialAd->onLoaded = [this] {
    eng::log::Dev("Interstitial ad loaded.");
    isInterstitialLoaded = true;
  };
  interstitialAd->onFailedToLoad = [](const std::string& e) {
    eng::log::Dev("Interstitial ad failed to load with error: ", e);
  };
  interstitialAd->onImpression = [] { eng::log::Dev("Interstitial ad logged impression."); };
  interstitialAd->onClick = [] { eng::log::Dev("Interstitial ad clicked."); };
  eng::ads::InterstitialAd* ad = interstitialAd.get();
  interstitialAd->onClosed = [this, ad] {
    eng::log::Dev("Interstitial ad did close.");
    // Retires the showing slot only if it still holds the ad that closed, so a late close cannot
    // take down a newer one.
    if (showingInterstitial_.get() == ad) Retire(std::move(showingInterstitial_));
    LoadInterstitial();
  };
  interstitialAd->LoadAd();
}

void FBAds::LoadRewardedVideo() {
  eng::ads::RewardData reward{"USER_ID", "REWARD_ID"};
  std::string id = istest_ad ? std::string(kVideoTestPrefix) + Rewardvideoid : Rewardvideoid;
  Retire(std::move(rewardedVideoAd));
  isLoaded = false;
  rewardedVideoAd = std::make_unique<eng::ads::RewardedVideoAd>(id, reward);
  rewardedVideoAd->Register(gameObject());
  eng::ads::RewardedVideoAd* ad = rewardedVideoAd.get();
  ad->onLoaded = [this] {
    eng::log::Dev("RewardedVideo ad loaded.");
    isLoaded = true;
    didClose = false;
  };
  ad->onFailedToLoad = [](const std::string& e) {
    eng::log::Dev("RewardedVideo ad failed to load with error: ", e);
  };
  ad->onImpression = [] { eng::log::Dev("RewardedVideo ad logged impression."); };
  ad->onClick = [] { eng::log::Dev("RewardedVideo ad clicked."); };
  ad->onServerValidationSucceeded = [] { eng::log::Dev("Rewarded video ad validated by server"); };
  ad->onServerValidationFailed = [] {
    eng::log::Dev("Rewarded video ad not validated, or no response from server");
  };
  ad->onClosed = [this] {
    eng::log::Dev("Rewarded video ad did close.");
    // Must be set before the activity is destroyed, as onActivityDestroyed reads it to tell a
    // normal close from an interrupted one. Closing grants nothing; the reward comes from
    // onCompleted.
    didClose = true;
    LoadRewardedVideo();
  };
  ad->onCompleted = [this] { RouteReward(); };
  ad->onActivityDestroyed = [this] {
    if (!didClose) {
      eng::log::Dev("Rewarded video activity destroyed without being closed first.");
      eng::log::Dev("Game should resume. User should not get a reward.");
    }
  };
  ad->LoadAd();
}

// Runs the handlers registered for the stored route, then clears it. For example, with ids 4 and 7
// collected, if handler 4 unregisters 7, the lookup for 7 fails and it is skipped; a handler that
// 4 adds is not in the list and does not run.
void FBAds::RouteReward() {
  const RewardRoute c = StoredRewardRoute();
  // A handler may register or unregister others: run the ones registered now that are still
  // registered when their turn comes.
  std::vector<int> ids;
  for (const Route& r : Routes()) {
    if (r.code == c && c != RewardRoute::None) ids.push_back(r.id);
  }
  for (int id : ids) {
    std::vector<Route>& routes = Routes();
    auto it =
        std::find_if(routes.begin(), routes.end(), [id](const Route& r) { return r.id == id; });
    if (it == routes.end()) continue;
    // Calls a copy, since the handler may erase its own route or add one that makes the vector
    // reallocate, destroying the stored function in mid-call.
    std::function<void()> callback = it->callback;
    if (callback) callback();
  }
  // Cleared so that a later completion with no new route stored runs no handler.
  StoreRewardRoute(RewardRoute::None);
}

// These button entry points look up the manager on each press and do nothing when there is none.
void Call_FB_ADS::BT_Show_Banner_ADS() {
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->Show_Banner_ADS();
}
void Call_FB_ADS::BT_HideBanner_ADS() {
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->HideBanner_ADS();
}
void Call_FB_ADS::BT_Show_Int_ADS() {
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowInterstitial();
}
void Call_FB_ADS::BT_Show_Reward_ADS() {
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowRewardedVideo();
}

void ToastExample::Toast() {
  eng::services::ShowToast("This is a Toast");
}

}  // namespace game
