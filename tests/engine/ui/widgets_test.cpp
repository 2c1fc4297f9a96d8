/*
 * Checks the widgets by what a player or renderer would see: slider values, draw-list triangles,
 * transform scales and label text. The widget tests build a canvas through the fixture, change
 * fields, then step the harness or call BuildDrawList before reading results, since the list
 * reflects the fields as they were at its last build. Measure and Area reduce that list to numbers
 * that can be worked out by hand from a widget's rectangle. The icon test needs no fixture and
 * covers the icon registry and its lazy textures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/draw2d.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace ui = eng::ui;
using eng::Vec2;

namespace {

class WidgetTest : public uitest::UIFixture {};

// Setting 1500, 1500, 5000, -3 and NAN leaves the value at 1500, 1500, 2000, 0 and 0, so the
// listener hears three changes.
TEST_F(WidgetTest, SliderClampsRoundsAndNotifiesOnChange) {
  ui::Slider* s = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    s = ui::CreateUIObject("S", c->transform(), Vec2(0.5f), Vec2(0), Vec2(440, 40))
            ->AddComponent<ui::Slider>();
  });
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->minValue = 0;
  s->maxValue = 2000;
  s->set_value(1500);
  s->set_value(1500);  // unchanged: no call
  s->set_value(5000);
  s->set_value(-3);
  s->set_value(NAN);  // min, already there
  EXPECT_EQ(seen, (std::vector<float>{1500, 2000, 0}));
  s->wholeNumbers = true;
  // 12.6 is rounded to 13 and makes the fourth notification, the last one counted below.
  s->set_value(12.6f);
  EXPECT_FLOAT_EQ(s->value(), 13);
  EXPECT_NEAR(s->normalizedValue(), 13 / 2000.0f, 1e-6);
  s->SetValueWithoutNotify(1000);
  EXPECT_EQ(seen.size(), 4u);
  // Dragging: the track runs from one half-height inside each end.
  s->wholeNumbers = false;
  // The slider is 440 by 40 around (360, 640), so it spans x 140 to 580 and its track 160 to 560.
  // A press at 360 is halfway: 0.5 * 2000 = 1000.
  ui->InjectPointerDown(Vec2(360, 640));
  h.Step();
  EXPECT_NEAR(s->value(), 1000, 1);
  ui->InjectPointerMove(Vec2(1000, 640));
  h.Step();
  EXPECT_FLOAT_EQ(s->value(), 2000);
  ui->InjectPointerUp(Vec2(1000, 640));
  h.Step();
  s->interactable = false;
  // On an interactable slider x = 200 would give (200 - 160) / 400 * 2000 = 200, so an unchanged
  // 2000 shows the press was ignored.
  Tap(Vec2(200, 640));
  EXPECT_FLOAT_EQ(s->value(), 2000);
}

// Extent of everything drawn, in window pixels.
struct Extent {
  // The bounds start inverted so that the first vertex replaces them; with nothing visible, min
  // stays above max.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};
Extent Measure(const eng::render::DrawList2D& l) {
  Extent e;
  for (auto& v : l.vertices) {
    if ((v.color >> 24) == 0) continue;  // the soft outer edge
    e.minX = std::min(e.minX, v.pos.x);
    e.maxX = std::max(e.maxX, v.pos.x);
    e.minY = std::min(e.minY, v.pos.y);
    e.maxY = std::max(e.maxY, v.pos.y);
  }
  return e;
}
// Area covered by the triangles, in square pixels.
float Area(const eng::render::DrawList2D& l) {
  float a = 0;
  // Comparing i + 2 with the size, rather than subtracting from it, keeps an empty list from
  // wrapping the unsigned size.
  for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
    Vec2 p = l.vertices[l.indices[i]].pos, q = l.vertices[l.indices[i + 1]].pos,
         r = l.vertices[l.indices[i + 2]].pos;
    // Half the cross product of two edges, made absolute so that winding does not matter.
    // Overlapping triangles are counted twice.
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST_F(WidgetTest, ImageFillsCoverTheirShare) {
  ui::Image* img = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    img = ui::CreateUIObject("Bar", c->transform(), Vec2(0.5f), Vec2(0), Vec2(400, 200))
              ->AddComponent<ui::Image>();
  });
  // A picture: one quad or a fan, no soft edge.
  if (!ui::Icons::Has("test_disc")) {
    // The registry outlives a test and refuses a name it already holds, hence the Has check first.
    ui::RegisterIcon("test_disc", [](int size) {
      eng::render::Image im;
      im.width = im.height = size;
      im.rgba.assign(static_cast<size_t>(size * size * 4), 255);
      return im;
    });
  }
  img->sprite = ui::Icons::Get("test_disc");
  img->type = ui::Image::Type::Filled;
  struct Case {
    ui::Image::FillMethod method;
    int origin;
    float amount;
    float area;  // fraction of the rectangle
  };
  const Case cases[] = {
      {ui::Image::FillMethod::Horizontal, 0, 0.25f, 0.25f},
      {ui::Image::FillMethod::Horizontal, 1, 0.6f, 0.6f},
      {ui::Image::FillMethod::Vertical, 0, 0.5f, 0.5f},
      {ui::Image::FillMethod::Radial360, 2, 0.25f, 0.25f},
      {ui::Image::FillMethod::Radial360, 0, 0.5f, 0.5f},
      {ui::Image::FillMethod::Radial360, 1, 0.75f, 0.75f},
      {ui::Image::FillMethod::Radial360, 2, 0.0f, 0.0f},
      {ui::Image::FillMethod::Horizontal, 0, 7.0f, 1.0f},  // clamped
  };
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    ui->BuildDrawList();
    // The share is taken of 400 * 200 = 80000 square pixels, so a 0.25 fill must cover about
    // 20000, give or take 800.
    EXPECT_NEAR(Area(ui->drawList()) / (400 * 200), c.area, 0.01)
        << int(c.method) << " " << c.amount;
  }
  // Horizontal from the left keeps the left edge; from the right the right edge.
  img->fillMethod = ui::Image::FillMethod::Horizontal;
  // The bar spans x 160 to 560; half of it is 200 pixels wide, so it ends or starts at 360
  // depending on the origin.
  img->fillAmount = 0.5f;
  img->fillOrigin = 0;
  ui->BuildDrawList();
  Extent e = Measure(ui->drawList());
  EXPECT_NEAR(e.minX, 160, 0.5);
  EXPECT_NEAR(e.maxX, 360, 0.5);
  img->fillOrigin = 1;
  ui->BuildDrawList();
  e = Measure(ui->drawList());
  EXPECT_NEAR(e.minX, 360, 0.5);
  EXPECT_NEAR(e.maxX, 560, 0.5);
  // A NAN amount must give no triangles at all rather than NAN vertex positions.
  img->fillAmount = NAN;
  ui->BuildDrawList();
  EXPECT_TRUE(ui->drawList().indices.empty());
}

TEST_F(WidgetTest, ShapesTextAndGroupsReachTheDrawList) {
  ui::Image* panel = nullptr;
  ui::Text* label = nullptr;
  eng::GameObject* canvas = nullptr;
  Build([&] {
    canvas = ui::CreateCanvas("C");
    panel = ui::CreateUIObject("Panel", canvas->transform(), Vec2(0.5f), Vec2(0), Vec2(300, 200))
                ->AddComponent<ui::Image>();
    panel->cornerRadius = 30;
    panel->shadowSize = 20;
    panel->borderWidth = 4;
    label = ui::CreateUIObject("Label", panel->transform(), Vec2(0.5f), Vec2(0), Vec2(300, 100))
                ->AddComponent<ui::Text>();
    label->text = "Hi <color=red>there</color>";
    label->style.outline = true;
  });
  ui->BuildDrawList();
  const auto& l = ui->drawList();
  ASSERT_FALSE(l.commands.empty());
  bool sawFont = false;
  for (const auto& c : l.commands) sawFont |= c.alphaTexture;
  EXPECT_TRUE(sawFont);
  // Counts graphics, not draw commands: the panel with its shadow and border is one, the outlined
  // label the other.
  EXPECT_EQ(ui->drawnElements(), 2);
  // The shadow reaches below the panel (window y grows downwards).
  float maxY = 0;
  // The panel spans y 540 to 740, so anything past 750 belongs to the shadow. This loop includes
  // fully transparent vertices, which Measure skips.
  for (auto& v : l.vertices) maxY = std::max(maxY, v.pos.y);
  EXPECT_GT(maxY, 750.0f);
  EXPECT_NEAR(Measure(l).minY, 540.0f, 1.0f);
  // A group at alpha 0 hides the whole subtree; a disabled graphic draws nothing.
  auto* g = canvas->AddComponent<ui::CanvasGroup>();
  g->alpha = 0;
  ui->BuildDrawList();
  EXPECT_TRUE(ui->drawList().vertices.empty());
  g->alpha = 1;
  // This disables the Image component, not its object, so the child label is still drawn and the
  // count falls to 1.
  panel->set_enabled(false);
  ui->BuildDrawList();
  EXPECT_EQ(ui->drawnElements(), 1);
}

TEST_F(WidgetTest, TweensRunInRealTimeAndEndExact) {
  eng::GameObject* dialog = nullptr;
  ui::Text* coins = nullptr;
  Build([&] {
    auto* c = ui::CreateCanvas("C");
    dialog = ui::CreateUIObject("Dialog", c->transform());
    dialog->AddComponent<ui::PopInOnEnable>();
    coins = ui::CreateUIObject("Coins", c->transform())->AddComponent<ui::Text>();
  });
  h.engine().time.timeScale = 0;  // the game is paused: dialogs still pop
  // Switching the object off and on triggers the pop, which shrinks the scale at once, before any
  // step runs.
  dialog->SetActive(false);
  dialog->SetActive(true);
  EXPECT_LT(dialog->transform()->localScale().x, 0.7f);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    h.Step();
    peak = std::max(peak, dialog->transform()->localScale().x);
  }
  EXPECT_GT(peak, 1.0f);  // overshoots
  EXPECT_FLOAT_EQ(dialog->transform()->localScale().x, 1.0f);
  // Popping again mid-way still settles on the resting size, whatever it is.
  dialog->transform()->SetLocalScale(eng::Vec3(1.5f));
  dialog->SetActive(false);
  dialog->SetActive(true);
  // Three steps leave the pop unfinished; the next one must not take that half-grown scale as the
  // resting size.
  h.Step(3);
  dialog->SetActive(false);
  dialog->SetActive(true);
  h.Step(30);
  EXPECT_FLOAT_EQ(dialog->transform()->localScale().x, 1.5f);

  ui::CountUp(coins, 100, 600, 0.5f, [](long long v) { return std::to_string(v) + " gems"; });
  h.Step(10);
  // stoi stops at the space before "gems". Ten steps fall inside the half-second count, and thirty
  // more run past its end.
  int mid = std::stoi(coins->text);
  EXPECT_GT(mid, 100);
  EXPECT_LT(mid, 600);
  h.Step(30);
  EXPECT_EQ(coins->text, "600 gems");
}

// The library hands out a texture at once and draws it only when its pixels are first read.
TEST(Icons, RegisteredPaintersDrawLazilyOnceEach) {
  int paints = 0;
  auto painter = [&paints](int size) {
    ++paints;
    eng::render::Image img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size * size * 4), 200);
    return img;
  };
  ASSERT_TRUE(ui::RegisterIcon("test_lazy_square", painter));
  EXPECT_FALSE(ui::RegisterIcon("test_lazy_square", painter)) << "a name is registered once";
  EXPECT_TRUE(ui::Icons::Has("test_lazy_square"));
  const eng::render::TextureId id = ui::Icons::Get("test_lazy_square");
  EXPECT_NE(id, 0u);
  EXPECT_EQ(ui::Icons::Get("test_lazy_square"), id);
  EXPECT_EQ(paints, 0) << "nothing is drawn before the pixels are needed";
  EXPECT_FALSE(eng::render::TextureMade(id));
  // The first read of the pixels runs the painter, at size 128; the second read below must reuse
  // that image, so paints stays at 1.
  const eng::render::Image* img = eng::render::GetImage(id);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 128);
  EXPECT_EQ(img->rgba[3], 200);
  EXPECT_TRUE(eng::render::TextureMade(id));
  eng::render::GetImage(id);
  EXPECT_EQ(paints, 1);

  // Unknown names and painters that break the size give a usable result.
  EXPECT_EQ(ui::Icons::Get("no_such_icon"), 0u);
  EXPECT_EQ(ui::Icons::Draw("no_such_icon", 16).rgba, std::vector<std::uint8_t>(16 * 16 * 4, 0));
  ASSERT_TRUE(ui::RegisterIcon("test_wrong_size", [](int) { return eng::render::Image{}; }));
  // The painter returns an empty image, yet Draw must still give the requested size: 20 * 20 * 4 =
  // 1600 bytes.
  const eng::render::Image blank = ui::Icons::Draw("test_wrong_size", 20);
  EXPECT_EQ(blank.width, 20);
  EXPECT_EQ(blank.rgba.size(), 20u * 20u * 4u);
  EXPECT_EQ(ui::Icons::Draw("test_lazy_square", 4000).width, 1024) << "sizes are clamped";
}

}  // namespace
