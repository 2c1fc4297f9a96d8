/*
 * Adds saving the store to a file, and loading it from one, to an existing set of hooks. The
 * option handlers keep a path in a shared Transfer; the wrapped configure refuses mixed runs and
 * turns the window off, and the wrapped setup does the transfer and quits before the game's own
 * setup. The exit hooks then report the outcome. Without either option the wrappers just pass
 * through to the hooks they replaced.
 */
#include "content/app/save_options.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/storage/store.h"
#include "game/flow/save_transfer.h"

namespace content {

namespace {

// At most one path is set once configure has passed. ok means something only when done is true.
struct Transfer {
  std::string exportPath, importPath;
  bool done = false;
  bool ok = true;
  std::string message;
};

}  // namespace

void AddSaveTransferOptions(eng::platform::GameHooks& hooks) {
  auto t = std::make_shared<Transfer>();
  hooks.options.push_back({"--export-save", "FILE", false,
                           "write the whole settings store (progress, items, upgrades, settings)\n"
                           "to FILE for another device, then exit",
                           [t](const std::string& v, std::string* error) {
                             // An empty path stands for "not asked for" in all the hooks below, so
                             // it cannot be taken as a file name.
                             if (v.empty()) {
                               *error = "--export-save needs a file name";
                               return false;
                             }
                             t->exportPath = v;
                             return true;
                           }});
  hooks.options.push_back({"--import-save", "FILE", false,
                           "check FILE (made by --export-save or the settings panel's EXPORT)\n"
                           "and take it into the store, keeping the old one beside it; then exit",
                           [t](const std::string& v, std::string* error) {
                             if (v.empty()) {
                               *error = "--import-save needs a file name";
                               return false;
                             }
                             t->importPath = v;
                             return true;
                           }});

  // The old hook is copied before it is overwritten; the wrapper calls the copy, which would be
  // lost otherwise.
  auto configure = hooks.configure;
  hooks.configure = [t, configure](eng::platform::HostOptions& o, std::string* error) {
    // The inner configure goes first because it sets o.scripted, which the test further down
    // depends on.
    if (configure && !configure(o, error)) return false;
    if (t->exportPath.empty() && t->importPath.empty()) return true;
    if (!t->exportPath.empty() && !t->importPath.empty()) {
      *error = "--export-save and --import-save go in separate runs";
      return false;
    }
    if (o.scripted || !o.screenshot.empty()) {
      *error =
          "--export-save and --import-save work on the store alone (no --autoplay, --press "
          "or --screenshot)";
      return false;
    }
    o.headless = true;
    return true;
  };

  auto setup = hooks.setup;
  hooks.setup = [t, setup](eng::Engine& e, const eng::platform::HostOptions& o) {
    if (!t->exportPath.empty() || !t->importPath.empty()) {
      eng::Store& st = eng::store();
      if (!t->exportPath.empty()) {
        std::string why;
        t->ok = game::save_transfer::ExportFile(st, t->exportPath, &why);
        t->message = t->ok ? "Exported " + std::to_string(st.Entries().size()) + " keys to " +
                                 t->exportPath + "."
                           : "Export failed: " + why + ".";
      } else {
        const auto outcome = game::save_transfer::ImportFile(t->importPath);
        t->ok = outcome.ok;
        t->message = outcome.message;
      }
      // Set on failure too, so that the exit hooks report the refusal.
      t->done = true;
      std::fprintf(stderr, "%s\n", t->message.c_str());
      e.Quit();
      // The game's own setup is skipped, so no scene is registered and a --level does not touch
      // the store.
      return;
    }
    if (setup) setup(e, o);
  };

  auto onExit = hooks.onExit;
  hooks.onExit = [t, onExit](eng::Engine& e, eng::platform::Summary& s) {
    if (onExit) onExit(e, s);
    if (t->done) {
      s.Add(t->exportPath.empty() ? "import" : "export", t->message);
      s.Add("transfer_ok", t->ok);
    }
  };

  auto exitCode = hooks.exitCode;
  hooks.exitCode = [t, exitCode] {
    // A failed transfer decides the exit code; otherwise the wrapped hook does, or 0 if there was
    // none.
    if (t->done && !t->ok) return 1;
    return exitCode ? exitCode() : 0;
  };
}

}  // namespace content
