// The browser's host. The browser owns the loop: it calls OneFrame once per display frame
// (emscripten_set_main_loop) and main returns at once, so the run lives on the heap: the frame
// loop shared with the desktop (host_loop.h), plus what only a page has. Before each frame the
// canvas follows the page's size and the back button is fed as the back key; after it, the
// page's text box follows the edited field and the store is copied to the browser's storage
// when a write reached it.
//
// The page (apps/web/) mounts the store's folder on IndexedDB, loads it before main runs, and
// saves it when asked here and when the tab is hidden or closed.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/host.h"
#include "engine/platform/host_loop.h"
#include "engine/platform/window.h"
#include "engine/render/screen.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace eng::platform {

namespace {
// Where the page mounts the browser's saved copy of the store.
constexpr const char* kWebDataDir = "/data";

struct WebRun {
  std::unique_ptr<HostLoop> loop;
  std::uint64_t savedCommits = 0;
  double frameStartMs = 0.0;  // the page's clock when this frame began
  int backPresses = 0;        // back-button presses still to feed
  bool backHeld = false;
  int cssW = 0, cssH = 0;
  double dpr = 0.0;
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

// The canvas fills the page; its pixels follow the device pixel ratio.
void FollowPageSize(WebRun& r, HostLoop& loop) {
  int cw = 0, ch = 0;
  if (!PageSize(&cw, &ch)) return;
  double dpr = emscripten_get_device_pixel_ratio();
  if (cw == r.cssW && ch == r.cssH && dpr == r.dpr) return;
  r.cssW = cw;
  r.cssH = ch;
  r.dpr = dpr;
  loop.window()->SetSize(cw, ch);
  if (auto* ui = loop.engine().GetSubsystem<ui::UISystem>()) {
    ui->SetScreenSize(Screen::width(), Screen::height());
  }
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
  if (!g_run->loop->Step()) Finish(*g_run);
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
  web.summary = [](HostLoop&, Summary& s) { s.Add("store_persistent", store().persistent()); };
  r.loop = std::make_unique<HostLoop>(options, hooks, std::move(window), std::move(web), started,
                                      !store().persistent());
  FollowPageSize(r, *r.loop);
  // What the game wrote while starting is saved now, not after the first frame.
  r.frameStartMs = startedMs;
  SaveStoreIfChanged(r);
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
