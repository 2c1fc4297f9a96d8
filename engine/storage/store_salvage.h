// Reading what can still be read out of a damaged store file, and telling whether a log file
// beside the store belongs to it. Used by Store::Open only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/storage/store.h"

struct sqlite3;

namespace eng::storage_salvage {

struct Rows {
  std::map<std::string, Store::Value> values;  // every key whose value could be read
  int unreadable = 0;                    // keys that were seen but whose value could not be read
  std::set<std::string> unreadableKeys;  // those keys
  int misfits = 0;                       // rows whose value does not fit their kind (hand edits)
  std::set<std::string> misfitKeys;      // those keys
  bool cutShort = false;  // a scan met damage: keys on broken pages are not even known
};

// Every key of the settings table that can be reached: scans from both ends (a broken page
// stops a scan, not the other), then a lookup of each key, whose answer is the row that the
// store's own writes reach (the newest, when damage left a key twice). Never throws; reads only.
Rows ReadRows(sqlite3* db);

// A value as the store keeps it, or false when the row's kind and value do not fit.
bool ValueOfRow(long long kind, int type, long long i, double d, const unsigned char* text,
                int bytes, Store::Value* out);

// Why the log file at logPath cannot belong to the database file at dbPath ("" when it may):
// not a log of the kind its name says, or written for another page size.
std::string ForeignLogReason(const std::string& dbPath, const std::string& logPath);

// SQLite's messages can hold a newline; a log line must not.
std::string OneLine(std::string s);

}  // namespace eng::storage_salvage
