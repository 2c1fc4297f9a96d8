/*
 * Collects named results and prints them as one flat JSON object on a single line. The Add
 * overloads turn their value into JSON text and hand it to AddRaw, which stores it; ToJson quotes
 * the keys and joins the pairs in the order they were first added.
 */
#include <cmath>
#include <cstdio>

#include "engine/platform/host.h"

namespace eng::platform {

namespace {
std::string Quote(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and do not fall under the 0x20
  // test.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}
}  // namespace

void Summary::Add(const std::string& key, double v) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(v)) {
    AddRaw(key, "null");
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.6g", v);
  AddRaw(key, buf);
}
void Summary::Add(const std::string& key, std::int64_t v) {
  AddRaw(key, std::to_string(v));
}
void Summary::Add(const std::string& key, bool v) {
  AddRaw(key, v ? "true" : "false");
}
void Summary::Add(const std::string& key, const std::string& v) {
  AddRaw(key, Quote(v));
}
// The text goes out as it is, so it must already be valid JSON. A repeated key replaces its value
// and keeps its first position.
void Summary::AddRaw(const std::string& key, std::string json) {
  for (auto& f : fields_) {
    if (f.first == key) {
      f.second = std::move(json);
      return;
    }
  }
  fields_.emplace_back(key, std::move(json));
}
std::string Summary::ToJson() const {
  std::string out = "{";
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i) out += ",";
    out += Quote(fields_[i].first) + ":" + fields_[i].second;
  }
  return out + "}";
}

}  // namespace eng::platform
