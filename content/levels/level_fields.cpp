#include "content/levels/level_fields.h"

#include <vector>

namespace content::levels {

namespace {

bool Space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  void SkipSpace() {
    while (at_ < s_.size() && Space(s_[at_])) ++at_;
  }
  bool Eat(char c) {
    SkipSpace();
    if (at_ >= s_.size() || s_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool AtEnd() {
    SkipSpace();
    return at_ == s_.size();
  }
  char Peek() {
    SkipSpace();
    return at_ < s_.size() ? s_[at_] : '\0';
  }
  // A key without escapes (a key with one falls back to a full parse).
  bool Key(std::string* out) {
    if (!Eat('"')) return false;
    const size_t start = at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      if (s_[at_] == '\\') return false;
      ++at_;
    }
    if (at_ >= s_.size()) return false;
    out->assign(s_.substr(start, at_ - start));
    ++at_;
    return true;
  }
  // Skips one value; its text, without the white space around it.
  bool Value(std::string_view* out) {
    SkipSpace();
    const size_t start = at_;
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '"') {
      if (!SkipString()) return false;
    } else if (c == '{' || c == '[') {
      if (!SkipNested()) return false;
    } else {
      // A number or a word: up to the next delimiter.
      while (at_ < s_.size() && !Space(s_[at_]) &&
             std::string_view(",:{}[]\"").find(s_[at_]) == std::string_view::npos) {
        ++at_;
      }
      if (at_ == start) return false;
    }
    *out = s_.substr(start, at_ - start);
    return true;
  }

 private:
  bool SkipString() {
    ++at_;  // the opening quote
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '\\') {
        if (at_ >= s_.size()) return false;
        ++at_;
      } else if (c == '"') {
        return true;
      }
    }
    return false;
  }

  // From an opening bracket past the one that closes it; strings inside are skipped whole.
  bool SkipNested() {
    std::vector<char> open;  // the closing bracket each open one waits for
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '"') {
        if (!SkipString()) return false;
        continue;
      }
      ++at_;
      if (c == '{' || c == '[') {
        open.push_back(c == '{' ? '}' : ']');
      } else if (c == '}' || c == ']') {
        if (open.empty() || open.back() != c) return false;
        open.pop_back();
        if (open.empty()) return true;
      }
    }
    return false;
  }

  std::string_view s_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string_view, std::less<>>> TopLevelFields(
    std::string_view json) {
  // A UTF-8 byte order mark, which a full parse skips too.
  if (json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);
  Scanner in(json);
  std::map<std::string, std::string_view, std::less<>> out;
  if (!in.Eat('{')) return std::nullopt;
  if (in.Peek() != '}') {
    do {
      std::string key;
      std::string_view value;
      if (!in.Key(&key) || !in.Eat(':') || !in.Value(&value)) return std::nullopt;
      out[key] = value;
    } while (in.Eat(','));
  }
  if (!in.Eat('}') || !in.AtEnd()) return std::nullopt;
  return out;
}

}  // namespace content::levels
