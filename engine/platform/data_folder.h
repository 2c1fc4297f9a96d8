// Where this run keeps its settings store, and what happens when that folder cannot be used.
//
// A player's run uses the per-user data folder (~/.local/share/<organisation>/<appName>/) or
// --data-dir. A scripted or screenshot run without --data-dir gets a fresh temporary folder,
// removed at exit, so a test never touches a player's save. A folder that cannot be created or
// written is named in one line and the run plays on an in-memory store; the host then toasts
// kNotSavedToast on the game's first screen (see MarkHomeShown), as it does for every store that
// is not kept (a second running copy, say).
#pragma once

#include <memory>
#include <string>

namespace eng {
class Store;
}

namespace eng::platform {

struct HostOptions;
struct AppIdentity;

// The toast a player sees when nothing of this session will be kept.
inline constexpr const char* kNotSavedToast = "Progress is not being saved";
// The toast a player sees when the store was damaged and not every key could be read back.
inline constexpr const char* kLostToast = "Some progress could not be recovered";

class DataFolder {
 public:
  // Picks the folder for these options (creating a temporary one when the run is scripted).
  static DataFolder Choose(const HostOptions& options, const AppIdentity& app);

  // The store in the folder; an in-memory store, with one line naming the folder, when the
  // folder cannot be used.
  std::unique_ptr<Store> OpenStore() const;

  // The folder; empty when none could be found at all.
  const std::string& path() const { return path_; }
  bool temporary() const { return temporary_; }
  // Removes a temporary folder and everything in it; nothing for any other.
  void Discard();

 private:
  std::string path_;
  std::string problem_;  // why no folder was found; empty when path_ is set
  bool temporary_ = false;
};

}  // namespace eng::platform
