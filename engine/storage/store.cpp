#include "engine/storage/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"

// [SECTION] file format
// [SECTION] opening and recovery
// [SECTION] reads and writes
// [SECTION] the installed store

namespace eng {

namespace fs = std::filesystem;

// [SECTION] file format ----------------------------------------------------------------------

namespace {

// Marks the file as ours in its header, so a database of another program is told apart from a
// damaged one of ours.
constexpr std::int32_t kApplicationId = 0x42527331;  // "BRs1"
constexpr int kFormatVersion = 1;
// Long enough to ride out another connection's short transaction, short enough not to stall a
// start-up when another copy of the game holds the file.
constexpr int kBusyTimeoutMs = 100;
// Far beyond any real setting; keeps lengths well inside what SQLite and its int sizes take.
constexpr size_t kMaxBytes = size_t{1} << 24;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

const char* KindName(Store::Kind k) {
  switch (k) {
    case Store::Kind::Int:
      return "int";
    case Store::Kind::Float:
      return "float";
    case Store::Kind::String:
      return "string";
  }
  return "?";
}

Store::Kind KindOfValue(const Store::Value& v) {
  return static_cast<Store::Kind>(v.index());
}

// Same kind and the same bits (so -0.0 and 0.0 differ, and a write is never skipped wrongly).
bool SameValue(const Store::Value& a, const Store::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof(float)) == 0;
  }
  return a == b;
}

// SQLite reads a null pointer as SQL NULL, so an empty view must still point somewhere.
const char* TextPtr(std::string_view s) {
  return s.data() ? s.data() : "";
}

}  // namespace

// [SECTION] opening and recovery -------------------------------------------------------------

// Everything that touches the file while opening; a friend of Store.
struct StoreOpener {
  enum class Outcome {
    Ok,
    Bad,       // not a store of ours or damaged: move it aside
    Locked,    // another process holds it: leave it alone
    Unusable,  // cannot be opened for writing: leave it alone
    Newer,     // written by a newer version of the game: leave it alone
  };
  struct Attempt {
    Outcome outcome = Outcome::Unusable;
    std::string reason;
    std::unique_ptr<Store> store;
  };

  static Outcome Classify(int rc) {
    switch (rc & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return Outcome::Locked;
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_FORMAT:
        return Outcome::Bad;
      default:
        return Outcome::Unusable;
    }
  }

  static Attempt Fail(sqlite3* db, int rc, const std::string& what) {
    Attempt a;
    a.outcome = Classify(rc);
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (a.outcome) {
      case Outcome::Bad:
        a.reason = ((rc & 0xff) == SQLITE_CORRUPT ? "is damaged (" : "is not a readable store (") +
                   msg + ")";
        break;
      case Outcome::Locked:
        a.reason = msg;
        break;
      default:
        a.reason = what + ": " + msg;
        break;
    }
    return a;
  }

  static Attempt Bad(std::string reason) {
    Attempt a;
    a.outcome = Outcome::Bad;
    a.reason = std::move(reason);
    return a;
  }

  // Runs sql and hands each row's first column (as text) to row; returns the last result code.
  template <class F>
  static int Query(sqlite3* db, const char* sql, F&& row) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      row(std::string(t ? reinterpret_cast<const char*>(t) : ""));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Every database file starts with this; anything else is not one, and SQLite need not see it.
  static bool LooksLikeDatabase(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // unreadable: the open below says why
    char head[16] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == 0 || (n == sizeof head && std::memcmp(head, "SQLite format 3", 16) == 0);
  }

  static Attempt TryOpen(const std::string& path) {
    if (!LooksLikeDatabase(path)) return Bad("is not a database");
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      Attempt a = Fail(db, rc, "cannot be opened for writing");
      a.outcome = Outcome::Unusable;  // nothing was read yet: the file itself is not to blame
      sqlite3_close_v2(db);
      return a;
    }
    Attempt a = Setup(db, path);
    if (a.outcome != Outcome::Ok) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      if (a.store) {
        a.store->db_ = nullptr;  // closed below, once
        a.store.reset();
      }
      sqlite3_close_v2(db);
    }
    return a;
  }

  static Attempt Setup(sqlite3* db, const std::string& path) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold its log into it: a file that
    // goes aside goes as it was.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Exclusive locking: the lock is held until close, so no other process changes the file
    // under the cache. It also keeps the log index in memory (no -shm file).
    int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be locked");
    // Look before changing anything.
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be written");
    std::vector<std::string> problems;
    rc = Query(db, "PRAGMA quick_check", [&](std::string s) { problems.push_back(std::move(s)); });
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be read");
    if (problems.empty() || problems[0] != "ok") {
      return Bad("is damaged (" +
                 (problems.empty() ? std::string("no check result") : problems[0]) + ")");
    }
    std::int64_t appId = 0, version = 0;
    rc = Query(db, "PRAGMA application_id", [&](std::string s) { appId = std::atoll(s.c_str()); });
    if (rc == SQLITE_OK)
      rc =
          Query(db, "PRAGMA user_version", [&](std::string s) { version = std::atoll(s.c_str()); });
    std::vector<std::string> objects;
    if (rc == SQLITE_OK)
      rc = Query(db, "SELECT name FROM sqlite_master ORDER BY name",
                 [&](std::string s) { objects.push_back(std::move(s)); });
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be read");

    const bool fresh = objects.empty() && (appId == 0 || appId == kApplicationId);
    if (!fresh) {
      if (appId != kApplicationId) {
        std::string list;
        for (size_t i = 0; i < objects.size() && i < 4; ++i) list += (i ? ", " : "") + objects[i];
        if (objects.size() > 4) list += ", ...";
        return Bad("is a database of another program (" +
                   (list.empty() ? std::string("no tables") : "tables: " + list) + ")");
      }
      if (version > kFormatVersion) {
        Attempt a;
        a.outcome = Outcome::Newer;
        a.reason =
            "was written by a newer version of the game (format " + std::to_string(version) + ")";
        return a;
      }
      std::vector<std::string> columns;
      rc = Query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid",
                 [&](std::string s) { columns.push_back(std::move(s)); });
      if (rc != SQLITE_OK) return Fail(db, rc, "cannot be read");
      if (columns != std::vector<std::string>{"key", "kind", "value"})
        return Bad("has no settings table of the expected shape");
    }
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be read");

    std::string mode;
    rc = Query(db, "PRAGMA journal_mode=WAL", [&](std::string s) { mode = std::move(s); });
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be opened for writing");
    if (mode != "wal") {
      Attempt a;
      a.reason = "cannot keep a write-ahead log (journal mode \"" + mode + "\")";
      return a;
    }
    // With the write-ahead log, NORMAL keeps every commit across a crash or kill of the
    // process; only a power cut can lose the last ones.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot be opened for writing");
    if (fresh) {
      // The table and the marks in one transaction, so a kill in between leaves an empty file
      // rather than a half-made one.
      std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                        "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                        "; PRAGMA user_version=" + std::to_string(kFormatVersion) + "; COMMIT";
      rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return Fail(db, rc, "cannot be written");
    }

    std::unique_ptr<Store> s(new Store());
    s->path_ = path;
    s->db_ = db;
    Attempt a;
    a.store = std::move(s);
    rc = Load(db, *a.store);
    if (rc != SQLITE_OK) {
      Attempt bad = Fail(db, rc, "cannot be read");
      bad.store = std::move(a.store);
      return bad;
    }
    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &a.store->upsert_, nullptr);
    if (rc != SQLITE_OK) {
      Attempt bad = Fail(db, rc, "cannot be written");
      bad.store = std::move(a.store);
      return bad;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    a.outcome = Outcome::Ok;
    return a;
  }

  // Fills the cache. Rows whose value does not fit their kind (a hand edit) are skipped with one
  // line; they stay in the file until the game sets those keys again.
  static int Load(sqlite3* db, Store& s) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    int skipped = 0;
    std::string firstSkipped;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      std::int64_t kind =
          sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
      int type = sqlite3_column_type(st, 2);
      std::optional<Store::Value> v;
      if (kind == static_cast<int>(Store::Kind::Int) && type == SQLITE_INTEGER) {
        std::int64_t i = sqlite3_column_int64(st, 2);
        if (i >= INT32_MIN && i <= INT32_MAX) v = static_cast<std::int32_t>(i);
      } else if (kind == static_cast<int>(Store::Kind::Float) &&
                 (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        double d = sqlite3_column_double(st, 2);
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) v = static_cast<float>(d);
      } else if (kind == static_cast<int>(Store::Kind::String) &&
                 (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        v = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
      }
      if (!v) {
        if (skipped++ == 0) firstSkipped = key;
        continue;
      }
      s.cache_.insert_or_assign(std::move(key), std::move(*v));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    if (skipped > 0) {
      log::Warning("settings store \"", s.path_, "\": ", skipped, " entr",
                   skipped == 1 ? "y" : "ies", " with a value that does not fit its kind",
                   " ignored (first: \"", firstSkipped, "\"); they read as the default");
    }
    return SQLITE_OK;
  }

  // "<path>.corrupt-<UTC time>", with a counter if that name is taken.
  static std::string AsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)) && n < 1000; ++n) {
      name = base + "-" + std::to_string(n);
    }
    return name;
  }

  // Renames the file and its SQLite companions; a log left behind would be replayed into the
  // fresh store.
  static bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    *aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, *aside, ec);
    if (ec) {
      *error = ec.message();
      return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::string from = path + suffix;
      if (!fs::exists(fs::symlink_status(from, ec))) continue;
      if (fs::is_regular_file(from, ec) && fs::file_size(from, ec) == 0) {
        fs::remove(from, ec);  // holds nothing
        continue;
      }
      fs::rename(from, *aside + suffix, ec);
      if (ec) fs::remove(from, ec);
    }
    return true;
  }
};

std::unique_ptr<Store> Store::Open(const std::string& path) {
  using Outcome = StoreOpener::Outcome;
  const char* lost = "; this session's progress will not be kept";
  if (path.empty()) {
    log::Error("settings store: no file given", lost);
    return InMemory();
  }
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);  // failures show below

  StoreOpener::Attempt a;
  fs::file_status st = fs::status(p, ec);
  if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
    a.outcome = Outcome::Bad;
    a.reason = fs::is_directory(st) ? "is a directory, not a file" : "is not a regular file";
  } else {
    a = StoreOpener::TryOpen(path);
  }

  switch (a.outcome) {
    case Outcome::Ok:
      return std::move(a.store);
    case Outcome::Bad: {
      std::string aside, error;
      if (!StoreOpener::MoveAside(path, &aside, &error)) {
        log::Error("settings store \"", path, "\" ", a.reason, " and cannot be moved aside (",
                   error, ")", lost);
        return InMemory();
      }
      StoreOpener::Attempt fresh = StoreOpener::TryOpen(path);
      if (fresh.outcome != Outcome::Ok) {
        log::Error("settings store \"", path, "\" ", a.reason, "; moved it aside to \"", aside,
                   "\", but a fresh one cannot be made (", fresh.reason, ")", lost);
        return InMemory();
      }
      log::Warning("settings store \"", path, "\" ", a.reason, "; moved it aside to \"", aside,
                   "\" and started a fresh store");
      return std::move(fresh.store);
    }
    case Outcome::Locked:
      log::Error("settings store \"", path, "\" is in use by another process (", a.reason,
                 "; another copy of the game?); left it untouched", lost);
      return InMemory();
    case Outcome::Newer:
      log::Error("settings store \"", path, "\" ", a.reason, "; left it untouched", lost);
      return InMemory();
    case Outcome::Unusable:
      break;
  }
  log::Error("settings store \"", path, "\" ", a.reason, lost);
  return InMemory();
}

std::unique_ptr<Store> Store::InMemory() {
  return std::unique_ptr<Store>(new Store());
}

Store::~Store() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (db_) sqlite3_close_v2(db_);
}

std::string Store::CheckIntegrity() const {
  if (!db_) return "ok";
  std::string out;
  int rc = StoreOpener::Query(db_, "PRAGMA integrity_check", [&](std::string s) {
    if (!out.empty()) out += "; ";
    out += s;
  });
  if (rc != SQLITE_OK) return std::string("check failed: ") + sqlite3_errmsg(db_);
  return out;
}

// [SECTION] reads and writes -----------------------------------------------------------------

const Store::Value* Store::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

namespace {
void NoteMismatch(std::string_view key, Store::Kind asked, const Store::Value& held) {
  log::Dev("store: \"", key, "\" holds a ", KindName(KindOfValue(held)), ", asked for a ",
           KindName(asked), "; the default is returned");
}
}  // namespace

std::int32_t Store::GetInt(std::string_view key, std::int32_t def) const {
  const Value* v = Find(key);
  if (!v) return def;
  if (const std::int32_t* i = std::get_if<std::int32_t>(v)) return *i;
  NoteMismatch(key, Kind::Int, *v);
  return def;
}

float Store::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  if (!v) return def;
  if (const float* f = std::get_if<float>(v)) return *f;
  NoteMismatch(key, Kind::Float, *v);
  return def;
}

std::string Store::GetString(std::string_view key, const std::string& def) const {
  const Value* v = Find(key);
  if (!v) return def;
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  NoteMismatch(key, Kind::String, *v);
  return def;
}

void Store::SetInt(std::string_view key, std::int32_t v) {
  Put(key, Value(std::in_place_index<0>, v));
}

void Store::SetFloat(std::string_view key, float v) {
  if (!std::isfinite(v)) {
    log::Warning("store: refused to set \"", key, "\" to ", v, "; it keeps its value");
    return;
  }
  Put(key, Value(std::in_place_index<1>, v));
}

void Store::SetString(std::string_view key, std::string_view v) {
  Put(key, Value(std::in_place_index<2>, std::string(v)));
}

namespace {
// Why a set of key to v is refused; empty when it is fine.
std::string Refusal(std::string_view key, const Store::Value& v) {
  const std::string* text = std::get_if<std::string>(&v);
  if (key.size() > kMaxBytes || (text && text->size() > kMaxBytes)) {
    return "a key of " + std::to_string(key.size()) + " bytes with a value of " +
           std::to_string(text ? text->size() : 0) + " bytes (at most " +
           std::to_string(kMaxBytes) + " each)";
  }
  const float* f = std::get_if<float>(&v);
  if (f && !std::isfinite(*f)) return "\"" + std::string(key) + "\" = " + std::to_string(*f);
  return {};
}
}  // namespace

bool Store::SetAll(const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    std::string why = Refusal(c.key, c.value);
    if (!why.empty()) {
      log::Warning("store: refused a batch of ", changes.size(), " changes (", why,
                   "); every key keeps its value");
      return false;
    }
  }
  // Inside the transaction each upsert only stages; the commit makes them durable together.
  const bool tx =
      db_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  const int failedBefore = failedWrites_;
  for (const Change& c : changes) Put(c.key, c.value);
  if (tx && (failedWrites_ != failedBefore ||
             sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (failedWrites_ == failedBefore && failedWrites_++ == 0) {
      log::Error("settings store \"", path_, "\": a batch of changes could not be saved (",
                 sqlite3_errmsg(db_), "); the game goes on, but changes may not be kept");
    }
  }
  return true;
}

void Store::Put(std::string_view key, Value v) {
  const std::string* text = std::get_if<std::string>(&v);
  if (key.size() > kMaxBytes || (text && text->size() > kMaxBytes)) {
    log::Warning("store: refused to set a key of ", key.size(), " bytes to a value of ",
                 text ? text->size() : 0, " bytes (at most ", kMaxBytes, " each)");
    return;
  }
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    if (SameValue(it->second, v)) return;  // nothing new to commit
    if (it->second.index() != v.index()) {
      log::Dev("store: \"", key, "\" changes kind from ", KindName(KindOfValue(it->second)), " to ",
               KindName(KindOfValue(v)));
    }
    it->second = std::move(v);
  } else {
    it = cache_.emplace(std::string(key), std::move(v)).first;
  }
  Persist(key, it->second);
}

void Store::Persist(std::string_view key, const Value& v) {
  if (!upsert_) return;
  sqlite3_stmt* st = upsert_;
  sqlite3_bind_text(st, 1, TextPtr(key), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
  if (const std::int32_t* i = std::get_if<std::int32_t>(&v)) {
    sqlite3_bind_int(st, 3, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    sqlite3_bind_double(st, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) {
    ++commits_;
    return;
  }
  // Keep going from the cache; say so once, not at every set.
  if (failedWrites_++ == 0) {
    log::Error("settings store \"", path_, "\": a change could not be saved (", sqlite3_errmsg(db_),
               "); the game goes on, but changes may not be kept");
  }
}

bool Store::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

std::optional<Store::Kind> Store::KindOf(std::string_view key) const {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return KindOfValue(*v);
}

std::vector<std::pair<std::string, Store::Value>> Store::Entries() const {
  std::vector<std::pair<std::string, Value>> out(cache_.begin(), cache_.end());
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}

// [SECTION] the installed store --------------------------------------------------------------

namespace {
std::unique_ptr<Store>& Owned() {
  static std::unique_ptr<Store> owned;
  return owned;
}
Store* g_used = nullptr;
}  // namespace

Store& store() {
  if (g_used) return *g_used;
  auto& owned = Owned();
  if (!owned) owned = Store::InMemory();
  return *owned;
}

void SetStore(std::unique_ptr<Store> s) {
  Owned() = std::move(s);
  g_used = nullptr;
}

void UseStore(Store* s) {
  g_used = s;
}

ScopedStore::ScopedStore(std::unique_ptr<Store> s) : store_(std::move(s)), previous_(g_used) {
  if (!store_) store_ = Store::InMemory();
  g_used = store_.get();
}

ScopedStore::~ScopedStore() {
  g_used = previous_;
}

std::string StoreFileIn(const std::string& dir) {
  if (dir.empty()) return "settings.db";
  if (dir.back() == '/') return dir + "settings.db";
  return dir + "/settings.db";
}

}  // namespace eng
