/*
 * Simulates an ad network inside the game: loads succeed or fail by the settings and a seeded
 * random generator, and ads are drawn and clicked through the game's own UI. Ads enter themselves
 * in one shared Network state under an id. Loading, showing, closing and pressing change that
 * state and queue timed events. detail::Tick moves the clock on, finishes rewarded videos and
 * delivers events that are due, which is where the ads' callbacks run. Draw and OnPointer work
 * from the same rectangles, so what is painted is what can be pressed.
 */
#include "engine/services/ads.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/ads_internal.h"
#include "engine/ui/icons.h"
#include "engine/ui/text.h"

namespace eng::ads {

namespace {

// Unscoped so that it converts to the plain int AdBase stores. The kind also decides which
// subclass an AdBase is cast to, so it must match the constructor that set it.
enum Kind { kBanner = 0, kInterstitial = 1, kRewarded = 2 };
const char* KindName(int k) {
  return k == kBanner ? "banner" : k == kInterstitial ? "interstitial" : "rewarded";
}

enum class Ev {
  Loaded,
  Failed,
  Impression,
  Click,
  Closed,
  Completed,
  ValidationOk,
  ValidationFailed,
  ActivityDestroyed
};
const char* EvName(Ev e) {
  switch (e) {
    case Ev::Loaded:
      return "loaded";
    case Ev::Failed:
      return "failed";
    case Ev::Impression:
      return "impression";
    case Ev::Click:
      return "click";
    case Ev::Closed:
      return "closed";
    case Ev::Completed:
      return "completed";
    case Ev::ValidationOk:
      return "server_validation_succeeded";
    case Ev::ValidationFailed:
      return "server_validation_failed";
    case Ev::ActivityDestroyed:
      return "activity_destroyed";
  }
  return "?";
}

// Names its ad by id and not by pointer, because the ad may be released before the event is due.
// seq settles the order of events with equal times.
struct Pending {
  double at;
  std::uint64_t seq;
  std::uint64_t adId;
  Ev ev;
  std::string error;
};

// The one interstitial or rewarded ad that covers the window; banners are not tracked here.
// completed keeps the reward from being posted twice.
struct FullScreen {
  Screen kind = Screen::None;
  std::uint64_t adId = 0;
  double openedAt = 0;
  bool completed = false;
};

struct Network {
  Settings settings;
  Random rng{7};
  // The seed rng was last given. LoadAd compares it with the settings to notice a change.
  std::uint64_t rngSeed = 7;
  // Does not own the ads: the constructor enters them and Dispose takes them out. Being ordered by
  // id, it is walked in order of creation.
  std::map<std::uint64_t, AdBase*> ads;
  std::vector<Pending> pending;
  std::uint64_t nextId = 1, nextSeq = 1;
  FullScreen screen;
  std::vector<std::string> log;
  double now = 0;
  Art art;
};

Network& Net() {
  static Network n;
  return n;
}

// Unscaled time lets ads run on while the game is slowed or paused. Post stamps events with this
// clock, so the time passed to Tick has to come from the same one.
double Now() {
  return Engine::HasCurrent() ? eng::time().unscaledTime : Net().now;
}

// Even with no delay the event waits for a Tick, so Show and PressClose return before a callback
// runs.
void Post(std::uint64_t adId, Ev ev, double delay = 0, std::string error = {}) {
  Network& n = Net();
  n.pending.push_back({Now() + delay, n.nextSeq++, adId, ev, std::move(error)});
}

AdBase* Find(std::uint64_t id) {
  auto it = Net().ads.find(id);
  return it == Net().ads.end() ? nullptr : it->second;
}

}  // namespace

// Reaches the ads' state for the network's own bookkeeping.
class AdNetwork {
 public:
  static int Kind(const AdBase* ad) { return ad->kind_; }
  static void SetShown(AdBase* ad, bool on) { ad->shown_ = on; }
  // Sets the ad's flags for one event, logs it and then runs the matching callback.
  static void Deliver(const Pending& p);
};

Settings& settings() {
  return Net().settings;
}

void SetArt(Art art) {
  Net().art = std::move(art);
}

// The random generator is left alone here; the next LoadAd reseeds it if the default seed differs
// from the last one used.
void ResetSettings() {
  Net().settings = Settings{};
}

// --- Ads ---------------------------------------------------------------------------------------

AdBase::AdBase(std::string placementId, int kind)
    : placementId_(std::move(placementId)), kind_(kind), id_(Net().nextId++) {
  // Ids count up and are not handed out again, even after Reset, so a late event cannot reach a
  // newer ad.
  Net().ads[id_] = this;
}

AdBase::~AdBase() {
  Dispose();
}

void AdBase::Register(GameObject* owner) {
  owner_ = owner;
  // Remembers that there was an owner. Deliver drops events once registered_ is set but owner_
  // tests empty.
  registered_ = owner != nullptr;
}

void AdBase::LoadAd() {
  if (disposed_) {
    log::Warning("Ad \"", placementId_, "\" was released; load ignored.");
    return;
  }
  if (loading_) return;  // one request at a time, as the SDK does
  Network& n = Net();
  // Reseeds just on a change, so successive loads walk through one repeatable sequence.
  if (n.rngSeed != n.settings.seed) {
    n.rng.Seed(n.settings.seed);
    n.rngSeed = n.settings.seed;
  }
  loading_ = true;
  // A new request gives up the ad already loaded. A banner on display disappears, and since shown_
  // stays set it comes back once the load succeeds.
  loaded_ = false;
  float latency =
      std::isfinite(n.settings.loadLatency) ? std::max(0.0f, n.settings.loadLatency) : 0.0f;
  // The first cause that applies wins. The random number is drawn in the last test, so forced
  // failures do not use up the sequence.
  if (!n.settings.networkReachable) {
    Post(id_, Ev::Failed, latency, "Network Error");
  } else if (!n.settings.failError.empty()) {
    // With a fillRate of 0.25 a draw of 0.3 fails and one of 0.2 loads.
    Post(id_, Ev::Failed, latency, n.settings.failError);
  } else if (n.rng.value() > math::Clamp01(n.settings.fillRate)) {
    Post(id_, Ev::Failed, latency, "No Fill");
  } else {
    Post(id_, Ev::Loaded, latency);
  }
}

void AdBase::Dispose() {
  // Makes a second call harmless, which matters because the destructor calls Dispose again after
  // an explicit release.
  if (disposed_) return;
  disposed_ = true;
  loaded_ = false;
  loading_ = false;
  shown_ = false;
  Network& n = Net();
  n.ads.erase(id_);
  // Takes the ad's full-screen picture down with it. No Closed event follows, as events for this
  // id find no ad any more.
  if (n.screen.adId == id_) n.screen = FullScreen{};
}

AdView::AdView(std::string placementId, AdSize) : AdBase(std::move(placementId), kBanner) {}

bool AdView::Show(AdPosition position) {
  if (disposed_ || !loaded_) return false;
  position_ = position;
  // Moving a banner that is already shown is not a new impression.
  if (!shown_) Post(id_, Ev::Impression);
  shown_ = true;
  return true;
}

bool AdView::isShowing() const {
  return shown_ && loaded_ && !disposed_;
}

InterstitialAd::InterstitialAd(std::string placementId)
    : AdBase(std::move(placementId), kInterstitial) {}

bool InterstitialAd::Show() {
  Network& n = Net();
  // One full-screen ad at a time, whichever kind it is.
  if (disposed_ || !loaded_ || n.screen.kind != Screen::None) return false;
  // A load pays for one showing; LoadAd must run again before the next.
  loaded_ = false;
  shown_ = true;
  n.screen = {Screen::Interstitial, id_, Now(), false};
  Post(id_, Ev::Impression);
  return true;
}

RewardedVideoAd::RewardedVideoAd(std::string placementId, RewardData reward)
    : AdBase(std::move(placementId), kRewarded), reward_(std::move(reward)) {}

// Opens the video and starts its clock through openedAt. The reward is not given here: Tick posts
// Completed once the duration has passed.
bool RewardedVideoAd::Show() {
  Network& n = Net();
  if (disposed_ || !loaded_ || n.screen.kind != Screen::None) return false;
  loaded_ = false;
  shown_ = true;
  n.screen = {Screen::Rewarded, id_, Now(), false};
  Post(id_, Ev::Impression);
  return true;
}

// --- Driving -----------------------------------------------------------------------------------

Screen CurrentScreen() {
  return Net().screen.kind;
}

// Zero when no rewarded ad is open or when it has finished. With a duration of 15, four seconds
// after opening gives 11.
float RewardedSecondsLeft() {
  const Network& n = Net();
  if (n.screen.kind != Screen::Rewarded || n.screen.completed) return 0;
  return static_cast<float>(
      std::max(0.0, n.settings.rewardedDuration - (Now() - n.screen.openedAt)));
}

bool CloseButtonShown() {
  const Network& n = Net();
  // A rewarded ad can be closed from the start. Closing early forfeits the reward, because Tick
  // completes just the ad that is still on screen.
  if (n.screen.kind == Screen::Rewarded) return true;
  if (n.screen.kind == Screen::Interstitial)
    return Now() - n.screen.openedAt >= n.settings.interstitialCloseDelay - 1e-6;
  return false;
}

bool PressClose() {
  Network& n = Net();
  if (n.screen.kind == Screen::None || !CloseButtonShown()) return false;
  // The id is copied first, since the next line wipes it. With the screen cleared, another ad can
  // be shown before Closed is delivered.
  std::uint64_t id = n.screen.adId;
  n.screen = FullScreen{};
  if (AdBase* ad = Find(id)) AdNetwork::SetShown(ad, false);
  Post(id, Ev::Closed);
  return true;
}

bool PressAd() {
  Network& n = Net();
  if (n.screen.kind == Screen::None) return false;
  Post(n.screen.adId, Ev::Click);
  return true;
}

// Ends a rewarded ad without a Closed event; onActivityDestroyed is called instead. If the video
// had not completed, no reward follows.
void DestroyActivity() {
  Network& n = Net();
  if (n.screen.kind != Screen::Rewarded) return;
  std::uint64_t id = n.screen.adId;
  n.screen = FullScreen{};
  Post(id, Ev::ActivityDestroyed);
}

bool BannerShowing() {
  for (auto& [id, ad] : Net().ads) {
    if (AdNetwork::Kind(ad) == kBanner && static_cast<AdView*>(ad)->isShowing()) return true;
  }
  return false;
}

const std::vector<std::string>& EventLog() {
  return Net().log;
}

void ClearEventLog() {
  Net().log.clear();
}

// --- The network's clock -------------------------------------------------------------------------

void AdNetwork::Deliver(const Pending& p) {
  AdBase* ad = Find(p.adId);
  if (!ad) return;  // released: its events go nowhere
  if (ad->registered_ && !ad->owner_) return;
  // The callback is copied out of the ad, so it stays valid if it deletes the ad while running.
  std::function<void()> fn;
  std::function<void(const std::string&)> fail;
  switch (p.ev) {
    case Ev::Loaded:
      // Flags settle before the callback runs, so onLoaded may call Show straight away.
      ad->loading_ = false;
      ad->loaded_ = true;
      fn = ad->onLoaded;
      break;
    case Ev::Failed:
      // Cleared before onFailedToLoad so that it can retry: LoadAd returns at once while loading_
      // is set.
      ad->loading_ = false;
      ad->loaded_ = false;
      fail = ad->onFailedToLoad;
      break;
    case Ev::Impression:
      fn = ad->onImpression;
      break;
    case Ev::Click:
      fn = ad->onClick;
      break;
    case Ev::Closed:
      if (ad->kind_ == kInterstitial) fn = static_cast<InterstitialAd*>(ad)->onClosed;
      if (ad->kind_ == kRewarded) fn = static_cast<RewardedVideoAd*>(ad)->onClosed;
      break;
    case Ev::Completed:
      if (ad->kind_ == kRewarded) fn = static_cast<RewardedVideoAd*>(ad)->onCompleted;
      break;
    case Ev::ValidationOk:
      if (ad->kind_ == kRewarded)
        fn = static_cast<RewardedVideoAd*>(ad)->onServerValidationSucceeded;
      break;
    case Ev::ValidationFailed:
      if (ad->kind_ == kRewarded) fn = static_cast<RewardedVideoAd*>(ad)->onServerValidationFailed;
      break;
    case Ev::ActivityDestroyed:
      if (ad->kind_ == kRewarded) fn = static_cast<RewardedVideoAd*>(ad)->onActivityDestroyed;
      break;
  }
  // Entries look like "rewarded.completed", and are written whether or not a callback is set.
  Net().log.push_back(std::string(KindName(ad->kind_)) + "." + EvName(p.ev));
  // The callback may release or replace this very ad: nothing touches it afterwards.
  if (fail) fail(p.error);
  if (fn) fn();
}

namespace detail {

// Call regularly with a time that does not run backwards. Completion is checked before the due
// events are picked, so a finished video can be rewarded in the same call.
void Tick(double now) {
  Network& n = Net();
  n.now = now;
  if (n.screen.kind == Screen::Rewarded && !n.screen.completed &&
      now - n.screen.openedAt >= n.settings.rewardedDuration - 1e-6) {
    // Set before posting so that later ticks do not complete the video again. Completed gets the
    // lower seq and so arrives before the validation result.
    n.screen.completed = true;
    Post(n.screen.adId, Ev::Completed);
    Post(n.screen.adId,
         n.settings.serverValidationSucceeds ? Ev::ValidationOk : Ev::ValidationFailed);
  }
  std::vector<Pending> due;
  // Moves events still in the future to the front and leaves the due ones behind split. They are
  // taken out of pending before a callback runs, because callbacks may post and so grow that
  // vector.
  auto split = std::stable_partition(n.pending.begin(), n.pending.end(),
                                     [now](const Pending& p) { return p.at > now + 1e-9; });
  due.assign(split, n.pending.end());
  n.pending.erase(split, n.pending.end());
  // Order of time, then of posting: of two events due at 1.0, the one posted first is delivered
  // first.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
  });
  // Events posted by these callbacks wait for the next Tick, so a callback that keeps reloading
  // cannot loop forever here.
  for (const Pending& p : due) AdNetwork::Deliver(p);
}

// Drops queued events, the open screen and the log, and restarts the random sequence so that a run
// can be repeated. Settings and registered ads stay.
void Reset() {
  Network& n = Net();
  n.pending.clear();
  n.screen = FullScreen{};
  n.log.clear();
  n.rng.Seed(n.settings.seed);
  n.rngSeed = n.settings.seed;
}

namespace {

float BannerHeight(const ui::CanvasFrame& f) {
  // Takes the canvas to be 360 dp wide: on a canvas of 1080 units a 50 dp banner is 150 units
  // high.
  return Net().settings.bannerHeightDp * (f.sizeUnits.x / 360.0f);
}

// Canvas y runs up, so this is an upper corner: left for rewarded ads, right for interstitials.
// Draw, OnPointer and CloseButtonPixel have to pass the same side.
ui::Rect CloseRect(const ui::CanvasFrame& f, bool left) {
  float s = 88;
  return {left ? 28.0f : f.sizeUnits.x - 28 - s, f.sizeUnits.y - 28 - s, s, s};
}

// Shared by the drawing and the hit test; move the button here and both follow.
ui::Rect InstallRect(const ui::CanvasFrame& f) {
  return {f.sizeUnits.x * 0.5f - 210, f.sizeUnits.y * 0.22f, 420, 110};
}

ui::TextStyle Style(float size, Vec4 color, bool bold = true, bool outline = false) {
  ui::TextStyle s;
  s.fontSize = size;
  s.color = color;
  s.bold = bold;
  s.outline = outline;
  s.outlineColor = Vec4(0.05f, 0.08f, 0.25f, 1);
  s.outlineWidth = 3;
  return s;
}

render::TextureId ArtTexture(const std::string& icon) {
  return icon.empty() ? 0 : ui::Icons::Get(icon);
}

// Canvas units of window on each side of the canvas when the window is wider than it.
float Bleed(const ui::CanvasFrame& f) {
  // An origin of 200 pixels at scale 2 gives 100 units. A scale of zero yields no bleed and avoids
  // the division.
  return f.scale > 0 ? f.originPx.x / f.scale : 0.0f;
}

void DrawAdArt(ui::Painter& p, const ui::CanvasFrame& f, const char* title) {
  float w = f.sizeUnits.x, h = f.sizeUnits.y;
  // An ad owns the whole window: opaque, over the bars beside the canvas too.
  ui::ShapeStyle bg;
  bg.color = Vec4(0.20f, 0.12f, 0.45f, 1.0f);
  bg.gradient = true;
  bg.gradientBottom = Vec4(0.05f, 0.35f, 0.55f, 1.0f);
  const float bleed = Bleed(f);
  p.Shape({-bleed, 0, w + 2 * bleed, h}, bg);
  ui::ShapeStyle card;
  card.color = Vec4(1, 1, 1, 0.12f);
  card.cornerRadius = 36;
  p.Shape({60, h * 0.36f, w - 120, h * 0.42f}, card);
  p.Text({0, h * 0.80f, w, 90}, "Sponsored", Style(40, Vec4(1, 1, 1, 0.7f), false));
  p.Text({0, h * 0.70f, w, 110}, title, Style(64, Vec4(1, 0.92f, 0.3f, 1), true, true));
  float icon = 190;
  const Art& art = Net().art;
  p.Picture({w * 0.5f - icon * 1.6f, h * 0.44f, icon, icon}, ArtTexture(art.showcase[0]), Vec4(1));
  p.Picture({w * 0.5f - icon * 0.5f, h * 0.47f, icon, icon}, ArtTexture(art.showcase[1]), Vec4(1));
  p.Picture({w * 0.5f + icon * 0.6f, h * 0.44f, icon, icon}, ArtTexture(art.showcase[2]), Vec4(1));
  ui::Rect ir = InstallRect(f);
  ui::ShapeStyle btn;
  btn.color = Vec4(0.45f, 0.95f, 0.35f, 1);
  btn.gradient = true;
  btn.gradientBottom = Vec4(0.15f, 0.65f, 0.15f, 1);
  btn.cornerRadius = ir.height * 0.5f;
  btn.shadowSize = 16;
  btn.borderWidth = 5;
  btn.borderColor = Vec4(1, 1, 1, 0.9f);
  p.Shape(ir, btn);
  p.Text(ir, "INSTALL NOW", Style(46, Vec4(1), true, true));
}

void DrawCloseButton(ui::Painter& p, const ui::Rect& r) {
  p.Circle(r.center(), r.width * 0.5f, Vec4(0, 0, 0, 0.55f));
  p.Picture({r.x + 16, r.y + 16, r.width - 32, r.height - 32}, ArtTexture(Net().art.close),
            Vec4(1));
}

}  // namespace

void Draw(ui::Painter& p, const ui::CanvasFrame& f) {
  Network& n = Net();
  float w = f.sizeUnits.x, h = f.sizeUnits.y;
  // A full-screen ad hides banners without changing their state, so they return when it closes.
  if (n.screen.kind == Screen::None && BannerShowing()) {
    float bh = BannerHeight(f);
    bool top = false;
    // One strip is drawn however many banners are showing; the one created last decides whether it
    // sits at the top.
    for (auto& [id, ad] : n.ads)
      if (AdNetwork::Kind(ad) == kBanner && static_cast<AdView*>(ad)->isShowing())
        top = static_cast<AdView*>(ad)->position() == AdPosition::TOP;
    float y = top ? h - bh : 0;
    ui::ShapeStyle strip;
    strip.color = Vec4(1, 1, 1, 1);
    strip.gradient = true;
    strip.gradientBottom = Vec4(0.86f, 0.9f, 0.97f, 1);
    const float bleed = Bleed(f);
    p.Shape({-bleed, y, w + 2 * bleed, bh}, strip);
    // The line runs along the edge that faces the game: the lower one for a top banner, the upper
    // one for a bottom banner.
    p.FillRect({-bleed, top ? y : y + bh - 3, w + 2 * bleed, 3}, Vec4(0.2f, 0.3f, 0.6f, 0.5f));
    p.RoundedRect({12, y + bh - 34, 46, 26}, 6, Vec4(1, 0.75f, 0.1f, 1));
    p.Text({12, y + bh - 34, 46, 26}, "Ad", Style(18, Vec4(1)));
    p.Picture({70, y + 10, bh - 20, bh - 20}, ArtTexture(n.art.logo), Vec4(1));
    ui::TextStyle ts = Style(28, Vec4(0.1f, 0.15f, 0.35f, 1));
    ts.alignment = ui::TextAnchor::MiddleLeft;
    // The text ends at w - 220, whatever bh is, which leaves 20 units before the button at w -
    // 200.
    p.Text({80 + bh, y, w - 300 - bh, bh}, "Sky Hop Adventure - play free!", ts);
    ui::Rect b{w - 200, y + 18, 180, bh - 36};
    p.RoundedRect(b, b.height * 0.5f, Vec4(0.2f, 0.55f, 1, 1));
    p.Text(b, "OPEN", Style(28, Vec4(1)));
  }
  if (n.screen.kind == Screen::Interstitial) {
    DrawAdArt(p, f, "Sky Hop Adventure");
    double elapsed = Now() - n.screen.openedAt;
    ui::Rect c = CloseRect(f, false);
    if (CloseButtonShown()) {
      DrawCloseButton(p, c);
    } else {
      // Rounded up, so 2.3 seconds left reads 3 and the count does not reach 0 while there is a
      // noticeable wait.
      int left = static_cast<int>(std::ceil(n.settings.interstitialCloseDelay - elapsed));
      p.Circle(c.center(), c.width * 0.5f, Vec4(0, 0, 0, 0.4f));
      p.Text(c, std::to_string(std::max(left, 0)), Style(40, Vec4(1)));
    }
  }
  if (n.screen.kind == Screen::Rewarded) {
    DrawAdArt(p, f, "Watch & Win!");
    // Keeps the division below defined when the duration is set to zero.
    float dur = std::max(n.settings.rewardedDuration, 0.001f);
    float t = n.screen.completed
                  ? 1.0f
                  : math::Clamp01(static_cast<float>((Now() - n.screen.openedAt) / dur));
    ui::Rect bar{60, h * 0.12f, w - 120, 26};
    p.RoundedRect(bar, 13, Vec4(0, 0, 0, 0.45f));
    ui::ShapeStyle fill;
    fill.color = Vec4(1, 0.85f, 0.2f, 1);
    fill.gradient = true;
    fill.gradientBottom = Vec4(1, 0.55f, 0.1f, 1);
    fill.cornerRadius = 13;
    // Not narrower than 26, twice the corner radius, so the rounded ends keep their shape when the
    // video has just begun.
    p.Shape({bar.x, bar.y, std::max(26.0f, bar.width * t), bar.height}, fill);
    std::string label =
        n.screen.completed
            ? "Reward earned! Close to collect"
            : "Reward in " + std::to_string(static_cast<int>(std::ceil(RewardedSecondsLeft()))) +
                  " s";
    p.Text({0, h * 0.12f + 40, w, 60}, label, Style(38, Vec4(1), true, true));
    DrawCloseButton(p, CloseRect(f, true));
  }
}

// Returns true when the ad layer has taken the event, so the caller can keep it from the game
// underneath.
bool OnPointer(const ui::PointerEvent& e) {
  Network& n = Net();
  if (n.screen.kind != Screen::None) {
    // A full-screen ad swallows moves and releases too; it acts on presses alone.
    if (e.phase != ui::PointerEvent::Phase::Down) return true;
    // The overlay's frame is the UI's default canvas frame.
    ui::CanvasFrame f;
    if (ui::UISystem* s = ui::System()) f = s->frame();
    if (CloseRect(f, n.screen.kind == Screen::Rewarded).Contains(e.position)) {
      // A press on the countdown of an interstitial lands here as well; PressClose refuses it
      // until the delay is over.
      PressClose();
    } else if (InstallRect(f).Contains(e.position)) {
      PressAd();
    }
    return true;
  }
  if (e.phase == ui::PointerEvent::Phase::Down && BannerShowing()) {
    ui::CanvasFrame f;
    if (ui::UISystem* s = ui::System()) f = s->frame();
    float bh = BannerHeight(f);
    for (auto& [id, ad] : n.ads) {
      if (AdNetwork::Kind(ad) != kBanner || !static_cast<AdView*>(ad)->isShowing()) continue;
      bool top = static_cast<AdView*>(ad)->position() == AdPosition::TOP;
      // x is not tested, so the strip responds over its whole width, including the part beside the
      // canvas.
      bool inside = top ? e.position.y >= f.sizeUnits.y - bh : e.position.y <= bh;
      if (inside && e.position.y >= 0 && e.position.y <= f.sizeUnits.y) {
        Post(id, Ev::Click);
        return true;
      }
    }
  }
  return false;
}

}  // namespace detail

Vec2 CloseButtonPixel() {
  Network& n = Net();
  // (-1, -1) stands for no full-screen ad. During an interstitial's countdown the position is
  // already returned, though PressClose would still refuse.
  if (n.screen.kind == Screen::None) return Vec2(-1.0f);
  ui::CanvasFrame f;
  if (ui::UISystem* s = ui::System()) f = s->frame();
  return f.ToWindow(detail::CloseRect(f, n.screen.kind == Screen::Rewarded).center());
}

}  // namespace eng::ads
