// The browser's host. The browser owns the loop: it calls OneFrame once per display frame
// (emscripten_set_main_loop) and main returns at once, so everything the desktop loop keeps in
// locals lives in one heap object here (stack locals of main do not survive its return). Each
// call: follow the canvas to the page's size, poll events (input is fed), run one engine frame of
// the real time since the last (capped at a quarter second; a fixed 1/60 s in autoplay runs),
// let the game's hook act, swap, and
// copy the store to the browser's storage when a write reached it.
//
// The page (apps/web/) mounts the store's folder on IndexedDB, loads it before main runs, and
// saves it when asked here and when the tab is hidden or closed.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace eng::platform {

namespace {
using Clock = std::chrono::steady_clock;

// Where the page mounts the browser's saved copy of the store.
constexpr const char* kWebDataDir = "/data";
// Run time by which the not-saved toast shows even if the home screen never did, seconds.
constexpr double kNotSavedToastLatest = 4.0;

struct WebRun {
  HostOptions options;
  GameHooks hooks;
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  Input* input = nullptr;
  render::Renderer* renderer = nullptr;
  Clock::time_point start = Clock::now();
  Clock::time_point last = Clock::now();
  double homeMs = -1.0;
  double frameMsSum = 0.0;
  std::int64_t frames = 0;
  double limit = 0.0;
  std::uint64_t savedCommits = 0;
  int backPresses = 0;  // back-button presses still to feed
  bool backHeld = false;
  int cssW = 0, cssH = 0;
  double dpr = 0.0;
  bool notSavedToastDue = false;
  // The input field the page's own text box stands over (a phone's keyboard needs a real one).
  Ref<ui::InputField> editing;
  bool keyboardShown = false;
};

WebRun* g_run = nullptr;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The canvas fills the page; its pixels follow the device pixel ratio.
void FollowPageSize(WebRun& r) {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return;
  int cw = static_cast<int>(std::lround(w)), ch = static_cast<int>(std::lround(h));
  double dpr = emscripten_get_device_pixel_ratio();
  if (cw <= 0 || ch <= 0 || (cw == r.cssW && ch == r.cssH && dpr == r.dpr)) return;
  r.cssW = cw;
  r.cssH = ch;
  r.dpr = dpr;
  r.window->SetSize(cw, ch);
  if (auto* ui = r.engine->GetSubsystem<ui::UISystem>()) {
    ui->SetScreenSize(Screen::width(), Screen::height());
  }
}

void SaveStoreIfChanged(WebRun& r) {
  std::uint64_t c = store().commits();
  if (c == r.savedCommits) return;
  r.savedCommits = c;
  EM_ASM({
    if (Module.brSaveStore) Module.brSaveStore();
  });
}

void Finish(WebRun& r) {
  emscripten_cancel_main_loop();
  Engine& engine = *r.engine;
  Summary s;
  s.Add("frames", r.frames);
  s.Add("sim_seconds", engine.time.unscaledTime);
  s.Add("wall_ms", MsSince(r.start));
  if (r.homeMs >= 0) s.Add("home_ms", r.homeMs);
  s.Add("frame_ms_avg", r.frames > 0 ? r.frameMsSum / static_cast<double>(r.frames) : 0.0);
  if (r.renderer) s.Add("draw_calls", r.renderer->stats().drawCalls);
  s.Add("gl", r.window->glVersion());
  s.Add("store_persistent", store().persistent());
  if (r.hooks.onExit) r.hooks.onExit(engine, s);
  std::string json = s.ToJson();
  std::printf("%s\n", json.c_str());
  std::fflush(stdout);
  SaveStoreIfChanged(r);
  EM_ASM(
      {
        if (Module.brFinished) Module.brFinished(UTF8ToString($0));
      },
      json.c_str());
  // The page stays up with the last frame; the game's objects go now.
  r.engine.reset();
  r.window.reset();
  SetStore(nullptr);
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
void FollowTextEditing(WebRun& r) {
  ui::InputField* f = EditedField(r);
  if (r.keyboardShown && !f) {
    r.keyboardShown = false;
    EM_ASM({
      if (Module.brHideKeyboard) Module.brHideKeyboard();
    });
  }
  if (r.keyboardShown || r.frames % 6 != 0) return;
  f = FocusedField();
  auto* rt = f ? f->gameObject()->GetComponent<ui::RectTransform>() : nullptr;
  auto* ui = r.engine->GetSubsystem<ui::UISystem>();
  if (!rt || !ui) return;
  ui::Rect b = rt->canvasBounds();
  Vec2 a = ui->frame().ToWindow(Vec2(b.x, b.y + b.height));
  Vec2 c = ui->frame().ToWindow(Vec2(b.x + b.width, b.y));
  double dpr = r.dpr > 0 ? r.dpr : 1.0;
  r.editing = f;
  r.keyboardShown = true;
  EM_ASM(
      {
        if (Module.brShowKeyboard) Module.brShowKeyboard(UTF8ToString($0), $1, $2, $3, $4, $5);
      },
      f->text.c_str(), a.x / dpr, a.y / dpr, (c.x - a.x) / dpr, (c.y - a.y) / dpr,
      f->characterLimit);
}

void OneFrame() {
  WebRun& r = *g_run;
  Engine& engine = *r.engine;
  if (engine.quitRequested()) {
    Finish(r);
    return;
  }
  FollowPageSize(r);
  WindowEvents ev = r.window->Poll(r.input);
  if (ev.resized) {
    if (auto* ui = engine.GetSubsystem<ui::UISystem>()) {
      ui->SetScreenSize(Screen::width(), Screen::height());
    }
  }
  // The browser's back button is the phone's back key: down one frame, up the next.
  if (r.input) {
    if (r.backHeld) {
      r.input->FeedKey(Key::Escape, false);
      r.backHeld = false;
    } else if (r.backPresses > 0) {
      --r.backPresses;
      r.input->FeedKey(Key::Escape, true);
      r.backHeld = true;
    }
  }
  auto t0 = Clock::now();
  // Scripted runs step a fixed 1/60 s a frame, as the desktop's headless runs do, so a seeded
  // race ends the same in the browser as there.
  double dt = r.options.scripted ? 1.0 / 60.0 : std::chrono::duration<double>(t0 - r.last).count();
  r.last = t0;
  if (dt > 0.25) dt = 0.25;
  if (dt < 0.0) dt = 0.0;
  engine.Frame(dt);
  if (r.hooks.onFrame) r.hooks.onFrame(engine);
  ++r.frames;
  r.window->Swap();
  r.frameMsSum += MsSince(t0);
  FollowTextEditing(r);
  SaveStoreIfChanged(r);
  if (r.notSavedToastDue &&
      (r.homeMs >= 0 || engine.time.unscaledTime + 1e-9 >= kNotSavedToastLatest)) {
    services::ShowToast(kNotSavedToast);
    r.notSavedToastDue = false;
  }
  if (r.limit > 0 && engine.time.unscaledTime + 1e-9 >= r.limit) engine.Quit();
}

}  // namespace

void MarkHomeShown() {
  if (g_run && g_run->homeMs < 0) {
    g_run->homeMs = MsSince(g_run->start);
    EM_ASM(
        {
          if (Module.brHomeShown) Module.brHomeShown($0);
        },
        g_run->homeMs);
  }
}

int RunHost(const HostOptions& options, const GameHooks& hooks) {
  if (g_run) {
    log::Error("The game is already running in this page");
    return 1;
  }
  g_run = new WebRun();
  WebRun& r = *g_run;
  r.options = options;
  r.hooks = hooks;

  // The page says whether this tab owns the saved copy (one tab at a time does).
  const bool owner = EM_ASM_INT({ return Module.brStoreOwner ? 1 : 0; }) != 0;
  if (owner) {
    std::string dir = options.dataDir.empty() ? kWebDataDir : options.dataDir;
    SetStore(Store::Open(StoreFileIn(dir)));
  } else {
    log::Warning("settings store: another tab has it; this one plays on an in-memory store");
    SetStore(Store::InMemory());
  }
  r.savedCommits = store().commits();

  // The size is the page's: the first frame follows the canvas.
  r.window = Window::Open(hooks.app, options.width > 0 ? options.width : 360,
                          options.height > 0 ? options.height : 640, false);
  if (!r.window) {
    log::Error("Cannot start WebGL 2 in this browser");
    EM_ASM({
      if (Module.brFailed) Module.brFailed("This browser cannot show the game (no WebGL 2).");
    });
    SetStore(nullptr);
    delete g_run;
    g_run = nullptr;
    return 1;
  }
  r.engine = std::make_unique<Engine>();
  Engine& engine = *r.engine;
  engine.MakeCurrent();
  engine.random.Seed(options.seed);
  InstallSubsystems(engine, true);
  r.input = engine.GetSubsystem<Input>();
  r.renderer = engine.GetSubsystem<render::Renderer>();
  FollowPageSize(r);
  if (auto* ui = engine.GetSubsystem<ui::UISystem>()) {
    ui->SetScreenSize(Screen::width(), Screen::height());
  }
  if (hooks.setup) hooks.setup(engine, options);
  if (!engine.HasScene(0)) RegisterDemoScene(engine);
  engine.LoadSceneNow(0);
  r.notSavedToastDue = !store().persistent();
  r.limit = options.seconds;
  r.start = Clock::now();
  r.last = r.start;
  // 0: the browser's own frame rate; false: main returns now and the loop runs on.
  emscripten_set_main_loop(OneFrame, 0, false);
  return 0;
}

int Main(int argc, char** argv, GameHooks hooks) {
  HostOptions o;
  std::string err;
  if (!ParseOptions(argc, argv, hooks, &o, &err)) {
    std::fprintf(stderr, "%s: %s\n", hooks.app.executable.c_str(), err.c_str());
    return 2;
  }
  if (hooks.configure && !hooks.configure(o, &err)) {
    std::fprintf(stderr, "%s: %s\n", hooks.app.executable.c_str(), err.c_str());
    return 2;
  }
  return RunHost(o, hooks);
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
  if (!r || !r->engine || !name) return out.c_str();
  eng::GameObject* obj = eng::Find(name);
  auto* rt =
      obj && obj->activeInHierarchy() ? obj->GetComponent<eng::ui::RectTransform>() : nullptr;
  auto* ui = r->engine->GetSubsystem<eng::ui::UISystem>();
  if (!rt || !ui) return out.c_str();
  eng::Vec2 px = ui->frame().ToWindow(rt->canvasBounds().center());
  double dpr = r->dpr > 0 ? r->dpr : 1.0;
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
