/*
 * Builds the race bar and keeps its dots and fill in step with the racers' trackers. The builder
 * makes the rail and its fill and hands both to the component; racers are added after that, since
 * a dot needs the rail as its parent. Each late update then turns a tracker's remaining distance
 * into a share of its path, and that share into a position along the rail. The player's share also
 * drives the fill.
 */
#include "content/screens/race_progress.h"

#include <algorithm>
#include <cmath>

#include "content/race_looks.h"
#include "content/screens/screen_kit.h"
#include "engine/core/game_object.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/race/distance_tracker.h"

namespace content {

namespace {
using eng::Vec2;
using eng::Vec4;
constexpr float kDot = 24.0f;
constexpr float kPlayerDot = 34.0f;
}  // namespace

// Measures the whole path as the sum of its straight segments, leaving out those with a missing
// end. With 200 in total and 50 remaining, the result is 1 - 50 / 200 = 0.75. A remaining distance
// above the total, as when a racer stands behind the first point, is clamped to 0.
float RaceProgress::Done(const game::TEST_Dist& t) {
  float total = 0.0f;
  for (size_t i = 0; i + 1 < t.path.size(); ++i) {
    if (t.path[i] && t.path[i + 1]) {
      total += glm::distance(t.path[i]->position(), t.path[i + 1]->position());
    }
  }
  // A path of fewer than two points has no length and would divide by zero; the negated test also
  // turns away a NaN total.
  if (!(total > 0.0f) || !std::isfinite(t.Remain_Distance)) return 0.0f;
  return eng::math::Clamp01(1.0f - t.Remain_Distance / total);
}

void RaceProgress::Add(game::TEST_Dist* tracker, Vec4 colour, bool player) {
  eng::ui::RectTransform* r = rail.get();
  if (!tracker || !r) return;
  const float size = player ? kPlayerDot : kDot;
  eng::GameObject* dot =
      eng::ui::CreateUIObject(player ? "Progress_Player" : "Progress_Racer", r->transform(),
                              Vec2(0, 0.5f), Vec2(0), Vec2(size, size));
  // With the pivot in the middle and the anchor at the rail's left end, the dot's x is its
  // centre's distance from the start.
  dot->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f);
  auto* img = dot->AddComponent<eng::ui::Image>();
  img->color = colour;
  img->cornerRadius = size * 0.5f;
  img->borderWidth = player ? 5.0f : 3.0f;
  img->borderColor = player ? Vec4(1) : Vec4(0.08f, 0.12f, 0.32f, 0.9f);
  img->raycastTarget = false;
  Racer rc{tracker, dot, player};
  // The player's dot draws last, over a pack around it.
  if (player) {
    racers.push_back(rc);
  } else {
    // Opponents go to the front of the list and to child index 1, just above the fill, which is
    // the rail's first child. The player's dot so stays on top whatever order the racers are added
    // in.
    racers.insert(racers.begin(), rc);
    dot->transform()->SetSiblingIndex(1);
  }
}

void RaceProgress::LateUpdate() {
  for (Racer& rc : racers) {
    eng::GameObject* dot = rc.dot.get();
    game::TEST_Dist* t = rc.tracker.get();
    if (!dot) continue;
    // A dot hides while its tracker is gone, inactive or still without a path, and comes back by
    // itself.
    const bool on = t && t->gameObject()->activeInHierarchy() && !t->path.empty();
    if (dot->activeSelf() != on) dot->SetActive(on);
    if (!on) continue;
    const float done = Done(*t);
    // Half the way puts the dot at 0.5 * 226 = 113 units.
    dot->GetComponent<eng::ui::RectTransform>()->anchoredPosition = Vec2(done * kRailWidth, 0);
    if (rc.player) {
      // The player's colour is worked out again from the current fog colour each time, replacing
      // the one given to Add.
      const Vec4 c = HeroBalloonTint::ColourFor(eng::render::Settings().fogColor);
      dot->GetComponent<eng::ui::Image>()->color = c;
      if (eng::ui::Image* f = fill.get()) {
        f->color = Vec4(1, 1, 1, 0.95f);
        // The fill spans the whole rail, so the same share ends it under the centre of the
        // player's dot.
        f->fillAmount = done;
      }
    }
  }
}

// The bar is 226 + 54 = 280 wide. The rail runs from 10 to 236 and the flag from 253 to 279, so
// the player's dot, 17 in radius, just touches the flag at the finish.
RaceProgress* BuildRaceProgress(eng::Transform* root) {
  using namespace kit;
  // Under the level pill, between the place badge and the gas pill.
  // Tucked right under the level pill, no wider than the gap between the place badge and the
  // gas pill.
  eng::GameObject* bar = eng::ui::CreateUIObject("Race_Progress", root, kTop, Vec2(0, -158),
                                                 Vec2(RaceProgress::kRailWidth + 54, 30));
  auto* comp = bar->AddComponent<RaceProgress>();
  auto* back = Panel("Progress_Rail", bar->transform(), Vec2(0, 0.5f), Vec2(10, 0),
                     Vec2(RaceProgress::kRailWidth, RaceProgress::kRailHeight),
                     Vec4(0.08f, 0.12f, 0.32f, 0.6f), RaceProgress::kRailHeight * 0.5f,
                     Vec4(1, 1, 1, 0.85f));
  back->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0, 0.5f);
  back->borderWidth = 2;
  back->shadowSize = 0;
  back->raycastTarget = false;
  eng::GameObject* fillObj = eng::ui::CreateUIObject("Progress_Fill", back->transform());
  fillObj->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* fill = fillObj->AddComponent<eng::ui::Image>();
  fill->sprite = BarPicture();
  fill->type = eng::ui::Image::Type::Filled;
  fill->fillMethod = eng::ui::Image::FillMethod::Horizontal;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  comp->fill = fill;
  comp->rail = back->GetComponent<eng::ui::RectTransform>();
  // The finish: a small chequered flag at the right end of the rail.
  eng::GameObject* flag = eng::ui::CreateUIObject("Progress_Finish", bar->transform(),
                                                  Vec2(1, 0.5f), Vec2(-14, 0), Vec2(26, 26));
  flag->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f);
  auto* flagBg = flag->AddComponent<eng::ui::Image>();
  flagBg->color = Vec4(1);
  flagBg->cornerRadius = 4;
  flagBg->borderWidth = 2;
  flagBg->borderColor = Vec4(0.08f, 0.12f, 0.32f, 1);
  flagBg->raycastTarget = false;
  // Of the four cells, 0 (upper left) and 3 (lower right) get a dark square; the white background
  // shows through as the other two.
  for (int k = 0; k < 4; ++k) {
    const float x = (k % 2 == 0 ? -6.0f : 6.0f), y = (k < 2 ? 6.0f : -6.0f);
    if ((k == 0) || (k == 3)) {
      auto* sq = eng::ui::CreateUIObject("Progress_Check", flag->transform(), Vec2(0.5f),
                                         Vec2(x, y), Vec2(11, 11));
      auto* im = sq->AddComponent<eng::ui::Image>();
      im->color = Vec4(0.08f, 0.1f, 0.16f, 1);
      im->raycastTarget = false;
    }
  }
  return comp;
}

}  // namespace content
