// Scene objects that can be destroyed are held as eng::Ref<T> in game/ headers, never as raw
// pointers: a Ref reads as absent once its object is gone, a raw pointer dangles.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/source_tree.h"

namespace {

using test::tree::StartsWith;

// Scans header text line by line, without a real parser, for fields that keep a raw pointer to a
// scene type. The set of type names joins a fixed engine list with the component classes that
// GameComponents collects from the game's headers, and RawSceneFields judges each line against it.
// One test feeds it sample lines with known answers; the other runs it over the headers on disk,
// so it needs the source tree's location in the environment.
bool IdChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The engine's scene types: objects, transforms and components a scene destroys.
const std::set<std::string>& EngineSceneTypes() {
  // Names stand without a namespace because RawSceneFields compares just the last name of a
  // qualified chain. The set is built once and shared, so callers copy it before adding to it.
  static const std::set<std::string> types = {"GameObject",
                                              "Transform",
                                              "RectTransform",
                                              "Camera",
                                              "Light",
                                              "ParticleSystem",
                                              "TextMesh",
                                              "MeshRenderer",
                                              "Animation",
                                              "Animator",
                                              "Rigidbody",
                                              "Collider",
                                              "BoxCollider",
                                              "SphereCollider",
                                              "CapsuleCollider",
                                              "AudioSource",
                                              "CharacterMover",
                                              "Text",
                                              "Button",
                                              "Image",
                                              "RawImage",
                                              "Slider",
                                              "InputField",
                                              "Canvas",
                                              "Joystick",
                                              "Component",
                                              "Behaviour",
                                              "FixedJoystick",
                                              "CharacterController"};
  return types;
}

// The components game/ declares ("class X : public eng::Behaviour").
std::set<std::string> GameComponents(const std::vector<std::string>& headers) {
  std::set<std::string> out;
  for (const std::string& rel : headers) {
    std::istringstream lines(test::tree::Read(test::tree::Root() / rel));
    std::string line;
    while (std::getline(lines, line)) {
      // Both parts must be on one line with "class " in the first column, so a forward declaration
      // adds nothing.
      if (!StartsWith(line, "class ") || line.find(": public eng::Behaviour") == std::string::npos)
        continue;
      // 6 is the length of "class ": for "class Foo : public eng::Behaviour {" end stops at 9 and
      // the name is the 3 characters from 6.
      size_t end = 6;
      while (end < line.size() && IdChar(line[end])) ++end;
      out.insert(line.substr(6, end - 6));
    }
  }
  return out;
}

// "path: field" for each data member or variable of a header held as a raw pointer (or a vector
// of them) to a scene type. Parameters and functions returning pointers are not fields.
std::vector<std::string> RawSceneFields(const std::string& path, const std::string& text,
                                        const std::set<std::string>& types) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Cutting the comment first keeps a commented-out pointer from counting; with no "//", find
    // gives npos and the whole line stays.
    const std::string code = line.substr(0, line.find("//"));
    const size_t star = code.find('*');
    // A '(' before the '*' means a parameter. With no '(' at all, find gives npos, the largest
    // size_t, so the line goes on.
    if (star == std::string::npos || code.find('(') < star) continue;
    // The type before the '*': the last name of a qualified chain, inside "std::vector<" or not.
    size_t e = star;
    while (e > 0 && code[e - 1] == ' ') --e;
    // In "  eng::ui::Text* Distance_TXT;" the star is at 15, and walking back stops at the ':'
    // with b = 11, leaving "Text".
    size_t b = e;
    while (b > 0 && IdChar(code[b - 1])) --b;
    // b equals e when no name precedes the '*', as in the lines of a block comment.
    if (b == e || !types.count(code.substr(b, e - b))) continue;
    // The name after it, then what ends a declaration of a field.
    size_t n = star + 1;
    while (n < code.size() && (code[n] == ' ' || code[n] == '>')) ++n;
    size_t m = n;
    while (m < code.size() && IdChar(code[m])) ++m;
    if (m == n) continue;
    size_t k = m;
    while (k < code.size() && code[k] == ' ') ++k;
    // A '(' here marks a function returning a pointer, and ',' or ')' a parameter on a continued
    // line. A line ending right after the name still counts as a field.
    if (k < code.size() && code[k] != ';' && code[k] != '=' && code[k] != '{') continue;
    out.push_back(path + ": " + code.substr(n, m - n));
  }
  return out;
}

TEST(SceneRefsTest, CatchesARawPointerToASceneTypeInAHeader) {
  const std::set<std::string> types = [] {
    std::set<std::string> t = EngineSceneTypes();
    // Plays the part of a component name that GameComponents would add.
    t.insert("playArea");
    return t;
  }();
  struct Case {
    const char* text;
    bool bad;
  };
  const Case cases[] = {
      {"  eng::GameObject* Touch_Stop_BG = nullptr;", true},
      {"  eng::ui::Text* Distance_TXT;", true},
      {"  std::vector<eng::GameObject*> LVL_Extra_Reward_Obj;", true},
      {"  playArea* area{};", true},
      {"  eng::ui::FixedJoystick* vj = nullptr;", true},
      {"  eng::CharacterController* characterController = nullptr;", true},
      {"  game::playArea *owner = nullptr;", true},
      {"  eng::Ref<eng::GameObject> Touch_Stop_BG;", false},
      {"  std::vector<eng::Ref<eng::ui::Text>> rows;", false},
      {"  eng::GameObject* Find(const std::string& name) const;", false},
      {"  void Show(eng::GameObject* o, bool on);", false},
      {"  eng::Material* sky = nullptr;  // a resource, not a scene object", false},
      {"  // eng::GameObject* old = nullptr;", false},
      {"  const char* name = \"\";", false},
  };
  for (const Case& c : cases) {
    // Compares only whether something was reported, not the field name in the report.
    EXPECT_EQ(!RawSceneFields("game/x.h", c.text, types).empty(), c.bad) << c.text;
  }
}

TEST(SceneRefsTest, GameHeadersHoldNoRawSceneReferences) {
  // Without the variable, Root() falls back to the working directory and the scan could read the
  // wrong tree.
  ASSERT_NE(std::getenv("BR_SOURCE_DIR"), nullptr) << "BR_SOURCE_DIR names the source tree";
  std::vector<std::string> headers;
  for (const std::string& rel : test::tree::SourceFiles({"game"})) {
    if (test::tree::EndsWith(rel, ".h")) headers.push_back(rel);
  }
  // SourceFiles skips a missing folder silently, so an empty list would otherwise pass with
  // nothing checked.
  ASSERT_GT(headers.size(), 30u);
  std::set<std::string> types = EngineSceneTypes();
  // Names from all headers are gathered before the scan, since one header may point to a component
  // declared in another.
  for (const std::string& t : GameComponents(headers)) types.insert(t);
  EXPECT_GT(types.size(), EngineSceneTypes().size() + 20) << "the game's components were found";
  for (const std::string& rel : headers) {
    for (const std::string& f :
         RawSceneFields(rel, test::tree::Read(test::tree::Root() / rel), types)) {
      // Does not stop the test, so one run lists every offending field.
      ADD_FAILURE() << f << ": hold it as eng::Ref<T>";
    }
  }
}

}  // namespace
