// The browser's host. The browser owns the loop: it calls OneFrame once per display frame, or
// once in every few when the player's frame rate or a still screen asks for fewer
// (emscripten_set_main_loop_timing), and main returns at once, so the run lives on the heap: the
// frame loop shared with the desktop (host_loop.h), plus what only a page has. Before each frame
// the canvas follows the page's size at the device's pixel ratio (capped) and the back button is
// fed as the back key; after it, the page's text box follows the edited field and the store is
// copied to the browser's storage when a write reached it.
//
// Slow frames lower the renderer's scene scale, as on the desktop: the 3D scene is drawn smaller
// and stretched, the UI stays at the canvas's full resolution. The browser shows no frame's own
// time (the GL work ends out of sight, in its GPU process), so the spacing of its calls is what
// the renderer is given.
//
// A hidden tab and a lost WebGL context are the app leaving: the race pauses and the sound goes
// quiet at once, from the browser's own events (a hidden tab runs no frames). When the context
// comes back every GL object is built again.
//
// The page (apps/web/) mounts the store's folder on IndexedDB, loads it before main runs, and
// saves it when asked here and when the tab is hidden or closed.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/frame_pacing.h"
#include "engine/platform/host.h"
#include "engine/platform/host_loop.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace eng::platform {

namespace {
// Where the page mounts the browser's saved copy of the store.
constexpr const char* kWebDataDir = "/data";

// Canvas pixels per CSS pixel at most: a phone's 2.625 or 3 costs 1.7 to 2.25 times the pixels
// of 2 for a picture the eye hardly tells apart.
constexpr double kMaxPixelRatio = 2.0;
// Frames the end of a run waits at most for a save of the store still running (see OneFrame).
constexpr int kMaxFinishWaitFrames = 600;
// Refresh intervals outside these are not the display's (a stall, a hidden tab).
constexpr double kMinRefreshMs = 4.0, kMaxRefreshMs = 50.0;

struct WebRun {
  std::unique_ptr<HostLoop> loop;
  std::uint64_t savedCommits = 0;
  double frameStartMs = 0.0;  // the page's clock when this frame began
  int backPresses = 0;        // back-button presses still to feed
  bool backHeld = false;
  int cssW = 0, cssH = 0;
  double dpr = 0.0;
  double scale = 0.0;        // canvas pixels per CSS pixel now
  bool hidden = false;       // the tab is hidden
  bool contextLost = false;  // WebGL's context is lost, not yet restored
  // Frame pacing: refreshes per frame asked of the browser, and the display's rate as seen.
  int refreshes = 1;
  int targetFps = 0;
  double displayHz = kUnknownRefreshHz;
  double lastFrameMs = 0.0;
  int finishWaits = 0;  // frames the run's end has waited for a running save
  // The input field the page's own text box stands over (a phone's keyboard needs a real one).
  Ref<ui::InputField> editing;
  bool keyboardShown = false;
};

WebRun* g_run = nullptr;

// The canvas's size in CSS pixels of the page; false when the page does not say.
bool PageSize(int* w, int* h) {
  double cw = 0, ch = 0;
  if (emscripten_get_element_css_size("#canvas", &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS) {
    return false;
  }
  *w = static_cast<int>(std::lround(cw));
  *h = static_cast<int>(std::lround(ch));
  return *w > 0 && *h > 0;
}

// Canvas pixels per CSS pixel for a device ratio: the ratio, capped.
double CanvasRatio(double dpr) {
  return std::min(dpr > 0 ? dpr : 1.0, kMaxPixelRatio);
}

// The canvas fills the page; its pixels follow the device pixel ratio, capped.
void FollowPageSize(WebRun& r, HostLoop& loop) {
  int cw = 0, ch = 0;
  if (!PageSize(&cw, &ch)) return;
  const double dpr = emscripten_get_device_pixel_ratio();
  const double scale = CanvasRatio(dpr);
  const int pw = std::max(1, static_cast<int>(std::lround(cw * scale)));
  const int ph = std::max(1, static_cast<int>(std::lround(ch * scale)));
  int canvasW = 0, canvasH = 0;
  emscripten_get_canvas_element_size("#canvas", &canvasW, &canvasH);
  Window* w = loop.window();
  // SDL may have sized the canvas again itself (a resize event of its own).
  if (cw == r.cssW && ch == r.cssH && dpr == r.dpr && scale == r.scale && canvasW == pw &&
      canvasH == ph && w->pixelWidth() == pw && w->pixelHeight() == ph) {
    return;
  }
  r.cssW = cw;
  r.cssH = ch;
  r.dpr = dpr;
  r.scale = scale;
  // SDL sizes the canvas at the device's whole ratio (and reports that as the drawable); the
  // capped ratio's pixels replace it.
  w->SetSize(cw, ch);
  emscripten_set_canvas_element_size("#canvas", pw, ph);
  w->SetDrawableSize(pw, ph);
  if (auto* ui = loop.engine().GetSubsystem<ui::UISystem>()) {
    ui->SetScreenSize(Screen::width(), Screen::height());
  }
}

// The renderer's scene scale follows the frames' spacing (a phone's or a software GL's fill rate
// shows there). A spacing is never under the display's interval, so it never shows room: in the
// browser the scale only steps down, and a fixed scale (BR_RENDER_SCALE) is left alone.
void FollowFrameTimes(WebRun& r, HostLoop& loop, double deltaMs) {
  auto* renderer = loop.engine().GetSubsystem<render::Renderer>();
  if (!renderer || !renderer->autoRenderScale()) return;
  const double aimedMs = r.refreshes * 1000.0 / r.displayHz;
  const float before = renderer->renderScale();
  renderer->NoteFrameTime(deltaMs / 1000.0, aimedMs / 1000.0);
  if (renderer->renderScale() != before) {
    log::Info("Frames take ", deltaMs, " ms against ", aimedMs, " ms: scene scale ", before, " -> ",
              renderer->renderScale());
  }
}

// The spacing of the browser's calls: the display's rate, and whether frames keep up.
void MeasureFrame(WebRun& r, double nowMs) {
  const double last = r.lastFrameMs;
  r.lastFrameMs = nowMs;
  // The first frame, and the first after a change of pacing or a while away, say nothing.
  if (last <= 0.0) return;
  const double delta = nowMs - last;
  const double refreshMs = delta / r.refreshes;
  if (refreshMs > kMinRefreshMs && refreshMs < kMaxRefreshMs) {
    r.displayHz += (1000.0 / refreshMs - r.displayHz) * 0.05;
  }
  // The loading scene's first frames (shaders built, the level made) say nothing of the game's.
  if (r.loop && r.loop->homeMs() >= 0) FollowFrameTimes(r, *r.loop, delta);
}

// Asks the browser for one frame every few display refreshes when fewer frames will do (the
// player's 30 fps, a still screen).
void SetRefreshes(WebRun& r, int n) {
  if (n == r.refreshes) return;
  r.refreshes = n;
  r.lastFrameMs = 0.0;
  emscripten_set_main_loop_timing(EM_TIMING_RAF, n);
}

void PaceFrames(WebRun& r, HostLoop& loop) {
  const int target = loop.TargetFps(static_cast<int>(std::lround(r.displayHz)));
  r.targetFps = target;
  SetRefreshes(r, RefreshesPerFrame(r.displayHz, target));
}

// The app leaves while the tab is hidden or the GL context is lost, and comes back when neither.
void FollowAway(WebRun& r) {
  if (!r.loop) return;
  const bool away = r.hidden || r.contextLost;
  if (away == r.loop->away()) return;
  r.loop->SetAway(away);
  // A frame after a while away is not a slow frame.
  r.lastFrameMs = 0.0;
}

EM_BOOL OnContextLost(int, const void*, void* data) {
  auto* r = static_cast<WebRun*>(data);
  log::Warning("WebGL context lost; the game waits for it to come back");
  r->contextLost = true;
  FollowAway(*r);
  EM_ASM({ Module.brContextLosses = (Module.brContextLosses || 0) + 1; });
  // Handled: without this the browser never gives the context back.
  return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void* data) {
  auto* r = static_cast<WebRun*>(data);
  log::Info("WebGL context restored; building its objects again");
  // The canvas keeps its size, but the next frame sets it again in any case.
  r->scale = 0.0;
  r->loop->ContextLost();
  r->contextLost = false;
  FollowAway(*r);
  EM_ASM({ Module.brContextRestores = (Module.brContextRestores || 0) + 1; });
  return EM_TRUE;
}

// The browser's back button is the phone's back key: down one frame, up the next.
void FeedBackButton(WebRun& r, HostLoop& loop) {
  Input* input = loop.input();
  if (!input) return;
  if (r.backHeld) {
    input->FeedKey(Key::Escape, false);
    r.backHeld = false;
  } else if (r.backPresses > 0) {
    --r.backPresses;
    input->FeedKey(Key::Escape, true);
    r.backHeld = true;
  }
}

// Asks the page to copy the store to IndexedDB when a write reached it since the last copy,
// saying how long ago at most that write was (it came in this frame).
void SaveStoreIfChanged(WebRun& r) {
  std::uint64_t c = store().commits();
  if (c == r.savedCommits) return;
  r.savedCommits = c;
  EM_ASM(
      {
        if (Module.brSaveStore) Module.brSaveStore($0);
      },
      emscripten_get_now() - r.frameStartMs);
}

void Finish(WebRun& r) {
  emscripten_cancel_main_loop();
  // The run's state goes below: the browser's later context events find nothing to call.
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, false, nullptr);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, false, nullptr);
  Summary s = r.loop->Finish();
  std::string json = s.ToJson();
  std::printf("%s\n", json.c_str());
  std::fflush(stdout);
  // The page stays up with the last frame; the game's objects go now. The store closes before
  // its last save: closing folds its log into the file and removes it, and a save running
  // meanwhile would look for a file that is gone.
  r.loop.reset();
  const bool wrote = store().commits() != r.savedCommits;
  const double msSinceWrite = emscripten_get_now() - r.frameStartMs;
  SetStore(nullptr);
  EM_ASM(
      {
        if (Module.brSaveStore) Module.brSaveStore($0 ? $1 : undefined);
        if (Module.brFinished) Module.brFinished(UTF8ToString($2));
      },
      wrote, msSinceWrite, json.c_str());
  delete g_run;
  g_run = nullptr;
}

ui::InputField* FocusedField() {
  for (ui::InputField* f : FindObjectsOfType<ui::InputField>()) {
    if (f->isFocused()) return f;
  }
  return nullptr;
}

ui::InputField* EditedField(WebRun& r) {
  ui::InputField* f = r.keyboardShown ? r.editing.get() : nullptr;
  return f && f->isFocused() ? f : nullptr;
}

// Puts the page's text box over a focused input field, and takes it away when the edit ends.
void FollowTextEditing(WebRun& r, HostLoop& loop) {
  ui::InputField* f = EditedField(r);
  if (r.keyboardShown && !f) {
    r.keyboardShown = false;
    EM_ASM({
      if (Module.brHideKeyboard) Module.brHideKeyboard();
    });
  }
  if (r.keyboardShown || loop.frames() % 6 != 0) return;
  f = FocusedField();
  auto* rt = f ? f->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
  auto* ui = loop.engine().GetSubsystem<ui::UISystem>();
  if (!rt || !ui) return;
  ui::Rect b = rt->canvasBounds();
  Vec2 a = ui->frame().ToWindow(Vec2(b.x, b.y + b.height));
  Vec2 c = ui->frame().ToWindow(Vec2(b.x + b.width, b.y));
  double dpr = r.scale > 0 ? r.scale : 1.0;
  r.editing = f;
  r.keyboardShown = true;
  EM_ASM(
      {
        if (Module.brShowKeyboard) Module.brShowKeyboard(UTF8ToString($0), $1, $2, $3, $4, $5);
      },
      f->text.c_str(), a.x / dpr, a.y / dpr, (c.x - a.x) / dpr, (c.y - a.y) / dpr,
      f->characterLimit);
}

// True while the page is copying the store to IndexedDB (or has a copy asked for).
bool SaveRunning() {
  return EM_ASM_INT({ return window.brSavePending && window.brSavePending() ? 1 : 0; }) != 0;
}

void OneFrame() {
  WebRun& r = *g_run;
  // Nothing to draw into while the context is lost (a hidden tab gets no calls at all).
  if (r.contextLost) return;
  MeasureFrame(r, emscripten_get_now());
  if (!r.loop->Step()) {
    // The end closes the store, which folds its log into the file and removes it: a save still
    // copying the files would find one gone and fail. The next frames wait for it (bounded).
    if (SaveRunning() && r.finishWaits++ < kMaxFinishWaitFrames) return;
    Finish(r);
    return;
  }
  PaceFrames(r, *r.loop);
}

}  // namespace

int RunHost(const HostOptions& options, const GameHooks& hooks) {
  if (g_run) {
    log::Error("The game is already running in this page");
    return 1;
  }
  const auto started = HostLoop::Clock::now();
  const double startedMs = emscripten_get_now();
  // The page says whether this tab owns the saved copy (one tab at a time does).
  const bool owner = EM_ASM_INT({ return Module.brStoreOwner ? 1 : 0; }) != 0;
  if (owner) {
    std::string dir = options.dataDir.empty() ? kWebDataDir : options.dataDir;
    SetStore(Store::Open(StoreFileIn(dir)));
  } else {
    log::Warning("settings store: another tab has it; this one plays on an in-memory store");
    SetStore(Store::InMemory());
  }

  // The window takes the page's size from the start, so the first scene is laid out for it.
  int cw = options.width > 0 ? options.width : 360;
  int ch = options.height > 0 ? options.height : 640;
  if (options.width <= 0 && options.height <= 0) PageSize(&cw, &ch);
  std::unique_ptr<Window> window = Window::Open(hooks.app, cw, ch, false);
  if (!window) {
    log::Error("Cannot start WebGL 2 in this browser");
    EM_ASM({
      if (Module.brFailed) Module.brFailed("This browser cannot show the game (no WebGL 2).");
    });
    SetStore(nullptr);
    return 1;
  }
  g_run = new WebRun();
  WebRun& r = *g_run;
  r.savedCommits = store().commits();
  HostPlatform web;
  web.browserPaced = true;
  web.fixedStepWhenScripted = true;
  web.beforeFrame = [&r](HostLoop& loop) {
    r.frameStartMs = emscripten_get_now();
    FollowPageSize(r, loop);
    FeedBackButton(r, loop);
  };
  web.afterFrame = [&r](HostLoop& loop) {
    FollowTextEditing(r, loop);
    SaveStoreIfChanged(r);
  };
  web.homeShown = [](double ms) {
    EM_ASM(
        {
          if (Module.brHomeShown) Module.brHomeShown($0);
        },
        ms);
  };
  web.summary = [&r](HostLoop& loop, Summary& s) {
    s.Add("store_persistent", store().persistent());
    s.Add("canvas_scale", r.scale);
    auto* renderer = loop.engine().GetSubsystem<render::Renderer>();
    s.Add("render_scale", renderer ? renderer->renderScale() : 1.0);
  };
  // The browser may evict a site's storage unless asked to keep it; asked once the player has
  // something to lose.
  services::SetKeepSavedProgress([] {
    EM_ASM({
      if (Module.brKeepStorage) Module.brKeepStorage();
    });
  });
  r.loop = std::make_unique<HostLoop>(options, hooks, std::move(window), std::move(web), started,
                                      !store().persistent());
  FollowPageSize(r, *r.loop);
  // What the game wrote while starting is saved now, not after the first frame.
  r.frameStartMs = startedMs;
  SaveStoreIfChanged(r);
  emscripten_set_webglcontextlost_callback("#canvas", &r, false, OnContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", &r, false, OnContextRestored);
  // 0: the browser's own frame rate; false: main returns now and the loop runs on.
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}

}  // namespace eng::platform

// Called by the page when the browser's back button is pressed.
extern "C" EMSCRIPTEN_KEEPALIVE void br_web_back() {
  if (eng::platform::g_run) ++eng::platform::g_run->backPresses;
}

// The centre of the named object's UI rectangle in CSS pixels of the page, as "[x,y]"; "" when
// no active object of that name has one. The page's tests tap buttons where a player would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* br_web_locate(const char* name) {
  static std::string out;
  out.clear();
  eng::platform::WebRun* r = eng::platform::g_run;
  if (!r || !r->loop || !name) return out.c_str();
  eng::GameObject* obj = eng::Find(name);
  auto* rt =
      obj && obj->activeInHierarchy() ? obj->GetComponent<eng::ui::RectTransform>() : nullptr;
  auto* ui = r->loop->engine().GetSubsystem<eng::ui::UISystem>();
  if (!rt || !ui) return out.c_str();
  eng::Vec2 px = ui->frame().ToWindow(rt->canvasBounds().center());
  double dpr = r->scale > 0 ? r->scale : 1.0;
  out = "[" + std::to_string(px.x / dpr) + "," + std::to_string(px.y / dpr) + "]";
  return out.c_str();
}

// The page's text box changed: the edited field takes its whole text.
extern "C" EMSCRIPTEN_KEEPALIVE void br_web_set_text(const char* text) {
  eng::platform::WebRun* r = eng::platform::g_run;
  eng::ui::InputField* f = r ? eng::platform::EditedField(*r) : nullptr;
  if (!f || !text) return;
  f->set_caretPosition(1 << 30);
  while (!f->text.empty()) f->Backspace();
  f->InsertText(text);
}

// The page's text box was closed (done key, or a tap elsewhere): the edit ends.
extern "C" EMSCRIPTEN_KEEPALIVE void br_web_end_edit() {
  eng::platform::WebRun* r = eng::platform::g_run;
  if (eng::ui::InputField* f = r ? eng::platform::EditedField(*r) : nullptr) f->Submit();
}

// Called by the page when the tab is hidden (1) or shown again (0): the race pauses and the sound
// stops at once, not at the next frame (a hidden tab has none).
extern "C" EMSCRIPTEN_KEEPALIVE void br_web_visibility(int hidden) {
  eng::platform::WebRun* r = eng::platform::g_run;
  if (!r) return;
  r->hidden = hidden != 0;
  eng::platform::FollowAway(*r);
}

// Called by the page on a player's touch, click or key: a screen drawn slowly at rest answers at
// once, at the full rate.
extern "C" EMSCRIPTEN_KEEPALIVE void br_web_wake() {
  eng::platform::WebRun* r = eng::platform::g_run;
  if (r) eng::platform::SetRefreshes(*r, 1);
}

// Frames run so far (the page's tests measure the frame rate by it).
extern "C" EMSCRIPTEN_KEEPALIVE double br_web_frames() {
  eng::platform::WebRun* r = eng::platform::g_run;
  return r && r->loop ? static_cast<double>(r->loop->frames()) : -1.0;
}

// Display refreshes per frame asked of the browser now (1: every refresh), the display's rate as
// measured and the frame rate aimed at, as "[n,hz,fps]" (the page's tests check the pacing by it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* br_web_pacing() {
  static std::string out;
  eng::platform::WebRun* r = eng::platform::g_run;
  out = r ? "[" + std::to_string(r->refreshes) + "," + std::to_string(r->displayHz) + "," +
                std::to_string(r->targetFps) + "]"
          : "";
  return out.c_str();
}
