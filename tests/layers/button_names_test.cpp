// Every button's object name is spelled once, in content/screens/button_names.h: the screens
// that make a button and the autopilots and tools that press it take the name from there, so a
// renamed button cannot leave a presser behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/source_tree.h"

namespace {

constexpr const char* kNameFile = "content/screens/button_names.h";

// How a button's object name begins.
bool ButtonName(const std::string& literal) {
  for (const char* prefix : {"BT_", "Main_Button_Select_", "FREE_Unlock_", "WatchVideo_To_"}) {
    if (test::tree::StartsWith(literal, prefix)) return true;
  }
  return false;
}

// The string literals of one line's code (not its comment), escapes kept as written.
std::vector<std::string> Literals(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
    if (line[i] == '\'') {  // a character literal, perhaps '"'
      i = line.find('\'', i + (line.compare(i, 3, "'\\'") == 0 ? 3 : 2));
      if (i == std::string::npos) break;
      continue;
    }
    if (line[i] != '"') continue;
    std::string lit;
    size_t j = i + 1;
    for (; j < line.size() && line[j] != '"'; ++j) {
      if (line[j] == '\\' && j + 1 < line.size()) lit += line[j++];
      lit += line[j];
    }
    out.push_back(lit);
    i = j;
  }
  return out;
}

// Lines of a file that spell a button's name, as "file:line: name".
std::vector<std::string> Spelled(const std::string& path, const std::string& text) {
  std::vector<std::string> out;
  if (path == kNameFile) return out;
  size_t start = 0;
  for (int n = 1; start <= text.size(); ++n) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    for (const std::string& lit : Literals(text.substr(start, end - start))) {
      if (ButtonName(lit)) out.push_back(path + ":" + std::to_string(n) + ": " + lit);
    }
    start = end + 1;
  }
  return out;
}

TEST(ButtonNamesTest, CatchesANameSpelledOutsideTheNameFile) {
  struct Case {
    const char* path;
    const char* text;
    bool bad;
  };
  const Case cases[] = {
      {"content/screens/home_screen.cpp", "auto* b = Button(\"BT_Play\", root);\n", true},
      {"content/screens/shop_screen.cpp", "Button(\"Main_Button_Select_\" + n, root);\n", true},
      {"content/autopilot_buttons.cpp", "Press(\"FREE_Unlock_Item\");\n", true},
      {"game/shop/purchase_ball_bat.cpp", "Find(\"BT_Unlock_Random\");\n", true},
      {"apps/tool.cpp", "f(\"x\", \"BT_Shop\");\n", true},
      {"content/screens/home_screen.cpp", "f(\"a\\\"b\", \"BT_Home\");\n", true},
      {"content/screens/shop_screen.cpp", "char q = '\"'; f(\"BT_Shop_Back\");\n", true},
      // Names from the file, comments and other texts pass.
      {"content/screens/home_screen.cpp", "Button(buttons::kPlay, root);  // \"BT_Play\"\n", false},
      {"content/screens/home_screen.cpp", "Label(\"PLAY\", root);\n", false},
      {"content/screens/home_screen.cpp", "Label(\"SUBT_TITLE\", root);\n", false},
      {kNameFile, "inline constexpr const char* kPlay = \"BT_Play\";\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!Spelled(c.path, c.text).empty(), c.bad) << c.path << ": " << c.text;
  }
  const std::vector<std::string> v = Spelled("content/a.cpp", "x\nf(\"BT_Retry\");\n");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], "content/a.cpp:2: BT_Retry");
}

TEST(ButtonNamesTest, TheTreeSpellsEachButtonNameOnlyInTheNameFile) {
  ASSERT_NE(std::getenv("BR_SOURCE_DIR"), nullptr) << "BR_SOURCE_DIR names the source tree";
  const std::vector<std::string> files = test::tree::SourceFiles({"game", "content", "apps"});
  EXPECT_GT(files.size(), 100u);
  for (const std::string& rel : files) {
    for (const std::string& v : Spelled(rel, test::tree::Read(test::tree::Root() / rel))) {
      ADD_FAILURE() << v << " (take it from " << kNameFile << ")";
    }
  }
}

}  // namespace
