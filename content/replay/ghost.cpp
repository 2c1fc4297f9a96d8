/*
 * Runs a kept race back as a translucent racer and keeps the clock behind two race-time texts.
 * BuildGhost makes the objects once, hidden. From then on LateUpdate drives them: it has LoadBest
 * fetch the kept race when the home screen returns or the level changes, times the race from the
 * play area's start and win flags, and has Place pose the racer through TrackPose. The race clock
 * and the ghost's place on its track both count from goTime_, so the two can be compared directly.
 */
#include "content/replay/ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "content/characters/humanoid.h"
#include "content/replay/replay_session.h"
#include "content/screens/name_tags.h"
#include "content/screens/screen_kit.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/components.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"

namespace content::replay {

namespace {

// How see-through the ghost is, and its tint.
constexpr eng::Vec4 kGhostTint{0.70f, 0.92f, 1.0f, 0.5f};
// Shared by the "BEST" tag and the model's cap, so the two match.
constexpr eng::Vec4 kLabelColour{1.0f, 0.92f, 0.35f, 1.0f};
// Above the flight height by more than this the ghost flies (its balloon's pose).
constexpr float kFlyingAbove = 3.25f;

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

// A black part still comes out with red 0.455 (0.70 * 0.65). The base's own alpha is ignored.
eng::Material* GhostMaterial(eng::Vec4 base) {
  // Each part keeps a hint of its colour under the pale tint.
  const eng::Vec4 c(base.r * 0.35f + kGhostTint.r * 0.65f, base.g * 0.35f + kGhostTint.g * 0.65f,
                    base.b * 0.35f + kGhostTint.b * 0.65f, kGhostTint.a);
  // Made once a colour and kept, like every look of the game: a scene reload makes none anew.
  static std::unordered_map<std::uint32_t, eng::Material*> made;
  // Colours that pack to the same key share one material, so changing a returned material changes
  // every part that uses it.
  const std::uint32_t key = eng::render::PackColor(c);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  eng::Material* m = eng::Material::Create(eng::ShaderKind::Transparent, c, "Ghost");
  made.emplace(key, m);
  return m;
}

}  // namespace

std::string RaceTimeText(double seconds) {
  // The negated test also catches NaN, which fails every comparison; it prints as 0:00.00, like
  // zero and negative times.
  if (!(seconds > 0)) seconds = 0;
  // Rounding once, before the split, keeps the fields consistent: 59.999 becomes 6000 hundredths
  // and prints as 1:00.00, not 0:60.00.
  const long hundredths = std::lround(seconds * 100.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, (hundredths / 100) % 60,
                hundredths % 100);
  return buf;
}

// The points must be in ascending order of t, since the search below is binary. On false, *out is
// left as it was.
bool TrackPose(const std::vector<TrackPoint>& track, double t, TrackPoint* out) {
  if (track.empty()) return false;
  // The two clamps hand back the end points whole, with their own t and not the one asked for.
  // They also keep t strictly inside the track for the search, so both neighbours exist.
  if (t <= track.front().t) {
    *out = track.front();
    return true;
  }
  if (t >= track.back().t) {
    *out = track.back();
    return true;
  }
  // Finds the first point later than t; the one before it is at or before t. With points at 1.0
  // and 2.0, t = 1.25 gives k = 0.25.
  auto it = std::upper_bound(track.begin(), track.end(), t,
                             [](double v, const TrackPoint& p) { return v < p.t; });
  const TrackPoint& b = *it;
  const TrackPoint& a = *(it - 1);
  const float span = b.t - a.t;
  const float k = span > 0 ? static_cast<float>((t - a.t) / span) : 1.0f;
  out->t = static_cast<float>(t);
  out->x = a.x + (b.x - a.x) * k;
  out->y = a.y + (b.y - a.y) * k;
  out->z = a.z + (b.z - a.z) * k;
  // Yaw needs the angle blend: where angles wrap round, two close headings can have numbers far
  // apart.
  out->yaw = eng::math::LerpAngle(a.yaw, b.yaw, k);
  return true;
}

// The pin is not lifted again, so LoadBest leaves this track alone on later level changes and
// returns home, even when it is empty.
void GhostRacer::SetTrack(std::vector<TrackPoint> track, double bestSeconds) {
  track_ = std::move(track);
  bestSeconds_ = bestSeconds;
  pinned_ = true;
}

bool GhostRacer::showing() const {
  return model && model->activeSelf();
}

void GhostRacer::LoadBest(int level) {
  // Noted before the pinned check and before any failure, so LateUpdate sees the level as handled
  // and does not try the file again every frame.
  loadedLevel_ = level;
  if (pinned_) return;
  // Cleared first, so each early return below leaves no ghost and no best time instead of those of
  // the level before.
  track_.clear();
  bestSeconds_ = 0;
  const std::string path = BestRacePath(eng::store().path(), level);
  if (path.empty()) return;
  ReplayFile f;
  std::string why;
  // The track is all the ghost needs; the operations of a long run would be megabytes.
  if (!ReadFileWithoutOps(path, &f, &why)) return;  // no best yet, or unreadable: no ghost
  // A file that names another level, or has no positive race time, counts as no best.
  if (f.level != level || f.raceSeconds <= 0) return;
  track_ = std::move(f.track);
  bestSeconds_ = f.raceSeconds;
}

void GhostRacer::Place(double t) {
  TrackPoint p;
  if (!TrackPose(track_, t, &p)) return;
  transform()->SetPositionAndRotation(eng::Vec3(p.x, p.y, p.z),
                                      eng::math::Euler(eng::Vec3(0.0f, p.yaw, 0.0f)));
  std::string clip = "idle";
  // Idle up to time 0, dancing from the track's last point on, and between them flying or running
  // by height: 3.0 runs, 3.5 flies.
  if (t > 0 && t < track_.back().t) clip = p.y > kFlyingAbove ? "Idle_fly" : "running";
  if (t >= track_.back().t && t > 0) clip = "dance";
  // Play is called when the clip changes, not once a frame.
  if (animation && clip != clip_) {
    animation->Play(clip);
    clip_ = clip;
  }
}

void GhostRacer::LateUpdate() {
  game::playArea* area = game::Ctx().area.get();
  if (!area) return;
  eng::Engine& e = eng::engine();
  const bool home = Shown(area->screens().HomeScren_Can.get());
  const int level = game::Get(game::keys::GAME_LEVEL);
  // Read again on each return home (a new best may have been kept) and on a level change.
  if ((home && !wasHome_) || level != loadedLevel_) {
    LoadBest(level);
    // The setting is read only here, so a change to it takes hold at the next return home or level
    // change.
    ghostOff_ = game::Get(game::keys::GHOST_OFF) != 0;
    if (homeBest) {
      homeBest->SetText(bestSeconds_ > 0 ? RaceTimeText(bestSeconds_) : "");
      // The text's parent is the pill, so hiding it takes the frame and caption along with the
      // time.
      homeBest->transform()->parent()->gameObject()->SetActive(bestSeconds_ > 0);
    }
  }
  wasHome_ = home;

  // Acts only on the frame the start flag rises; clearing wasWon_ here lets the next win be timed.
  if (area->IS_gameStart && !wasStarted_) {
    goTime_ = e.time.time;
    raceSeconds_ = 0;
    beatBest_ = false;
    wasWon_ = false;
  }
  wasStarted_ = area->IS_gameStart;
  if (area->IS_gameStart && area->IS_gameWin && !wasWon_) {
    wasWon_ = true;
    raceSeconds_ = e.time.time - goTime_;
    // With no kept best, any win counts as beating it, but the text and colour below also ask for
    // a kept time. Against a best of 50.0, a race of 47.35 shows "TIME 0:47.35 - NEW BEST TIME";
    // against none, just "TIME 0:47.35" in white.
    beatBest_ = bestSeconds_ <= 0 || raceSeconds_ < bestSeconds_;
    if (resultTime) {
      resultTime->SetText(beatBest_ && bestSeconds_ > 0
                              ? "TIME " + RaceTimeText(raceSeconds_) + " - NEW BEST TIME"
                              : "TIME " + RaceTimeText(raceSeconds_));
      resultTime->style.color =
          beatBest_ && bestSeconds_ > 0 ? kit::color::kYellow : kit::color::kWhite;
    }
  }

  const bool show = !track_.empty() && !ghostOff_ && Shown(area->screens().PlayArea_Can.get());
  if (model && model->activeSelf() != show) model->SetActive(show);
  if (label && label->gameObject()->activeSelf() != show) label->gameObject()->SetActive(show);
  if (!show) return;
  // Before the start the time is held at 0, so the ghost waits, idle, at its opening pose.
  Place(area->IS_gameStart ? e.time.time - goTime_ : 0.0);
}

GhostRacer* BuildGhost(eng::GameObject* scoreBoard, eng::GameObject* homeScreen,
                       eng::GameObject* nameTags) {
  eng::GameObject* root = eng::CreateGameObject("Ghost_BEST");
  auto* ghost = root->AddComponent<GhostRacer>();
  eng::GameObject* body = eng::CreateGameObject("Ghost_Model", root->transform());
  CharacterLook look;
  look.body = eng::Vec4(0.55f, 0.85f, 1.0f, 1.0f);
  look.capColor = kLabelColour;
  const CharacterParts parts = BuildCharacterModel(body, look);
  for (eng::MeshRenderer* r : body->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    const eng::Material* m = r->sharedMaterial;
    // A part without a material takes the tint as its base, which the mix gives back unchanged.
    r->set_material(GhostMaterial(m ? m->color : kGhostTint));
  }
  // No shadow of its own: it is not there.
  for (eng::BlobShadow* s : body->GetComponentsInChildren<eng::BlobShadow>(true)) s->opacity = 0;
  ghost->model = body;
  ghost->animation = parts.animation;

  eng::GameObject* tag = eng::CreateGameObject("Ghost_Label", root->transform());
  tag->transform()->SetLocalPosition(eng::Vec3(0.0f, 2.1f, 0.0f));
  ghost->label = tag->AddComponent<eng::TextMesh>();
  ghost->label->text = "BEST";
  ghost->label->color = kLabelColour;
  ghost->label->characterSize = 0.42f;
  if (auto* tags = nameTags ? nameTags->GetComponent<NameTags>() : nullptr)
    tags->Add(ghost->label, nameTags->transform(), kLabelColour);
  // Both start hidden; LateUpdate shows them once there is a track and the play screen is up.
  body->SetActive(false);
  tag->SetActive(false);

  if (scoreBoard) {
    // Under the results panel, over the ad banner's strip.
    auto* pill =
        kit::Panel("Race_Time_Pill", scoreBoard->transform(), kit::kCenter, eng::Vec2(0, -446),
                   eng::Vec2(560, 64), kit::color::kInk, 32, kit::color::kWhite);
    pill->borderWidth = 3;
    pill->shadowSize = 0;
    pill->raycastTarget = false;
    ghost->resultTime = kit::Label("Race_Time_TXT", pill->transform(), kit::kCenter,
                                   eng::Vec2(0, 1), eng::Vec2(540, 56), "", 34);
  }
  if (homeScreen) {
    // Beside the level banner: the level's best time.
    auto* pill =
        kit::Panel("Best_Time_Pill", homeScreen->transform(), kit::kTop, eng::Vec2(262, -335),
                   eng::Vec2(164, 92), kit::color::kInk, 30, kit::color::kYellow);
    pill->borderWidth = 3;
    pill->shadowSize = 0;
    pill->raycastTarget = false;
    kit::Label("Best_Time_Caption", pill->transform(), kit::kCenter, eng::Vec2(0, 22),
               eng::Vec2(150, 30), "BEST", 24, kit::color::kWhite, false);
    // The text must stay a direct child of the pill, because LateUpdate shows and hides the pill
    // through the text's parent.
    ghost->homeBest =
        kit::Label("Best_Time_TXT", pill->transform(), kit::kCenter, eng::Vec2(0, -14),
                   eng::Vec2(156, 40), "", 30, kit::color::kYellow);
    pill->gameObject()->SetActive(false);
  }
  return ghost;
}

}  // namespace content::replay
