/*
 * Keeps one entry per level file and a separate slot table that maps level numbers to entries, so
 * several slots can share one file and its single parse. Open reads each file's text and takes
 * only its paths; Level parses the rest on first use and then drops the text. A file that fails at
 * either stage gets the built-in level stored in its entry, so callers always receive a usable
 * level.
 */
#include "content/levels/level_catalog.h"

#include <algorithm>
#include <filesystem>

#include "content/levels/level_loader.h"
#include "engine/core/log.h"

namespace content::levels {

std::shared_ptr<LevelCatalog> LevelCatalog::Open(const std::string& dir, int minCount) {
  std::shared_ptr<LevelCatalog> c(new LevelCatalog());
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) {
    eng::log::Error("Level ", dir + ": (directory): cannot be listed: " + ec.message());
  }
  // Directory order is unspecified; sorting keeps slot numbers the same from run to run.
  std::sort(files.begin(), files.end());
  bool anyLeft = false;
  for (const auto& f : files) {
    Entry e;
    e.name = f.filename().string();
    std::string err;
    if (!ReadLevelText(f.string(), &e.text, &err)) {
      Fail(e, err);
    } else if (std::optional<LevelData> paths = ParseLevelPaths(e.text, e.name)) {
      e.paths = std::move(*paths);
    } else {
      // The paths part alone is not enough to tell: the whole file says what is wrong.
      c->ParseInFull(e);
    }
    anyLeft = anyLeft || !e.failed;
    c->entries_.push_back(std::move(e));
  }
  if (!anyLeft) {
    eng::log::Error("No level file loaded from ", dir, "; playing the built-in practice level");
    c->entries_.clear();
    Entry e;
    e.name = "(built in)";
    e.level = FallbackLevel();
    e.paths = *e.level;
    c->entries_.push_back(std::move(e));
  }
  const size_t n = c->entries_.size();
  if (static_cast<int>(n) < minCount) {
    eng::log::Warning("Only ", n, " levels loaded; repeating them to make ", minCount);
  }
  // With 8 files and minCount 21, slots 8 to 15 play entries 0 to 7 again and slots 16 to 20 play
  // entries 0 to 4. A negative minCount is raised to 0 before the cast, which would otherwise make
  // it huge.
  for (size_t i = 0; i < std::max(n, static_cast<size_t>(std::max(minCount, 0))); ++i) {
    c->slots_.push_back(i % n);
  }
  return c;
}

LevelCatalog::LevelCatalog(std::vector<LevelData> levels) {
  if (levels.empty()) levels.push_back(FallbackLevel());
  for (LevelData& L : levels) {
    Entry e;
    e.name = L.file;
    // Copied before the next line moves the level away.
    e.paths = L;
    e.level = std::move(L);
    slots_.push_back(entries_.size());
    entries_.push_back(std::move(e));
  }
}

const LevelCatalog::Entry& LevelCatalog::At(int slot) const {
  // Both ways of building a catalog leave at least one slot, so the upper bound is never below 0.
  const int i = std::clamp(slot, 0, size() - 1);
  return entries_[slots_[static_cast<size_t>(i)]];
}

LevelCatalog::Entry& LevelCatalog::At(int slot) {
  return const_cast<Entry&>(static_cast<const LevelCatalog*>(this)->At(slot));
}

const LevelData& LevelCatalog::Paths(int slot) const {
  return At(slot).paths;
}

const LevelData& LevelCatalog::Level(int slot) {
  Entry& e = At(slot);
  // A failed parse also fills level, so the dereference below holds and the file is not tried
  // again.
  if (!e.level) ParseInFull(e);
  return *e.level;
}

bool LevelCatalog::Parsed(int slot) const {
  return At(slot).level.has_value();
}

bool LevelCatalog::FellBack(int slot) const {
  return At(slot).failed;
}

void LevelCatalog::ParseInFull(Entry& e) {
  ++parses_;
  std::string err;
  std::optional<LevelData> L = ParseLevel(e.text, e.name, &err);
  // Swapping with an empty string releases the buffer, which clear() would normally keep.
  std::string().swap(e.text);
  if (!L) {
    Fail(e, err);
    return;
  }
  e.paths.gasPath = L->gasPath;
  e.paths.opponents = L->opponents;
  e.level = std::move(*L);
}

void LevelCatalog::Fail(Entry& e, const std::string& error) {
  eng::log::Error("Level file left out, its level plays the built-in one: ", error);
  std::string().swap(e.text);
  LevelData stand = FallbackLevel();
  stand.file = e.name + " (built-in level in its place)";
  e.paths = stand;
  e.level = std::move(stand);
  e.failed = true;
}

}  // namespace content::levels
