#include "content/screens/home_view.h"

#include <algorithm>
#include <cmath>

#include "content/screens/home_screen.h"
#include "content/screens/layout_facts.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/wiring.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/services/ads.h"
#include "engine/ui/ui.h"
#include "game/flow/flow_links.h"

namespace content {

namespace home_view {

namespace {

using eng::Vec3;
namespace m = eng::math;

// Nearer than this to the eye a box counts as reaching behind it.
constexpr float kNear = 0.35f;

struct Basis {
  Vec3 eye, fwd, right, up;
  float tanV, tanH;
};

Basis BasisOf(const Shot& s, float aspect) {
  Basis b;
  b.eye = s.eye;
  b.fwd = m::Normalize(s.look - s.eye);
  b.right = m::Normalize(m::Cross(Vec3(0, 1, 0), b.fwd));
  b.up = m::Cross(b.fwd, b.right);
  b.tanV = std::tan(s.fieldOfView * 0.5f * m::kDeg2Rad);
  b.tanH = b.tanV * aspect;
  return b;
}

Vec3 Corner(const Box& box, int i) {
  return {(i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y,
          (i & 4) ? box.hi.z : box.lo.z};
}

Vec3 Centre(const Box& b) {
  return (b.lo + b.hi) * 0.5f;
}

// The share of the smaller of two areas that they have in common.
float Shared(const Area& a, const Area& b) {
  const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  if (w <= 0.0f || h <= 0.0f) return 0.0f;
  const float least = std::min(a.width() * a.height(), b.width() * b.height());
  return least > 0.0f ? w * h / least : 0.0f;
}

// Where the box lands on the picture; false when it reaches behind the eye.
bool Project(const Basis& b, const Box& box, Area& r) {
  r = {1e9f, 1e9f, -1e9f, -1e9f};
  for (int i = 0; i < 8; ++i) {
    const Vec3 v = Corner(box, i) - b.eye;
    const float z = m::Dot(v, b.fwd);
    if (z < kNear) return false;
    const float vx = 0.5f + 0.5f * m::Dot(v, b.right) / (z * b.tanH);
    const float vy = 0.5f + 0.5f * m::Dot(v, b.up) / (z * b.tanV);
    r = {std::min(r.x0, vx), std::min(r.y0, vy), std::max(r.x1, vx), std::max(r.y1, vy)};
  }
  return true;
}

// The nearest eye along fwd, from `least` metres on, from which the hero fits the spot: at each
// distance the view slides sideways and up or down until he is in the middle of what the spot
// allows.
bool Fit(const Stage& st, const Area& spot, Vec3 fwd, float fov, float least, Shot& out) {
  const Vec3 c = Centre(st.hero);
  out.fieldOfView = fov;
  constexpr float kSlack = 0.004f;
  for (float d = std::max(2.0f, least); d < 60.0f; d *= 1.03f) {
    Vec3 look = c;
    for (int pass = 0; pass < 4; ++pass) {
      out.eye = look - fwd * d;
      out.look = look;
      const Basis b = BasisOf(out, st.aspect);
      Area r;
      if (!Project(b, st.hero, r)) break;
      // How far the picture may slide each way with the hero still in the spot.
      const float lox = spot.x0 - r.x0, hix = spot.x1 - r.x1;
      const float loy = spot.y0 - r.y0, hiy = spot.y1 - r.y1;
      if (lox > hix + kSlack || loy > hiy + kSlack) break;
      const float sx = (lox + hix) * 0.5f, sy = (loy + hiy) * 0.5f;
      if (std::fabs(sx) < kSlack && std::fabs(sy) < kSlack) return true;
      // Sliding the eye one way slides the picture the other.
      const float z = std::max(kNear, m::Dot(c - out.eye, b.fwd));
      look = look - b.right * (sx * 2.0f * z * b.tanH) - b.up * (sy * 2.0f * z * b.tanV);
    }
  }
  out.eye = c - fwd * 60.0f;
  out.look = c;
  return false;
}

// What a view turned by yaw from down the track costs: straight views, from behind or from in
// front (the hero facing the player, the field behind him), cost least; the side views most.
float Turn(float yaw) {
  const float a = std::fabs(yaw);
  const float front = 180.0f - a;
  return a <= front ? 0.06f * a : 1.0f + 0.06f * front;
}

}  // namespace

Seen SeenFrom(const Shot& shot, float aspect, const Box& box, Area* where) {
  const Basis b = BasisOf(shot, aspect);
  // Inside means on the inner side of the near plane and the four sides, each a plane through
  // the eye (they hold behind it too, so a box beside the camera is found out of the picture).
  int outside[5] = {0, 0, 0, 0, 0};
  bool whole = true;
  Area r{1e9f, 1e9f, -1e9f, -1e9f};
  constexpr float kEdge = 0.01f;  // a box touching the picture's edge is cut by it
  for (int i = 0; i < 8; ++i) {
    const Vec3 v = Corner(box, i) - b.eye;
    const float z = m::Dot(v, b.fwd), x = m::Dot(v, b.right), y = m::Dot(v, b.up);
    const float sides[5] = {z - kNear, x + z * b.tanH, z * b.tanH - x, y + z * b.tanV,
                            z * b.tanV - y};
    for (int p = 0; p < 5; ++p) outside[p] += sides[p] < 0.0f ? 1 : 0;
    if (z < kNear) {
      whole = false;
      continue;
    }
    const float vx = 0.5f + 0.5f * x / (z * b.tanH), vy = 0.5f + 0.5f * y / (z * b.tanV);
    r = {std::min(r.x0, vx), std::min(r.y0, vy), std::max(r.x1, vx), std::max(r.y1, vy)};
    if (vx < kEdge || vx > 1.0f - kEdge || vy < kEdge || vy > 1.0f - kEdge) whole = false;
  }
  if (where) *where = r;
  for (int n : outside)
    if (n == 8) return Seen::Out;
  return whole ? Seen::Whole : Seen::Partly;
}

Shot Frame(const Stage& stage) {
  const bool tall = stage.aspect < 1.0f;
  // Wide windows take a longer lens: the hero stands off centre, where a wide one stretches him.
  const float lenses[] = {tall ? 60.0f : 44.0f, tall ? 50.0f : 36.0f};
  // From behind the start line first; from in front of it (the field behind the hero) when the
  // opponents stand too close behind him.
  const float yaws[] = {0.0f,   10.0f,   -10.0f, 20.0f,   -20.0f, 32.0f,  -32.0f,
                        50.0f,  -50.0f,  70.0f,  -70.0f,  180.0f, 160.0f, -160.0f,
                        140.0f, -140.0f, 115.0f, -115.0f, 90.0f,  -90.0f};
  const float pitches[] = {9.0f, 3.0f, 16.0f, 26.0f};
  // When every nearest view cuts an opponent, a view from further off (a smaller hero) may not.
  const float backs[] = {1.0f, 1.3f, 1.7f, 2.3f};
  Vec3 ahead(stage.ahead.x, 0.0f, stage.ahead.z);
  if (m::Magnitude(ahead) < 1e-4f) ahead = Vec3(0, 0, 1);
  ahead = m::Normalize(ahead);
  const float trackYaw = std::atan2(ahead.x, ahead.z) * m::kRad2Deg;
  const Box& hero = stage.hero;
  const Vec3 heroCentre = Centre(hero);
  Shot best;
  bool any = false;
  for (size_t s = 0; s < stage.spots.size(); ++s) {
    for (size_t l = 0; l < 2; ++l) {
      for (float yaw : yaws) {
        for (float pitch : pitches) {
          // Turned by yaw from down the track, looking down by pitch.
          const Vec3 dir = m::Euler(pitch, trackYaw + yaw, 0.0f) * Vec3(0, 0, 1);
          Shot nearest;
          const bool fits = Fit(stage, stage.spots[s], dir, lenses[l], 0.0f, nearest);
          for (float back : backs) {
            Shot shot = nearest;
            if (back > 1.0f) {
              if (!fits) break;
              Fit(stage, stage.spots[s], dir, lenses[l],
                  m::Dot(nearest.look - nearest.eye, dir) * back, shot);
            }
            float cost = fits ? 0.0f : 500.0f;
            cost += 4.0f * (back - 1.0f);
            shot.spot = static_cast<int>(s);
            cost += 3.0f * static_cast<float>(s) + 0.6f * static_cast<float>(l) + Turn(yaw) +
                    0.06f * std::fabs(pitch - pitches[0]);
            Area heroArea;
            if (SeenFrom(shot, stage.aspect, hero, &heroArea) != Seen::Whole) cost += 1000.0f;
            // The larger the hero, the better.
            cost -= 30.0f * heroArea.height();
            const float heroDepth = m::Dot(heroCentre - shot.eye, dir);
            for (const Box& o : stage.others) {
              Area at;
              const Seen seen = SeenFrom(shot, stage.aspect, o, &at);
              if (seen == Seen::Out) continue;
              if (seen == Seen::Partly) {
                cost += 100.0f;
                continue;
              }
              // In front of the hero hides him; behind him is only busy.
              if (Shared(at, heroArea) > 0.05f)
                cost += m::Dot(Centre(o) - shot.eye, dir) < heroDepth ? 60.0f : 4.0f;
              for (const Area& c : stage.covered) {
                if (Shared(at, c) > 0.1f) {
                  cost += 30.0f;
                  break;
                }
              }
            }
            shot.cost = cost;
            if (!any || cost < best.cost) {
              best = shot;
              any = true;
            }
          }
        }
      }
    }
  }
  return best;
}

}  // namespace home_view

namespace {

using eng::Vec3;
using home_view::Area;
using home_view::Box;
namespace m = eng::math;

// A wide window leaves a strip beside the menu's column at least this share of its width.
constexpr float kSideRoom = 0.18f;

// A racer standing at root, with the balloon's shown parts.
Box RacerBox(const eng::Transform& root, eng::GameObject* balloon) {
  const Vec3 feet = root.position();
  Box b{feet + Vec3(-0.4f, 0.0f, -0.3f), feet + Vec3(0.4f, 1.8f, 0.3f)};
  if (!balloon || !balloon->activeInHierarchy()) return b;
  for (eng::MeshRenderer* r : balloon->GetComponentsInChildren<eng::MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Vec3 c = r->boundsCenter(), e = glm::abs(r->boundsExtents());
    b = {glm::min(b.lo, c - e), glm::max(b.hi, c + e)};
  }
  return b;
}

Area AreaOf(eng::GameObject* o) {
  eng::ui::UISystem* ui = eng::ui::System();
  auto* rt = o ? o->GetComponent<eng::ui::RectTransform>() : nullptr;
  if (!ui || !rt || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) return {0, 0, 0, 0};
  const eng::ui::CanvasFrame& f = ui->frame();
  const eng::ui::Rect r = rt->canvasBounds();
  const eng::Vec2 tl = f.ToWindow(eng::Vec2(r.x, r.y + r.height));
  const eng::Vec2 br = f.ToWindow(eng::Vec2(r.x + r.width, r.y));
  const float w = static_cast<float>(ui->screenWidth()), h = static_cast<float>(ui->screenHeight());
  return {tl.x / w, 1.0f - br.y / h, br.x / w, 1.0f - tl.y / h};
}

void Put(std::vector<float>& out, const Box& b) {
  for (float v : {b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y, b.hi.z}) out.push_back(v);
}
void Put(std::vector<float>& out, const Area& a) {
  for (float v : {a.x0, a.y0, a.x1, a.y1}) out.push_back(v);
}

// Whether a stage differs from the one a shot was worked out from by more than a balloon's
// wobble.
bool Moved(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return true;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 0.08f) return true;
  return false;
}

}  // namespace

void HomeView::DeclareWiring(eng::Wiring& w) const {
  w.Required("home", home);
  w.Required("levelBanner", levelBanner);
  w.Required("nameField", nameField);
  w.Required("title", title);
  w.Required("play", play);
  w.Required("hero", hero);
  w.Required("heroBalloon", heroBalloon);
}

bool HomeView::Showing() const {
  return game::flow::Present() && game::flow::Phase() == game::RacePhase::Home;
}

home_view::Stage HomeView::Measure() const {
  home_view::Stage st;
  eng::Camera* cam = GetComponent<eng::Camera>();
  st.aspect = cam ? cam->aspect() : 0.5625f;
  if (eng::Transform* h = hero.get()) {
    st.hero = RacerBox(*h, heroBalloon.get());
    st.ahead = h->forward();
  }
  for (size_t i = 0; i < opponents.size(); ++i) {
    eng::Transform* t = opponents[i].get();
    if (!t || !t->gameObject()->activeInHierarchy()) continue;
    st.others.push_back(
        RacerBox(*t, i < opponentBalloons.size() ? opponentBalloons[i].get() : nullptr));
  }
  eng::ui::UISystem* ui = eng::ui::System();
  if (!ui || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) return st;
  const eng::ui::CanvasFrame& f = ui->frame();
  const float w = static_cast<float>(ui->screenWidth());
  const float colLeft = f.originPx.x / w, colRight = (f.originPx.x + f.sizePx.x) / w;
  float floor = 0.02f;
  if (eng::ads::BannerShowing())
    floor += layout::BannerHeight() * f.scale / static_cast<float>(ui->screenHeight());
  const Area titleA = AreaOf(title.get()), levelA = AreaOf(levelBanner.get()),
             nameA = AreaOf(nameField.get()), playA = AreaOf(play.get());
  if (colLeft >= kSideRoom) {
    // Beside the menu's column, clear of the banner, the right strip first.
    const float lo = floor + 0.06f, hi = 0.86f;
    st.spots.push_back({colRight + 0.03f, lo, 0.97f, hi});
    st.spots.push_back({0.03f, lo, colLeft - 0.03f, hi});
    st.covered.push_back({colLeft, 0.0f, colRight, 1.0f});
  } else {
    // Under the level and name, over PLAY.
    st.spots.push_back({0.03f, playA.y1 + 0.015f, 0.97f, std::min(levelA.y0, nameA.y0) - 0.012f});
    for (const Area& a : {titleA, levelA, nameA, playA}) st.covered.push_back(a);
    for (const auto& o : menu)
      if (o && o->activeInHierarchy()) st.covered.push_back(AreaOf(o.get()));
  }
  return st;
}

void HomeView::TurnHero(bool on) {
  if (!on && !turned_) return;
  eng::Quat q(1, 0, 0, 0);
  if (on) {
    // Towards the camera, less a little: he looks past the player's shoulder.
    float yaw = 180.0f - kFaceAway;
    if (eng::Transform* h = hero.get(); h && framed_) {
      const Vec3 d = h->InverseTransformDirection(shot_.eye - h->position());
      if (d.x * d.x + d.z * d.z > 1e-4f) yaw = std::atan2(d.x, d.z) * m::kRad2Deg - kFaceAway;
    }
    q = m::Euler(0.0f, yaw, 0.0f);
  }
  for (eng::GameObject* g : {heroModel.get(), heroSkins.get()}) {
    if (g) g->transform()->SetLocalRotation(q);
  }
  turned_ = on;
}

void HomeView::LateUpdate() {
  eng::Camera* cam = GetComponent<eng::Camera>();
  eng::Transform* rig = transform()->parent();
  const bool showing = Showing();
  if (showing && cam && cam->enabled()) {
    const home_view::Stage st = Measure();
    std::vector<float> from{st.aspect};
    Put(from, st.hero);
    for (const Box& b : st.others) Put(from, b);
    for (const Area& a : st.spots) Put(from, a);
    if (!framed_ || Moved(from, measuredFrom_)) {
      shot_ = home_view::Frame(st);
      measuredFrom_ = from;
      framed_ = true;
    }
    weight_ = 1.0f;
  } else {
    weight_ = std::max(0.0f, weight_ - eng::time().deltaTime / kEaseSeconds);
    if (!showing) framed_ = false;
  }
  TurnHero(home && home->activeInHierarchy());
  if (!cam || !rig) return;
  if (weight_ <= 0.0f) {
    if (applied_) transform()->SetLocalPosition(Vec3(0.0f));
    applied_ = false;
    return;
  }
  const float w = weight_ * weight_ * (3.0f - 2.0f * weight_);
  // The race's view as the rig and the lens's other behaviours left it this frame.
  const Vec3 racePos = rig->position();
  const eng::Quat raceRot = rig->rotation() * transform()->localRotation();
  const eng::Quat homeRot = m::LookRotation(shot_.look - shot_.eye);
  const Vec3 pos = m::Lerp(racePos, shot_.eye, w);
  const eng::Quat rot = m::Slerp(raceRot, homeRot, w);
  transform()->SetLocalPosition(rig->InverseTransformPoint(pos));
  transform()->SetLocalRotation(m::Inverse(rig->rotation()) * rot);
  cam->fieldOfView = cam->fieldOfView + (shot_.fieldOfView - cam->fieldOfView) * w;
  applied_ = true;
}

HomeView* AddHomeView(eng::Camera* lens, const HomeScreenObjects& home, eng::Transform* hero,
                      eng::GameObject* heroModel, eng::GameObject* heroSkins,
                      eng::GameObject* heroBalloon, const std::vector<HomeViewRacer>& opponents) {
  if (!lens) return nullptr;
  auto* v = lens->gameObject()->AddComponent<HomeView>();
  v->home = home.HomeScren_Can;
  eng::Transform* can = home.HomeScren_Can ? home.HomeScren_Can->transform() : nullptr;
  auto find = [can](const char* name) -> eng::GameObject* {
    eng::Transform* t = can ? can->FindDeep(name) : nullptr;
    return t ? t->gameObject() : nullptr;
  };
  v->levelBanner = find("Level_Banner");
  v->nameField = home.Player_Name_Input ? home.Player_Name_Input->gameObject() : nullptr;
  v->title = find("Title_TXT");
  v->play = home.Play ? home.Play->gameObject() : nullptr;
  for (eng::ui::Button* b : {home.Settings, home.Shop, home.Upgrades, home.BallMode, home.Share,
                             home.MoreGames, home.Rate}) {
    if (b) v->menu.emplace_back(b->gameObject());
  }
  if (eng::GameObject* counter = find("Diamond_Counter")) v->menu.emplace_back(counter);
  v->hero = hero;
  v->heroModel = heroModel;
  v->heroSkins = heroSkins;
  v->heroBalloon = heroBalloon;
  for (const HomeViewRacer& r : opponents) {
    v->opponents.emplace_back(r.root);
    v->opponentBalloons.emplace_back(r.balloon);
  }
  return v;
}

}  // namespace content
