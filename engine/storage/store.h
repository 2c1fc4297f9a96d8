// The settings store: every piece of progress the game keeps, as integers, floats and strings by
// key. Backed by one SQLite file; reads come from a write-through cache (no I/O), and each set is
// committed before it returns, so a crash or a kill loses nothing that was set.
//
// The open connection holds the file's lock for its whole life: a second copy of the game finds
// the store in use and runs on an in-memory store instead of racing the first one's cache.
//
// One open store per file: a second Open of the same file, even in this process, finds it in use.
// One thread only (the game thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Store {
 public:
  // The kinds a value can have; a key is used with one kind.
  enum class Kind : std::uint8_t { Int = 0, Float = 1, String = 2 };
  // A stored value; the alternative's index is its Kind.
  using Value = std::variant<std::int32_t, float, std::string>;

  // Opens (or creates, with missing parent directories) the store file at path. Never throws and
  // never fails; each case below is one log line:
  // - a damaged store (the full integrity check fails, or a read does) is moved aside as
  //   "<path>.corrupt-<UTC time>" (kept for the player) and every key that can still be read is
  //   copied into a fresh store in its place;
  // - a file that is not a store of ours is moved aside the same way and a fresh store started;
  // - a "-wal" or "-journal" beside the file that cannot be its own (wrong kind or page size, or
  //   one that turns a sound file into a damaged one) is moved aside unread;
  // - a store that can be read but not written is played on an in-memory copy;
  // - a store in use by another process, or written by a newer version, is left alone and the
  //   session runs on an empty in-memory store.
  // In the last two cases notSavedReason() says why progress is not kept. A kill at any point
  // of this leaves the player's keys in the store file or in the kept copy.
  static std::unique_ptr<Store> Open(const std::string& path);
  // A store that keeps nothing across runs (tests, and when no file can be used).
  static std::unique_ptr<Store> InMemory();
  // An in-memory copy of every key that can be read from the store file at path, which is not
  // changed (tools, and the session of a store that cannot be written). *unreadable counts keys
  // seen but not readable.
  static std::unique_ptr<Store> ReadCopy(const std::string& path, int* unreadable = nullptr);

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Gets return def when the key is absent or holds another kind.
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& def = "") const;
  // Sets replace the value and its kind, and return whether the new value is kept: the file
  // has it (or the store is in memory). A set that fails to reach the file changes nothing, the
  // cache included, so what the game reads is what the next start reads; writeProblem() then
  // says why, and every later set tries the file again. A float that is NaN or infinite, and a
  // key or string over 16 MiB, are refused (logged) and the old value stays.
  bool SetInt(std::string_view key, std::int32_t v);
  bool SetFloat(std::string_view key, float v);
  bool SetString(std::string_view key, std::string_view v);
  // One change of a batch.
  struct Change {
    std::string key;
    Value value;
  };
  // Sets every change in one commit: after a crash, a kill or a failed write the file (and the
  // cache) holds all of them or none. A batch with a change a single set would refuse is refused
  // whole (logged). False when nothing was set.
  bool SetAll(const std::vector<Change>& changes);
  // Why the last write did not reach the file ("the disk is full", ...); "" while writes reach
  // it. Cleared by the next write that does; the host tells the player while it is set.
  const std::string& writeProblem() const { return writeProblem_; }

  // --- For tests and tools ------------------------------------------------------------------
  bool HasKey(std::string_view key) const;
  std::optional<Kind> KindOf(std::string_view key) const;
  // Every entry, sorted by key.
  std::vector<std::pair<std::string, Value>> Entries() const;
  // The file behind the store; empty for an in-memory one.
  const std::string& path() const { return path_; }
  // True when sets reach a file (false for an in-memory store and after a fallback).
  bool persistent() const { return db_ != nullptr; }
  // Why this session's progress is not being saved ("" while it is, and for a store made with
  // InMemory()). Set when Open had to fall back to memory; the host tells the player.
  const std::string& notSavedReason() const { return notSavedReason_; }
  // True when this open salvaged a damaged store and could not keep every key (the host tells
  // the player once).
  bool lostProgress() const { return lostProgress_; }
  // Sets and batches that failed to reach the file since open (each changed nothing).
  int failedWrites() const { return failedWrites_; }
  // Writes that reached the file since open: a host that copies the file elsewhere (the browser
  // build's saved copy) copies it again when this moves.
  std::uint64_t commits() const { return commits_; }
  // SQLite's integrity check of the file: "ok", or what is wrong. "ok" when in memory.
  std::string CheckIntegrity() const;
  // Called around each change that goes to the file: before it is written (Staged), and once
  // it is committed (Committed) or its commit failed and it changed nothing (Dropped); a
  // batch's changes are all staged before any is committed. For kill tests, which stop the
  // process at a chosen write and check that every acknowledged one is kept.
  enum class WriteStep : std::uint8_t { Staged, Committed, Dropped };
  using WriteObserver = std::function<void(WriteStep step, std::string_view key, const Value&)>;
  void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
  };
  using Cache = std::unordered_map<std::string, Value, Hash, Equal>;

  Store() = default;
  const Value* Find(std::string_view key) const;
  // Writes the changes to the file in one commit; false (and nothing written) when it fails.
  bool Commit(const std::vector<const Change*>& todo);

  friend struct StoreOpener;
  Cache cache_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  int failedWrites_ = 0;
  std::string notSavedReason_;
  std::string writeProblem_;
  bool lostProgress_ = false;
  WriteObserver observer_;
  std::uint64_t commits_ = 0;
};

// The store that game code uses (eng::store().GetInt("GAME_LEVEL")). Until a host installs one,
// an in-memory store.
Store& store();
// Installs s, owned from now on; nullptr goes back to a fresh in-memory store.
void SetStore(std::unique_ptr<Store> s);
// Installs a store owned by the caller, who keeps it alive while it is installed. nullptr goes
// back to the owned one.
void UseStore(Store* s);

// Installs a store for a scope (a test) and puts the previous one back at its end.
class ScopedStore {
 public:
  explicit ScopedStore(std::unique_ptr<Store> s = Store::InMemory());
  ~ScopedStore();
  ScopedStore(const ScopedStore&) = delete;
  ScopedStore& operator=(const ScopedStore&) = delete;
  Store& get() { return *store_; }

 private:
  std::unique_ptr<Store> store_;
  Store* previous_;
};

// The store file inside a data directory (the platform's per-user directory or --data-dir).
std::string StoreFileIn(const std::string& dir);

}  // namespace eng
