#include "engine/platform/data_folder.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/storage/store.h"

namespace eng::platform {

namespace {
namespace fs = std::filesystem;

// The folder SDL would have given, for the message when it gave none.
std::string ExpectedUserFolder(const AppIdentity& app) {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    base = "~/.local/share";
  }
  return base + "/" + app.organisation + "/" + app.appName + "/";
}

// Why the folder cannot hold a store; empty when it can (created when missing).
std::string FolderProblem(const std::string& dir, bool* storeExists) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    return ec ? "cannot be created: " + ec.message() : "is not a folder";
  }
  *storeExists = fs::exists(StoreFileIn(dir), ec);
  if (access(dir.c_str(), W_OK | X_OK) != 0)
    return std::string("cannot be written: ") + std::strerror(errno);
  return "";
}
}  // namespace

DataFolder DataFolder::Choose(const HostOptions& options, const AppIdentity& app) {
  DataFolder f;
  if (!options.dataDir.empty()) {
    f.path_ = options.dataDir;
    return f;
  }
  if (options.scripted || !options.screenshot.empty()) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / (app.appName + "-run-XXXXXX")).string();
    if (!ec && mkdtemp(tmpl.data())) {
      f.path_ = tmpl;
      f.temporary_ = true;
      log::Info("A test run without --data-dir: playing on a fresh temporary store in ", f.path_,
                " (removed at exit)");
    } else {
      f.temporary_ = true;  // in memory, which keeps nothing either
      log::Info("A test run without --data-dir: playing on a fresh in-memory store");
    }
    return f;
  }
  char* p = SDL_GetPrefPath(app.organisation.c_str(), app.appName.c_str());
  if (p) {
    f.path_ = p;
    SDL_free(p);
  } else {
    f.problem_ = ExpectedUserFolder(app) + " cannot be created (" + SDL_GetError() + ")";
  }
  return f;
}

std::unique_ptr<Store> DataFolder::OpenStore() const {
  if (path_.empty()) {
    if (!problem_.empty()) {
      log::Error("The data folder ", problem_, "; progress is not being saved this session");
    }
    return Store::InMemory();
  }
  bool storeExists = false;
  std::string problem = FolderProblem(path_, &storeExists);
  // A store that is there but cannot be written is the store's own case: it says so and keeps
  // what it holds for this session.
  if (!problem.empty() && !storeExists) {
    log::Error("The data folder ", path_, " ", problem,
               "; progress is not being saved this session");
    return Store::InMemory();
  }
  return Store::Open(StoreFileIn(path_));
}

void DataFolder::Discard() {
  if (!temporary_ || path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
  path_.clear();
  temporary_ = false;
}

}  // namespace eng::platform
