/*
 * Writes the whole store as a text file and reads such a file back into it. The text is a header
 * with the format version, one "KEY KIND VALUE" line per entry and a closing checksum line.
 * ExportText and ParseText mirror each other, as do Quote and Unquote, so a change to one side
 * needs the same change on the other. Import checks the complete text before it touches anything,
 * then writes a backup of the present progress, and only then hands the changes to the store.
 * Failures come back as a reason in words, which Import puts into its message.
 */
#include "game/flow/save_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "game/flow/diamond_ledger.h"
#include "game/flow/saved_store.h"

namespace game::save_transfer {

namespace {

using Kind = eng::Store::Kind;
// A double holds every 32-bit integer exactly, so integer ranges can share the Rule fields with
// the decimal ones without rounding at the limits.
constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
// Longest string a key of ours holds (the name field, the credit journal).
constexpr size_t kMaxStringBytes = 4096;

// What a key may hold in a file: its kind and, for numbers, the closed range.
struct Rule {
  Kind kind = Kind::Int;
  // Both ends are allowed values. They stay 0 and unused for texts, which are limited by
  // kMaxStringBytes instead.
  double lo = 0, hi = 0;
};

// The game's keys with their kinds and ranges (game/flow/saved_keys.h, items included), and the
// desktop window's place, which the host keeps in the same store.
std::optional<Rule> RuleFor(std::string_view key) {
  if (const keys::Entry* e = keys::Find(key)) {
    switch (e->kind) {
      case keys::Entry::Kind::Int:
        return Rule{Kind::Int, static_cast<double>(e->intMin), static_cast<double>(e->intMax)};
      case keys::Entry::Kind::Float:
        return Rule{Kind::Float, static_cast<double>(e->floatMin),
                    static_cast<double>(e->floatMax)};
      case keys::Entry::Kind::String:
        return Rule{Kind::String, 0, 0};
    }
  }
  // These keys are not found in the game's table, yet ExportText writes every entry of the store,
  // so without rules for them an export holding the window's place would be refused on import.
  struct Host {
    const char* key;
    double lo, hi;
  };
  static const Host host[] = {{"WINDOW_X", kIntMin, kIntMax},
                              {"WINDOW_Y", kIntMin, kIntMax},
                              {"WINDOW_W", 0, 100000},
                              {"WINDOW_H", 0, 100000},
                              {"WINDOW_FULLSCREEN", 0, 1}};
  for (const Host& h : host) {
    if (key == h.key) return Rule{Kind::Int, h.lo, h.hi};
  }
  return std::nullopt;
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Int:
      return "an integer";
    case Kind::Float:
      return "a decimal number";
    case Kind::String:
      return "a text";
  }
  return "?";
}

char KindLetter(Kind k) {
  return k == Kind::Int ? 'i' : (k == Kind::Float ? 'f' : 's');
}

// FNV-1a, 64 bits.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Control bytes become \xNN, so a newline inside a text is written as \x0a and the entry stays on
// one line. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Strict inverse of Quote: a bare quote inside, an unknown escape or a missing outer quote fails.
// On failure `out` may hold part of the text.
bool Unquote(std::string_view s, std::string* out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  out->clear();
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return false;
    if (c != '\\') {
      *out += c;
      continue;
    }
    // A backslash just before the closing quote has nothing to escape; without this check the
    // closing quote would be taken as its character.
    if (i + 2 >= s.size()) return false;
    const char e = s[++i];
    if (e == '"' || e == '\\') {
      *out += e;
    } else if (e == 'x' && i + 3 < s.size()) {
      unsigned v = 0;
      auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
      // Both characters after the x must be hex digits: "\x4g" stops after one and is refused.
      if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return false;
      *out += static_cast<char>(v);
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// Finds the shortest text that reads back as the same float. 0.1f is done at six digits, "0.1"; a
// third needs eight, "0.33333334". Nine digits are enough for any finite float, so the loop always
// ends on an exact text for those.
std::string FloatText(float f) {
  char buf[32];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return buf;
}

std::string Shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// A space would split the line in the wrong place, and control bytes would end up in the messages
// that quote the key.
bool KeyCharsOk(std::string_view key) {
  if (key.empty() || key.size() > 200) return false;
  for (unsigned char c : key) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// One key line: "<key> <kind letter> <value>".
bool ParseLine(std::string_view line, int lineNo, eng::Store::Change* out, std::string* why) {
  const std::string where = "line " + std::to_string(lineNo);
  // The first space ends the key, the kind is the single character after it, and another space
  // must follow. For "ABC i 5" that is a = 3, kind at 4, space at 5 and value from 6. The value
  // may itself contain spaces or be empty; its own parser decides.
  const size_t a = line.find(' ');
  if (a == std::string_view::npos || a + 2 >= line.size() || line[a + 2] != ' ') {
    *why = where + " is not \"KEY KIND VALUE\"";
    return false;
  }
  const std::string_view key = line.substr(0, a);
  const char kindLetter = line[a + 1];
  const std::string_view value = line.substr(a + 3);
  if (!KeyCharsOk(key)) {
    *why = where + " has no readable key";
    return false;
  }
  std::optional<Kind> kind;
  if (kindLetter == 'i') kind = Kind::Int;
  if (kindLetter == 'f') kind = Kind::Float;
  if (kindLetter == 's') kind = Kind::String;
  if (!kind) {
    *why = where + " has an unknown kind '" + std::string(1, kindLetter) + "'";
    return false;
  }
  const std::optional<Rule> rule = RuleFor(key);
  if (!rule) {
    *why = "it holds the unknown key '" + std::string(key) + "'";
    return false;
  }
  // The kind is written in the file and also fixed by the key's rule; both must agree, so a value
  // never enters the store under another type.
  if (rule->kind != *kind) {
    *why = "'" + std::string(key) + "' should be " + KindName(rule->kind) + ", the file has " +
           KindName(*kind);
    return false;
  }
  out->key = std::string(key);
  const std::string range = Shown(rule->lo) + " to " + Shown(rule->hi);
  switch (*kind) {
    case Kind::Int: {
      std::int32_t v = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), v);
      // The number must fill the whole value: "12x" stops early and "99999999999" does not fit 32
      // bits, and both are refused.
      if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
        *why = "'" + out->key + "' holds '" + std::string(value) + "', not an integer";
        return false;
      }
      if (v < rule->lo || v > rule->hi) {
        *why = "'" + out->key + "' is " + std::to_string(v) + ", outside " + range;
        return false;
      }
      out->value = v;
      return true;
    }
    case Kind::Float: {
      const std::string text(value);
      char* end = nullptr;
      const float v = std::strtof(text.c_str(), &end);
      // An empty value needs its own test, because strtof then stops at the start, which is also
      // the end. The finite test turns away "inf", "nan" and numbers too large for a float.
      if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) {
        *why = "'" + out->key + "' holds '" + text + "', not a finite number";
        return false;
      }
      if (v < rule->lo || v > rule->hi) {
        *why = "'" + out->key + "' is " + FloatText(v) + ", outside " + range;
        return false;
      }
      out->value = v;
      return true;
    }
    case Kind::String: {
      std::string s;
      if (!Unquote(value, &s)) {
        *why = "'" + out->key + "' holds no well-formed quoted text";
        return false;
      }
      // Measured after unquoting, so an escaped byte counts once, not as the four characters it
      // takes in the file.
      if (s.size() > kMaxStringBytes) {
        *why = "'" + out->key + "' is longer than " + std::to_string(kMaxStringBytes) + " bytes";
        return false;
      }
      out->value = std::move(s);
      return true;
    }
  }
  return false;
}

// A "?" stays for a key the file does not hold.
std::string Describe(const std::vector<eng::Store::Change>& changes) {
  std::string level = "?", diamonds = "?";
  for (const auto& c : changes) {
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      if (c.key == keys::GAME_LEVEL.name) level = std::to_string(*i);
      if (c.key == keys::TOTAL_DIAMOND.name) diamonds = std::to_string(*i);
    }
  }
  return "level " + level + ", " + diamonds + " diamonds";
}

}  // namespace

std::string ExportText(const eng::Store& store) {
  std::string out = std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
  for (const auto& [key, value] : store.Entries()) {
    // Relies on Kind listing its values in the same order as the store's value type lists its
    // alternatives.
    const auto kind = static_cast<Kind>(value.index());
    out += key + ' ' + KindLetter(kind) + ' ';
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      out += FloatText(*f);
    } else {
      out += Quote(std::get<std::string>(value));
    }
    out += '\n';
  }
  char sum[40];
  // Taken over everything written so far, including the last newline; ParseText cuts its body at
  // exactly the same byte. The zeros in front keep the sum at 16 digits.
  std::snprintf(sum, sizeof sum, "checksum %016" PRIx64 "\n", Checksum(out));
  return out + sum;
}

// On failure `why` holds the reason and `out` may already hold the entries before the bad line, so
// callers must use it only after a true result.
bool ParseText(std::string_view text, std::vector<eng::Store::Change>* out, std::string* why) {
  out->clear();
  if (text.size() > kMaxFileBytes) {
    *why = "it is larger than a save file can be";
    return false;
  }
  const std::string_view magic(kMagic);
  if (text.substr(0, magic.size()) != magic ||
      (text.size() > magic.size() && text[magic.size()] != ' ')) {
    *why = "it is not a save file of this game";
    return false;
  }
  const size_t headerEnd = text.find('\n');
  if (headerEnd == std::string_view::npos) {
    *why = "the file is cut short (no line after its header)";
    return false;
  }
  const std::string_view versionText = text.substr(magic.size() + 1, headerEnd - magic.size() - 1);
  int version = 0;
  auto vr = std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
  if (vr.ec != std::errc() || vr.ptr != versionText.data() + versionText.size() || version < 1) {
    *why = "its header has no format version";
    return false;
  }
  // Checked before the checksum and the entries, so a newer file is reported as newer even if the
  // rest of its layout has changed.
  if (version > kFormatVersion) {
    *why = "it was made by a newer version of the game (save format " + std::to_string(version) +
           "; this one reads " + std::to_string(kFormatVersion) + ")";
    return false;
  }
  // The checksum line is the last one and covers every byte before it.
  const std::string_view tag = "checksum ";
  // The search includes the newline before the word, and Quote never writes a raw newline, so a
  // text value containing "checksum " cannot be mistaken for this line. In a file without entries
  // the newline found is the header's own, hence < and not <=.
  const size_t sumAt = text.rfind("\nchecksum ");
  if (sumAt == std::string_view::npos || sumAt < headerEnd || text.back() != '\n') {
    *why = "the file is cut short (its checksum line is missing)";
    return false;
  }
  const std::string_view body = text.substr(0, sumAt + 1);
  const std::string_view sumText =
      text.substr(sumAt + 1 + tag.size(), text.size() - sumAt - 2 - tag.size());
  std::uint64_t sum = 0;
  auto sr = std::from_chars(sumText.data(), sumText.data() + sumText.size(), sum, 16);
  // The length test is needed as well, since a sum with digits missing would still parse as a
  // number. Anything after the sum other than the final newline fails too.
  if (sr.ec != std::errc() || sr.ptr != sumText.data() + sumText.size() || sumText.size() != 16) {
    *why = "the file is cut short (its checksum line is incomplete)";
    return false;
  }
  if (sum != Checksum(body)) {
    *why = "its checksum does not match: the file was changed or damaged";
    return false;
  }
  std::set<std::string, std::less<>> seen;
  size_t at = headerEnd + 1;
  int lineNo = 1;
  while (at < body.size()) {
    ++lineNo;
    // Always finds a newline, because the body was cut to include the one before the checksum
    // line.
    const size_t end = body.find('\n', at);
    const std::string_view line = body.substr(at, end - at);
    at = end + 1;
    eng::Store::Change change;
    if (!ParseLine(line, lineNo, &change, why)) return false;
    // A repeated key is refused, so the result never depends on which of two values would win.
    if (!seen.insert(change.key).second) {
      *why = "it holds '" + change.key + "' twice";
      return false;
    }
    out->push_back(std::move(change));
  }
  return true;
}

// Empty for a store without a path, which Import takes to mean there is no backup to make.
std::string BackupPath(const eng::Store& store) {
  return store.path().empty() ? std::string() : store.path() + ".before-import";
}

// Writes beside the target and renames over it, so a reader of `path` sees either the old file or
// the complete new one. The temporary file shares the directory because a rename cannot cross file
// systems.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why) {
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = "cannot write " + tmp + " (" + std::strerror(errno) + ")";
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped; one
    // interrupted by a signal is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = "cannot write " + tmp + " (" + std::strerror(errno) + ")";
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The bytes must reach the disk before the rename; otherwise a power cut could leave the new
  // name on a file with missing content.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || std::rename(tmp.c_str(), path.c_str()) != 0) {
    *why = "cannot put " + path + " in place (" + std::strerror(errno) + ")";
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool ExportFile(const eng::Store& store, const std::string& path, std::string* why) {
  return WriteFileAtomically(path, ExportText(store), why);
}

Outcome Import(std::string_view text) {
  Outcome o;
  std::vector<eng::Store::Change> changes;
  std::string why;
  if (!ParseText(text, &changes, &why)) {
    o.message = "Import refused, nothing changed: " + why + ".";
    return o;
  }
  const std::string backup = BackupPath(eng::store());
  // Without a backup the import stops here, while the store is still untouched. The backup's name
  // is fixed, so each import replaces the one before.
  if (!backup.empty() && !WriteFileAtomically(backup, ExportText(eng::store()), &why)) {
    o.message =
        "Import refused, nothing changed: the current progress could not be kept (" + why + ").";
    return o;
  }
  // Every key and value was checked against the key table above.
  const std::int64_t before = game::Get(keys::TOTAL_DIAMOND);
  if (!game::SetAll(changes)) {
    o.message = "Import refused, nothing changed: the store did not take the keys.";
    return o;
  }
  // The ledger gets the difference, not the new total: 500 before and 1200 after records 700, and
  // a smaller total records a negative amount.
  diamond_ledger::Record(diamond_ledger::Cause::Import, game::Get(keys::TOTAL_DIAMOND) - before);
  // Set only once the store has taken the changes; the returns above leave it as Outcome starts.
  o.ok = true;
  o.keys = static_cast<int>(changes.size());
  o.message = "Imported " + std::to_string(o.keys) + " keys (" + Describe(changes) + ")";
  o.message += backup.empty() ? "." : "; the progress before is kept in " + backup + ".";
  return o;
}

Outcome ImportFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Outcome o;
    o.message = "Import refused, nothing changed: cannot read " + path + ".";
    return o;
  }
  std::string text;
  char buf[8192];
  // Stops soon after the size limit, at most one buffer past it, so a huge file is not read whole;
  // the excess is what makes ParseText refuse it.
  while (in && text.size() <= kMaxFileBytes) {
    in.read(buf, sizeof buf);
    // The last read is usually short, so only the bytes it really delivered are added.
    text.append(buf, static_cast<size_t>(in.gcount()));
  }
  return Import(text);
}

}  // namespace game::save_transfer
