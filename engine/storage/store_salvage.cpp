#include "engine/storage/store_salvage.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace eng::storage_salvage {

namespace {

struct RowRead {
  std::string key;
  bool valueRead = false;
  bool fits = false;
  Store::Value value;
};

// Reads the current row of st (key, kind, value); false when even the key cannot be had.
bool ReadRow(sqlite3_stmt* st, RowRead* out) {
  const unsigned char* k = sqlite3_column_text(st, 0);
  if (!k) return false;
  out->key.assign(reinterpret_cast<const char*>(k),
                  static_cast<size_t>(sqlite3_column_bytes(st, 0)));
  if (sqlite3_column_count(st) < 3) return true;
  long long kind = sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
  int type = sqlite3_column_type(st, 2);
  out->valueRead = true;
  out->fits = ValueOfRow(kind, type, sqlite3_column_int64(st, 2), sqlite3_column_double(st, 2),
                         sqlite3_column_text(st, 2), sqlite3_column_bytes(st, 2), &out->value);
  return true;
}

// Steps through sql until it ends or fails; hands each row to f. Damage ends the scan quietly.
// Returns false when damage ended it.
template <class F>
bool Scan(sqlite3* db, const char* sql, F&& f) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    RowRead r;
    if (ReadRow(st, &r)) f(std::move(r));
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// Reads up to n bytes from the start of path; the count read.
size_t ReadHead(const std::string& path, unsigned char* buf, size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  size_t got = std::fread(buf, 1, n, f);
  std::fclose(f);
  return got;
}

}  // namespace

bool ValueOfRow(long long kind, int type, long long i, double d, const unsigned char* text,
                int bytes, Store::Value* out) {
  if (kind == static_cast<int>(Store::Kind::Int) && type == SQLITE_INTEGER) {
    if (i < INT32_MIN || i > INT32_MAX) return false;
    *out = Store::Value(std::in_place_index<0>, static_cast<std::int32_t>(i));
    return true;
  }
  if (kind == static_cast<int>(Store::Kind::Float) &&
      (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    *out = Store::Value(std::in_place_index<1>, static_cast<float>(d));
    return true;
  }
  if (kind == static_cast<int>(Store::Kind::String) &&
      (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
    const char* t = reinterpret_cast<const char*>(text);
    *out = Store::Value(std::in_place_index<2>,
                        std::string(t ? t : "", t ? static_cast<size_t>(bytes) : 0));
    return true;
  }
  return false;
}

Rows ReadRows(sqlite3* db) {
  Rows out;
  std::set<std::string> keys;
  std::map<std::string, RowRead> scanned;
  auto fromScan = [&](RowRead r) {
    keys.insert(r.key);
    if (r.valueRead && r.fits && !scanned.count(r.key)) scanned.emplace(r.key, std::move(r));
  };
  // Keys alone first: a value on a broken overflow page must not hide the keys after it.
  out.cutShort = !Scan(db, "SELECT key FROM prefs ORDER BY key", fromScan);
  Scan(db, "SELECT key FROM prefs ORDER BY key DESC", fromScan);
  Scan(db, "SELECT key, kind, value FROM prefs ORDER BY key", fromScan);
  Scan(db, "SELECT key, kind, value FROM prefs ORDER BY key DESC", fromScan);
  // A table scan in storage order reaches rows that a damaged order hides from the ordered ones.
  Scan(db, "SELECT key, kind, value FROM prefs NOT INDEXED", fromScan);

  sqlite3_stmt* lookup = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE key = ?1", -1, &lookup,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(lookup);
    lookup = nullptr;
  }
  for (const std::string& k : keys) {
    bool found = false;
    if (lookup) {
      sqlite3_bind_text(lookup, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      if (sqlite3_step(lookup) == SQLITE_ROW) {
        RowRead r;
        if (ReadRow(lookup, &r) && r.key == k && r.valueRead) {
          found = true;
          if (r.fits) {
            out.values.insert_or_assign(k, std::move(r.value));
          } else {
            ++out.misfits;
            out.misfitKeys.insert(k);
          }
        }
      }
      sqlite3_reset(lookup);
    }
    if (found) continue;
    auto it = scanned.find(k);
    if (it != scanned.end()) {
      out.values.insert_or_assign(k, std::move(it->second.value));
    } else {
      ++out.unreadable;
      out.unreadableKeys.insert(k);
    }
  }
  sqlite3_finalize(lookup);
  return out;
}

std::string ForeignLogReason(const std::string& dbPath, const std::string& logPath) {
  unsigned char db[100] = {};
  const size_t dbBytes = ReadHead(dbPath, db, sizeof db);
  // 1 stands for 65536; anything unreadable leaves the size unknown (0).
  std::uint32_t dbPage = 0;
  if (dbBytes >= 100 && std::memcmp(db, "SQLite format 3", 16) == 0) {
    dbPage = (std::uint32_t{db[16]} << 8) | db[17];
    if (dbPage == 1) dbPage = 65536;
    // A size no database has is a damaged field, not another database's.
    if (dbPage < 512 || (dbPage & (dbPage - 1)) != 0) dbPage = 0;
  }
  const bool dbUsesWal = dbBytes >= 100 && db[18] == 2 && db[19] == 2;

  unsigned char head[32] = {};
  const size_t n = ReadHead(logPath, head, sizeof head);
  const bool wal = logPath.size() >= 4 && logPath.compare(logPath.size() - 4, 4, "-wal") == 0;
  if (wal) {
    if (n < 32) return "a write-ahead log too short to hold its header";
    const std::uint32_t magic = BigEndian32(head);
    if (magic != 0x377f0682u && magic != 0x377f0683u) return "not a write-ahead log";
    const std::uint32_t page = BigEndian32(head + 8);
    if (dbPage != 0 && page != dbPage) {
      return "a write-ahead log of pages of " + std::to_string(page) + " bytes, the store's are " +
             std::to_string(dbPage);
    }
    return "";
  }
  // Our store keeps a write-ahead log; a rollback journal beside a file in that mode was left by
  // something else. Before that mode is set (a store being made), SQLite's own checks decide.
  if (dbUsesWal) return "a rollback journal beside a store that keeps a write-ahead log";
  return "";
}

std::string OneLine(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

}  // namespace eng::storage_salvage
