// Reading the repository's own sources for the rule tests: every source file under a folder, and
// the includes of a file with each path resolved the way the compiler finds it (next to the file
// first, "../" counted, then from the tree's root), so a rule sees what a file really pulls in.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace test::tree {

namespace fs = std::filesystem;

inline bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

inline bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The source tree the tests were configured from.
inline fs::path Root() {
  const char* dir = std::getenv("BR_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

inline std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Paths, relative to the root and with '/', of the .h and .cpp files under each of `tops`.
inline std::vector<std::string> SourceFiles(const std::vector<std::string>& tops) {
  std::vector<std::string> out;
  const fs::path root = Root();
  for (const std::string& top : tops) {
    const fs::path dir = root / top;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
        out.push_back(fs::relative(e.path(), root).generic_string());
      }
    }
  }
  return out;
}

// "a/b/../c/./d.h" -> "a/c/d.h"; a path that climbs above the root keeps its leading "../".
inline std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  std::istringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

inline std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

struct Include {
  int line = 0;          // 1-based
  std::string written;   // as it stands between the quotes or brackets
  std::string resolved;  // relative to the root: what a rule about our own folders looks at
  bool angled = false;
};

// The path an #include line names ("" for any other line); `angled` tells <> from "".
inline std::string IncludedPath(const std::string& line, bool* angled = nullptr) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
  const char close = line[i] == '<' ? '>' : '"';
  const size_t end = line.find(close, i + 1);
  if (end == std::string::npos) return "";
  if (angled) *angled = close == '>';
  return line.substr(i + 1, end - i - 1);
}

// Whether a root-relative path names a file of the tree.
using Exists = std::function<bool(const std::string&)>;

inline Exists OnDisk() {
  const fs::path root = Root();
  return [root](const std::string& rel) { return fs::is_regular_file(root / rel); };
}

inline Exists OneOf(std::set<std::string> files) {
  return [files = std::move(files)](const std::string& rel) { return files.count(rel) > 0; };
}

// A quoted include is looked for next to the including file first, then from the root (the one
// include folder of our own code). A "../" include always counts from the including file.
inline std::string Resolve(const std::string& from, const std::string& written, bool angled,
                           const Exists& exists) {
  const std::string beside = Normal(Folder(from) + written);
  if (!angled) {
    if (StartsWith(written, "./") || StartsWith(written, "../")) return beside;
    if (exists(beside)) return beside;
  }
  return Normal(written);
}

inline std::vector<Include> Includes(const std::string& from, const std::string& text,
                                     const Exists& exists) {
  std::vector<Include> out;
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    Include inc;
    inc.written = IncludedPath(line, &inc.angled);
    if (inc.written.empty()) continue;
    inc.line = n;
    inc.resolved = Resolve(from, inc.written, inc.angled, exists);
    out.push_back(std::move(inc));
  }
  return out;
}

}  // namespace test::tree
