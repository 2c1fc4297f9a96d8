// The home screen's picture of the start line. On made-up stages: boxes sorted into whole, cut and
// out of the picture; the hero fitted large into every spot; opponents never cut by the
// picture's edges, wherever they stand. In the real scene at the three window shapes and on
// levels with opponents behind, beside and ahead of the hero: he stands whole with his balloon,
// clear of the title, level, name and PLAY, every opponent is whole or out of the picture, the
// "+N" never crosses the title, and the race's own view is back once the race has started.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "content/screens/home_view.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/test_host.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/screen.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/diamond_popup.h"

namespace {

namespace hv = content::home_view;
using eng::Vec3;

// A racer 1.8 m tall with a balloon over his right shoulder, as the scene builds them.
hv::Box Racer(Vec3 feet) {
  return {feet + Vec3(-0.4f, 0.0f, -0.3f), feet + Vec3(1.5f, 3.1f, 0.5f)};
}

std::string Str(const hv::Area& a) {
  return "(" + std::to_string(a.x0) + ", " + std::to_string(a.y0) + ")-(" + std::to_string(a.x1) +
         ", " + std::to_string(a.y1) + ")";
}

TEST(HomeViewShot, BoxesAreWholeCutOrOutOfThePicture) {
  hv::Shot shot;
  shot.eye = Vec3(0, 0, 0);
  shot.look = Vec3(0, 0, 1);
  shot.fieldOfView = 60.0f;
  struct Case {
    const char* what;
    hv::Box box;
    hv::Seen seen;
  };
  const Case cases[] = {
      {"ahead, in the middle", {{-1, -1, 9}, {1, 1, 11}}, hv::Seen::Whole},
      {"across the right edge", {{4, -1, 9}, {8, 1, 11}}, hv::Seen::Partly},
      {"over the top edge", {{-1, 4, 9}, {1, 8, 11}}, hv::Seen::Partly},
      {"beside the eye", {{4, -1, -1}, {6, 1, 1}}, hv::Seen::Out},
      {"behind the eye", {{-1, -1, -6}, {1, 1, -4}}, hv::Seen::Out},
      {"from behind the eye into the picture", {{-1, -1, -2}, {1, 1, 5}}, hv::Seen::Partly},
      {"far off to the left", {{-40, -1, 9}, {-30, 1, 11}}, hv::Seen::Out},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hv::SeenFrom(shot, 1.0f, c.box), c.seen) << c.what;
  }
}

struct Shape {
  const char* name;
  float aspect;
  hv::Area spot;
};
// A portrait spot under the title, and a landscape one beside the menu.
const Shape kShapes[] = {
    {"540x960", 540.0f / 960.0f, {0.03f, 0.41f, 0.97f, 0.69f}},
    {"1080x2400", 1080.0f / 2400.0f, {0.03f, 0.33f, 0.97f, 0.74f}},
    {"1280x720", 1280.0f / 720.0f, {0.73f, 0.18f, 0.97f, 0.86f}},
};

TEST(HomeViewShot, TheHeroFillsTheSpotAtEveryShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    hv::Stage st;
    st.aspect = s.aspect;
    st.hero = Racer(Vec3(0, 3, 0));
    st.spots = {s.spot};
    const hv::Shot shot = hv::Frame(st);
    hv::Area at;
    ASSERT_EQ(hv::SeenFrom(shot, s.aspect, st.hero, &at), hv::Seen::Whole);
    EXPECT_GE(at.x0, s.spot.x0 - 0.01f) << Str(at);
    EXPECT_LE(at.x1, s.spot.x1 + 0.01f) << Str(at);
    EXPECT_GE(at.y0, s.spot.y0 - 0.01f) << Str(at);
    EXPECT_LE(at.y1, s.spot.y1 + 0.01f) << Str(at);
    // As large as the spot lets him be: it fills its height or its width.
    EXPECT_TRUE(at.height() > 0.85f * s.spot.height() || at.width() > 0.85f * s.spot.width())
        << Str(at) << " in " << Str(s.spot);
  }
}

TEST(HomeViewShot, NoOpponentIsCutWhereverTheyStand) {
  struct Field {
    const char* what;
    std::vector<Vec3> feet;
  };
  // Start lines of the kinds the levels have (the hero at the origin, the track along +z).
  const Field fields[] = {
      {"close behind him", {{-2.06f, 3, -2.96f}, {2.06f, 3, -4.84f}, {-2.85f, 3, -2.44f}}},
      {"beside him", {{-2, 3, 0.14f}, {2, 3, 0.59f}, {-2.7f, 3, -0.32f}}},
      {"spread ahead", {{-2, 3, 4.54f}, {2, 3, 3.06f}, {-2.5f, 3, 2.53f}, {2.5f, 3, 3.68f}}},
      {"far ahead",
       {{-2, 3, 12.57f},
        {2, 3, 13.62f},
        {-1.89f, 3, 12.44f},
        {1.89f, 3, 12.2f},
        {-1.63f, 3, 12.25f}}},
  };
  for (const Shape& s : kShapes) {
    for (const Field& f : fields) {
      SCOPED_TRACE(std::string(s.name) + ", opponents " + f.what);
      hv::Stage st;
      st.aspect = s.aspect;
      st.hero = Racer(Vec3(0, 3, 0));
      st.spots = {s.spot};
      for (const Vec3& p : f.feet) st.others.push_back(Racer(p));
      const hv::Shot shot = hv::Frame(st);
      EXPECT_EQ(hv::SeenFrom(shot, s.aspect, st.hero), hv::Seen::Whole);
      for (size_t i = 0; i < st.others.size(); ++i) {
        EXPECT_NE(hv::SeenFrom(shot, s.aspect, st.others[i]), hv::Seen::Partly)
            << "opponent " << i << " is cut by the picture's edge";
      }
    }
  }
}

// --- The real scene -------------------------------------------------------------------------

struct Window {
  int width, height;
  const char* name;
};
const Window kWindows[] = {
    {540, 960, "Phone540x960"},
    {1080, 2400, "TallPhone1080x2400"},
    {1280, 720, "Desktop1280x720"},
};
void PrintTo(const Window& w, std::ostream* os) {
  *os << w.name;
}

// A racer's box as the scene shows it: the body, and the balloon's shown parts.
hv::Box Shown(eng::Transform& root, eng::GameObject* balloon) {
  const Vec3 feet = root.position();
  hv::Box b{feet + Vec3(-0.4f, 0.0f, -0.3f), feet + Vec3(0.4f, 1.8f, 0.3f)};
  if (!balloon) return b;
  for (eng::MeshRenderer* r : balloon->GetComponentsInChildren<eng::MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Vec3 c = r->boundsCenter(), e = glm::abs(r->boundsExtents());
    b = {glm::min(b.lo, c - e), glm::max(b.hi, c + e)};
  }
  return b;
}

// Where the box lands through the engine's own camera; whole is false when a corner misses the
// picture.
hv::Area OnScreen(const eng::Camera& cam, const hv::Box& b, bool* whole) {
  hv::Area a{1e9f, 1e9f, -1e9f, -1e9f};
  *whole = true;
  for (int i = 0; i < 8; ++i) {
    const Vec3 p((i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y, (i & 4) ? b.hi.z : b.lo.z);
    const Vec3 v = cam.WorldToViewportPoint(p);
    if (v.z <= cam.nearClipPlane || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) *whole = false;
    a = {std::min(a.x0, v.x), std::min(a.y0, v.y), std::max(a.x1, v.x), std::max(a.y1, v.y)};
  }
  return a;
}

hv::Area OnScreen(eng::GameObject* ui) {
  eng::ui::UISystem* sys = eng::ui::System();
  const eng::ui::CanvasFrame& f = sys->frame();
  const eng::ui::Rect r = ui->GetComponent<eng::ui::RectTransform>()->canvasBounds();
  const eng::Vec2 tl = f.ToWindow(eng::Vec2(r.x, r.y + r.height));
  const eng::Vec2 br = f.ToWindow(eng::Vec2(r.x + r.width, r.y));
  const float w = static_cast<float>(sys->screenWidth()),
              h = static_cast<float>(sys->screenHeight());
  return {tl.x / w, 1.0f - br.y / h, br.x / w, 1.0f - tl.y / h};
}

bool Meet(const hv::Area& a, const hv::Area& b) {
  return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) + 0.002f &&
         std::min(a.y1, b.y1) > std::max(a.y0, b.y0) + 0.002f;
}

class HomeViewScene : public ::testing::TestWithParam<Window> {
 protected:
  HomeViewScene() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    eng::ads::ResetSettings();
    eng::Screen::SetSize(GetParam().width, GetParam().height);
    eng::ui::System()->SetScreenSize(GetParam().width, GetParam().height);
  }
  ~HomeViewScene() override { eng::ads::ResetSettings(); }

  void Home(int level) {
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
    host.store().SetInt(game::keys::GAME_LEVEL, level);
    host.LoadScene(content::kPlaySceneIndex);
    host.AdvanceSeconds(1.0);
    eng::ui::ForceLayout();
  }
  eng::Camera* Lens() {
    eng::GameObject* lens = eng::Find("Lens");
    return lens ? lens->GetComponent<eng::Camera>() : nullptr;
  }

  eng::platform::TestHost host;
};

TEST_P(HomeViewScene, HeroWholeAndClearOfTheMenuOpponentsWholeOrOut) {
  // Opponents close behind the hero, beside him, spread ahead, far ahead.
  for (int level : {1, 4, 8, 21}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Home(level);
    eng::Camera* cam = Lens();
    ASSERT_NE(cam, nullptr);
    eng::GameObject* runner = eng::Find("Player");
    eng::GameObject* field = eng::Find("ALL_AI_Player_Obj");
    ASSERT_TRUE(runner && field);
    eng::Transform* balloon = runner->transform()->FindDeep("Balloon");
    ASSERT_NE(balloon, nullptr);
    bool whole = false;
    const hv::Area hero =
        OnScreen(*cam, Shown(*runner->transform(), balloon->gameObject()), &whole);
    EXPECT_TRUE(whole) << "the hero or his balloon leaves the picture: " << Str(hero);
    for (const char* name :
         {"Title_TXT", "Level_Banner", "Player_Name_Input", content::buttons::kPlay}) {
      eng::GameObject* o = eng::Find(name);
      ASSERT_TRUE(o && o->activeInHierarchy()) << name;
      EXPECT_FALSE(Meet(hero, OnScreen(o)))
          << "the hero " << Str(hero) << " is behind " << name << " " << Str(OnScreen(o));
    }
    for (eng::Transform* t : field->transform()->children()) {
      if (!t->gameObject()->activeInHierarchy()) continue;
      eng::Transform* b = t->FindDeep("Balloon");
      const hv::Box box = Shown(*t, b ? b->gameObject() : nullptr);
      const Vec3 c = (box.lo + box.hi) * 0.5f, e = (box.hi - box.lo) * 0.5f;
      if (!eng::render::TestPlanesAABB(cam->FrustumPlanes(), c, e)) continue;
      bool all = false;
      const hv::Area at = OnScreen(*cam, box, &all);
      EXPECT_TRUE(all) << t->gameObject()->name << " is cut by the picture's edge: " << Str(at);
    }
  }
}

TEST_P(HomeViewScene, TheRacesViewIsBackOnceTheRaceStarts) {
  Home(1);
  eng::GameObject* lens = eng::Find("Lens");
  ASSERT_NE(lens, nullptr);
  ASSERT_TRUE(host.ClickByName(content::buttons::kPlay));
  host.AdvanceSeconds(content::HomeView::kEaseSeconds + 0.2);
  EXPECT_LT(eng::math::Magnitude(lens->transform()->localPosition()), 1e-4f)
      << "the lens is still away from the follow rig";
}

TEST_P(HomeViewScene, TheDiamondPopUpNeverCrossesTheTitle) {
  Home(1);
  eng::GameObject* pop = eng::Find("Diamond_Anim_Obj_Home_SC");
  eng::GameObject* title = eng::Find("Title_TXT");
  ASSERT_TRUE(pop && title);
  game::diamonds::ShowPopup(pop, "+50");
  const hv::Area titleA = OnScreen(title);
  for (int frame = 0; frame < 90; frame += 3) {
    host.Step(3);
    eng::ui::ForceLayout();
    eng::Transform* body = pop->transform()->GetChild(0);
    const hv::Area at = OnScreen(body->gameObject());
    EXPECT_FALSE(Meet(at, titleA)) << "frame " << frame << ": " << Str(at) << " over the title";
    EXPECT_GE(at.y1, 0.0f);
    EXPECT_LE(at.y1, 1.0f) << "frame " << frame << ": off the top";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeViewScene, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) { return i.param.name; });

}  // namespace
