/*
 * Keeps haptics, toasts, opened addresses, shared text and a pending file choice in one record,
 * and drives them from a subsystem that is also a UI overlay. The free functions reach that record
 * through S(), which finds the installed subsystem or falls back to a static one, so calls are
 * recorded even with no engine. Most calls only record or queue: BeginFrame then advances the
 * clocks, changes toasts, ticks the ads and runs the file callback, and Draw paints the result
 * with the time BeginFrame stored. Controller and haptic handles live outside the record and are
 * closed when the subsystem is destroyed.
 */
#include "engine/services/services.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/services/ads.h"
#include "engine/services/ads_internal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace eng::services {

namespace {

struct State {
  Haptics haptics;
  std::deque<std::string> toasts;  // front is on screen
  // Means nothing while the queue is empty; ShowToast stamps it again when a toast goes straight
  // on screen.
  double toastStartedAt = 0;
  std::vector<std::string> toastHistory;
  std::vector<std::string> urls;
  std::string shared;
  bool awake = false;
  double now = 0;
  std::function<void()> onPicked;  // a PickFile waiting for the player's choice
  // Raised by FilePicked and cleared in BeginFrame, so the callback runs at the start of a frame
  // and not inside the browser's call.
  bool picked = false;
};

// Used when no services subsystem is installed, so the calls still keep their records.
State& Fallback() {
  static State s;
  return s;
}

// Tells a visible window from a headless run, where SDL video may be up on the offscreen or dummy
// driver and no browser should start.
bool RealWindow() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const char* d = SDL_GetCurrentVideoDriver();
  if (!d) return false;
  return std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
}

// Hands the address to the desktop's opener with its output kept out of the game's stderr
// (xdg-open and the browsers it starts are chatty). The opener runs detached: a child forks it
// and exits at once, so nothing is left to reap.
bool OpenQuietly(const std::string& url) {
#if defined(__linux__)
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (fork() == 0) {
      int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      // No shell is involved, so an address containing & or ; arrives as one argument.
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
    }
    // Also reached by the inner child when the exec fails, so it ends instead of running on as a
    // second game. _exit skips the exit handlers and buffered output inherited from the game.
    _exit(0);
  }
  int status = 0;
  // Returns almost at once, since the child only forks and exits. True therefore means the fork
  // worked, not that a browser opened.
  waitpid(child, &status, 0);
  return true;
#else
  return SDL_OpenURL(url.c_str()) == 0;
#endif
}

double Now() {
  return Engine::HasCurrent() ? eng::time().unscaledTime : 0.0;
}

// Filled by the first Pulse that finds a controller and emptied by ~ServicesSystem.
std::vector<SDL_GameController*>& Controllers() {
  static std::vector<SDL_GameController*> c;
  return c;
}

// The device's own vibrator (a phone's shows up as SDL's first haptic device).
SDL_Haptic*& DeviceHaptic() {
  static SDL_Haptic* h = nullptr;
  return h;
}

}  // namespace

class ServicesSystem : public Subsystem, public ui::Overlay {
 public:
  ServicesSystem() { ads::detail::Reset(); }
  ~ServicesSystem() override {
    if (hookedUI_) {
      // The UI system is looked up again because it may already be gone; if it is still there, it
      // must not keep a pointer to this overlay.
      if (ui::UISystem* u = ui::System()) u->RemoveOverlay(this);
    }
    ads::detail::Reset();
    for (SDL_GameController* c : Controllers()) SDL_GameControllerClose(c);
    Controllers().clear();
    if (DeviceHaptic()) SDL_HapticClose(DeviceHaptic());
    // The handle is static and outlives this object, so it must be null or a later Pulse would use
    // a closed device.
    DeviceHaptic() = nullptr;
  }
  State state;

  void BeginFrame() override {
    double now = Now();
    state.now = now;
    // Tried every frame until it succeeds, so the UI may be installed after the services.
    if (!hookedUI_) {
      if (ui::UISystem* u = ui::System()) {
        u->AddOverlay(this);
        hookedUI_ = true;
      }
    }
    state.haptics.Tick(now);
    // Toasts: the front one leaves after its time; the next starts then.
    if (!state.toasts.empty() && now - state.toastStartedAt >= kToastSeconds) {
      state.toasts.pop_front();
      // The next toast is timed from this frame, not from when the last one was due. With toasts
      // at 10.0 and a frame at 12.03, the second stays until at least 14.03.
      state.toastStartedAt = now;
      // ShowToast records only a toast that appears at once; one that waited enters the history
      // here, when it is first shown.
      if (!state.toasts.empty()) state.toastHistory.push_back(state.toasts.front());
    }
    ads::detail::Tick(now);
    if (state.picked) {
      state.picked = false;
      // The flag is cleared and the callback moved out before it runs, so it may call PickFile
      // again without its new callback being wiped.
      std::function<void()> done = std::move(state.onPicked);
      state.onPicked = nullptr;
      if (done) done();
    }
  }

  int order() const override { return 1000; }
  bool coversScreen() const override { return ads::CurrentScreen() != ads::Screen::None; }
  bool OnPointer(const ui::PointerEvent& e) override { return ads::detail::OnPointer(e); }

  void Draw(ui::Painter& p, const ui::CanvasFrame& f) override {
    // Ads go first so that a toast stays readable over a full-screen ad.
    ads::detail::Draw(p, f);
    if (state.toasts.empty()) return;
    double t = state.now - state.toastStartedAt;
    // Fades in over 0.2 s and out over the last 0.3 s. At t = 0.1 the terms are 1, 0.5 and 6.33,
    // giving 0.5; at t = 1.85 the last is 0.5. Past 2 s it turns negative and the clamp makes it
    // 0.
    float a = static_cast<float>(std::min({1.0, t / 0.2, (kToastSeconds - t) / 0.3}));
    a = math::Clamp01(a);
    if (a <= 0) return;
    ui::TextStyle ts;
    ts.fontSize = 34;
    ts.color = Vec4(1, 1, 1, a);
    ts.horizontalOverflow = ui::HorizontalWrap::Overflow;
    Vec2 size = ui::MeasureText(state.toasts.front(), ts);
    // On a 720-unit canvas this is 660, leaving 580 for text after 40 units of padding on each
    // side.
    const float widest = f.sizeUnits.x - 60;
    if (size.x + 80 > widest) {
      // Too long for one line on this screen: wrapped into the widest box.
      ts.horizontalOverflow = ui::HorizontalWrap::Wrap;
      // The huge height keeps the layout from being limited vertically; only the width wraps the
      // text.
      size = ui::LayoutText(state.toasts.front(), ts, ui::Rect{0, 0, widest - 80, 1e6f}).size;
      size.x = widest - 80;
    }
    float w = std::min(size.x + 80, widest), h = size.y + 36;
    // Tied to the fade: y starts at 210, settles at 230 when fully opaque, and goes back as the
    // toast fades out.
    float rise = (1 - a) * -20;
    ui::Rect r{(f.sizeUnits.x - w) * 0.5f, 230 + rise, w, h};
    ui::ShapeStyle s;
    s.color = Vec4(0.08f, 0.08f, 0.12f, 0.86f * a);
    s.cornerRadius = h * 0.5f;
    s.shadowSize = 18;
    s.shadowColor = Vec4(0, 0, 0, 0.3f * a);
    p.Shape(r, s);
    p.Text(ui::Rect{r.x + 40, r.y, r.width - 80, r.height}, state.toasts.front(), ts);
  }

 private:
  bool hookedUI_ = false;
};

namespace {
// Looked up on every call because the engine can come and go. Records made in the fallback do not
// move into a subsystem installed later.
State& S() {
  if (Engine::HasCurrent()) {
    if (auto* s = engine().GetSubsystem<ServicesSystem>()) return s->state;
  }
  return Fallback();
}
}  // namespace

// --- Haptics -----------------------------------------------------------------------------------

void Haptics::Pulse(float strength, int ms) {
#ifdef __EMSCRIPTEN__
  // A phone's browser vibrates at one strength; a desktop browser (or node, which runs the tests
  // and has no navigator before version 21) has nothing to do.
  (void)strength;
  EM_ASM(
      {
        if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate($0);
      },
      ms);
#endif
  if (SDL_WasInit(SDL_INIT_HAPTIC) != 0) {
    SDL_Haptic*& dev = DeviceHaptic();
    if (!dev && SDL_NumHaptics() > 0) {
      dev = SDL_HapticOpen(0);
      // A device that opens but cannot rumble is closed and forgotten, so the next pulse tries
      // again.
      if (dev && SDL_HapticRumbleInit(dev) != 0) {
        SDL_HapticClose(dev);
        dev = nullptr;
      }
    }
    if (dev && SDL_HapticRumblePlay(dev, math::Clamp01(strength), static_cast<Uint32>(ms)) == 0)
      ++rumblePulses_;
  }
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  auto& open = Controllers();
  if (open.empty()) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) open.push_back(c);
      }
    }
  }
  // Clamped first, since the cast needs a value that fits 16 bits: 0.75 becomes 49151.
  auto v = static_cast<Uint16>(math::Clamp01(strength) * 0xFFFF);
  for (SDL_GameController* c : open) {
    // Counts each device that accepted the pulse, so one call with two controllers can add two.
    if (SDL_GameControllerRumble(c, v, v, static_cast<Uint32>(ms)) == 0) ++rumblePulses_;
  }
}

void Haptics::Vibrate() {
  ++vibrateCount_;
  last_ = Pattern::Vibrate;
  Pulse(0.6f, 90);
}

void Haptics::SuccessPattern() {
  ++successCount_;
  last_ = Pattern::Success;
  Pulse(0.75f, 45);
  // Measured from the last Tick, and played by the first Tick at or after it. The first pulse
  // lasts 45 ms, so about 75 ms of quiet separates them. Calling again before then replaces the
  // pending pulse.
  secondPulseAt_ = now_ + 0.12;
}

void Haptics::Tick(double now) {
  now_ = now;
  // A negative time means no pulse is pending.
  if (secondPulseAt_ >= 0 && now >= secondPulseAt_) {
    secondPulseAt_ = -1;
    Pulse(0.75f, 45);
  }
}

// Unlike S(), this gives no fallback, so callers must check for null. The pointer is into the
// subsystem and dies with it.
Haptics* haptics() {
  if (!Engine::HasCurrent()) return nullptr;
  auto* s = engine().GetSubsystem<ServicesSystem>();
  return s ? &s->state.haptics : nullptr;
}

// --- Toasts ------------------------------------------------------------------------------------

void ShowToast(std::string message) {
  State& s = S();
  if (s.toasts.empty()) {
    s.toastStartedAt = Now();
    // Copied here because the message is moved into the queue below.
    s.toastHistory.push_back(message);
  }
  log::Dev("toast: ", message);
  s.toasts.push_back(std::move(message));
}

std::string CurrentToast() {
  const State& s = S();
  return s.toasts.empty() ? std::string() : s.toasts.front();
}

std::vector<std::string> QueuedToasts() {
  const State& s = S();
  // The front toast is on screen, not waiting; this also keeps begin() + 1 from being formed on an
  // empty queue.
  if (s.toasts.size() <= 1) return {};
  return std::vector<std::string>(s.toasts.begin() + 1, s.toasts.end());
}

// A reference to the live list: it grows with later toasts and is valid only as long as the state
// that S() found.
const std::vector<std::string>& ToastHistory() {
  return S().toastHistory;
}

// --- URLs, sharing, app ------------------------------------------------------------------------

void OpenURL(std::string url) {
  if (url.empty()) {
    log::Warning("OpenURL called with an empty address; nothing opened.");
    return;
  }
  // Recorded before the window check, so headless runs can still see what was asked for.
  S().urls.push_back(url);
  if (RealWindow() && !OpenQuietly(url)) log::Warning("Could not open ", url);
#ifndef __EMSCRIPTEN__
  // The browser opens beside the game window, which itself stays as it was: say so.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) ShowToast(kOpenedToast);
#endif
}

const std::vector<std::string>& OpenedURLs() {
  return S().urls;
}

bool OfferFile(const std::string& path, const std::string& name) {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT(
             {
               if (!Module.brOfferFile) return 0;
               Module.brOfferFile(UTF8ToString($0), UTF8ToString($1));
               return 1;
             },
             path.c_str(), name.c_str()) != 0;
#else
  (void)path;
  (void)name;
  return false;
#endif
}

bool PickFile(const std::string& path, std::function<void()> onPicked) {
#ifdef __EMSCRIPTEN__
  const bool picker = EM_ASM_INT(
                          {
                            if (!Module.brPickFile) return 0;
                            Module.brPickFile(UTF8ToString($0));
                            return 1;
                          },
                          path.c_str()) != 0;
  if (!picker) return false;
  // There is one slot, so a second PickFile replaces the first callback. If the player chooses
  // nothing, it simply stays here.
  S().onPicked = std::move(onPicked);
  return true;
#else
  (void)path;
  (void)onPicked;
  return false;
#endif
}

void FilePicked() {
  S().picked = true;
}

void Share(std::string text) {
  State& s = S();
  s.shared = text;
#ifdef __EMSCRIPTEN__
  // The browser's share sheet where there is one (phones); else the clipboard, as on the desktop.
  const bool sheet = EM_ASM_INT(
                         {
                           if (typeof navigator == 'undefined' || !navigator.share) return 0;
                           navigator.share({text : UTF8ToString($0)}).catch(function(){});
                           return 1;
                         },
                         text.c_str()) != 0;
  // The share sheet is its own feedback and nothing was copied, so no toast is shown.
  if (sheet) return;
  EM_ASM(
      {
        if (typeof navigator != 'undefined' && navigator.clipboard)
          navigator.clipboard.writeText(UTF8ToString($0)).catch(function(){});
      },
      text.c_str());
  ShowToast(kSharedToast);
  return;
#endif
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) != 0)
    log::Dev("clipboard unavailable: ", SDL_GetError());
  ShowToast(kSharedToast);
}

const std::string& LastShared() {
  return S().shared;
}

void Quit() {
  if (Engine::HasCurrent()) engine().Quit();
}

void KeepScreenAwake(bool on) {
  S().awake = on;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (on) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  }
}

bool ScreenKeptAwake() {
  return S().awake;
}

bool NetworkReachable() {
  return ads::settings().networkReachable;
}

namespace {
// Kept apart from State, so having asked is remembered even when the engine is replaced.
struct KeepProgress {
  std::function<void()> ask;
  bool asked = false;
};
KeepProgress& Keep() {
  static KeepProgress k;
  return k;
}
}  // namespace

bool KeepSavedProgress() {
  KeepProgress& k = Keep();
  // A call before SetKeepSavedProgress does not use up the one request; a later call can still
  // ask.
  if (k.asked || !k.ask) return false;
  // Set before the call, so an ask that leads back here does not ask twice.
  k.asked = true;
  k.ask();
  return true;
}

void SetKeepSavedProgress(std::function<void()> ask) {
  // Installing a new function also clears the asked mark, so the next KeepSavedProgress asks
  // again.
  Keep() = KeepProgress{std::move(ask), false};
}

ServicesSystem* InstallServices(Engine& engine) {
  return engine.AddSubsystem(std::make_unique<ServicesSystem>());
}

}  // namespace eng::services

#ifdef __EMSCRIPTEN__
// Called by the page once the file the player picked is written where PickFile asked.
extern "C" EMSCRIPTEN_KEEPALIVE void br_file_picked() {
  eng::services::FilePicked();
}
#endif
