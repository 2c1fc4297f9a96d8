// The include rules that keep the layers apart: the engine never reaches into the game or its
// content, the game never into content or the desktop host, and each third-party library's headers
// appear only in the engine folder that wraps it. The rules run over every source file of the tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads source text line by line, takes the path out of each #include, and checks it against two
// tables: folders of our own code that must not include each other, and third-party headers tied
// to the folders that may use them. Matching is by plain string prefix on paths relative to the
// tree's root, written with forward slashes, so nothing is compiled or resolved on disk. One test
// feeds the checker small made-up files to show that it can fail; the other runs it over the real
// tree and reports each broken rule.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test has to come first: for a shorter s the subtraction would wrap around to a huge
  // position and compare would throw.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Library {
  const char* name;
  bool (*header)(const std::string&);  // whether an included path is one of its headers
  // The trailing slash matters, since "engine/render/" must not also admit a sibling folder whose
  // name merely begins the same way. An entry may also be a whole file path, which admits that one
  // benchmark without opening all of bench/.
  std::vector<std::string> allowed;    // folder prefixes whose files may include it
};

bool BulletHeader(const std::string& h) {
  // Bullet's headers can be named bare, as btBulletDynamicsCommon.h, or through their folder, as
  // LinearMath/btVector3.h. The bare form must hold no slash, so a folder that happens to start
  // with "bt" is not taken for Bullet.
  return (StartsWith(h, "bt") && EndsWith(h, ".h") && h.find('/') == std::string::npos) ||
         StartsWith(h, "BulletCollision/") || StartsWith(h, "BulletDynamics/") ||
         StartsWith(h, "BulletSoftBody/") || StartsWith(h, "LinearMath/");
}
bool GlHeader(const std::string& h) {
  // "GLES" has no slash so that it covers the numbered folders such as GLES2/ and GLES3/. The
  // comparison is case-sensitive, which keeps glm/glm.hpp out.
  return StartsWith(h, "epoxy/") || StartsWith(h, "GL/") || StartsWith(h, "GLES") ||
         StartsWith(h, "EGL/");
}
bool SqliteHeader(const std::string& h) {
  return h == "sqlite3.h" || h == "sqlite3ext.h";
}
bool SdlHeader(const std::string& h) {
  // Dropping the five characters of "SDL2/" makes SDL2/SDL_mixer.h and SDL_mixer.h the same name;
  // otherwise the slash test below would reject the first form.
  const std::string file = StartsWith(h, "SDL2/") ? h.substr(5) : h;
  return StartsWith(file, "SDL") && EndsWith(file, ".h") && file.find('/') == std::string::npos;
}

const std::vector<Library>& Libraries() {
  static const std::vector<Library> libs = {
      {"Bullet",
       BulletHeader,
       {"engine/physics/", "tests/engine/physics/", "bench/physics_bench.cpp"}},
      {"GL", GlHeader, {"engine/render/", "tests/engine/render/", "bench/render_bench.cpp"}},
      {"SQLite", SqliteHeader, {"engine/storage/", "tests/engine/storage/"}},
      {"SDL",
       SdlHeader,
       {"engine/platform/", "engine/input/", "engine/audio/", "engine/services/", "engine/render/",
        "tests/engine/platform/", "tests/engine/input/", "tests/engine/audio/",
        "tests/engine/services/", "tests/engine/render/"}},
  };
  return libs;
}

// Folders of our own code that a folder must not include from.
struct Boundary {
  const char* from;
  std::vector<std::string> banned;
};

const std::vector<Boundary>& Boundaries() {
  // Paths under apps/, tests/ and bench/ match no row, so these folders may include any of our
  // layers. The game may use the engine except for engine/platform/, while content may use that
  // too.
  static const std::vector<Boundary> rules = {
      {"engine/", {"game/", "content/", "apps/"}},
      {"game/", {"content/", "engine/platform/", "apps/"}},
      {"content/", {"apps/"}},
  };
  return rules;
}

// The path an #include line names ("" for any other line).
std::string IncludedPath(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  // A commented-out include stops here, because its first non-blank character is a slash.
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  // Blanks are allowed on both sides of the #, so "  #  include" is still recognised. Near the end
  // of a short line compare looks only at the characters left, which then differ from "include".
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return "";
  const char close = line[i] == '<' ? '>' : '"';
  const size_t end = line.find(close, i + 1);
  // For #include <SDL.h> the bracket is at i = 9 and its partner at end = 15, so the result is the
  // 5 characters from 10 on, "SDL.h". An unclosed name counts as no include.
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// Every broken rule of one file, given its path relative to the tree's root and its text.
std::vector<std::string> Violations(const std::string& path, const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  // n counts skipped lines as well, so the message points at the real line of the file.
  for (int n = 1; std::getline(lines, line); ++n) {
    const std::string header = IncludedPath(line);
    if (header.empty()) continue;
    const std::string where = path + ":" + std::to_string(n) + ": ";
    for (const Boundary& b : Boundaries()) {
      if (!StartsWith(path, b.from)) continue;
      for (const std::string& banned : b.banned) {
        if (StartsWith(header, banned)) {
          out.push_back(where + b.from + " includes " + header + " (" + banned + " sits above it)");
        }
      }
    }
    // Unlike the folder boundaries, this check applies to every path, including apps/ and tests/.
    // One include can therefore add a message from each table.
    for (const Library& lib : Libraries()) {
      if (!lib.header(header)) continue;
      bool ok = false;
      for (const std::string& a : lib.allowed) ok = ok || StartsWith(path, a);
      if (!ok) {
        out.push_back(where + lib.name + " header " + header + " outside the folder that wraps it");
      }
    }
  }
  return out;
}

TEST(IncludeRulesTest, CatchesEachKindOfBadInclude) {
  struct Case {
    const char* path;
    const char* text;
    // True when at least one violation is expected; the number of violations is not compared.
    bool bad;
  };
  const Case cases[] = {
      // Our own layers.
      {"engine/core/engine.cpp", "#include \"game/flow/play_area.h\"\n", true},
      {"engine/ui/icons.cpp", "  #  include \"content/looks.h\"\n", true},
      {"game/race/rank_manager.cpp", "#include \"content/play_scene.h\"\n", true},
      {"game/flow/play_area.cpp", "#include \"engine/platform/host.h\"\n", true},
      {"game/flow/play_area.cpp", "#include \"engine/core/engine.h\"\n", false},
      {"content/play_scene.cpp", "#include \"game/flow/play_area.h\"\n", false},
      {"content/play_scene.cpp", "#include \"engine/platform/host.h\"\n", false},
      {"apps/game_main.cpp", "#include \"content/scenes.h\"\n", false},
      // Third-party headers.
      {"engine/core/math.cpp", "#include <btBulletDynamicsCommon.h>\n", true},
      {"engine/render/mesh.cpp", "#include <LinearMath/btVector3.h>\n", true},
      {"engine/physics/internal.h", "#include <btBulletCollisionCommon.h>\n", false},
      {"engine/platform/window.cpp", "#include <epoxy/gl.h>\n", true},
      {"engine/render/gl_renderer.cpp", "#include <epoxy/gl.h>\n", false},
      {"game/flow/play_area.cpp", "#include <sqlite3.h>\n", true},
      {"engine/storage/store.cpp", "#include <sqlite3.h>\n", false},
      {"tests/engine/storage/store_test.cpp", "#include <sqlite3.h>\n", false},
      {"engine/ui/canvas.cpp", "#include <SDL.h>\n", true},
      {"content/gallery/gallery.cpp", "#include <SDL2/SDL_mixer.h>\n", true},
      {"engine/audio/audio.cpp", "#include <SDL_mixer.h>\n", false},
      {"engine/input/input.cpp", "#include <SDL.h>\n", false},
      // Lookalikes that are not includes of those libraries.
      {"engine/core/math.cpp", "// #include <sqlite3.h> would be wrong here\n", false},
      {"engine/core/math.cpp", "#include <glm/glm.hpp>\n", false},
      {"game/flow/play_area.cpp", "#include \"game/flow/saved_keys.h\"\n", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> v = Violations(c.path, c.text);
    EXPECT_EQ(!v.empty(), c.bad) << c.path << ": " << c.text;
  }
  // The message names the file, the line and the header.
  std::vector<std::string> v =
      Violations("engine/core/engine.cpp", "// x\n#include \"game/flow/play_area.h\"\n");
  // Stops the test here if the count is wrong, since v[0] below needs an element.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NE(v[0].find("engine/core/engine.cpp:2:"), std::string::npos) << v[0];
  EXPECT_NE(v[0].find("game/flow/play_area.h"), std::string::npos) << v[0];
}

TEST(IncludeRulesTest, EverySourceFileOfTheTreeKeepsThem) {
  const char* root = std::getenv("BR_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "BR_SOURCE_DIR names the source tree";
  int files = 0;
  std::vector<std::string> all;
  for (const char* top : {"engine", "game", "content", "apps", "tests", "bench"}) {
    fs::path dir = fs::path(root) / top;
    // A missing folder is skipped without failing; the file count at the end is what catches a
    // wrong root.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The rules match from the root with forward slashes, so an absolute path or native
      // separators would match no prefix.
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      for (std::string& v : Violations(rel, text.str())) all.push_back(std::move(v));
      ++files;
    }
  }
  // Without this floor, a walk that found no sources would pass as if every rule were kept.
  EXPECT_GT(files, 100);
  for (const std::string& v : all) ADD_FAILURE() << v;
}

}  // namespace
