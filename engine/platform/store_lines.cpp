/*
 * Turns each store entry into one text line and reads such lines back into a store. Writing
 * escapes string values so that none spans two lines, and reading reverses this. A line that does
 * not parse is logged and counted, and the lines after it are still applied.
 */
#include "engine/platform/store_lines.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/store.h"

namespace eng::platform {

namespace {

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Reads each escape as a pair, left to right, so an escaped backslash followed by n stays those
// two characters. A lone backslash at the end is kept.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[++i];
      out += n == 'n' ? '\n' : (n == 'r' ? '\r' : n);
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> StoreLines(const Store& store) {
  std::vector<std::string> out;
  for (const auto& [key, value] : store.Entries()) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out.push_back("int " + key + " " + std::to_string(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
      char buf[32];
      // Nine significant digits identify any finite float: 0.1f is written as 0.100000001.
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
      out.push_back("float " + key + " " + buf);
    } else {
      out.push_back("string " + key + " " + Escape(std::get<std::string>(value)));
    }
  }
  return out;
}

int ApplyStoreLines(Store& store, const std::vector<std::string>& lines) {
  int skipped = 0;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string kind, key;
    words >> kind >> key;
    std::string rest;
    std::getline(words, rest);
    // Drops only the separator, so a string's own leading spaces survive.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    char* end = nullptr;
    if (kind == "int" && !key.empty()) {
      const long v = std::strtol(rest.c_str(), &end, 10);
      // The whole rest must be a number: "12x" stops at x and is skipped. Empty text also ends at
      // the terminator, hence its own check.
      if (end && *end == '\0' && !rest.empty()) {
        store.SetInt(key, static_cast<std::int32_t>(v));
        continue;
      }
    } else if (kind == "float" && !key.empty()) {
      const float v = std::strtof(rest.c_str(), &end);
      if (end && *end == '\0' && !rest.empty()) {
        store.SetFloat(key, v);
        continue;
      }
    } else if (kind == "string" && !key.empty()) {
      store.SetString(key, Unescape(rest));
      continue;
    }
    log::Warning("Store line skipped, not an entry: '", line, "'");
    ++skipped;
  }
  return skipped;
}

}  // namespace eng::platform
