// The game's seams hold: only the race controller's own folder includes its header (the others
// reach it through game/flow/flow_links.h or the controller's race links), and only
// game/flow/saved_keys.h spells a store key.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/saved_keys.h"
#include "support/source_tree.h"

namespace {

namespace fs = std::filesystem;

// The root comes from BR_SOURCE_DIR. Without it the scan starts at the working directory, so the
// test then has to run from the repository root.
fs::path SourceDir() {
  const char* dir = std::getenv("BR_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

// A file that cannot be opened reads as an empty string, so it adds no lines to a scan and raises
// no error here.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Source files under `folder` of the repository, relative to it.
std::vector<fs::path> Sources(const std::string& folder) {
  std::vector<fs::path> out;
  const fs::path root = SourceDir() / folder;
  // A missing folder gives an empty list, because the recursive iterator would throw on it.
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    // The paths keep the SourceDir() prefix so that Read can open them; Offenders takes it off
    // again when it reports.
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(e.path());
  }
  return out;
}

// Lines of `files` for which `bad` holds, as "file: line".
std::vector<std::string> Offenders(const std::vector<fs::path>& files,
                                   const std::function<bool(const std::string&)>& bad) {
  std::vector<std::string> out;
  for (const fs::path& f : files) {
    std::istringstream lines(Read(f));
    std::string line;
    while (std::getline(lines, line)) {
      if (bad(line)) {
        // A file appears once for each bad line, so the failure message shows all the places to
        // change.
        out.push_back(fs::relative(f, SourceDir()).string() + ": " + line);
      }
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += "  " + l + "\n";
  return s;
}

// Where a game/ file reaches the race controller's header by an include, "" when it does not.
std::string ReachesTheController(const std::string& rel, const std::string& text,
                                 const test::tree::Exists& exists) {
  if (rel.rfind("game/", 0) != 0 || rel.rfind("game/flow/", 0) == 0) return "";
  for (const test::tree::Include& inc : test::tree::Includes(rel, text, exists)) {
    if (inc.resolved == "game/flow/play_area.h") {
      return rel + ":" + std::to_string(inc.line) + ": " + inc.written;
    }
  }
  return "";
}

TEST(Seams, TheControllersHeaderIsFoundHoweverItIsSpelled) {
  const test::tree::Exists tree = test::tree::OneOf({"game/flow/play_area.h"});
  struct Case {
    const char* path;
    const char* include;
    bool bad;
  };
  const Case cases[] = {
      {"game/shop/upgrades.cpp", "game/flow/play_area.h", true},
      {"game/shop/upgrades.cpp", "../flow/play_area.h", true},
      {"game/race/x/y.cpp", "../../flow/./play_area.h", true},
      {"game/flow/flow_links.cpp", "play_area.h", false},
      {"game/flow/flow_links.cpp", "game/flow/play_area.h", false},
      {"game/shop/upgrades.cpp", "game/flow/flow_links.h", false},
      {"content/play_scene.cpp", "game/flow/play_area.h", false},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("#include \"") + c.include + "\"\n";
    EXPECT_EQ(!ReachesTheController(c.path, text, tree).empty(), c.bad)
        << c.path << ": " << c.include;
  }
}

TEST(Seams, OnlyTheFlowFolderIncludesTheRaceControllersHeader) {
  const std::vector<std::string> files = test::tree::SourceFiles({"game"});
  ASSERT_FALSE(files.empty()) << "no sources under " << SourceDir();
  const test::tree::Exists exists = test::tree::OnDisk();
  std::vector<std::string> found;
  for (const std::string& rel : files) {
    std::string hit = ReachesTheController(rel, test::tree::Read(SourceDir() / rel), exists);
    if (!hit.empty()) found.push_back(std::move(hit));
  }
  EXPECT_TRUE(found.empty()) << "reach playArea through game/flow/flow_links.h instead:\n"
                             << Joined(found);
}

TEST(Seams, StoreKeysAreSpelledOnlyInTheKeyTable) {
  // A quoted key in code (comments may name one): every key of the table, item keys included.
  auto key = [](const std::string& line) {
    const std::string code = line.substr(0, line.find("//"));
    for (const game::keys::Entry& k : game::keys::Table()) {
      if (code.find("\"" + k.name + "\"") != std::string::npos) return true;
    }
    return false;
  };
  std::vector<fs::path> files;
  for (const char* folder : {"game", "content", "apps"}) {
    for (const fs::path& f : Sources(folder)) {
      if (f.filename() != "saved_keys.h" && f.filename() != "saved_keys.cpp") files.push_back(f);
    }
  }
  const std::vector<std::string> found = Offenders(files, key);
  EXPECT_TRUE(found.empty()) << "use game::keys:: instead:\n" << Joined(found);
}

// The key table holds every key the header declares, each name once.
TEST(Seams, TheKeyTableListsEveryDeclaredKeyOnce) {
  const std::string header = test::tree::Read(SourceDir() / "game/flow/saved_keys.h");
  ASSERT_FALSE(header.empty());
  std::set<std::string> declared;
  std::istringstream lines(header);
  std::string line;
  while (std::getline(lines, line)) {
    // inline constexpr IntKey NAME{"NAME", ...};
    if (line.rfind("inline constexpr ", 0) != 0 || line.find("Key ") == std::string::npos) continue;
    const size_t open = line.find("{\"");
    if (open == std::string::npos) continue;
    const size_t close = line.find('"', open + 2);
    if (close != std::string::npos) declared.insert(line.substr(open + 2, close - open - 2));
  }
  EXPECT_GT(declared.size(), 40u);
  std::set<std::string> listed;
  for (const game::keys::Entry& e : game::keys::Table()) {
    EXPECT_TRUE(listed.insert(e.name).second) << e.name << " is listed twice";
    EXPECT_EQ(game::keys::Find(e.name), &e) << e.name;
  }
  for (const std::string& d : declared) EXPECT_EQ(listed.count(d), 1u) << d << " is not in Table()";
  EXPECT_EQ(listed.size(), declared.size() + 30u) << "the fixed keys and the 30 item keys";
  EXPECT_EQ(game::keys::Find("NO_SUCH_KEY"), nullptr);
  // Item keys come from the table too, with the kind and range of an ownership bit.
  const game::keys::Entry* bat7 = game::keys::Find("BAT_7_BUY");
  ASSERT_NE(bat7, nullptr);
  EXPECT_EQ(bat7->kind, game::keys::Entry::Kind::Int);
  EXPECT_EQ(bat7->intMax, 1);
  EXPECT_STREQ(game::keys::ItemBought(game::keys::BAT_PREFIX, 7).name, "BAT_7_BUY");
}

// Lines of game/, content/ or apps/ code that reach the store without a typed key: a call of the
// store's own getters and setters, a batch change made by hand, a key made outside the table.
bool IdChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}

size_t SkipSpaces(const std::string& s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// Names that stand for the store in a file: "eng::store()", references and pointers to it
// ("Store& s", "auto& st = eng::store()") and functions that return it ("Store& S()", kept as
// "S()").
std::set<std::string> StoreNames(const std::string& text) {
  std::set<std::string> names = {"eng::store()", "store()"};
  for (size_t at = text.find("Store"); at != std::string::npos; at = text.find("Store", at + 1)) {
    size_t i = SkipSpaces(text, at + 5);
    if (i >= text.size() || (text[i] != '&' && text[i] != '*')) continue;
    i = SkipSpaces(text, i + 1);
    size_t end = i;
    while (end < text.size() && IdChar(text[end])) ++end;
    if (end == i) continue;
    std::string name = text.substr(i, end - i);
    const size_t after = SkipSpaces(text, end);
    if (text.compare(after, 2, "()") == 0) name += "()";
    names.insert(name);
  }
  for (size_t at = text.find("auto"); at != std::string::npos; at = text.find("auto", at + 1)) {
    size_t i = SkipSpaces(text, at + 4);
    if (i >= text.size() || (text[i] != '&' && text[i] != '*')) continue;
    i = SkipSpaces(text, i + 1);
    size_t end = i;
    while (end < text.size() && IdChar(text[end])) ++end;
    const size_t eq = SkipSpaces(text, end);
    if (end == i || eq >= text.size() || text[eq] != '=') continue;
    const size_t rhs = SkipSpaces(text, eq + 1);
    if (text.compare(rhs, 12, "eng::store()") == 0 || text.compare(rhs, 7, "store()") == 0) {
      names.insert(text.substr(i, end - i));
    }
  }
  return names;
}

// The receiver of each "X.GetInt(" / "X->SetAll(" ... in one line of code ("S()" for "S().").
std::vector<std::string> StoreCallReceivers(const std::string& code) {
  std::vector<std::string> out;
  for (const char* op : {"Get", "Set"}) {
    for (size_t at = code.find(op); at != std::string::npos; at = code.find(op, at + 1)) {
      size_t k = at + 3;
      bool kind = false;
      for (const char* suffix : {"Int", "Float", "String", "All"}) {
        const std::string suf(suffix);
        if (code.compare(k, suf.size(), suf) == 0) {
          k += suf.size();
          kind = true;
          break;
        }
      }
      k = SkipSpaces(code, k);
      if (!kind || k >= code.size() || code[k] != '(') continue;
      // Back over "." or "->" and spaces to the receiver.
      size_t r = at;
      while (r > 0 && (code[r - 1] == ' ' || code[r - 1] == '\t')) --r;
      if (r >= 1 && code[r - 1] == '.') {
        --r;
      } else if (r >= 2 && code[r - 2] == '-' && code[r - 1] == '>') {
        r -= 2;
      } else {
        continue;  // a free function: Get(keys::X)
      }
      while (r > 0 && (code[r - 1] == ' ' || code[r - 1] == '\t')) --r;
      std::string tail;
      if (r >= 2 && code[r - 1] == ')' && code[r - 2] == '(') {
        tail = "()";
        r -= 2;
      }
      size_t start = r;
      while (start > 0 && IdChar(code[start - 1])) --start;
      out.push_back(code.substr(start, r - start) + tail);
    }
  }
  return out;
}

// A store change or a key made by hand: "Store::Change{", "IntKey{", "Key<float>{" ...
bool HandMadeKeyOrChange(const std::string& code) {
  for (const char* made : {"Store::Change", "IntKey", "FloatKey", "StringKey"}) {
    const std::string m(made);
    for (size_t at = code.find(m); at != std::string::npos; at = code.find(m, at + 1)) {
      if (at > 0 && IdChar(code[at - 1]) && code[at - 1] != ':') continue;
      const size_t i = SkipSpaces(code, at + m.size());
      if (i < code.size() && code[i] == '{') return true;
    }
  }
  for (size_t at = code.find("Key<"); at != std::string::npos; at = code.find("Key<", at + 1)) {
    const size_t close = code.find('>', at);
    if (close == std::string::npos) break;
    const size_t i = SkipSpaces(code, close + 1);
    if (i < code.size() && code[i] == '{') return true;
  }
  return false;
}

// Lines of game/, content/ or apps/ code that reach the store without a typed key: a call of the
// store's own getters and setters, a batch change made by hand, a key made outside the table.
std::vector<std::string> UntypedStoreUse(const std::string& rel, const std::string& text) {
  std::vector<std::string> out;
  if (rel == "game/flow/saved_store.h" || rel == "game/flow/saved_keys.h" ||
      rel == "game/flow/saved_keys.cpp") {
    return out;
  }
  const std::set<std::string> names = StoreNames(text);
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    const std::string code = line.substr(0, line.find("//"));
    bool bad = HandMadeKeyOrChange(code);
    for (const std::string& receiver : StoreCallReceivers(code)) bad = bad || names.count(receiver);
    if (bad) out.push_back(rel + ":" + std::to_string(n) + ": " + line);
  }
  return out;
}

TEST(Seams, TheStoreIsReachedOnlyThroughTypedKeys) {
  struct Case {
    const char* path;
    const char* text;
    bool bad;
  };
  const Case cases[] = {
      {"game/flow/play_area.cpp", "int d = eng::store().GetInt(\"TOTAL_DIAMOND\");\n", true},
      {"game/shop/upgrades.cpp", "eng::Store& s = eng::store();\ns.SetInt(\"UPG_POWER_LVL\", 2);\n",
       true},
      {"game/shop/upgrades.cpp", "auto& st = eng::store();\nst.SetFloat(k, 1.5f);\n", true},
      {"game/flow/play_area.cpp", "eng::Store& S() { return eng::store(); }\nS().GetInt(k);\n",
       true},
      {"content/app/game_host.cpp", "eng::Store* p = &eng::store();\np->SetString(k, v);\n", true},
      {"content/screens/x.cpp", "eng::store().SetAll({{\"TOTAL_DIAMOND\", 5}});\n", true},
      {"game/shop/x.cpp", "changes.push_back(eng::Store::Change{\"TOTAL_DIAMOND\", 5});\n", true},
      {"game/shop/x.cpp", "Set(keys::IntKey{\"TOTAL_DIAMOND\"}, 5);\n", true},
      {"game/shop/x.cpp", "Get(keys::Key<float>{\"UPG_POWER\"});\n", true},
      // Typed calls, and look-alikes on other objects.
      {"game/flow/play_area.cpp", "Set(keys::TOTAL_DIAMOND, Get(keys::TOTAL_DIAMOND) + 5);\n",
       false},
      {"game/shop/x.cpp", "SetAll({Change(keys::UPG_POWER_LVL, 2)});\n", false},
      {"game/controller/x.cpp", "animator->SetFloat(\"speed\", 1.0f);\n", false},
      {"game/flow/play_area.cpp", "sky->SetFloat(\"_Rotation\", r);\n", false},
      {"content/app/game_host.cpp", "for (auto& e : eng::store().Entries()) {}\n", false},
      {"game/flow/x.cpp", "// eng::store().GetInt(\"GAME_LEVEL\") was the old way\n", false},
      {"game/flow/saved_store.h", "return eng::store().GetInt(k.name, k.def);\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!UntypedStoreUse(c.path, c.text).empty(), c.bad) << c.path << ": " << c.text;
  }
  std::vector<std::string> found;
  for (const std::string& rel : test::tree::SourceFiles({"game", "content", "apps"})) {
    for (std::string& v : UntypedStoreUse(rel, test::tree::Read(SourceDir() / rel))) {
      found.push_back(std::move(v));
    }
  }
  EXPECT_TRUE(found.empty()) << "read and write through game/flow/saved_store.h instead:\n"
                             << Joined(found);
}

// A static pointer named instance, the singleton the game context replaces.
bool StaticInstance(const std::string& line) {
  const std::string code = line.substr(0, line.find("//"));
  if (code.find("static") == std::string::npos) return false;
  for (size_t at = code.find("instance"); at != std::string::npos;
       at = code.find("instance", at + 1)) {
    const bool startsWord = at == 0 || !IdChar(code[at - 1]);
    const bool endsWord = at + 8 >= code.size() || !IdChar(code[at + 8]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

TEST(Seams, NoStaticInstanceSingletonsInTheGame) {
  struct Case {
    const char* line;
    bool bad;
  };
  const Case cases[] = {
      {"  static inline playArea* instance = nullptr;", true},
      {"  static Sound_Manager* instance;", true},
      {"static FBAds *instance = nullptr;", true},
      {"  // static instance singletons are gone", false},
      {"  static std::uint64_t instanceId();", false},
      {"  static constexpr int kInstances = 3;", false},
      {"  game::Ctx().area = this;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(StaticInstance(c.line), c.bad) << c.line;
  std::vector<fs::path> files = Sources("game");
  ASSERT_FALSE(files.empty());
  const std::vector<std::string> found = Offenders(files, StaticInstance);
  EXPECT_TRUE(found.empty()) << "register in the game context (game/context.h) instead:\n"
                             << Joined(found);
}

}  // namespace
