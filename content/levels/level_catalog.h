// The game's level slots, each file parsed in full when its level is first needed. At start only
// the paths part of every file is read (the scene lays out each level's gas path and opponent
// paths at once, and the opponents' start-up draws from the seeded random source depend on how
// many paths each level has); the rest of a file is parsed and checked when its level is first
// shown. A file that fails says so in one line when it fails, and from then on its slot plays the
// built-in level.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/levels/level_data.h"

namespace content::levels {

class LevelCatalog {
 public:
  // The "*.json" files of dir in file-name order, topped up to at least minCount slots by
  // repeating them (the built-in level alone when there is no file).
  static std::shared_ptr<LevelCatalog> Open(const std::string& dir, int minCount = 21);
  // Levels that are parsed already, one slot each (the built-in level when there is none).
  explicit LevelCatalog(std::vector<LevelData> levels);

  int size() const { return static_cast<int>(slots_.size()); }
  // Slot i's gas path and opponent paths (its other fields are not read yet), known from the
  // start; the built-in level's once its file has failed. i is clamped into the slots.
  const LevelData& Paths(int slot) const;
  // Slot i's whole level, parsing its file on the first call.
  const LevelData& Level(int slot);
  // Whether slot i's file has been parsed in full (or has failed).
  bool Parsed(int slot) const;
  // Whether slot i plays the built-in level in place of a file that failed.
  bool FellBack(int slot) const;
  // Whole-file parses so far; each file is parsed at most once.
  int fileParses() const { return parses_; }

 private:
  struct Entry {
    std::string name;  // the file's name, for messages
    std::string text;  // the file's text, until it is parsed in full
    LevelData paths;
    std::optional<LevelData> level;
    bool failed = false;
  };
  LevelCatalog() = default;
  const Entry& At(int slot) const;
  Entry& At(int slot);
  void ParseInFull(Entry& e);
  static void Fail(Entry& e, const std::string& error);

  std::vector<Entry> entries_;
  std::vector<size_t> slots_;  // the entry each slot plays
  int parses_ = 0;
};

}  // namespace content::levels
