#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ui = eng::ui;
using eng::Vec2;

namespace {

TEST(CanvasFrame, KeepsTheSafeAreaAtEveryWindowSize) {
  struct Case {
    int w, h;
    float scale;
    Vec2 origin, sizeUnits;
  };
  // The scale is the smaller of width / 720 and height / 1280. For 1920x1080 that is 1080 / 1280 =
  // 0.84375, so the canvas is 607.5 pixels wide and the rest is split between both sides. For
  // 1080x2400 it is 1080 / 720 = 1.5, and the height becomes 2400 / 1.5 = 1600 units.
  const Case cases[] = {
      {720, 1280, 1.0f, {0, 0}, {720, 1280}},
      {540, 960, 0.75f, {0, 0}, {720, 1280}},
      {1080, 1920, 1.5f, {0, 0}, {720, 1280}},
      // Wider than 9:16: letterboxed left and right.
      {1920, 1080, 0.84375f, {(1920 - 607.5f) / 2, 0}, {720, 1280}},
      {1280, 1280, 1.0f, {280, 0}, {720, 1280}},
      // Taller than 9:16: the same width, more canvas height.
      {1080, 2400, 1.5f, {0, 0}, {720, 1600}},
      {360, 800, 0.5f, {0, 0}, {720, 1600}},
  };
  for (const Case& c : cases) {
    ui::CanvasFrame f = ui::ComputeCanvasFrame(c.w, c.h);
    EXPECT_FLOAT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(f.originPx.x, c.origin.x, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(f.sizeUnits.x, c.sizeUnits.x, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(f.sizeUnits.y, c.sizeUnits.y, 1e-3) << c.w << "x" << c.h;
    // The canvas's bottom-left and top-right corners land on the safe area's corners.
    Vec2 bl = f.ToWindow({0, 0}), tr = f.ToWindow(f.sizeUnits);
    EXPECT_NEAR(bl.x, c.origin.x, 1e-3);
    // The canvas's bottom edge lies at the window's largest y, which is where the flip of the axis
    // is checked.
    EXPECT_NEAR(bl.y, c.h, 1e-3);
    EXPECT_NEAR(tr.x, c.origin.x + f.sizePx.x, 1e-3);
    EXPECT_NEAR(tr.y, 0, 1e-3);
    Vec2 p(123.5f, 456.25f);
    // An arbitrary point off the centre and corners, so a wrong offset or flip in either direction
    // would not cancel out.
    Vec2 back = f.ToCanvas(f.ToWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  // A zero-size window does not divide by zero.
  ui::CanvasFrame z = ui::ComputeCanvasFrame(0, 0);
  EXPECT_GT(z.scale, 0);
}

TEST(RectTransform, ResolvesAnchorsPivotAndOffsets) {
  const ui::Rect parent{0, 0, 720, 1280};
  struct Case {
    const char* what;
    // The size is added to the span between the anchors: it is the full size when both anchors
    // coincide, and a negative one shrinks a stretched rectangle.
    Vec2 aMin, aMax, pivot, pos, size;
    ui::Rect expect;
  };
  // In "stretched with margins" the anchors span 720x1280, so the size is 680x1220. The pivot
  // lands at (360 + 5, 640 - 5) = (365, 635), and taking off half the size gives the corner (25,
  // 25).
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {260, 590, 200, 100}},
      {"moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, -20},
       {200, 100},
       {270, 570, 200, 100}},
      {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}, {600, 1200, 100, 50}},
      {"bottom left, pivot centre",
       {0, 0},
       {0, 0},
       {0.5f, 0.5f},
       {150, 250},
       {220, 220},
       {40, 140, 220, 220}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {5, -5},
       {-40, -60},
       {25, 25, 680, 1220}},
      {"stretched across the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 120},
       {0, 1160, 720, 120}},
  };
  for (const Case& c : cases) {
    ui::Rect r = ui::RectTransform::Resolve(parent, c.aMin, c.aMax, c.pivot, c.pos, c.size);
    EXPECT_NEAR(r.x, c.expect.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expect.y, 1e-3) << c.what;
    EXPECT_NEAR(r.width, c.expect.width, 1e-3) << c.what;
    EXPECT_NEAR(r.height, c.expect.height, 1e-3) << c.what;
  }
}

class LayoutTest : public uitest::UIFixture {};

TEST_F(LayoutTest, OffsetsAndStretchAgree) {
  eng::GameObject* go = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    go = ui::CreateUIObject("Panel", c->transform());
    auto* rt = go->GetComponent<ui::RectTransform>();
    // The arguments are margins in the order left, bottom, right, top; the right and top ones
    // become negative offsets from the upper anchor.
    rt->Stretch(10, 20, 30, 40);
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
    // Moving the lower corner must resize the rectangle and leave the upper corner alone. With the
    // corner at 0 the size is 720 - 30 = 690 by 1280 - 40 = 1240.
    rt->set_offsetMin(Vec2(0, 0));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
  });
  ui::Rect r = go->GetComponent<ui::RectTransform>()->layoutRect();
  EXPECT_EQ(r, (ui::Rect{0, 0, 690, 1240}));
}

TEST_F(LayoutTest, ChildrenFollowParentsAndScaleAroundThePivot) {
  eng::GameObject *panel = nullptr, *child = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    panel = ui::CreateUIObject("Panel", c->transform(), Vec2(0.5f), Vec2(0), Vec2(400, 400));
    // The panel covers x 160 to 560 and y 440 to 840. The child's top-right corner is 50 units
    // inside that, at (510, 790), so its bottom-left is (410, 690).
    child =
        ui::CreateUIObject("Child", panel->transform(), Vec2(1, 1), Vec2(-50, -50), Vec2(100, 100));
  });
  auto* crt = child->GetComponent<ui::RectTransform>();
  // Anchored at the panel's top-right corner with the pivot there too.
  EXPECT_EQ(crt->layoutRect(), (ui::Rect{410, 690, 100, 100}));
  EXPECT_TRUE(crt->ContainsCanvasPoint({460, 740}));
  // Halving the panel's scale pulls the child towards the panel's pivot (360, 640).
  panel->transform()->SetLocalScale(eng::Vec3(0.5f, 0.5f, 1));
  ui->Layout();
  ui::Rect b = crt->canvasBounds();
  // Distances from the pivot are halved: 360 + 50 / 2 = 385 and 640 + 50 / 2 = 665.
  EXPECT_NEAR(b.x, 385, 1e-3);
  EXPECT_NEAR(b.y, 665, 1e-3);
  EXPECT_NEAR(b.width, 50, 1e-3);
  EXPECT_FALSE(crt->ContainsCanvasPoint({460, 740}));
  EXPECT_TRUE(crt->ContainsCanvasPoint({400, 690}));
  // A quarter turn (counter-clockwise) swings the child from the top-right to the top-left.
  panel->transform()->SetLocalScale(eng::Vec3(1));
  panel->transform()->SetLocalEulerAngles(eng::Vec3(0, 0, 90));
  ui->Layout();
  b = crt->canvasBounds();
  // The turn maps an offset (x, y) from the pivot to (-y, x). The child's offsets of 50 to 150 on
  // both axes become x -150 to -50 and y 50 to 150, so its corner is (210, 690).
  EXPECT_NEAR(b.x, 210, 1e-2);
  EXPECT_NEAR(b.y, 690, 1e-2);
  EXPECT_TRUE(crt->ContainsCanvasPoint({260, 740}));
  // Scaled to nothing: no hits.
  panel->transform()->SetLocalScale(eng::Vec3(0));
  ui->Layout();
  // The point tested is the pivot itself, onto which the scaled panel collapses.
  EXPECT_FALSE(crt->ContainsCanvasPoint({360, 640}));
}

// The layout keeps what it looked up on each object while its components stay the same: a button
// added later still shrinks its element while held, and one destroyed no longer does.
TEST_F(LayoutTest, ComponentsAddedOrRemovedAfterALayoutAreSeen) {
  eng::GameObject* go = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    go = ui::CreateUIObject("Late", c->transform(), Vec2(0.5f), Vec2(0), Vec2(200, 100));
    go->AddComponent<ui::Image>();
  });
  auto* rt = go->GetComponent<ui::RectTransform>();
  h.Step(2);
  EXPECT_NEAR(rt->canvasBounds().width, 200, 1e-3);
  ui::Button* b = nullptr;
  h.Build([&] { b = go->AddComponent<ui::Button>(); });
  ui->InjectPointerDown(Vec2(360, 640));
  h.Step(20);
  ASSERT_LT(b->visualScale(), 0.99f);
  ui->Layout();
  EXPECT_NEAR(rt->canvasBounds().width, 200 * b->visualScale(), 1e-3);
  eng::Destroy(b);
  h.Step(1);
  ui->Layout();
  EXPECT_NEAR(rt->canvasBounds().width, 200, 1e-3);
  ui->InjectPointerUp(Vec2(360, 640));
  h.Step(1);
}

TEST_F(LayoutTest, WindowSizeChangesTheFrameNotTheLayout) {
  eng::GameObject* go = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    go = ui::CreateUIObject("TopBar", c->transform(), Vec2(0.5f, 1), Vec2(0, -50), Vec2(720, 100));
    // The image gives the bar something to draw; the vertices checked below come from it.
    go->AddComponent<ui::Image>();
  });
  eng::Screen::SetSize(1080, 2400);
  ui->Layout();
  // The tall window's canvas is 1600 units high: the bar stays at its top.
  EXPECT_NEAR(go->GetComponent<ui::RectTransform>()->layoutRect().y, 1600 - 50 - 100, 1e-3);
  ui->BuildDrawList();
  // Drawn 50 units below the window's top, 100 units high, at 1.5 pixels a unit.
  ASSERT_FALSE(ui->drawList().vertices.empty());
  float minY = 1e9f, maxY = -1e9f;
  for (auto& v : ui->drawList().vertices) {
    minY = std::min(minY, v.pos.y);
    maxY = std::max(maxY, v.pos.y);
  }
  // Window y grows downwards, so the smallest y is the bar's top edge: 50 * 1.5 = 75, and its
  // bottom edge is 150 * 1.5 = 225.
  EXPECT_NEAR(minY, 75, 1.0f);
  EXPECT_NEAR(maxY, 225, 1.0f);
}

}  // namespace
