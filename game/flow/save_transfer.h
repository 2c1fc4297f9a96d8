// Carrying progress to another device: the whole store as one small text file (a header with the
// format version, one line a key with its kind and value, a checksum line), and the import that
// checks such a file before anything changes.
//
// Import order: the header and its version, the checksum over every byte before its line, then
// each line (a known key, its kind, a value within its range, no key twice). Only a file that
// passes all of it is applied, in one store commit; the store as it was is first written next to
// the store file in the same format, so the player can take it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/store.h"

namespace game::save_transfer {

// The format written here; a file with a higher number comes from a newer game and is refused.
inline constexpr int kFormatVersion = 1;
// First word of every file, so that another file is named as such.
inline constexpr const char* kMagic = "BalloonRaceSave";
// A file larger than this is no save of ours (a real one is a few kilobytes).
inline constexpr size_t kMaxFileBytes = 256 * 1024;

// The whole store as the file's text.
std::string ExportText(const eng::Store& store);

// Checks text; true with every change of the file in *out, or false with why in *why (one
// sentence, no trailing period). Nothing is written.
bool ParseText(std::string_view text, std::vector<eng::Store::Change>* out, std::string* why);

// What an import did: ok, and one line for the player saying what it took or why not.
struct Outcome {
  bool ok = false;
  int keys = 0;
  std::string message;
};

// Checks text and, when it passes, writes the backup of the game's store (eng::store(), when it
// has a file) and applies every change to it in one commit. A refused file changes nothing.
Outcome Import(std::string_view text);
// The same from a file on disk (at most kMaxFileBytes).
Outcome ImportFile(const std::string& path);
// Writes ExportText to path through a temporary file and a rename, so a kill leaves the old
// file or the new one. False with why in *why.
bool ExportFile(const eng::Store& store, const std::string& path, std::string* why);

// Where an import keeps the store it replaced: next to the store file.
std::string BackupPath(const eng::Store& store);

// Writes bytes to path through "<path>.tmp", synced, then renamed over path. False with why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why);

}  // namespace game::save_transfer
