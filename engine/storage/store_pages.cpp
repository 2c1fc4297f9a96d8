#include "engine/storage/store_pages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace eng::store_pages {

namespace {

// The store's mark in the header, and pieces of its schema text (one damaged byte spoils at most
// one of them).
constexpr std::uint32_t kApplicationId = 0x42527331;
constexpr const char* kSchemaPieces[] = {"CREATE TABLE prefs(key TEXT PRIMARY KEY",
                                         "kind INTEGER NOT NULL, value) WITHOUT ROWID"};
// SQLite's b-tree page kinds that hold the rows of a table kept without row ids.
constexpr unsigned char kInteriorIndex = 0x02;
constexpr unsigned char kLeafIndex = 0x0a;
// Far more than any store of ours; a larger file is read up to here.
constexpr size_t kMaxFileBytes = size_t{1} << 28;

std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
std::uint32_t Le32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
         std::uint32_t{p[0]};
}
unsigned Be16(const unsigned char* p) {
  return (unsigned{p[0]} << 8) | p[1];
}

std::string ReadAll(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  size_t n;
  while (out.size() < kMaxFileBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.append(buf, n);
  }
  std::fclose(f);
  return out;
}

// SQLite's variable-length integer: up to 9 bytes, big-endian groups of 7 bits (8 in the last).
bool Varint(const unsigned char* p, const unsigned char* end, std::uint64_t* v, size_t* len) {
  std::uint64_t x = 0;
  for (size_t i = 0; i < 9; ++i) {
    if (p + i >= end) return false;
    if (i == 8) {
      x = (x << 8) | p[i];
      *v = x;
      *len = 9;
      return true;
    }
    x = (x << 7) | (p[i] & 0x7f);
    if (!(p[i] & 0x80)) {
      *v = x;
      *len = i + 1;
      return true;
    }
  }
  return false;
}

bool ValidPageSize(std::uint32_t n) {
  return n >= 512 && n <= 65536 && (n & (n - 1)) == 0;
}

// The pages of the file with the newest committed version of each from the write-ahead log.
struct Image {
  std::string main;
  std::map<std::uint32_t, std::string> logged;  // page number -> newest committed image
  std::uint32_t logPageSize = 0;
  std::uint32_t logPages = 0;  // the database's size in pages at the last commit (0: no log)

  // Page n (from 1) as read with pages of size p; the bytes that exist (a file cut short has
  // fewer than p).
  std::string_view Page(std::uint32_t n, size_t p) const {
    if (p == logPageSize) {
      auto it = logged.find(n);
      if (it != logged.end()) return it->second;
    }
    const size_t at = (size_t{n} - 1) * p;
    if (at >= main.size()) return {};
    return std::string_view(main).substr(at, p);
  }
  std::uint32_t PageCount(size_t p) const {
    std::uint32_t n = static_cast<std::uint32_t>((main.size() + p - 1) / p);
    if (p == logPageSize && logPages > n) n = logPages;
    return n;
  }
};

// Frames of complete commits whose salts and running checksums are right, as SQLite's recovery
// takes them; the rest is ignored.
void ReadLog(const std::string& path, Image* image) {
  const std::string log = ReadAll(path);
  if (log.size() < 32) return;
  const auto* h = reinterpret_cast<const unsigned char*>(log.data());
  const std::uint32_t magic = Be32(h);
  if (magic != 0x377f0682u && magic != 0x377f0683u) return;
  const bool big = magic & 1;
  const std::uint32_t page = Be32(h + 8);
  if (!ValidPageSize(page)) return;
  auto sum = [big](const unsigned char* a, size_t n, std::uint32_t* s0, std::uint32_t* s1) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
      *s0 += (big ? Be32(a + i) : Le32(a + i)) + *s1;
      *s1 += (big ? Be32(a + i + 4) : Le32(a + i + 4)) + *s0;
    }
  };
  std::uint32_t s0 = 0, s1 = 0;
  sum(h, 24, &s0, &s1);
  if (s0 != Be32(h + 24) || s1 != Be32(h + 28)) return;
  std::map<std::uint32_t, std::string> pending;
  for (size_t at = 32; at + 24 + page <= log.size(); at += 24 + page) {
    const unsigned char* f = h + at;
    if (Be32(f + 8) != Be32(h + 16) || Be32(f + 12) != Be32(h + 20)) break;
    sum(f, 8, &s0, &s1);
    sum(f + 24, page, &s0, &s1);
    if (s0 != Be32(f + 16) || s1 != Be32(f + 20)) break;
    const std::uint32_t number = Be32(f);
    if (number == 0) break;
    pending[number] = log.substr(at + 24, page);
    if (const std::uint32_t pages = Be32(f + 4); pages != 0) {
      for (auto& [n, bytes] : pending) image->logged[n] = std::move(bytes);
      pending.clear();
      image->logPages = pages;
      image->logPageSize = page;
    }
  }
}

// A row's value as the store keeps it, from its record's serial type and bytes.
std::optional<Store::Value> ValueOf(std::int64_t kind, std::uint64_t type, const unsigned char* p,
                                    size_t n) {
  auto integer = [&](std::int64_t* out) {
    if (type == 8 || type == 9) {
      *out = static_cast<std::int64_t>(type) - 8;
      return true;
    }
    static const size_t kBytes[] = {0, 1, 2, 3, 4, 6, 8};
    if (type < 1 || type > 6 || n < kBytes[type]) return false;
    std::uint64_t u = p[0] & 0x80 ? ~std::uint64_t{0} : 0;  // sign-extended
    for (size_t i = 0; i < kBytes[type]; ++i) u = (u << 8) | p[i];
    *out = static_cast<std::int64_t>(u);
    return true;
  };
  std::int64_t i = 0;
  switch (kind) {
    case 0:
      if (!integer(&i) || i < INT32_MIN || i > INT32_MAX) return std::nullopt;
      return Store::Value(std::in_place_index<0>, static_cast<std::int32_t>(i));
    case 1: {
      double d = 0;
      if (type == 7) {
        if (n < 8) return std::nullopt;
        std::uint64_t u = 0;
        for (size_t k = 0; k < 8; ++k) u = (u << 8) | p[k];
        std::memcpy(&d, &u, sizeof d);
      } else if (integer(&i)) {
        d = static_cast<double>(i);
      } else {
        return std::nullopt;
      }
      if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
      return Store::Value(std::in_place_index<1>, static_cast<float>(d));
    }
    case 2:
      if (type < 12) return std::nullopt;
      return Store::Value(std::in_place_index<2>, std::string(reinterpret_cast<const char*>(p), n));
    default:
      return std::nullopt;
  }
}

// Bytes a record column of this serial type takes.
size_t ColumnBytes(std::uint64_t type) {
  static const size_t kBytes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
  if (type < 12) return kBytes[type];
  return static_cast<size_t>((type - 12) / 2);
}

// Bytes that are damage, not a value: an integer of one to eight bytes that are all zero
// (SQLite writes 0 with no bytes), and a text or blob that ends in a run of zero bytes (the
// game's texts are names and short codes; a page's end wiped to zeros cuts into the last rows).
bool ZeroedRun(std::uint64_t type, const unsigned char* p, size_t n) {
  if (n == 0 || type == 7) return false;
  const size_t tail = type >= 12 ? std::min<size_t>(n, 4) : n;
  for (size_t i = n - tail; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

struct Reader {
  const Image& image;
  size_t page;    // page size
  size_t usable;  // bytes of each page the b-tree uses
  Pages out;
  int rows = 0;  // rows read whole, to choose the page size

  // The payload of a cell whose local part starts at p: the local bytes, then its overflow
  // chain. Complete is false when the chain is broken (the bytes gathered are kept).
  std::string Payload(std::string_view pg, size_t at, std::uint64_t size, bool* complete) {
    const size_t maxLocal = (usable - 12) * 64 / 255 - 23;
    const size_t minLocal = (usable - 12) * 32 / 255 - 23;
    size_t local = size;
    if (size > maxLocal) {
      const size_t k = minLocal + (size - minLocal) % (usable - 4);
      local = k <= maxLocal ? k : minLocal;
    }
    *complete = false;
    if (at + local > pg.size()) {
      return std::string(pg.substr(at < pg.size() ? at : pg.size()));
    }
    std::string payload(pg.substr(at, local));
    if (local == size) {
      *complete = true;
      return payload;
    }
    if (at + local + 4 > pg.size()) return payload;
    std::uint32_t next = Be32(reinterpret_cast<const unsigned char*>(pg.data()) + at + local);
    const std::uint32_t pages = image.PageCount(page);
    for (std::uint32_t steps = 0; next != 0 && steps < pages && payload.size() < size; ++steps) {
      if (next > pages) return payload;
      std::string_view o = image.Page(next, page);
      if (o.size() < usable) return payload;
      const size_t take = std::min<size_t>(usable - 4, size - payload.size());
      payload.append(o.substr(4, take));
      next = Be32(reinterpret_cast<const unsigned char*>(o.data()));
    }
    *complete = payload.size() == size;
    return payload;
  }

  // One cell of a page: its key when it could be read, and its value when that could too.
  struct Cell {
    bool keyRead = false;
    std::string key;
    std::optional<Store::Value> value;
  };

  // Decodes one row (key, kind, value) from a record.
  Cell Row(const std::string& payload, bool complete) {
    Cell cell;
    const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
    const unsigned char* end = p + payload.size();
    std::uint64_t headerSize = 0, types[3] = {};
    size_t len = 0;
    if (!Varint(p, end, &headerSize, &len) || headerSize > payload.size()) {
      return cell;
    }
    size_t at = len;
    int columns = 0;
    while (at < headerSize && columns < 4) {
      std::uint64_t t = 0;
      if (!Varint(p + at, p + headerSize, &t, &len)) break;
      if (columns < 3) types[columns] = t;
      ++columns;
      at += len;
    }
    // The key: text, whole.
    const size_t keyBytes = ColumnBytes(types[0]);
    if (columns != 3 || at != headerSize || types[0] < 13 || types[0] % 2 == 0 ||
        headerSize + keyBytes > payload.size()) {
      return cell;
    }
    std::string key(reinterpret_cast<const char*>(p + headerSize), keyBytes);
    // Keys are names: one holding a zero byte ran into damage.
    if (key.find('\0') != std::string::npos) {
      return cell;
    }
    size_t body = headerSize + keyBytes;
    std::optional<Store::Value> value;
    std::int64_t kind = -1;
    const size_t kindBytes = ColumnBytes(types[1]);
    if (complete && body + kindBytes <= payload.size()) {
      if (std::optional<Store::Value> k = ValueOf(0, types[1], p + body, kindBytes)) {
        kind = std::get<std::int32_t>(*k);
      }
      body += kindBytes;
      const size_t valueBytes = ColumnBytes(types[2]);
      if (body + valueBytes == payload.size() && !ZeroedRun(types[2], p + body, valueBytes)) {
        value = ValueOf(kind, types[2], p + body, valueBytes);
      }
    }
    cell.keyRead = true;
    cell.key = std::move(key);
    cell.value = std::move(value);
    return cell;
  }

  void Keep(Cell& c) {
    if (!c.keyRead) {
      ++out.unreadableRows;
    } else if (!c.value) {
      if (!out.values.count(c.key)) out.unreadableValues.insert(std::move(c.key));
    } else {
      ++rows;
      out.unreadableValues.erase(c.key);
      out.values.emplace(std::move(c.key), std::move(*c.value));  // the first one read stays
    }
  }

  // A page's keys ascend: a cell out of that order had its key changed by damage (its own key
  // is lost, and the one it reads as is not the player's). The longest ascending run of the
  // page's keys is kept; the others count as unreadable.
  static void MarkOutOfOrder(std::vector<Cell>& cells) {
    std::vector<size_t> read;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].keyRead) read.push_back(i);
    }
    if (read.size() < 2) return;
    std::vector<size_t> run(read.size(), 1), from(read.size(), SIZE_MAX);
    size_t best = 0;
    for (size_t b = 0; b < read.size(); ++b) {
      for (size_t a = 0; a < b; ++a) {
        if (cells[read[a]].key < cells[read[b]].key && run[a] + 1 > run[b]) {
          run[b] = run[a] + 1;
          from[b] = a;
        }
      }
      if (run[b] > run[best]) best = b;
    }
    std::vector<bool> inRun(read.size(), false);
    for (size_t k = best; k != SIZE_MAX; k = from[k]) inRun[k] = true;
    for (size_t k = 0; k < read.size(); ++k) {
      if (!inRun[k]) cells[read[k]].keyRead = false;
    }
  }

  void Scan() {
    const std::uint32_t pages = image.PageCount(page);
    std::set<std::uint32_t> children, tablePages;
    for (std::uint32_t n = 1; n <= pages; ++n) {
      std::string_view pg = image.Page(n, page);
      const size_t h = n == 1 ? 100 : 0;
      if (pg.size() < h + 8) continue;
      const auto* b = reinterpret_cast<const unsigned char*>(pg.data());
      const unsigned char kind = b[h];
      if (kind != kLeafIndex && kind != kInteriorIndex) continue;
      const bool interior = kind == kInteriorIndex;
      const size_t headerBytes = interior ? 12 : 8;
      const unsigned cells = Be16(b + h + 3);
      if (h + headerBytes > pg.size() || h + headerBytes + 2 * size_t{cells} > usable) {
        out.brokenPages = true;  // looks like one of ours, but its header is not sound
        continue;
      }
      tablePages.insert(n);
      if (interior) children.insert(Be32(b + h + 8));
      std::vector<Cell> read;
      for (unsigned c = 0; c < cells; ++c) {
        const size_t slot = h + headerBytes + 2 * size_t{c};
        if (slot + 2 > pg.size()) {
          read.emplace_back();
          continue;
        }
        size_t at = Be16(b + slot);
        if (at < h + headerBytes + 2 * size_t{cells} || at >= usable) {
          read.emplace_back();
          continue;
        }
        if (interior) {
          if (at + 4 > pg.size()) {
            read.emplace_back();
            continue;
          }
          children.insert(Be32(b + at));
          at += 4;
        }
        std::uint64_t size = 0;
        size_t len = 0;
        const auto* end = b + std::min(pg.size(), usable);
        if (at >= pg.size() || !Varint(b + at, end, &size, &len) || size == 0 ||
            size > kMaxFileBytes) {
          read.emplace_back();
          continue;
        }
        bool complete = false;
        std::string payload = Payload(pg, at + len, size, &complete);
        read.push_back(Row(payload, complete));
      }
      MarkOutOfOrder(read);
      for (Cell& c : read) Keep(c);
    }
    for (std::uint32_t child : children) {
      if (!tablePages.count(child)) out.brokenPages = true;
    }
    // A whole tree has one root: more pages that nothing points to mean a page above them is
    // gone (with the rows it held).
    size_t roots = 0;
    for (std::uint32_t n : tablePages) roots += children.count(n) ? 0 : 1;
    if (roots > 1) out.brokenPages = true;
    out.tablePages = static_cast<int>(tablePages.size());
  }
};

bool Ours(const Image& image) {
  const std::string& m = image.main;
  if (m.size() >= 72 &&
      Be32(reinterpret_cast<const unsigned char*>(m.data()) + 68) == kApplicationId) {
    return true;
  }
  // Page 1 holds the schema; with the header unreadable its size is not known.
  std::string first = m.substr(0, 65536);
  if (auto it = image.logged.find(1); it != image.logged.end()) first += it->second;
  for (const char* piece : kSchemaPieces) {
    if (first.find(piece) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

Pages Read(const std::string& path) {
  Image image;
  image.main = ReadAll(path);
  ReadLog(path + "-wal", &image);
  Pages best;
  best.ours = Ours(image);
  if (!best.ours) return best;
  // The header's page size when it is a valid one, the log's, then the usual ones.
  const auto* head = reinterpret_cast<const unsigned char*>(image.main.data());
  const bool headerSound =
      image.main.size() >= 100 && std::memcmp(head, "SQLite format 3", 16) == 0;
  std::vector<std::uint32_t> sizes;
  if (image.main.size() >= 18) {
    std::uint32_t stated = Be16(head + 16);
    if (stated == 1) stated = 65536;
    if (ValidPageSize(stated)) sizes.push_back(stated);
  }
  if (image.logPageSize) sizes.push_back(image.logPageSize);
  for (std::uint32_t s : {4096u, 1024u, 2048u, 8192u, 16384u, 32768u, 65536u, 512u}) {
    sizes.push_back(s);
  }
  const unsigned reserved = headerSound ? head[20] : 0;
  int bestRows = -1;
  std::set<std::uint32_t> tried;
  for (std::uint32_t size : sizes) {
    if (!tried.insert(size).second || reserved >= size - 480) continue;
    Reader r{image, size, size - reserved, {}, 0};
    r.Scan();
    if (r.rows > bestRows) {
      bestRows = r.rows;
      r.out.ours = true;
      r.out.pageSize = static_cast<int>(size);
      best = std::move(r.out);
    }
  }
  return best;
}

}  // namespace eng::store_pages
