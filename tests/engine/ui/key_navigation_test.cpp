#include "engine/ui/key_navigation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "ui_fixture.h"

namespace {

using eng::Key;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::KeyNavigation;
using Move = KeyNavigation::Move;

// A menu of buttons (canvas centre is 0,0; y up):
//        [ top ]
//  [left] [ MAIN ] [right]
//        [ bottom ]      [corner] (right, on the bottom row)
class KeyNavigationTest : public uitest::UIFixture {
 protected:
  KeyNavigationTest() {
    eng::input::Install(h.engine());
    // Installed again so that it runs after the UI, as on every host.
    nav = eng::ui::InstallKeyNavigation(h.engine());
    Build([&] {
      canvas = eng::ui::CreateCanvas("Canvas");
      auto* t = canvas->transform();
      b["main"] = AddButton(t, "main", Vec2(0, 0), Vec2(300, 120), &clicks["main"]);
      b["top"] = AddButton(t, "top", Vec2(0, 250), Vec2(160, 80), &clicks["top"]);
      b["bottom"] = AddButton(t, "bottom", Vec2(0, -250), Vec2(160, 80), &clicks["bottom"]);
      b["left"] = AddButton(t, "left", Vec2(-260, 20), Vec2(120, 80), &clicks["left"]);
      b["right"] = AddButton(t, "right", Vec2(260, -20), Vec2(120, 80), &clicks["right"]);
      b["corner"] = AddButton(t, "corner", Vec2(300, -280), Vec2(80, 80), &clicks["corner"]);
    });
  }
  std::vector<Button*> all() {
    std::vector<Button*> v;
    for (auto& [k, x] : b) v.push_back(x);
    return v;
  }
  std::string Name(const Button* x) { return x ? x->gameObject()->name : "(none)"; }
  void Tap(Key k) {
    eng::input::InjectKey(k, true);
    eng::input::InjectKey(k, false);
    h.Step();
    h.Step();
  }

  eng::GameObject* canvas = nullptr;
  KeyNavigation* nav = nullptr;
  std::map<std::string, Button*> b;
  std::map<std::string, int> clicks;
};

TEST_F(KeyNavigationTest, NeighboursLieInTheDirectionPressed) {
  struct Case {
    const char* from;
    Move move;
    const char* to;
  };
  const std::vector<Case> cases = {
      {"main", Move::Up, "top"},        {"main", Move::Down, "bottom"},
      {"main", Move::Left, "left"},     {"main", Move::Right, "right"},
      {"top", Move::Down, "main"},      {"top", Move::Up, "(none)"},  // nothing above: stays
      {"left", Move::Left, "(none)"},   {"bottom", Move::Right, "corner"},
      {"corner", Move::Up, "right"},    {"right", Move::Down, "corner"},
      {"bottom", Move::None, "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(KeyNavigation::Neighbour(b[c.from], c.move, all())), c.to)
        << c.from << " moving " << static_cast<int>(c.move);
  }
  EXPECT_EQ(Name(KeyNavigation::MainButton(all())), "main") << "the largest";
  EXPECT_EQ(KeyNavigation::MainButton({}), nullptr);
}

TEST_F(KeyNavigationTest, OnlyButtonsATapCouldReachTakeTheHighlight) {
  EXPECT_EQ(KeyNavigation::ReachableButtons().size(), 6u);
  b["top"]->interactable = false;
  b["left"]->gameObject()->SetActive(false);
  h.Step();
  EXPECT_EQ(KeyNavigation::ReachableButtons().size(), 4u);
  // A dialog over the screen: only its own button can be reached.
  int dialogClicks = 0;
  eng::GameObject* dialog = eng::ui::CreateUIObject("Dialog", canvas->transform(), Vec2(0.5f),
                                                    Vec2(0, 0), Vec2(720, 1280));
  dialog->AddComponent<eng::ui::Image>();  // swallows presses, as a backdrop does
  AddButton(dialog->transform(), "ok", Vec2(0, -100), Vec2(200, 90), &dialogClicks);
  ui->Layout();
  std::vector<Button*> reach = KeyNavigation::ReachableButtons();
  ASSERT_EQ(reach.size(), 1u);
  EXPECT_EQ(Name(reach[0]), "ok");
}

TEST_F(KeyNavigationTest, KeysShowMoveAndPressTheHighlight) {
  EXPECT_EQ(nav->focused(), nullptr);
  Tap(Key::Return);  // shows, does not press
  EXPECT_EQ(Name(nav->focused()), "main");
  EXPECT_EQ(clicks["main"], 0);
  Tap(Key::UpArrow);
  EXPECT_EQ(Name(nav->focused()), "top");
  Tap(Key::JoystickButton11);  // d-pad down
  EXPECT_EQ(Name(nav->focused()), "main");
  Tap(Key::RightArrow);
  Tap(Key::Space);
  EXPECT_EQ(clicks["right"], 1);
  Tap(Key::JoystickButton0);  // the pad's A
  EXPECT_EQ(clicks["right"], 2);
  // The pointer hides it; the next key brings it back on the main button.
  ui->InjectPointerDown(Vec2(-300, 600));
  h.Step();
  ui->InjectPointerUp(Vec2(-300, 600));
  h.Step();
  eng::input::InjectTap(Vec2(10, 10));
  h.Step();
  EXPECT_EQ(nav->focused(), nullptr);
  // The highlighted button going away moves the highlight to what is left.
  Tap(Key::DownArrow);
  EXPECT_EQ(Name(nav->focused()), "main");
  b["main"]->gameObject()->SetActive(false);
  h.Step();
  ASSERT_NE(nav->focused(), nullptr);
  EXPECT_NE(Name(nav->focused()), "main");
  EXPECT_EQ(clicks["main"], 0);
}

}  // namespace
