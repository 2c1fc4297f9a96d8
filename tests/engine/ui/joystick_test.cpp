#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ui = eng::ui;
using eng::Vec2;

namespace {

class JoystickTest : public uitest::UIFixture {
 protected:
  void SetUp() override {
    Build([&] {
      auto* c = ui::CreateCanvas("C");
      // Base of radius 100 centred at (150, 250).
      auto* go = ui::CreateUIObject("Joystick", c->transform(), Vec2(0.5f), Vec2(-210, -390),
                                    Vec2(200, 200));
      js = go->AddComponent<ui::FixedJoystick>();
      AddButton(c->transform(), "Jump", Vec2(0, 0), Vec2(200, 200), &clicks);
    });
  }
  void Drag(Vec2 from, Vec2 to) {
    ui->InjectPointerDown(from);
    h.Step();
    ui->InjectPointerMove(to);
    h.Step();
  }
  void Release(Vec2 at) {
    ui->InjectPointerUp(at);
    h.Step();
  }
  const Vec2 kCentre{150, 250};
  ui::FixedJoystick* js = nullptr;
  int clicks = 0;
};

TEST_F(JoystickTest, DragsGiveValuesInTheUnitDisc) {
  struct Case {
    Vec2 to;
    float h, v;
  };
  const Case cases[] = {
      {{250, 250}, 1, 0},
      {{100, 250}, -0.5f, 0},
      {{150, 300}, 0, 0.5f},
      {{150, 250}, 0, 0},
      // Past the edge the handle stops at the rim.
      {{550, 250}, 1, 0},
      {{350, 450}, 0.7071f, 0.7071f},
      {{150, 0}, 0, -1},
  };
  for (const Case& c : cases) {
    Drag(kCentre, c.to);
    EXPECT_TRUE(js->dragging());
    EXPECT_NEAR(js->Horizontal(), c.h, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(js->Vertical(), c.v, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_TRUE(ui->pointerOverUI(0));
    Release(c.to);
    EXPECT_EQ(js->Horizontal(), 0);
    EXPECT_EQ(js->Vertical(), 0);
  }
}

TEST_F(JoystickTest, ADragMustStartOnTheJoystick) {
  // Starting on the button and sliding over the joystick does not steer.
  Drag(Vec2(360, 640), kCentre + Vec2(80, 0));
  EXPECT_EQ(js->Horizontal(), 0);
  Release(kCentre + Vec2(80, 0));
  EXPECT_EQ(clicks, 0);
  // Starting beside it neither.
  Drag(Vec2(600, 100), kCentre);
  EXPECT_EQ(js->Horizontal(), 0);
  Release(kCentre);
}

TEST_F(JoystickTest, OptionsDeadZoneAndExternal) {
  js->axisOptions = ui::FixedJoystick::Axis::Horizontal;
  Drag(kCentre, Vec2(200, 300));
  EXPECT_NEAR(js->Horizontal(), 0.5f, 1e-3);
  EXPECT_EQ(js->Vertical(), 0);
  js->axisOptions = ui::FixedJoystick::Axis::Both;
  js->deadZone = 0.8f;
  EXPECT_EQ(js->Horizontal(), 0);
  js->deadZone = 0;
  js->SetExternal(-0.3f, 2.0f);
  // Clamped to (-0.3, 1), then brought back onto the rim.
  EXPECT_NEAR(js->Horizontal(), -0.28735f, 1e-4);
  EXPECT_NEAR(js->Vertical(), 0.95783f, 1e-4);
  js->SetExternal(NAN, 0);
  EXPECT_EQ(js->Horizontal(), 0);
  js->ClearExternal();
  EXPECT_NEAR(js->Horizontal(), 0.5f, 1e-3);  // the drag again
  Release(Vec2(200, 300));
}

TEST_F(JoystickTest, KeysFeedTheSameValues) {
  ui->InjectAxes(-1, 0);
  h.Step(2);
  EXPECT_FLOAT_EQ(js->Horizontal(), -1);
  // A drag wins over the keys while it lasts.
  Drag(kCentre, Vec2(200, 250));
  EXPECT_NEAR(js->Horizontal(), 0.5f, 1e-3);
  Release(Vec2(200, 250));
  EXPECT_FLOAT_EQ(js->Horizontal(), -1);
  js->useKeyboard = false;
  h.Step();
  EXPECT_EQ(js->Horizontal(), 0);
}

TEST(JoystickPlatform, ArrowKeysThroughInput) {
  eng::Harness h;
  eng::input::Install(h.engine());
  ui::UISystem* sys = ui::InstallUI(h.engine());
  sys->SetScreenSize(720, 1280);
  ui::FixedJoystick* js = nullptr;
  h.Build([&] {
    auto* c = ui::CreateCanvas("C");
    js = ui::CreateUIObject("J", c->transform())->AddComponent<ui::FixedJoystick>();
  });
  eng::input::InjectKey(eng::Key::RightArrow, true);
  h.Step(2);
  EXPECT_FLOAT_EQ(js->Horizontal(), 1);
  eng::input::InjectKey(eng::Key::RightArrow, false);
  eng::input::InjectKey(eng::Key::A, true);
  h.Step(2);
  EXPECT_FLOAT_EQ(js->Horizontal(), -1);
  eng::input::InjectKey(eng::Key::A, false);
  h.Step(2);
  EXPECT_FLOAT_EQ(js->Horizontal(), 0);
}

}  // namespace

// A one-axis stick runs the length of its rectangle; a floating one centres itself where the
// press lands and reaches railReach each way from there.
TEST_F(JoystickTest, HorizontalRailAndFloatingStick) {
  js->axisOptions = ui::FixedJoystick::Axis::Horizontal;
  struct Case {
    bool floating;
    Vec2 down, to;
    float h;
  };
  // The base is 200 wide around (150, 250): a fixed rail reaches 100 each way.
  const Case cases[] = {
      {false, kCentre, {200, 250}, 0.5f},
      {false, kCentre, {150, 400}, 0.0f},      // up and down do nothing
      {false, {100, 250}, {100, 250}, -0.5f},  // a press off-centre is a deflection
      {true, {100, 250}, {100, 250}, 0.0f},    // ... but centres a floating stick
      {true, {100, 250}, {140, 250}, 0.4f},    // reach 100 from where it landed
      {true, {220, 230}, {120, 230}, -1.0f},
  };
  for (const Case& c : cases) {
    js->floating = c.floating;
    js->railReach = 100;
    Drag(c.down, c.to);
    EXPECT_NEAR(js->Horizontal(), c.h, 1e-3)
        << (c.floating ? "floating " : "fixed ") << c.down.x << " -> " << c.to.x;
    EXPECT_EQ(js->Vertical(), 0.0f);
    Release(c.to);
    EXPECT_EQ(js->Horizontal(), 0.0f);
  }
}
