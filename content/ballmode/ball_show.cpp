#include "content/ballmode/ball_show.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/ball_mode.h"
#include "game/ballmode/score_board.h"
#include "game/behaviours/camera_shake.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"

namespace content {

namespace {

using eng::Vec2;
using eng::Vec3;
using eng::Vec4;
using Phase = game::Ball_Generate_Manager::Phase;

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

void Show(eng::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

std::string Metres(float d) {
  if (!std::isfinite(d) || d < 0.0f) d = 0.0f;
  return std::to_string(static_cast<long long>(std::fmin(d, 1e9f))) + " m";
}

// Where the batting view aims, and the way back from it to the camera.
const Vec3 kAim{0.6f, 1.3f, 8.0f};
const Vec3 kBack{-0.34f, 0.24f, -1.0f};
// The share of the view the points may take: clear of the edges and above the buttons.
constexpr float kLeft = 0.05f, kRight = 0.95f, kBottomEdge = 0.24f, kTopEdge = 0.90f;
// Where the points' box is centred (a little under the middle: the HUD fills the top).
constexpr float kMiddle = 0.52f;

// Seconds of the hit's flash and of the push-in on the settling ball.
constexpr float kFlashSeconds = 0.35f;
constexpr float kPushSeconds = 2.0f;
// Where the settling ball rests in the picture's height (the banners are under the middle).
constexpr float kSettleHeight = 0.64f;
// Signs farther than this from the view run together into one line on the horizon.
constexpr float kSignReach = 360.0f;
// Coins show from a little behind the ball to this far ahead of it.
constexpr float kCoinsAhead = 180.0f;

}  // namespace

const std::vector<Vec3>& BallShow::BattingPoints() {
  // Batter (feet, head, the bat's reach in the swing), the arrow (its base, its tip at the centre
  // and out at 40 degrees each way), the bowler (feet, head) and the ball on its plinth.
  static const std::vector<Vec3> kPoints{
      {0.0f, 0.0f, 0.0f},  {0.0f, 2.1f, 0.0f},  {3.0f, 1.3f, 0.4f},   {-0.6f, 1.3f, -0.3f},
      {0.6f, 0.0f, 2.0f},  {0.6f, 0.0f, 9.0f},  {-3.9f, 0.0f, 7.4f},  {5.1f, 0.0f, 7.4f},
      {0.6f, 0.0f, 19.0f}, {0.6f, 2.2f, 19.0f}, {-4.3f, 0.0f, 12.0f}, {-4.3f, 3.0f, 12.0f}};
  return kPoints;
}

BallShow::Pose BallShow::BattingPose(float aspect, float fieldOfView) {
  aspect = std::clamp(aspect, 0.3f, 4.0f);
  const float tanV = std::tan(fieldOfView * 0.5f * eng::math::kDeg2Rad);
  const float tanH = tanV * aspect;
  const Vec3 back = eng::math::Normalize(kBack);
  // The box the points take on screen from an eye at distance d behind look.
  struct Box {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    bool behind = false;
    Vec3 eye, fwd, right, up;
  };
  auto measure = [&](Vec3 look, float d) {
    Box b;
    b.eye = look + back * d;
    b.fwd = eng::math::Normalize(look - b.eye);
    b.right = eng::math::Normalize(eng::math::Cross(Vec3(0, 1, 0), b.fwd));
    b.up = eng::math::Cross(b.fwd, b.right);
    for (const Vec3& p : BattingPoints()) {
      const Vec3 v = p - b.eye;
      const float z = eng::math::Dot(v, b.fwd);
      if (z < 0.5f) {
        b.behind = true;
        return b;
      }
      const float x = 0.5f + 0.5f * eng::math::Dot(v, b.right) / (z * tanH);
      const float y = 0.5f + 0.5f * eng::math::Dot(v, b.up) / (z * tanV);
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
    return b;
  };
  // The closest distance at which the points, centred in the space left for them, fit it.
  for (float d = 4.0f; d < 80.0f; d += 0.25f) {
    Vec3 look = kAim;
    Box b = measure(look, d);
    for (int pass = 0; pass < 4 && !b.behind; ++pass) {
      const float dx = (b.x0 + b.x1) * 0.5f - (kLeft + kRight) * 0.5f;
      const float dy = (b.y0 + b.y1) * 0.5f - kMiddle;
      const float z = eng::math::Dot(look - b.eye, b.fwd);
      look = look + b.right * (dx * 2.0f * z * tanH) + b.up * (dy * 2.0f * z * tanV);
      b = measure(look, d);
    }
    if (!b.behind && b.x0 >= kLeft && b.x1 <= kRight && b.y0 >= kBottomEdge && b.y1 <= kTopEdge) {
      return {b.eye, look};
    }
  }
  return {kAim + back * 80.0f, kAim};
}

float BallShow::CountUp(float distance, float t) {
  if (!std::isfinite(distance) || distance <= 0.0f) return 0.0f;
  const float k = eng::math::Clamp01(t / kCountSeconds);
  // Fast at first, easing into the final figure.
  return distance * (1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k));
}

void BallShow::Start() {
  if (!field.root) return;
  // The distance signs, to thin out by distance from the view.
  for (eng::Transform* t : field.root->transform()->children()) {
    if (t->gameObject()->GetComponent<eng::TextMesh>()) signs_.push_back(t->gameObject());
  }
  // The push-in's own camera, over the ball camera while the ball settles.
  if (field.cameraRoot) {
    eng::GameObject* g = eng::CreateGameObject("Ball_Settle_Cam", field.cameraRoot->transform());
    auto* cam = g->AddComponent<eng::Camera>();
    cam->fieldOfView = 45.0f;
    cam->nearClipPlane = 0.2f;
    cam->farClipPlane = 4500.0f;
    cam->depth = 2.0f;
    cam->set_enabled(false);
    settleCamera_ = g;
  }
  settle_ = -1.0f;
}

eng::Camera* BallShow::ActiveCamera() const {
  if (settleCamera_) {
    if (auto* c = settleCamera_->GetComponent<eng::Camera>(); c && c->enabled()) return c;
  }
  for (eng::GameObject* o : {field.ballCamera, field.battingCamera}) {
    if (auto* c = o ? o->GetComponent<eng::Camera>() : nullptr; c && c->enabled()) return c;
  }
  return nullptr;
}

void BallShow::LateUpdate() {
  game::BallModeDirector* d = director.get();
  if (!d || !d->active()) {
    settle_ = -1.0f;
    if (settleCamera_) {
      if (auto* c = settleCamera_->GetComponent<eng::Camera>()) c->set_enabled(false);
    }
    framedAspect_ = 0.0f;
    return;
  }
  const float dt = eng::time().unscaledDeltaTime;
  FrameBatting();
  FlashAtHit(dt);
  KeepBallVisible();
  PlaceChaseView();
  ThinSignsAndCoins();
  WatchSettling(dt);
  Banners(dt);
  Board(dt);
}

void BallShow::FrameBatting() {
  game::Ball_Generate_Manager* st = field.station;
  eng::GameObject* camObj = field.battingCamera;
  auto* cam = camObj ? camObj->GetComponent<eng::Camera>() : nullptr;
  if (!st || !cam || !field.root || st->phase() != Phase::Ready) return;
  if (auto* shake = camObj->GetComponent<game::CameraShake>(); shake && shake->shaking()) return;
  const float aspect = cam->aspect();
  if (std::fabs(aspect - framedAspect_) < 1e-3f) return;
  framedAspect_ = aspect;
  const Pose pose = BattingPose(aspect, 60.0f);
  eng::Transform* ground = field.root->transform();
  camObj->transform()->SetPosition(ground->TransformPoint(pose.position));
  camObj->transform()->LookAt(ground->TransformPoint(pose.lookAt));
}

void BallShow::FlashAtHit(float dt) {
  game::Ball_Generate_Manager* st = field.station;
  const int phase = st ? static_cast<int>(st->phase()) : 0;
  if (phase == static_cast<int>(Phase::Flying) && lastPhase_ != phase) {
    flash_ = kFlashSeconds;
    goalsBefore_ = field.goals();
  }
  if (phase == static_cast<int>(Phase::Ready)) goalThisThrow_ = false;
  lastPhase_ = phase;
  eng::GameObject* f = hud.HitFlash;
  if (!f) return;
  flash_ = std::max(0.0f, flash_ - dt);
  Show(f, flash_ > 0.0f);
  if (auto* g = f->GetComponent<eng::ui::CanvasGroup>()) {
    const float k = flash_ / kFlashSeconds;
    g->alpha = 0.85f * k * k;
  }
}

void BallShow::KeepBallVisible() {
  game::Ball_Generate_Manager* st = field.station;
  eng::GameObject* ball = st ? st->TEMP_BALL.get() : nullptr;
  eng::Camera* cam = ActiveCamera();
  if (!ball || !cam) return;
  // The glow grows with the distance from the view, so the ball never shrinks below a few
  // degrees of it, however far the camera hangs back.
  if (eng::Transform* glow = ball->transform()->Find("Ball_Glow")) {
    const float base = DefaultBallTuning().radius * 2.0f * 1.8f;
    const float dist =
        eng::math::Distance(cam->transform()->position(), ball->transform()->position());
    glow->SetLocalScale(Vec3(std::max(base, dist * 0.05f)));
  }
}

void BallShow::PlaceChaseView() {
  eng::GameObject* chase = field.chaseCamera;
  auto* cam = chase ? chase->GetComponent<eng::Camera>() : nullptr;
  const bool on = cam && cam->enabled() && !Shown(board.ScoreBord_Can);
  Show(hud.ChaseFrame, on);
  eng::ui::UISystem* ui = eng::engine().GetSubsystem<eng::ui::UISystem>();
  auto* rt = hud.ChaseWindow ? hud.ChaseWindow->GetComponent<eng::ui::RectTransform>() : nullptr;
  if (!on || !ui || !rt || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) return;
  const eng::ui::CanvasFrame& f = ui->frame();
  const eng::ui::Rect r = rt->canvasBounds();
  const Vec2 tl = f.ToWindow(Vec2(r.x, r.y + r.height));
  const Vec2 br = f.ToWindow(Vec2(r.x + r.width, r.y));
  const float w = static_cast<float>(ui->screenWidth()), h = static_cast<float>(ui->screenHeight());
  cam->rect = Vec4(tl.x / w, 1.0f - br.y / h, (br.x - tl.x) / w, (br.y - tl.y) / h);
}

void BallShow::ThinSignsAndCoins() {
  eng::Camera* cam = ActiveCamera();
  if (!cam) return;
  const Vec3 eye = cam->transform()->position();
  for (const eng::Ref<eng::GameObject>& s : signs_) {
    if (!s) continue;
    const Vec3 p = s->transform()->position();
    const float ahead = p.z - eye.z;
    Show(s.get(), ahead > -20.0f && ahead < kSignReach);
  }
  // The coins line up behind one another seen from behind the ball: only the few just ahead of
  // the ball show, and none while aiming. Their volumes stay as they are.
  game::Ball_Generate_Manager* st = field.station;
  eng::GameObject* ball = st ? st->TEMP_BALL.get() : nullptr;
  const bool flying = st && st->phase() == Phase::Flying && ball;
  const float z = ball ? ball->transform()->position().z : 0.0f;
  if (!field.coins) return;
  for (eng::Transform* c : field.coins->transform()->children()) {
    const float cz = c->position().z;
    const bool on = flying && cz > z - 30.0f && cz < z + kCoinsAhead;
    for (eng::Transform* look : c->children()) Show(look->gameObject(), on);
  }
}

void BallShow::WatchSettling(float dt) {
  game::Ball_Generate_Manager* st = field.station;
  eng::GameObject* ball = st ? st->TEMP_BALL.get() : nullptr;
  const auto* check = ball ? ball->GetComponent<game::Ball_Collide_Check>() : nullptr;
  auto* cam = settleCamera_ ? settleCamera_->GetComponent<eng::Camera>() : nullptr;
  eng::GameObject* from = field.ballCamera;
  game::playArea* area = game::Ctx().area.get();
  const bool settling = check && check->Animal_Ground && !Shown(board.ScoreBord_Can) &&
                        !(area && area->scoreBoard() && area->scoreBoard()->IS_Water_IN_BALL);
  if (!cam || !from) return;
  if (!settling) {
    settle_ = -1.0f;
    if (cam->enabled()) cam->set_enabled(false);
    return;
  }
  if (settle_ < 0.0f) {
    settle_ = 0.0f;
    settleCamera_->transform()->SetPosition(from->transform()->position());
    settleCamera_->transform()->SetRotation(from->transform()->rotation());
    if (auto* c = from->GetComponent<eng::Camera>()) cam->fieldOfView = c->fieldOfView;
  }
  settle_ += dt;
  if (!cam->enabled()) cam->set_enabled(true);
  // From where the ball camera hangs, in toward the ball along the same line, ending low and
  // close, with a narrowing lens.
  const Vec3 target = ball->transform()->position();
  const Vec3 start = from->transform()->position();
  Vec3 away = start - target;
  away.y = std::max(away.y, 1.0f);
  const Vec3 close = target + eng::math::Normalize(away) * 9.0f + Vec3(0, 1.5f, 0);
  const float k = eng::math::Clamp01(settle_ / kPushSeconds);
  const float e = 1.0f - (1.0f - k) * (1.0f - k);
  settleCamera_->transform()->SetPosition(eng::math::Lerp(start, close, e));
  // Aimed under the ball, so it rests in the upper part of the picture, above the banners.
  const float below = 2.0f * (kSettleHeight - 0.5f) *
                      std::tan(cam->fieldOfView * 0.5f * eng::math::kDeg2Rad) *
                      eng::math::Distance(settleCamera_->transform()->position(), target);
  settleCamera_->transform()->LookAt(target - Vec3(0, below, 0));
  cam->fieldOfView = eng::math::Lerp(cam->fieldOfView, 40.0f, eng::math::Clamp01(3.0f * dt));
}

void BallShow::Banners(float dt) {
  // Under the score board the banners would stick out from behind it.
  if (hud.Banners) {
    if (auto* g = hud.Banners->GetComponent<eng::ui::CanvasGroup>()) {
      g->alpha = Shown(board.ScoreBord_Can) ? 0.0f : 1.0f;
    }
  }
  game::Ball_Generate_Manager* st = field.station;
  if (!st || !hud.Distance_Anim_TXT) return;
  if (!Shown(hud.Distance_Anim_Obj)) {
    bannerCount_ = -1.0f;
    return;
  }
  bannerCount_ = bannerCount_ < 0.0f ? 0.0f : bannerCount_ + dt;
  hud.Distance_Anim_TXT->SetText(Metres(CountUp(st->_Distance, bannerCount_)));
}

void BallShow::Board(float dt) {
  const BallScoreBoardObjects& b = board;
  game::playArea* area = game::Ctx().area.get();
  game::ScoreBoard* sb = area ? area->scoreBoard() : nullptr;
  game::Ball_Generate_Manager* st = field.station;
  const int target = game::Get(game::keys::NEXT_TARGET_DISTANCE);
  if (hud.Target_TXT) hud.Target_TXT->SetText(std::to_string(target) + " m");
  if (field.goals() > goalsBefore_) goalThisThrow_ = true;
  const bool shown = Shown(b.ScoreBord_Can);
  if (!shown) {
    boardWasShown_ = false;
    boardCount_ = -1.0f;
    return;
  }
  if (!boardWasShown_) {
    boardWasShown_ = true;
    boardCount_ = 0.0f;
  } else {
    boardCount_ += dt;
  }
  const float distance = st ? st->_Distance : 0.0f;
  if (b.Count_TXT) b.Count_TXT->SetText(Metres(CountUp(distance, boardCount_)));
  const bool water = sb && sb->IS_Water_IN_BALL;
  Show(b.GoalNote, goalThisThrow_ && !water);
  if (b.GoalNote_TXT && goalThisThrow_) {
    const int bonus = static_cast<int>(std::fmax(distance, 0.0f) * 0.5f);
    b.GoalNote_TXT->SetText("GOAL BONUS +" + std::to_string(bonus));
  }
  // The board's own line still names the target this throw was aiming at; once it is reached
  // the line gives way to one that says so, beside the next target.
  const bool reached = sb && sb->ShowLevelUP;
  Show(b.TargetReached, reached);
  Show(b.Target_UP_TXT ? b.Target_UP_TXT->gameObject() : nullptr, !reached);
  if (b.Target_TXT) b.Target_TXT->SetText((reached ? "NEXT " : "") + std::to_string(target) + " m");
}

}  // namespace content
