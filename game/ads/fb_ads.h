// The ad manager: keeps a banner, an interstitial and a rewarded video loaded, shows them on
// request, and hands the reward of a completed video to the feature that asked for it through the
// saved request code "REWARD_ADS_CALL".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/services/ads.h"

namespace game {

class FBAds : public eng::Behaviour {
 public:
  static inline FBAds* instance = nullptr;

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
  // Every completed video so far and the request code it carried, for features that wait on one.
  int completedVideos = 0;
  int lastCompletedCode = 0;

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

  // The completed-video handler: pays the stored request code and clears it.
  void RouteReward();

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
