#include "engine/storage/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/storage/store_salvage.h"

// [SECTION] file format
// [SECTION] opening and recovery
// [SECTION] reads and writes
// [SECTION] the installed store

namespace eng {

namespace fs = std::filesystem;
namespace salvage = storage_salvage;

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

// Binds key, kind and value to the three parameters of kUpsert.
void BindRow(sqlite3_stmt* st, std::string_view key, const Store::Value& v) {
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
    bool salvageable = false;  // damaged, but its settings table may still be read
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
    std::string msg = salvage::OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    switch (a.outcome) {
      case Outcome::Bad:
        a.salvageable = (rc & 0xff) == SQLITE_CORRUPT;
        a.reason = (a.salvageable ? "is damaged (" : "is not a readable store (") + msg + ")";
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
    // The full check, not the quick one: only it sees rows out of key order, where a write
    // would land as a second row that the next load does not read. It is cheap next to the
    // load itself (well under a second for a million rows).
    std::vector<std::string> problems;
    rc = Query(db, "PRAGMA integrity_check(20)",
               [&](std::string s) { problems.push_back(salvage::OneLine(std::move(s))); });
    if (rc != SQLITE_OK) {
      Attempt a = Fail(db, rc, "cannot be read");
      if (a.outcome == Outcome::Bad) a.salvageable = true;
      return a;
    }
    if (problems.empty() || problems[0] != "ok") {
      Attempt a = Bad(
          "is damaged (" + (problems.empty() ? std::string("no check result") : problems[0]) +
          (problems.size() > 1 ? "; " + std::to_string(problems.size() - 1) + " more" : "") + ")");
      a.salvageable = true;
      return a;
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
    // Overwritten values do not linger in the file's free space, whichever SQLite the build has
    // (Debian's has this on by default, the browser build's does not): a salvage or a hand edit
    // of the file only ever meets current values.
    rc = sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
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
      Store::Value parsed;
      std::optional<Store::Value> v;
      if (salvage::ValueOfRow(kind, type, sqlite3_column_int64(st, 2), sqlite3_column_double(st, 2),
                              sqlite3_column_text(st, 2), sqlite3_column_bytes(st, 2), &parsed)) {
        v = std::move(parsed);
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

  // Opens path for reading only, touching nothing: no lock taken beyond the read, no log folded
  // in. Tries a plain read-only open first (which still reads a write-ahead log), then one that
  // takes the file as it stands (for a file whose directory lets no lock or log file be made).
  static sqlite3* OpenForReading(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
      if (c == '?' || c == '#' || c == '%') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        uri += hex;
      } else {
        uri += c;
      }
    }
    for (const char* extra : {"", "?immutable=1"}) {
      sqlite3* db = nullptr;
      int rc =
          sqlite3_open_v2((uri + extra).c_str(), &db,
                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        // Lets the schema be read when a table's pages are past a cut-short file's end, so the
        // rows before the cut can still be reached. The connection writes nothing.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr) ==
            SQLITE_OK) {
          return db;
        }
      }
      sqlite3_close_v2(db);
    }
    return nullptr;
  }

  // Whether db holds a settings table of ours (by its mark, or, when the header is unreadable,
  // by the table alone).
  static bool LooksOurs(sqlite3* db) {
    std::int64_t appId = -1;
    Query(db, "PRAGMA application_id", [&](std::string s) { appId = std::atoll(s.c_str()); });
    bool table = false;
    Query(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
          [&](std::string) { table = true; });
    return appId == kApplicationId || (appId == 0 && table);
  }

  // Reads what can be read of the store file at path (nothing when it is not one of ours).
  // A file cut short inside a page reads that page's missing end as zeros, which would make up
  // values: such a file is read from a copy cut back to whole pages (its log copied beside).
  static salvage::Rows ReadWhatIsLeft(const std::string& path) {
    salvage::Rows rows;
    if (!LooksLikeDatabase(path)) return rows;
    std::error_code ec;
    std::string from = path;
    const std::string copy = path + ".salvage-read";
    unsigned char head[18] = {};
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      size_t n = std::fread(head, 1, sizeof head, f);
      std::fclose(f);
      std::uintmax_t page = n == sizeof head ? ((std::uintmax_t{head[16]} << 8) | head[17]) : 0;
      if (page == 1) page = 65536;
      const std::uintmax_t size = fs::file_size(path, ec);
      if (!ec && page >= 512 && size % page != 0) {
        fs::remove(copy + "-wal", ec);
        if (fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) {
          fs::resize_file(copy, size - size % page, ec);
          if (fs::exists(path + "-wal", ec)) {
            fs::copy_file(path + "-wal", copy + "-wal", fs::copy_options::overwrite_existing, ec);
          }
          from = copy;
        }
      }
    }
    // A read-only open can still leave an empty log file beside the store (the browser build's
    // SQLite does): whatever this read made, it removes again, so reading changes nothing.
    std::vector<std::string> made;
    for (const char* suffix : {"-wal", "-shm"}) {
      if (!fs::exists(fs::symlink_status(from + suffix, ec))) made.push_back(from + suffix);
    }
    if (sqlite3* db = OpenForReading(from)) {
      if (LooksOurs(db)) rows = salvage::ReadRows(db);
      sqlite3_close_v2(db);
    }
    for (const std::string& f : made) {
      if (fs::is_regular_file(fs::symlink_status(f, ec)) && fs::file_size(f, ec) == 0) {
        fs::remove(f, ec);
      }
    }
    if (from == copy) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy + suffix, ec);
    }
    return rows;
  }

  // Writes a complete store with rows to `to` in one transaction, mark included: after a kill
  // the file either is a whole store of ours or has no mark.
  static bool WriteStore(const std::string& to, const std::map<std::string, Store::Value>& rows,
                         std::string* error) {
    std::error_code ec;
    fs::remove(to, ec);
    fs::remove(to + "-journal", ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        to.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
      *error = salvage::OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
      sqlite3_close_v2(db);
      fs::remove(to, ec);
      return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                      "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                      "; PRAGMA user_version=" + std::to_string(kFormatVersion);
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, kUpsert, -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    for (const auto& [key, v] : rows) {
      BindRow(st, key, v);
      rc = sqlite3_step(st);
      sqlite3_reset(st);
      if (rc != SQLITE_DONE) {
        sqlite3_finalize(st);
        return fail(rc);
      }
    }
    sqlite3_finalize(st);
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_close(db);
    db = nullptr;
    if (rc != SQLITE_OK) return fail(rc);
    return true;
  }

  // "<path>.salvage": a store being rebuilt from a damaged one.
  static std::string SalvageName(const std::string& path) { return path + ".salvage"; }

  // A kill during a salvage leaves "<path>.salvage". Complete (it carries our mark), it is the
  // player's progress: the swap is finished. Otherwise it is dropped and the salvage runs again.
  static void FinishLeftoverSalvage(const std::string& path) {
    const std::string tmp = SalvageName(path);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(tmp, ec))) return;
    bool complete = false;
    if (fs::is_regular_file(fs::symlink_status(tmp, ec)) && LooksLikeDatabase(tmp)) {
      // Read-write, so an unfinished transaction's journal rolls back.
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
          SQLITE_OK) {
        std::int64_t appId = 0;
        std::string check;
        Query(db, "PRAGMA application_id", [&](std::string s) { appId = std::atoll(s.c_str()); });
        Query(db, "PRAGMA integrity_check", [&](std::string s) { check += s; });
        complete = appId == kApplicationId && check == "ok";
      }
      sqlite3_close_v2(db);
    }
    fs::remove(tmp + "-journal", ec);
    if (!complete) {
      fs::remove(tmp, ec);
      return;
    }
    std::string aside, error;
    if (fs::exists(fs::symlink_status(path, ec)) && !MoveAside(path, &aside, &error)) return;
    fs::rename(tmp, path, ec);
    if (!ec) {
      log::Warning("settings store \"", path, "\": finished putting back the keys saved from a ",
                   "damaged store by the last start", aside.empty() ? "" : "; it is kept as \"",
                   aside, aside.empty() ? "" : "\"");
    }
  }

  // Log files beside the store that cannot be its own are moved aside before SQLite sees them:
  // replayed, they would write another database's pages over ours. Returns a clause for the
  // log line ("" when nothing was moved).
  static std::string MoveForeignLogs(const std::string& path) {
    std::string said;
    for (const char* suffix : {"-wal", "-journal"}) {
      const std::string logPath = path + suffix;
      std::error_code ec;
      if (!fs::is_regular_file(fs::symlink_status(logPath, ec))) continue;
      if (fs::file_size(logPath, ec) == 0) continue;
      std::string why = salvage::ForeignLogReason(path, logPath);
      if (why.empty()) continue;
      std::string to = AsideName(path) + suffix;
      fs::rename(logPath, to, ec);
      if (ec) continue;
      said += (said.empty() ? "" : "; ") + std::string("its \"") + suffix + "\" file is " + why +
              ", moved aside unread to \"" + to + "\"";
    }
    return said;
  }

  // A store that does not exist yet is made whole beside its place without a journal or a
  // single sync (nothing is in it to lose), synced once and linked into place, then its folder
  // synced: two syncs, where making it in place takes a rollback journal's and a write-ahead
  // log's rounds (ten). A kill at any moment leaves no store or a whole empty one; a link that
  // loses to another copy of the game starting at the same moment leaves that one's store.
  // Any failure leaves the making to the usual open.
  static void CreateFresh(const std::string& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec)) || HasLogs(path)) return;
    // What an earlier start killed while making its store left.
    const fs::path folder = fs::path(path).parent_path();
    const std::string leftover = fs::path(path).filename().string() + ".new-";
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
      if (it->path().filename().string().rfind(leftover, 0) == 0) stale.push_back(it->path());
    }
    for (const fs::path& f : stale) fs::remove(f, ec);
    const std::string tmp = path + ".new-" + std::to_string(::getpid());
    auto dropTmp = [&] {
      for (const char* suffix : {"", "-journal", "-wal"}) fs::remove(tmp + suffix, ec);
    };
    dropTmp();
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(tmp.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) {
      const std::string sql =
          std::string("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN; ") + kCreateSchema +
          "; PRAGMA application_id=" + std::to_string(kApplicationId) +
          "; PRAGMA user_version=" + std::to_string(kFormatVersion) + "; COMMIT";
      rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
      rc = Query(db, "PRAGMA journal_mode=WAL", [&](std::string m) { mode = std::move(m); });
    const bool closed = sqlite3_close(db) == SQLITE_OK;
    if (rc != SQLITE_OK || mode != "wal" || !closed || !SyncPath(tmp, false)) {
      if (!closed) sqlite3_close_v2(db);
      dropTmp();
      return;
    }
    if (::link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
      // A file system without hard links: a rename, unless a store appeared meanwhile.
      if (!fs::exists(fs::symlink_status(path, ec))) fs::rename(tmp, path, ec);
    }
    dropTmp();
    SyncPath(folder.empty() ? std::string(".") : folder.string(), true);
  }

  // Makes a file's data, or a folder's entries, durable.
  static bool SyncPath(const std::string& path, bool folder) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    const bool ok = (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    ::close(fd);
    return ok;
  }

  // Companion log files with something in them.
  static bool HasLogs(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-journal"}) {
      const std::string logPath = path + suffix;
      if (fs::is_regular_file(fs::symlink_status(logPath, ec)) && fs::file_size(logPath, ec) > 0)
        return true;
    }
    return false;
  }
};

namespace {

std::string KeyCount(size_t n) {
  return std::to_string(n) + (n == 1 ? " key" : " keys");
}

}  // namespace

std::unique_ptr<Store> Store::ReadCopy(const std::string& path, int* unreadable) {
  salvage::Rows rows = StoreOpener::ReadWhatIsLeft(path);
  if (unreadable) *unreadable = rows.unreadable;
  std::unique_ptr<Store> s = InMemory();
  for (auto& [key, v] : rows.values) s->cache_.insert_or_assign(key, std::move(v));
  return s;
}

std::unique_ptr<Store> Store::Open(const std::string& path) {
  using Outcome = StoreOpener::Outcome;
  const char* lost = "; this session's progress will not be kept";
  auto memory = [](const std::string& why) {
    std::unique_ptr<Store> s = InMemory();
    s->notSavedReason_ = why;
    return s;
  };
  if (path.empty()) {
    log::Error("settings store: no file given", lost);
    return memory("no store file");
  }
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);  // failures show below
  StoreOpener::FinishLeftoverSalvage(path);
  const std::string movedLogs = StoreOpener::MoveForeignLogs(path);
  StoreOpener::CreateFresh(path);

  StoreOpener::Attempt a;
  fs::file_status st = fs::status(p, ec);
  if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
    a.outcome = Outcome::Bad;
    a.reason = fs::is_directory(st) ? "is a directory, not a file" : "is not a regular file";
  } else {
    a = StoreOpener::TryOpen(path);
  }

  // A log file that turns a sound store into a damaged one is not the store's: the file alone
  // is used, and the log kept aside.
  std::string logsAside = movedLogs;
  if (a.outcome == Outcome::Bad && StoreOpener::HasLogs(path)) {
    std::vector<std::pair<std::string, std::string>> moved;
    for (const char* suffix : {"-wal", "-journal"}) {
      const std::string logPath = path + suffix;
      if (!fs::is_regular_file(fs::symlink_status(logPath, ec))) continue;
      std::string to = StoreOpener::AsideName(path) + suffix;
      fs::rename(logPath, to, ec);
      if (!ec) moved.emplace_back(logPath, to);
    }
    StoreOpener::Attempt alone = StoreOpener::TryOpen(path);
    if (alone.outcome == Outcome::Ok) {
      std::string list;
      for (auto& [from, to] : moved) list += (list.empty() ? "\"" : ", \"") + to + "\"";
      log::Warning("settings store \"", path, "\" with its log file ", a.reason,
                   "; the file alone is sound, so the log was moved aside unread to ", list,
                   movedLogs.empty() ? "" : "; ", movedLogs);
      return std::move(alone.store);
    }
    // Damaged either way: put the logs back, so the salvage reads the newest writes.
    for (auto& [from, to] : moved) fs::rename(to, from, ec);
  }

  switch (a.outcome) {
    case Outcome::Ok:
      if (!movedLogs.empty()) log::Warning("settings store \"", path, "\": ", movedLogs);
      return std::move(a.store);
    case Outcome::Bad: {
      const std::string extra = logsAside.empty() ? "" : "; " + logsAside;
      salvage::Rows rows;
      if (a.salvageable) rows = StoreOpener::ReadWhatIsLeft(path);
      const std::string tmp = StoreOpener::SalvageName(path);
      std::string error;
      const bool kept = !rows.values.empty() && StoreOpener::WriteStore(tmp, rows.values, &error);
      std::string aside;
      if (!StoreOpener::MoveAside(path, &aside, &error)) {
        fs::remove(tmp, ec);
        log::Error("settings store \"", path, "\" ", a.reason, " and cannot be moved aside (",
                   error, ")", lost, extra);
        std::unique_ptr<Store> s = memory("the store is damaged and cannot be replaced");
        for (auto& [key, v] : rows.values) s->cache_.insert_or_assign(key, v);
        return s;
      }
      if (kept) fs::rename(tmp, path, ec);
      StoreOpener::Attempt fresh = StoreOpener::TryOpen(path);
      if (fresh.outcome != Outcome::Ok) {
        log::Error("settings store \"", path, "\" ", a.reason, "; moved it aside to \"", aside,
                   "\", but a fresh one cannot be made (", fresh.reason, ")", lost, extra);
        std::unique_ptr<Store> s = memory("a fresh store cannot be made");
        for (auto& [key, v] : rows.values) s->cache_.insert_or_assign(key, v);
        return s;
      }
      if (a.salvageable) {
        const size_t saved = kept ? rows.values.size() : 0;
        log::Warning(
            "settings store \"", path, "\" ", a.reason, "; saved ", KeyCount(saved),
            " into a fresh store, lost ",
            KeyCount(static_cast<size_t>(rows.unreadable) + (kept ? 0 : rows.values.size())),
            rows.cutShort ? " and any whose names were on broken pages" : "",
            "; the damaged file is kept as \"", aside, "\"", extra);
      } else {
        log::Warning("settings store \"", path, "\" ", a.reason, "; moved it aside to \"", aside,
                     "\" and started a fresh store", extra);
      }
      return std::move(fresh.store);
    }
    case Outcome::Locked:
      log::Error("settings store \"", path, "\" is in use by another process (", a.reason,
                 "; another copy of the game?); left it untouched", lost);
      return memory("the store is in use by another copy of the game");
    case Outcome::Newer:
      log::Error("settings store \"", path, "\" ", a.reason, "; left it untouched", lost);
      return memory("the store was written by a newer version of the game");
    case Outcome::Unusable:
      break;
  }
  // Readable but not writable: play on a copy, so the player keeps their progress on screen.
  if (fs::is_regular_file(fs::status(p, ec)) && StoreOpener::LooksLikeDatabase(path)) {
    int unreadable = 0;
    std::unique_ptr<Store> copy = ReadCopy(path, &unreadable);
    if (!copy->cache_.empty()) {
      copy->notSavedReason_ = "the store file cannot be written";
      // SQLite says "disk I/O error" or "readonly database"; name what the player can change.
      std::string why = a.reason;
      const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
      if (access(path.c_str(), W_OK) != 0) {
        why =
            "cannot be written (the file is read-only: " + std::string(std::strerror(errno)) + ")";
      } else if (access(folder.c_str(), W_OK) != 0) {
        why = "cannot be written (its folder is read-only: " + std::string(std::strerror(errno)) +
              ")";
      }
      log::Error("settings store \"", path, "\" ", why, "; playing on a copy of its ",
                 KeyCount(copy->cache_.size()), " in memory", lost);
      return copy;
    }
  }
  log::Error("settings store \"", path, "\" ", a.reason, lost);
  return memory("the store file cannot be written");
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
  if (observer_) observer_(false, key, v);
  sqlite3_stmt* st = upsert_;
  BindRow(st, key, v);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) {
    ++commits_;
    if (observer_) observer_(true, key, v);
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
