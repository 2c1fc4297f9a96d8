// Reading and validating level files. A broken file is reported in one line naming the file, the
// field and the problem; its slot plays the built-in level, so later levels keep their numbers.
// Only regular files of at most 4 MiB are read, and every array has a cap.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/levels/level_data.h"

namespace content::levels {

// Parses one level from JSON text. On failure returns nothing and sets *error to
// "<fileName>: <field>: <problem>".
std::optional<LevelData> ParseLevel(std::string_view json, std::string_view fileName,
                                    std::string* error);
std::optional<LevelData> LoadLevelFile(const std::string& path, std::string* error);
// Reads a level file's text, with the checks above (regular file, size cap). On failure returns
// false and sets *error to "<fileName>: (file): <problem>".
bool ReadLevelText(const std::string& path, std::string* text, std::string* error);
// Only the gas path and the opponents' paths of a level file (checked as ParseLevel checks them),
// with the rest of the file skipped unparsed; the other fields are left at their defaults.
// Nothing when this part cannot be read on its own: ParseLevel then says what is wrong.
std::optional<LevelData> ParseLevelPaths(std::string_view json, std::string_view fileName);

struct LoadResult {
  std::vector<LevelData> levels;    // the files that loaded, in file-name order
  std::vector<LevelData> slots;     // one per file, the built-in level where a file failed
  std::vector<std::string> errors;  // one line per file that failed
};
// Every "*.json" of dir in file-name order; each error is also logged.
LoadResult LoadLevelDirectory(const std::string& dir);

// assets/levels of this build: $BR_ASSET_DIR/levels when set, else the source tree's, else
// ./assets/levels.
std::string DefaultLevelDirectory();

// The level slots of the default directory, topped up to at least minCount by repeating them
// (the built-in level alone when no file loaded), so that every stored level number has a level.
std::vector<LevelData> LoadGameLevels(int minCount = 21);

// A plain straight level used when no file loads.
LevelData FallbackLevel();

}  // namespace content::levels
