// The ad network stand-in: banner, interstitial and rewarded-video ads with the operations and
// events of a phone ad SDK, shown as in-game overlays. Events are queued and delivered on the game
// thread at the start of a frame, to the callbacks of an ad that is still alive and registered.
//
// What the player sees:
//   banner        a 50 dp strip along the bottom once shown and loaded; a press on it is a click
//   interstitial  a full-screen ad; its close button appears after closeDelay seconds
//   rewarded      a full-screen video with a countdown; at zero it completes and can be closed;
//                 closing before the end forfeits the reward
// Settings drive every path for tests: fill rate, load latency, reachability, forced errors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace eng::ads {

struct Settings {
  // Share of load requests that fill, 0 ... 1.
  float fillRate = 1.0f;
  // Real seconds from a load request to its loaded or failed event.
  float loadLatency = 0.3f;
  // False: every load fails with "Network Error" and NetworkReachable() is false.
  bool networkReachable = true;
  // Not empty: every load fails with this error text.
  std::string failError;
  // Real seconds before the interstitial's close button shows.
  float interstitialCloseDelay = 2.0f;
  // Real seconds of the rewarded video's countdown.
  float rewardedDuration = 5.0f;
  // Whether the reward's server check succeeds (reported after completion).
  bool serverValidationSucceeds = true;
  // Seed of the fill draws.
  std::uint64_t seed = 7;
  // Banner height in dp; the 720-unit canvas is 360 dp wide.
  float bannerHeightDp = 50;
};
// The live settings (changes apply to requests made afterwards).
Settings& settings();
void ResetSettings();

// The pictures the stand-in's ads show, by icon name (the game registers the icons): the
// banner's logo, three on a full-screen ad, and the close mark. An empty name draws a plain
// square. Kept by ResetSettings.
struct Art {
  std::string logo;
  std::string showcase[3];
  std::string close;
};
void SetArt(Art art);

enum class AdSize { BANNER_HEIGHT_50 };
enum class AdPosition { BOTTOM, TOP };

// Reward data of a rewarded video.
struct RewardData {
  std::string userId;
  std::string currency;
};

// What every ad kind shares: identity, registration and load state.
class AdBase {
 public:
  AdBase(const AdBase&) = delete;
  AdBase& operator=(const AdBase&) = delete;
  virtual ~AdBase();

  const std::string& placementId() const { return placementId_; }
  // Binds the ad to a scene object: events are delivered while it lives.
  void Register(GameObject* owner);
  // Requests an ad; loaded or failed follows after the load latency.
  void LoadAd();
  bool IsValid() const { return !disposed_ && loaded_; }
  bool isLoaded() const { return loaded_; }
  bool isDisposed() const { return disposed_; }
  // Releases the ad: no more events, its overlay goes.
  void Dispose();
  std::uint64_t id() const { return id_; }

  // Events common to every kind.
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailedToLoad;
  std::function<void()> onImpression;
  std::function<void()> onClick;

 protected:
  explicit AdBase(std::string placementId, int kind);
  friend class AdNetwork;
  std::string placementId_;
  int kind_;
  std::uint64_t id_;
  Ref<GameObject> owner_;
  bool registered_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  bool disposed_ = false;
  bool shown_ = false;
};

class AdView : public AdBase {
 public:
  explicit AdView(std::string placementId, AdSize size = AdSize::BANNER_HEIGHT_50);
  // Shows the banner at the position once loaded; false when not loaded.
  bool Show(AdPosition position = AdPosition::BOTTOM);
  bool isShowing() const;
  AdPosition position() const { return position_; }

 private:
  friend class AdNetwork;
  AdPosition position_ = AdPosition::BOTTOM;
};

class InterstitialAd : public AdBase {
 public:
  explicit InterstitialAd(std::string placementId);
  // Opens the full-screen ad; false (and nothing shown) when not loaded.
  bool Show();
  std::function<void()> onClosed;
};

class RewardedVideoAd : public AdBase {
 public:
  RewardedVideoAd(std::string placementId, RewardData reward);
  // Opens the video; false (and nothing shown) when not loaded.
  bool Show();
  const RewardData& reward() const { return reward_; }

  std::function<void()> onServerValidationSucceeded;
  std::function<void()> onServerValidationFailed;
  std::function<void()> onClosed;
  std::function<void()> onCompleted;
  // The ad's screen went away without a close (the app was sent away or the back key).
  std::function<void()> onActivityDestroyed;

 private:
  RewardData reward_;
};

// --- Driving the stand-in (tests, autopilot) ------------------------------------------------
// Which full-screen ad is up, if any.
enum class Screen { None, Interstitial, Rewarded };
Screen CurrentScreen();
// Seconds left on the rewarded countdown (0 when none).
float RewardedSecondsLeft();
// Whether the full-screen ad's close button shows.
bool CloseButtonShown();
// Presses the full-screen ad's close button (nothing when it is not shown yet).
bool PressClose();
// The middle of the full-screen ad's close button in window pixels, where a finger would tap
// it; (-1, -1) while no full-screen ad is up.
Vec2 CloseButtonPixel();
// A press on the ad itself (a click event).
bool PressAd();
// The rewarded video's screen is destroyed without a close.
void DestroyActivity();
// Whether a banner strip is on screen.
bool BannerShowing();
// Every event delivered so far, as "<kind>.<event>" ("banner.loaded", "rewarded.completed"...).
const std::vector<std::string>& EventLog();
void ClearEventLog();

}  // namespace eng::ads
