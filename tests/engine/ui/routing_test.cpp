/*
 * Checks which element receives a pointer press when several lie under it, and when a press
 * becomes a click. Most tests build the same two overlapping buttons, tap at fixed canvas points
 * and compare click counters, so a press that goes to the wrong button shows up in the counts.
 * Around that pair they vary sibling order, enabled state, covering panels, canvas order, pointer
 * ids and overlays. Presses come from injected pointer events followed by a frame step, and in the
 * last test from the input subsystem.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ui = eng::ui;
using eng::Vec2;

namespace {

class RoutingTest : public uitest::UIFixture {
 protected:
  // Two overlapping buttons: "Back" first (below), "Front" second (on top), overlapping around
  // the canvas centre.
  void BuildPair() {
    Build([&] {
      canvas = ui::CreateCanvas("C");
      back = AddButton(canvas->transform(), "Back", Vec2(-50, 0), Vec2(300, 200), &backClicks);
      front = AddButton(canvas->transform(), "Front", Vec2(50, 0), Vec2(300, 200), &frontClicks);
    });
  }
  // With the canvas centre at x = 360, Back spans x 160 to 460 and Front 260 to 560. So 360 lies
  // in both, 200 in Back only, and the 480 used further down in Front only.
  const Vec2 kOverlap{360, 640};
  const Vec2 kBackOnly{200, 640};
  eng::GameObject* canvas = nullptr;
  ui::Button *back = nullptr, *front = nullptr;
  int backClicks = 0, frontClicks = 0;
};

TEST_F(RoutingTest, TopmostElementGetsThePress) {
  BuildPair();
  Tap(kOverlap);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);
  Tap(kBackOnly);
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(ui->HitTest(kOverlap), front->gameObject());
  // Reordering the siblings puts Back on top.
  back->transform()->SetAsLastSibling();
  ui->Layout();
  Tap(kOverlap);
  EXPECT_EQ(backClicks, 2);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(RoutingTest, DisabledOrHiddenButtonsSwallowNothing) {
  BuildPair();
  front->interactable = false;
  // Each of the three ways to switch Front off must let the press fall through, so Back's count
  // grows by one per tap while Front's stays at 0.
  Tap(kOverlap);
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 0);
  front->interactable = true;
  front->set_enabled(false);
  Tap(kOverlap);
  EXPECT_EQ(backClicks, 2);
  front->set_enabled(true);
  front->gameObject()->SetActive(false);
  Tap(kOverlap);
  EXPECT_EQ(backClicks, 3);
  EXPECT_EQ(frontClicks, 0);
  // Press() honours the same rule.
  EXPECT_FALSE(front->Press());
  front->gameObject()->SetActive(true);
  // Press() clicks without any pointer and reports whether the click was taken.
  EXPECT_TRUE(front->Press());
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(RoutingTest, PanelsBlockButDecorationDoesNot) {
  BuildPair();
  eng::GameObject* panel = nullptr;
  h.Build([&] {
    // Added last, the panel lies on top, and at 720 by 300 it covers both buttons. Its image takes
    // presses until raycastTarget is cleared.
    panel = ui::CreateUIObject("Panel", canvas->transform(), Vec2(0.5f), Vec2(0), Vec2(720, 300));
    panel->AddComponent<ui::Image>();
  });
  ui->Layout();
  Tap(kOverlap);
  EXPECT_EQ(frontClicks + backClicks, 0);
  ui->InjectPointerDown(kOverlap);
  h.Step();
  EXPECT_TRUE(ui->pointerOverUI(0));
  EXPECT_TRUE(ui::IsPointerOverUI());
  ui->InjectPointerUp(kOverlap);
  h.Step();
  panel->GetComponent<ui::Image>()->raycastTarget = false;
  Tap(kOverlap);
  EXPECT_EQ(frontClicks, 1);
  // A group that is not interactable blocks nothing and takes nothing.
  panel->SetActive(false);
  auto* group = canvas->AddComponent<ui::CanvasGroup>();
  group->interactable = false;
  Tap(kOverlap);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(RoutingTest, PictureInsideAButtonPressesTheButton) {
  BuildPair();
  h.Build([&] {
    auto* icon = ui::CreateUIObject("Icon", front->transform(), Vec2(0.5f), Vec2(0), Vec2(80, 80));
    icon->AddComponent<ui::Image>();
  });
  ui->Layout();
  Tap(Vec2(410, 640));  // the icon, at the front button's centre
  EXPECT_EQ(frontClicks, 1);
  // Inside a disabled button the icon does not block the button below either.
  front->interactable = false;
  Tap(Vec2(360, 640));
  EXPECT_EQ(backClicks, 1);
}

TEST_F(RoutingTest, ReleaseOutsideCancelsAndPressedLookFollows) {
  BuildPair();
  ui->InjectPointerDown(kOverlap);
  h.Step();
  EXPECT_TRUE(front->isPressed());
  EXPECT_EQ(front->currentTint(), front->pressedColor);
  // The scale eases over several frames, so time must pass before the shrink is measurable, and
  // again after the release before it is back at exactly 1.
  h.Step(10);
  EXPECT_LT(front->visualScale(), 0.95f);
  // The pointer leaves the button while still down. A click needs the release to happen over the
  // button too, so none is counted.
  ui->InjectPointerMove(Vec2(700, 100));
  h.Step();
  ui->InjectPointerUp(Vec2(700, 100));
  h.Step();
  EXPECT_FALSE(front->isPressed());
  EXPECT_EQ(frontClicks, 0);
  h.Step(20);
  EXPECT_FLOAT_EQ(front->visualScale(), 1.0f);
}

TEST_F(RoutingTest, HigherCanvasWinsWhateverTheCreationOrder) {
  int lowClicks = 0, highClicks = 0;
  Build([&] {
    // The canvas with the higher order is created first, so creation order alone would put Low on
    // top.
    auto* high = ui::CreateCanvas("High", 10);
    AddButton(high->transform(), "H", Vec2(0), Vec2(200, 200), &highClicks);
    auto* low = ui::CreateCanvas("Low", 0);
    AddButton(low->transform(), "L", Vec2(0), Vec2(200, 200), &lowClicks);
  });
  Tap(Vec2(360, 640));
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);
}

TEST_F(RoutingTest, MissesReachTheGame) {
  BuildPair();
  ui->InjectPointerDown(Vec2(50, 50));
  h.Step();
  EXPECT_FALSE(ui->pointerOverUI(0));
  EXPECT_EQ(ui->HitTest(Vec2(50, 50)), nullptr);
  ui->InjectPointerUp(Vec2(50, 50));
  h.Step();
}

TEST_F(RoutingTest, TwoFingersPressTwoButtons) {
  BuildPair();
  ui->InjectPointerDown(kBackOnly, 1);
  // Both pointers go down in the same frame and come up in the opposite order; each release must
  // be matched to its press by pointer id.
  ui->InjectPointerDown(Vec2(480, 640), 2);
  h.Step();
  ui->InjectPointerUp(Vec2(480, 640), 2);
  ui->InjectPointerUp(kBackOnly, 1);
  h.Step();
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(RoutingTest, HandlerThatDestroysItsButtonIsSafe) {
  BuildPair();
  // The object is destroyed while its own click event is still being delivered. Front is a
  // dangling pointer once the object is gone, so the rest of the test uses only Back and the
  // counters.
  front->onClick.AddListener([this] { eng::Destroy(front->gameObject()); });
  Tap(kOverlap);
  EXPECT_EQ(frontClicks, 1);
  h.Step(2);
  Tap(kOverlap);
  EXPECT_EQ(backClicks, 1);
}

// An overlay whose answer can be switched: returning true from OnPointer keeps the event from the
// buttons, false passes it on. Presses are counted in both cases.
class Blocker : public ui::Overlay {
 public:
  int order() const override { return 5; }
  bool OnPointer(const ui::PointerEvent& e) override {
    if (e.phase == ui::PointerEvent::Phase::Down) ++downs;
    return on;
  }
  void Draw(ui::Painter&, const ui::CanvasFrame&) override {}
  bool on = true;
  int downs = 0;
};

TEST_F(RoutingTest, OverlaysAreAskedFirst) {
  BuildPair();
  Blocker b;
  ui->AddOverlay(&b);
  Tap(kOverlap);
  EXPECT_EQ(b.downs, 1);
  EXPECT_EQ(frontClicks, 0);
  b.on = false;
  Tap(kOverlap);
  EXPECT_EQ(frontClicks, 1);
  // The UI was given the address of a local object, so it must be taken out before b goes out of
  // scope.
  ui->RemoveOverlay(&b);
}

TEST_F(RoutingTest, PlatformTouchesArriveThroughInput) {
  eng::input::Install(h.engine());
  BuildPair();
  // The input subsystem was added after the UI here: feed before a frame, as the host does.
  eng::input::InjectTap(ui->frame().ToWindow(kOverlap));
  h.Step(3);
  EXPECT_EQ(frontClicks, 1);
}

}  // namespace
