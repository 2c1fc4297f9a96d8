/*
 * Flips the ghost setting and moves the player's progress out to a file and back. The ghost choice
 * is kept in the store: a press changes it there, and a small behaviour copies it to the button's
 * text. Export and import share one file name beside the store file, while a picked file lands
 * under a name of its own. Both import routes end in the same function, which reloads the play
 * scene after a success.
 */
#include "content/screens/progress_settings.h"

#include <filesystem>

#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "engine/core/engine.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/save_transfer.h"
#include "game/flow/saved_store.h"
#include "game/frontend/sound_manager.h"

namespace content {

namespace {

using namespace kit;
using eng::Vec2;

// Keeps the switch's label on the stored choice.
class GhostLabel : public eng::Behaviour {
 public:
  eng::ui::Text* label = nullptr;
  void Update() override {
    if (label) label->text = game::Get(game::keys::GHOST_OFF) ? "GHOST OFF" : "GHOST ON";
  }
};

// Empty when the store has no file behind it. The callers differ on that: export falls back to the
// temp folder, import refuses.
std::string SaveFilePath() {
  const std::string& store = eng::store().path();
  if (store.empty()) return "";
  return (std::filesystem::path(store).parent_path() / kSaveFileName).string();
}

// The browser's picked file lands here before it is checked.
std::string PickedFilePath() {
  const std::string& store = eng::store().path();
  const std::filesystem::path dir = store.empty() ? std::filesystem::temp_directory_path()
                                                  : std::filesystem::path(store).parent_path();
  return (dir / "picked-save.txt").string();
}

void Click() {
  if (game::Sound_Manager* s = game::Ctx().sound.get()) s->BT_CLICK_Sound();
}

std::string TakeFile(const std::string& path) {
  const auto outcome = game::save_transfer::ImportFile(path);
  // The toast is short; the whole line (with the backup's place) goes to the log.
  eng::log::Info(outcome.message);
  std::string toast = outcome.message;
  // The toast ends where the backup's place begins: "Done; the progress before is in X" becomes
  // "Done." A message without that phrase is shown whole.
  if (const size_t cut = toast.find("; the progress before"); cut != std::string::npos)
    toast = toast.substr(0, cut) + ".";
  eng::services::ShowToast(toast);
  if (outcome.ok) eng::engine().LoadScene("PlayArea");
  return toast;
}

}  // namespace

std::string ToggleGhost() {
  // The key holds the "off" flag, so the sense is inverted: a stored 0 means the ghost races, and
  // a press then stores 1 and returns "GHOST OFF".
  const bool off = game::Get(game::keys::GHOST_OFF) == 0;
  game::Set(game::keys::GHOST_OFF, off ? 1 : 0);
  return off ? "GHOST OFF" : "GHOST ON";
}

std::string ExportProgress() {
  std::string path = SaveFilePath();
  if (path.empty()) path = (std::filesystem::temp_directory_path() / kSaveFileName).string();
  std::string why;
  std::string toast;
  if (!game::save_transfer::ExportFile(eng::store(), path, &why)) {
    toast = "Export failed: " + why;
  } else if (eng::services::OfferFile(path, kSaveFileName)) {
    toast = "Progress exported: " + std::string(kSaveFileName);
  } else {
    // Nothing took the file over, so the toast gives the full path for the player to find it.
    toast = "Progress exported to " + path;
  }
  eng::log::Info(toast);
  eng::services::ShowToast(toast);
  return toast;
}

std::string ImportProgress() {
  const std::string picked = PickedFilePath();
  // The import runs later, in the callback, which therefore holds its own copy of the path. The
  // empty result means no toast is known yet.
  if (eng::services::PickFile(picked, [picked] { TakeFile(picked); })) return "";
  const std::string path = SaveFilePath();
  if (path.empty()) {
    const std::string toast = "Import needs a saved store: progress is not being saved";
    eng::services::ShowToast(toast);
    return toast;
  }
  return TakeFile(path);
}

void AddProgressSettings(eng::Transform* panel, float y) {
  // Centres 172 apart with buttons 164 wide leave gaps of 8 units in the row.
  eng::ui::Button* ghost = Button(buttons::kGhost, panel, kCenter, Vec2(-172, y), Vec2(164, 84),
                                  "GHOST ON", color::kPink, color::kPinkBottom, {}, 24);
  ghost->onClick.AddListener([] {
    Click();
    ToggleGhost();
  });
  ghost->gameObject()->AddComponent<GhostLabel>()->label = ButtonLabel(ghost);
  eng::ui::Button* ex = Button(buttons::kExportSave, panel, kCenter, Vec2(0, y), Vec2(164, 84),
                               "EXPORT", color::kGreen, color::kGreenBottom, {}, 28);
  ex->onClick.AddListener([] {
    Click();
    ExportProgress();
  });
  eng::ui::Button* im = Button(buttons::kImportSave, panel, kCenter, Vec2(172, y), Vec2(164, 84),
                               "IMPORT", color::kYellow, color::kYellowBottom, {}, 28);
  im->onClick.AddListener([] {
    Click();
    ImportProgress();
  });
}

}  // namespace content
