/*
 * Adds the race's moving visuals by polling the game's state, and writes only scales, colours,
 * renderer switches and the lens. RaceLens smooths the runner's speed, which both widens its own
 * view and sets the strength of SpeedLines. HeroBalloonTint and the balloon shreds take their
 * colour from the same function of the fog, so they match. RunnerJuice compares the runner's flags
 * with last frame's and spawns rings and particles on a change. Several classes start from a
 * "nothing seen yet" mark, so that their first frame measures no false jump.
 */
#include "content/race_looks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "game/flow/flow_links.h"

namespace content {

namespace m = eng::math;

// Adds to the spring's velocity, not its offset, so the skin swings into the squash instead of
// snapping. A NaN or infinite kick is dropped because it would stay in v_ and w_ from then on.
void BalloonWobble::Kick(float amount) {
  if (std::isfinite(amount)) v_ += amount;
}

void BalloonWobble::OnEnable() {
  w_ = v_ = 0.0f;
  // A negative size means no sample yet, so the first Update records the parent's scale without
  // taking it for growth.
  lastScale_ = -1.0f;
}

void BalloonWobble::Update() {
  // The cap keeps each half step at 0.025 s or less, so a long frame can't blow the spring up.
  const float dt = std::min(eng::time().deltaTime, 0.05f);
  eng::Transform* parent = transform()->parent();
  const float s = parent ? parent->lossyScale().y : 1.0f;
  // Growth under 0.1% is ignored. Growing from 1.0 to 1.1 kicks by 2.6 * 0.1 = 0.26; shrinking
  // gives no kick.
  if (lastScale_ > 0.0f && s > lastScale_ * 1.001f) Kick(kickPerGrowth * (s / lastScale_ - 1.0f));
  lastScale_ = s;
  if (dt <= 0.0f) return;
  // A damped spring about the rest shape, stepped in small pieces so it stays stable.
  for (int i = 0; i < 2; ++i) {
    const float h = dt * 0.5f;
    // Velocity first, then the offset from the new velocity: this order is what keeps the stepped
    // spring from gaining energy.
    v_ += (-stiffness * w_ - damping * v_) * h;
    w_ += v_ * h;
  }
  // At the limit of 0.25 the scale is 1.25 wide and 0.65 high, so the height can't reach zero or
  // turn over.
  w_ = std::clamp(w_, -0.25f, 0.25f);
  // Wider and shorter while w is positive, the volume roughly kept.
  transform()->SetLocalScale({1.0f + w_, 1.0f - 1.4f * w_, 1.0f + w_});
}

eng::Vec4 HeroBalloonTint::ColourFor(eng::Vec4 fog) {
  const eng::Vec3 c(fog);
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // Warm: red leads and blue is not far behind it (pinks, peaches, sunsets).
  const bool warm = hi - lo > 0.05f && c.r >= hi - 1e-4f && c.g < c.r - 0.04f;
  // Fog of (1.0, 0.7, 0.8) has a spread of 0.3 with red leading and gives blue; a grey has no
  // spread and gives red.
  return warm ? eng::Vec4(0.1f, 0.45f, 1.0f, 1.0f) : eng::Vec4(1.0f, 0.12f, 0.22f, 1.0f);
}

void HeroBalloonTint::LateUpdate() {
  const eng::Vec4 want = ColourFor(eng::render::Settings().fogColor);
  // applied_ starts at -1, which no result of ColourFor equals, so the first frame paints. After
  // that the materials are touched only when the choice flips.
  if (want == applied_) return;
  applied_ = want;
  auto paint = [](std::vector<eng::Ref<eng::MeshRenderer>>& list, eng::Vec4 c) {
    for (auto& r : list) {
      if (eng::MeshRenderer* mr = r.get()) mr->material()->color = c;
    }
  };
  paint(skin, want);
  paint(outline, eng::Vec4(eng::Vec3(want) * 0.28f, 1.0f));
  paint(knot, eng::Vec4(eng::Vec3(want) * 0.75f, 1.0f));
}

float RaceLens::FieldOfViewFor(float aspect) {
  // Written as a negated test so that NaN, which fails every comparison, also gets the default.
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) return 60.0f;
  // 9:16 keeps the view it was laid out for; taller screens see wider, so the track's width
  // still fits; landscape narrows, as it already shows plenty from side to side.
  return std::clamp(60.0f + (0.5625f - aspect) * 60.0f, 48.0f, 68.0f);
}

// Portrait gets 9.5 degrees, square and landscape 7, and an unusable ratio no tilt.
float RaceLens::TiltFor(float aspect) {
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) return 0.0f;
  return aspect < 1.0f ? 9.5f : 7.0f;
}

float RaceLens::KickFor(float speed) {
  if (!std::isfinite(speed)) return 0.0f;
  // Nothing up to 10 m/s, 3.5 degrees at 15, and the full 7 from 20 upwards.
  return 7.0f * m::Clamp01((speed - 10.0f) / 10.0f);
}

void RaceLens::OnEnable() {
  // Forgets the last position, so the distance covered while disabled isn't read as speed.
  havePos_ = false;
  speed_ = kick_ = look_ = finish_ = 0.0f;
}

void RaceLens::CloseLook(float seconds) {
  // The floor of 0.1 s keeps LateUpdate's division by lookSeconds_ sound. Calling again restarts
  // the look from its beginning.
  lookSeconds_ = std::max(0.1f, seconds);
  look_ = lookSeconds_;
}

void RaceLens::LateUpdate() {
  eng::Camera* cam = GetComponent<eng::Camera>();
  if (!cam || !cam->enabled()) return;
  const float dt = eng::time().deltaTime;
  if (eng::Transform* t = followed.get()) {
    const eng::Vec3 p = t->position();
    if (havePos_ && dt > 0.0f) {
      const eng::Vec3 d = p - lastPos_;
      // Along the ground, plus a launch upwards (a high jump) counted in full.
      const float v = (std::sqrt(d.x * d.x + d.z * d.z) + std::max(0.0f, d.y) * 1.5f) / dt;
      // Teleports (a reset, a revive) are not speed.
      if (v < 60.0f) speed_ += (v - speed_) * m::Clamp01(dt * 4.0f);
    }
    // Stored even when the step was rejected as a teleport, so a jump costs one sample and the
    // next is measured from the new place.
    lastPos_ = p;
    havePos_ = true;
  }
  kick_ += (KickFor(speed_) - kick_) * m::Clamp01(dt * 3.0f);
  const float aspect = cam->aspect();
  // In fast, out slowly: the moment seems to hang.
  float close = 0.0f;
  if (look_ > 0.0f) {
    look_ = std::max(0.0f, look_ - dt);
    const float u = 1.0f - look_ / lookSeconds_;
    // Reaches about 13.6 degrees a sixth of the way in, is 10.5 at half time and 0 at the end, so
    // the view doesn't jump when the look runs out.
    close = 14.0f * std::min(1.0f, u * 6.0f) * (1.0f - u * u);
  }
  // Past the finish the view opens up and lifts, so the whole arch is in the picture.
  const float wide = game::flow::Present() && game::flow::GameWon() ? 1.0f : 0.0f;
  finish_ += (wide - finish_) * m::Clamp01(dt * 2.0f);
  // Set afresh from the base each frame, so the offsets don't pile up. At 9:16 with a base of 60,
  // full speed gives 67.
  cam->fieldOfView =
      FieldOfViewFor(aspect) * baseFieldOfView / 60.0f + kick_ - close + 12.0f * finish_;
  transform()->SetLocalRotation(m::Euler(-TiltFor(aspect) - 6.0f * finish_, 0.0f, 0.0f));
}

}  // namespace content

#include "content/looks.h"
#include "content/particle_looks.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "game/behaviours/particle_lifetime.h"
#include "game/controller/player_controller.h"

namespace content {

float RunnerJuice::StretchAt(float amount, float seconds) {
  if (!(seconds >= 0.0f)) return 0.0f;
  return amount * std::exp(-6.0f * seconds) * std::cos(16.0f * seconds);
}

void RunnerJuice::OnEnable() {
  // The first LateUpdate after this only records the flags, so a runner enabled in the air or in
  // water sets off no effect.
  primed_ = false;
  if (popped_) ShowBalloon(true);
  since_ = 10.0f;
  amount_ = 0.0f;
  if (eng::Transform* b = body.get()) baseScale_ = b->localScale();
}

void RunnerJuice::Rings(eng::Vec3 at, int count, float radius, eng::Vec4 colour) {
  for (int i = 0; i < count; ++i) {
    eng::GameObject* g = eng::CreateGameObject("Shock_Ring");
    g->transform()->SetPosition(at);
    g->transform()->SetLocalScale(eng::Vec3(0.01f));
    // Each ring fades its own copy of the shared look.
    g->AddComponent<eng::MeshRenderer>(eng::meshes::Torus(),
                                       looks::Shared(colour, eng::ShaderKind::Transparent));
    auto* ring = g->AddComponent<ShockRing>();
    // Later rings start later, reach wider and last longer: the second waits 0.14 s and reaches
    // 1.35 times the radius. Until its delay is over a ring keeps the tiny scale given above.
    ring->delay = 0.14f * static_cast<float>(i);
    ring->radius = radius * (1.0f + 0.35f * static_cast<float>(i));
    ring->seconds = 0.55f + 0.2f * static_cast<float>(i);
    ring->startAlpha = colour.a;
  }
}

void RunnerJuice::ShowBalloon(bool on) {
  popped_ = !on;
  eng::GameObject* b = balloon.get();
  if (!b) return;
  // Switches the renderers and leaves the object active, so the scripts on the balloon keep
  // running while it is popped.
  for (eng::MeshRenderer* r : b->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    r->set_enabled(on);
  }
}

void RunnerJuice::LateUpdate() {
  game::PlayerController* pc = runner.get();
  if (!pc) return;
  const bool high = pc->IS_HIGH_JUMP;
  const bool grounded = pc->grounded.currentlyGrounded;
  const eng::Vec3 feet = pc->transform()->position();
  // The race drops a fallen runner to just under the surface; swimming is its own flag.
  const bool water = pc->inWater || feet.y < eng::render::fallbackGroundHeight() - 0.05f;
  if (primed_) {
    if (high && !wasHigh_) {
      amount_ = 0.32f;
      since_ = 0.0f;
      Rings(feet + eng::Vec3(0, 0.25f, 0), 2, 3.2f, eng::Vec4(1.0f, 1.0f, 1.0f, 0.85f));
    } else if (grounded && !wasGrounded_ && !water) {
      amount_ = -0.22f;
      since_ = 0.0f;
    }
    if (water && !wasWater_) {
      // A balloon already hidden or popped throws no shreds; the splash below comes either way.
      if (eng::GameObject* b = balloon.get(); b && b->activeInHierarchy() && !popped_) {
        eng::GameObject* shreds = eng::CreateGameObject("Balloon_Shreds");
        shreds->transform()->SetPosition(b->transform()->position() + eng::Vec3(0, 0.6f, 0));
        auto* ps = shreds->AddComponent<eng::ParticleSystem>();
        ApplyPreset(*ps, ParticlePreset::BalloonShreds);
        const eng::Vec4 c = HeroBalloonTint::ColourFor(eng::render::Settings().fogColor);
        ps->startColorA = c;
        ps->startColorB = eng::Vec4(glm::mix(eng::Vec3(c), eng::Vec3(1.0f), 0.35f), 1.0f);
        ps->endColor = eng::Vec4(eng::Vec3(c) * 0.7f, 0.0f);
        ps->Play();
        shreds->AddComponent<game::AutoDestroyParticleSystem>();
        ShowBalloon(false);
      }
      const eng::Vec3 at(feet.x, eng::render::fallbackGroundHeight() + 0.06f, feet.z);
      Rings(at, 3, 2.6f, eng::Vec4(0.92f, 0.98f, 1.0f, 0.8f));
      eng::GameObject* crown = eng::CreateGameObject("Splash_Crown");
      crown->transform()->SetPosition(at);
      auto* ps = crown->AddComponent<eng::ParticleSystem>();
      ApplyPreset(*ps, ParticlePreset::SplashCrown);
      ps->Play();
      crown->AddComponent<game::AutoDestroyParticleSystem>();
    }
  }
  // Out of the water again (a revive, a new race): a fresh balloon.
  if (popped_ && !water) ShowBalloon(true);
  // The flags are stored after the comparisons above; storing them earlier would hide every
  // change.
  primed_ = true;
  wasHigh_ = high;
  wasGrounded_ = grounded;
  wasWater_ = water;
  since_ += eng::time().deltaTime;
  if (eng::Transform* b = body.get()) {
    const float a = since_ < 1.0f ? StretchAt(amount_, since_) : 0.0f;
    // Scaled from the stored base, not the current scale, so nothing accumulates. A stretch of
    // 0.32 gives 1.32 high and 0.84 wide.
    b->SetLocalScale(baseScale_ * eng::Vec3(1.0f - 0.5f * a, 1.0f + a, 1.0f - 0.5f * a));
  }
}

void ShockRing::Update() {
  t_ += eng::time().deltaTime;
  const float u = (t_ - delay) / std::max(0.05f, seconds);
  auto* r = GetComponent<eng::MeshRenderer>();
  if (u < 0.0f) return;
  if (u >= 1.0f || !r) {
    eng::Destroy(gameObject());
    return;
  }
  // Eases out: at half time e is 0.75, so the ring is already near 79% of its final width while
  // its alpha is half gone.
  const float e = 1.0f - (1.0f - u) * (1.0f - u);
  const float d = 2.0f * radius * (0.15f + 0.85f * e);
  transform()->SetLocalScale({d, 0.25f + 0.5f * (1.0f - u), d});
  r->material()->color.a = startAlpha * (1.0f - u);
}

}  // namespace content

namespace content {

float SpeedLines::StrengthFor(float speed) {
  if (!std::isfinite(speed)) return 0.0f;
  return m::Clamp01((speed - 11.0f) / 9.0f);
}

void SpeedLines::OnDraw(eng::ui::Painter& painter, const eng::ui::Rect& r) {
  RaceLens* l = lens.get();
  const float k = l ? StrengthFor(l->speed()) : 0.0f;
  if (k <= 0.01f) return;
  const eng::Vec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.55f);
  const float reach = 0.5f * std::sqrt(r.width * r.width + r.height * r.height);
  // Wrapped in double before narrowing, to keep the float precise. 1000 s times 2.2 is a whole
  // 2200 cycles, so the streaks don't jump at the wrap.
  const float now = static_cast<float>(std::fmod(eng::time().time, 1000.0));
  std::vector<eng::Vec2> pts;
  std::vector<eng::Vec4> cols;
  std::vector<std::uint32_t> idx;
  for (int i = 0; i < kStreaks; ++i) {
    // Fixed angles with a little spread; each streak runs outwards on its own clock.
    const float a = (static_cast<float>(i) + 0.37f * static_cast<float>((i * 7) % 5)) /
                    static_cast<float>(kStreaks) * 2.0f * m::kPi;
    const float phase = std::fmod(now * 2.2f + static_cast<float>((i * 13) % 17) / 17.0f, 1.0f);
    const float inner = reach * (0.55f + 0.4f * phase);
    const float len = reach * (0.12f + 0.1f * k);
    const eng::Vec2 dir(std::cos(a), std::sin(a));
    const eng::Vec2 side(-dir.y, dir.x);
    const float w = 2.0f + 3.0f * k;
    const eng::Vec2 p0 = c + dir * inner, p1 = c + dir * (inner + len);
    const auto base = static_cast<std::uint32_t>(pts.size());
    pts.insert(pts.end(),
               {p0 - side * w * 0.3f, p0 + side * w * 0.3f, p1 + side * w, p1 - side * w});
    // The sine is zero at both ends of the phase, which hides each streak's leap from the rim back
    // to its start.
    const float alpha = 0.42f * k * std::sin(phase * m::kPi);
    const eng::Vec4 tip(1, 1, 1, alpha), tail(1, 1, 1, 0);
    cols.insert(cols.end(), {tail, tail, tip, tip});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  painter.Triangles(pts, cols, idx);
}

}  // namespace content

namespace content {

void HideNearCamera::LateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const float d = glm::distance(cam->transform()->position(), transform()->position());
  const int show = d >= distance ? 1 : 0;
  // Acts only when the distance is crossed; shown_ starts at -1, so the first frame with a main
  // camera always applies.
  if (show == shown_) return;
  shown_ = show;
  for (eng::MeshRenderer* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    r->set_enabled(show == 1);
  }
}

}  // namespace content
