// The include rules that keep the layers apart: the engine never reaches into the game or its
// content, the game never into content or the desktop host, and each third-party library's headers
// appear only in the engine folder that wraps it. The rules run over every source file of the tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/source_tree.h"

namespace {

using test::tree::EndsWith;
using test::tree::StartsWith;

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

// The engine's folders from the bottom up: a folder includes only folders of a lower step.
const std::map<std::string, int>& EngineSteps() {
  static const std::map<std::string, int> steps = {
      {"core", 0},   {"anim", 1},    {"audio", 1}, {"input", 1},    {"physics", 1},
      {"render", 1}, {"storage", 1}, {"ui", 2},    {"services", 3}, {"platform", 4},
  };
  return steps;
}

// "engine/ui/text.h" -> "ui"; "" outside the engine.
std::string EngineFolder(const std::string& path) {
  if (!StartsWith(path, "engine/")) return "";
  const size_t slash = path.find('/', 7);
  return slash == std::string::npos ? "" : path.substr(7, slash - 7);
}

// Directions inside game/: what a folder of the game may take from the rest of the game.
struct Direction {
  const char* from;
  const char* why;
  std::vector<std::string> allowed;  // when not empty, the only game/ paths it may include
  std::vector<std::string> banned;   // game/ paths it must not include
};

const std::vector<Direction>& Directions() {
  static const std::vector<Direction> rules = {
      {"game/ads/",
       "the ad manager knows no feature",
       {"game/ads/", "game/flow/saved_keys.h", "game/flow/saved_store.h", "game/context.h"},
       {}},
      {"game/flow/",
       "flow knows no screen",
       {},
       {"game/shop/", "game/frontend/home_screen.h", "game/frontend/rate_us_share.h",
        "game/frontend/loading_fill.h"}},
  };
  return rules;
}

void CheckOrder(const std::string& path, const test::tree::Include& inc, const std::string& where,
                std::vector<std::string>& out) {
  const std::string& header = inc.resolved;
  for (const Boundary& b : Boundaries()) {
    if (!StartsWith(path, b.from)) continue;
    for (const std::string& banned : b.banned) {
      if (StartsWith(header, banned)) {
        out.push_back(where + b.from + " includes " + header + " (" + banned + " sits above it)");
      }
    }
  }
  const std::string from = EngineFolder(path), to = EngineFolder(header);
  if (!from.empty() && !to.empty() && from != to) {
    const auto f = EngineSteps().find(from), t = EngineSteps().find(to);
    if (f == EngineSteps().end() || t == EngineSteps().end()) {
      out.push_back(where + "engine/" + (f == EngineSteps().end() ? from : to) +
                    "/ has no place in the engine's order");
    } else if (t->second >= f->second) {
      out.push_back(where + "engine/" + from + "/ includes " + header + " (engine/" + to +
                    "/ does not sit below it)");
    }
  }
  if (!StartsWith(header, "game/")) return;
  for (const Direction& d : Directions()) {
    if (!StartsWith(path, d.from) || StartsWith(header, d.from)) continue;
    bool ok = d.allowed.empty();
    for (const std::string& a : d.allowed) ok = ok || StartsWith(header, a);
    for (const std::string& b : d.banned) ok = ok && !StartsWith(header, b);
    if (!ok) out.push_back(where + path + " includes " + header + " (" + d.why + ")");
  }
}

// Every broken rule of one file, given its path relative to the tree's root and its text.
std::vector<std::string> Violations(const std::string& path, const std::string& text,
                                    const test::tree::Exists& exists) {
  std::vector<std::string> out;
  for (const test::tree::Include& inc : test::tree::Includes(path, text, exists)) {
    const std::string where = path + ":" + std::to_string(inc.line) + ": ";
    CheckOrder(path, inc, where, out);
    for (const Library& lib : Libraries()) {
      if (!lib.header(inc.written)) continue;
      bool ok = false;
      for (const std::string& a : lib.allowed) ok = ok || StartsWith(path, a);
      if (!ok) {
        out.push_back(where + lib.name + " header " + inc.written +
                      " outside the folder that wraps it");
      }
    }
  }
  return out;
}

std::vector<std::string> Violations(const std::string& path, const std::string& text) {
  return Violations(path, text, test::tree::OneOf({}));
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

// Includes are judged by the file they reach, so a relative path cannot slip past a rule.
TEST(IncludeRulesTest, ResolvesRelativeIncludesBeforeJudging) {
  // Files the fake tree holds, for includes written without a folder.
  const test::tree::Exists tree =
      test::tree::OneOf({"engine/core/engine.h", "engine/core/math.h",
                         "game/shop/purchase_ball_bat.h", "game/flow/play_area.h"});
  struct Case {
    const char* path;
    const char* include;
    const char* resolved;
    bool bad;
  };
  const Case cases[] = {
      {"engine/core/x.cpp", "../../game/flow/play_area.h", "game/flow/play_area.h", true},
      {"engine/core/x.cpp", "./../ui/text.h", "engine/ui/text.h", true},
      {"engine/ui/x.cpp", "../core/math.h", "engine/core/math.h", false},
      {"engine/core/x.cpp", "engine.h", "engine/core/engine.h", false},
      {"game/ads/x.cpp", "../shop/purchase_ball_bat.h", "game/shop/purchase_ball_bat.h", true},
      {"game/shop/x.cpp", "purchase_ball_bat.h", "game/shop/purchase_ball_bat.h", false},
      // Not beside the file: from the root, as the compiler's include folder finds it.
      {"game/shop/x.cpp", "engine/core/math.h", "engine/core/math.h", false},
      {"engine/core/x.cpp", "game/flow/play_area.h", "game/flow/play_area.h", true},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("#include \"") + c.include + "\"\n";
    const std::vector<test::tree::Include> inc = test::tree::Includes(c.path, text, tree);
    ASSERT_EQ(inc.size(), 1u) << c.include;
    EXPECT_EQ(inc[0].resolved, c.resolved) << c.path << ": " << c.include;
    EXPECT_EQ(!Violations(c.path, text, tree).empty(), c.bad) << c.path << ": " << c.include;
  }
}

// The engine is a stack: core, then anim/audio/input/physics/render/storage, then ui, then
// services, then platform. A folder takes only from lower steps; the game's folders keep their
// directions.
TEST(IncludeRulesTest, KeepsTheEnginesOrderAndTheGamesDirections) {
  struct Case {
    const char* path;
    const char* include;
    bool bad;
  };
  const Case cases[] = {
      {"engine/core/object.cpp", "engine/ui/canvas.h", true},
      {"engine/core/object.cpp", "engine/render/mesh.h", true},
      {"engine/render/mesh.cpp", "engine/physics/physics.h", true},  // same step
      {"engine/storage/store.cpp", "engine/services/services.h", true},
      {"engine/ui/canvas.cpp", "engine/platform/host.h", true},
      {"engine/services/services.cpp", "engine/platform/host.h", true},
      {"engine/newthing/a.cpp", "engine/core/engine.h", true},  // a folder outside the order
      {"engine/ui/canvas.cpp", "engine/render/mesh.h", false},
      {"engine/ui/canvas.cpp", "engine/input/input.h", false},
      {"engine/services/services.cpp", "engine/ui/canvas.h", false},
      {"engine/platform/host.cpp", "engine/services/services.h", false},
      {"engine/render/mesh.cpp", "engine/render/internal.h", false},
      {"tests/engine/core/a_test.cpp", "engine/platform/host.h", false},
      // The ad manager knows no feature.
      {"game/ads/ad_manager.cpp", "game/shop/purchase_ball_bat.h", true},
      {"game/ads/ad_manager.h", "game/flow/play_area.h", true},
      {"game/ads/ad_manager.cpp", "game/frontend/sound_manager.h", true},
      {"game/ads/ad_manager.cpp", "game/ads/reward_route.h", false},
      {"game/ads/ad_manager.cpp", "game/flow/saved_keys.h", false},
      {"game/ads/ad_manager.cpp", "game/context.h", false},  // names only, no feature
      {"game/shop/purchase_ball_bat.cpp", "game/ads/ad_manager.h", false},
      // Flow knows no screen.
      {"game/flow/play_area.cpp", "game/shop/purchase_ball_bat.h", true},
      {"game/flow/flow_links.cpp", "game/frontend/home_screen.h", true},
      {"game/flow/play_area.cpp", "game/frontend/sound_manager.h", false},
      {"game/frontend/home_screen.cpp", "game/flow/flow_links.h", false},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("#include \"") + c.include + "\"\n";
    EXPECT_EQ(!Violations(c.path, text).empty(), c.bad) << c.path << ": " << c.include;
  }
  const std::vector<std::string> v =
      Violations("engine/core/object.cpp", "#include \"engine/ui/canvas.h\"\n");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NE(v[0].find("engine/ui/ does not sit below it"), std::string::npos) << v[0];
}

TEST(IncludeRulesTest, EverySourceFileOfTheTreeKeepsThem) {
  ASSERT_NE(std::getenv("BR_SOURCE_DIR"), nullptr) << "BR_SOURCE_DIR names the source tree";
  const test::tree::Exists exists = test::tree::OnDisk();
  const std::vector<std::string> files =
      test::tree::SourceFiles({"engine", "game", "content", "apps", "tests", "bench"});
  EXPECT_GT(files.size(), 100u);
  for (const std::string& rel : files) {
    for (const std::string& v :
         Violations(rel, test::tree::Read(test::tree::Root() / rel), exists)) {
      ADD_FAILURE() << v;
    }
  }
}

}  // namespace
