// Reading the settings table straight from the file's pages, without SQLite: for a store whose
// header or schema text is damaged (SQLite then opens nothing), and to count the rows a damaged
// page still holds but that cannot be read. The store keeps one table, stored as one b-tree of
// (key, kind, value) rows, so every b-tree page of the file is one of its pages; the page size
// is taken from the header, from the write-ahead log, or else found by trying the usual ones.
// Used by Store::Open only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/storage/store.h"

namespace eng::store_pages {

struct Pages {
  bool ours = false;                           // the file carries our mark or our schema text
  std::map<std::string, Store::Value> values;  // keys whose row could be read
  std::set<std::string> unreadableValues;      // keys whose value could not be read
  int unreadableRows = 0;                      // rows whose key could not be read either
  bool brokenPages = false;                    // a page the table points to is not one of its pages
  int tablePages = 0;                          // pages of the table read
  int pageSize = 0;                            // the size the pages were read with (0: none fit)
};

// Reads the file at path and its "-wal" (only frames of complete commits, as SQLite would).
// Never throws; reads only.
Pages Read(const std::string& path);

}  // namespace eng::store_pages
