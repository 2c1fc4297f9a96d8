// FBAds, the ad manager (with Call_FB_ADS, its button handlers, and ToastExample).
// The ad manager: keeps a banner, an interstitial and a rewarded video loaded, shows them on
// request, and hands the reward of a completed video to the feature that asked for it: a feature
// stores its request (game/ads/reward_route.h), asks for a video, and the handler it registered
// for that request runs when a video is watched to the end. The ad manager knows no feature.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/services/ads.h"
#include "game/ads/reward_route.h"

namespace game {

// A handler registered for completed videos of one request; unregisters when destroyed (or
// reset), so a feature's handler never outlives it.
class RewardRegistration {
 public:
  RewardRegistration() = default;
  explicit RewardRegistration(int id) : id_(id) {}
  RewardRegistration(RewardRegistration&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  RewardRegistration& operator=(RewardRegistration&& o) noexcept;
  RewardRegistration(const RewardRegistration&) = delete;
  RewardRegistration& operator=(const RewardRegistration&) = delete;
  ~RewardRegistration() { reset(); }
  void reset();
  bool active() const { return id_ != 0; }

 private:
  int id_ = 0;
};

class FBAds : public eng::Behaviour {
 public:
  // Registered in the game context (game/context.h, Ctx().ads) when it first runs.

  std::unique_ptr<eng::ads::InterstitialAd> interstitialAd;
  std::unique_ptr<eng::ads::AdView> adView;
  std::unique_ptr<eng::ads::RewardedVideoAd> rewardedVideoAd;
  bool isInterstitialLoaded = false;
  bool istest_ad = false;
  std::string Bannerid;
  std::string Interstitialid;
  std::string Rewardvideoid;
  bool isLoaded = false;  // the rewarded video is loaded and not yet shown
  bool didClose = false;

  static constexpr const char* kTestPrefix = "IMG_16_9_APP_INSTALL#";
  static constexpr const char* kVideoTestPrefix = "VID_HD_16_9_15S_APP_INSTALL#";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Show_Banner_ADS();
  void HideBanner_ADS();
  void ShowInterstitial();
  void ShowRewardedVideo();
  void LoadBanner();
  void LoadInterstitial();
  void LoadRewardedVideo();

  // The completed-video handler: runs the handlers registered for the stored request, then
  // clears it.
  void RouteReward();

  // Registers what a completed video of `code` pays. Registrations do not depend on an ad manager
  // being present (features may start before it); several for one code run in registration order.
  [[nodiscard]] static RewardRegistration OnCompleted(RewardRoute code,
                                                      std::function<void()> callback);
  // How many handlers are registered for `code`.
  static int Registered(RewardRoute code);

 private:
  // Ads replaced inside their own event handlers are kept until the next frame.
  void Retire(std::unique_ptr<eng::ads::AdBase> ad);
  std::vector<std::unique_ptr<eng::ads::AdBase>> retired_;
  // The interstitial on screen, kept alive until it closes.
  std::unique_ptr<eng::ads::InterstitialAd> showingInterstitial_;
  bool duplicate_ = false;
};

// The four ad actions as button handlers; each does nothing without an ad manager.
class Call_FB_ADS : public eng::Behaviour {
 public:
  void BT_Show_Banner_ADS();
  void BT_HideBanner_ADS();
  void BT_Show_Int_ADS();
  void BT_Show_Reward_ADS();
};

class ToastExample : public eng::Behaviour {
 public:
  void Toast();
};

}  // namespace game
