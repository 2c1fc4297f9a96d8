/*
 * Builds humanoid figures out of primitive meshes and animates them with functions of time instead
 * of keyframes. BuildCharacterModel makes a tree of named pivots, hangs the visible shapes from
 * them and puts an Animation on "Model". The clips in kClips find those pivots by name through
 * Rig, return to the rest pose and set angles for the given time, so builder and Rig must agree on
 * the names and the hip height. The two pop clips only scale the transform they are given.
 */
#include "content/characters/humanoid.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/components.h"

namespace content {

using namespace eng;

namespace {
constexpr float kTwoPi = 2.0f * math::kPi;

// Colours that pack to the same key share one Material, so changing the returned object recolours
// every part that uses it. Entries stay in the cache for the rest of the run.
Material* ColorMaterial(Vec4 c) {
  static std::unordered_map<std::uint32_t, Material*> cache;
  std::uint32_t key = render::PackColor(c);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  Material* m = Material::Create(ShaderKind::Lit, c, "Character");
  cache.emplace(key, m);
  return m;
}

// Eyes and hands are small: a coarse sphere looks the same there at a third of the vertices.
Mesh* SmallSphere() {
  static Mesh* m = meshes::MakeSphere(0.5f, 10, 6);
  return m;
}

GameObject* Part(const char* name, Transform* parent, Vec3 pos) {
  GameObject* o = CreateGameObject(name, parent);
  o->transform()->SetLocalPosition(pos);
  return o;
}

// Scale goes on this leaf object, not on the pivot above it, so an uneven scale such as the
// torso's cannot distort other parts.
GameObject* Shape(const char* name, Transform* parent, Mesh* mesh, Vec4 color, Vec3 pos, Vec3 scale,
                  Vec3 euler = Vec3(0.0f)) {
  GameObject* o = Part(name, parent, pos);
  o->transform()->SetLocalScale(scale);
  o->transform()->SetLocalRotation(math::Euler(euler));
  o->AddComponent<MeshRenderer>(mesh, ColorMaterial(color));
  return o;
}

// Looks parts up by name under the posed root; missing ones are skipped.
struct Rig {
  Transform* hips;
  Transform* body;
  Transform* head;
  Transform* armL;
  Transform* armR;
  Transform* legL;
  Transform* legR;
  explicit Rig(Transform& root)
      : hips(root.FindDeep("Hips")),
        body(root.FindDeep("Body")),
        head(root.FindDeep("Head")),
        armL(root.FindDeep("ArmL")),
        armR(root.FindDeep("ArmR")),
        legL(root.FindDeep("LegL")),
        legR(root.FindDeep("LegR")) {}
  static void Rot(Transform* t, float x, float y, float z) {
    if (t) t->SetLocalRotation(math::Euler(x, y, z));
  }
  // 0.8 is the height BuildCharacterModel gives "Hips"; change both together or the figure jumps
  // when a clip starts. y and x are offsets from that rest position.
  void HipsAt(float y, float x = 0.0f) const {
    if (hips) hips->SetLocalPosition(Vec3(x, 0.8f + y, 0.0f));
  }
  // Everything back to the rest pose first, so clips only state what they move.
  void Rest(Transform& root) const {
    // PoseDance2 turns the root itself. Without this reset, a clip played after it would keep the
    // figure facing wherever the spin stopped.
    root.SetLocalRotation(math::kIdentity);
    HipsAt(0.0f);
    for (Transform* t : {hips, body, head, armL, armR, legL, legR}) Rot(t, 0, 0, 0);
    Rot(armL, 0, 0, -6);
    Rot(armR, 0, 0, 6);
  }
};

// phase counts in cycles, not radians: with 0.25 the wave starts at its peak of 1. period must not
// be zero.
float Wave(float t, float period, float phase = 0.0f) {
  return std::sin((t / period + phase) * kTwoPi);
}

void PoseIdle(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float b = Wave(t, 2.0f);
  r.HipsAt(0.012f * b);
  Rig::Rot(r.body, 1.5f * b, 0, 0);
  Rig::Rot(r.armL, 0, 0, -6 - 3 * b);
  Rig::Rot(r.armR, 0, 0, 6 + 3 * b);
  Rig::Rot(r.head, -2.0f * b, 0, 0);
}

void PoseIdel(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float b = Wave(t, 3.0f);
  r.HipsAt(0.015f * Wave(t, 1.5f));
  Rig::Rot(r.head, 4.0f, 25.0f * b, 0);
  Rig::Rot(r.body, 0, 6.0f * b, 2.0f * b);
  Rig::Rot(r.armL, 8.0f * b, 0, -10);
  Rig::Rot(r.armR, -8.0f * b, 0, 10);
}

void PoseRunning(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float s = Wave(t, 0.6f);
  // The quarter-cycle shift makes this highest when the legs pass and zero at full stride: at t =
  // 0, s is 0 and bob is 1; at t = 0.15, s is 1 and bob is 0.
  float bob = std::fabs(Wave(t, 0.6f, 0.25f));
  r.HipsAt(0.05f * bob);
  Rig::Rot(r.body, 10.0f, -6.0f * s, 0);
  Rig::Rot(r.head, -6.0f, 4.0f * s, 0);
  Rig::Rot(r.legL, 42.0f * s, 0, 0);
  Rig::Rot(r.legR, -42.0f * s, 0, 0);
  Rig::Rot(r.armL, -48.0f * s, 0, -8);
  Rig::Rot(r.armR, 48.0f * s, 0, 8);
}

void PoseIdleFly(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float s = Wave(t, 1.6f);
  r.HipsAt(0.04f * s);
  // One hand up holding the balloon's string, the other waving gently, legs dangling.
  Rig::Rot(r.armR, -165.0f, 0, 8.0f);
  Rig::Rot(r.armL, -20.0f + 12.0f * s, 0, -25.0f);
  Rig::Rot(r.legL, 12.0f * s, 0, -4);
  Rig::Rot(r.legR, -12.0f * s, 0, 4);
  Rig::Rot(r.body, -4.0f, 0, 3.0f * s);
  Rig::Rot(r.head, -10.0f, 0, 0);
}

void PoseJump(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  // Clamping holds the end pose if t runs past 0.6. tuck rises and falls once: t = 0.3 gives k =
  // 0.5 and tuck = 1, with the left leg at -55 degrees.
  float k = math::Clamp01(t / 0.6f);
  float tuck = std::sin(k * math::kPi);
  r.HipsAt(0.05f * tuck);
  Rig::Rot(r.legL, -55.0f * tuck, 0, 0);
  Rig::Rot(r.legR, -35.0f * tuck, 0, 0);
  Rig::Rot(r.armL, -150.0f * tuck, 0, -20);
  Rig::Rot(r.armR, -150.0f * tuck, 0, 20);
  Rig::Rot(r.body, -8.0f * tuck, 0, 0);
}

void PoseDance(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float s = Wave(t, 1.0f);
  r.HipsAt(0.04f * std::fabs(s), 0.05f * s);
  Rig::Rot(r.body, 0, 15.0f * s, 8.0f * s);
  Rig::Rot(r.head, 0, -10.0f * s, -8.0f * s);
  Rig::Rot(r.armL, -160.0f + 25.0f * s, 0, -20);
  Rig::Rot(r.armR, -90.0f - 40.0f * s, 0, 30);
  Rig::Rot(r.legL, 10.0f * s, 0, -6);
  Rig::Rot(r.legR, -10.0f * s, 0, 6);
}

void PoseDance1(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float s = Wave(t, 0.8f);
  r.HipsAt(0.07f * std::fabs(Wave(t, 0.8f, 0.25f)));
  Rig::Rot(r.armL, -170.0f, 0, -25.0f + 20.0f * s);
  Rig::Rot(r.armR, -170.0f, 0, 25.0f + 20.0f * s);
  Rig::Rot(r.body, 0, 0, 10.0f * s);
  Rig::Rot(r.head, 0, 0, -6.0f * s);
  // Clamping at zero lifts one leg at a time: the left while s is positive, the right while it is
  // negative.
  Rig::Rot(r.legL, -20.0f * std::max(0.0f, s), 0, 0);
  Rig::Rot(r.legR, -20.0f * std::max(0.0f, -s), 0, 0);
}

void PoseDance2(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  float k = math::Repeat(t, 2.0f) / 2.0f;
  // Must come after Rest, which clears the root's rotation. The turn ends at 360 degrees, the same
  // facing as 0, so the loop has no jump; t = 0.5 gives k = 0.25 and 90 degrees.
  root.SetLocalRotation(math::Euler(0, 360.0f * k, 0));
  float s = Wave(t, 0.5f);
  r.HipsAt(0.03f * std::fabs(s));
  Rig::Rot(r.armL, 0, 0, -85.0f + 10.0f * s);
  Rig::Rot(r.armR, 0, 0, 85.0f - 10.0f * s);
  Rig::Rot(r.legL, 8.0f * s, 0, -8);
  Rig::Rot(r.legR, -8.0f * s, 0, 8);
}

void PoseHitBall(float t, Transform& root) {
  Rig r(root);
  r.Rest(root);
  // swing goes from 0 to -60 degrees at k = 0.3, reaches 90 at k = 0.65 and stays there. At t =
  // 0.25, k is 0.5 and swing is about 26.
  float k = math::Clamp01(t / 0.5f);
  // Wind up for the first third, swing through, then follow through.
  float swing =
      k < 0.3f ? -60.0f * (k / 0.3f) : -60.0f + 150.0f * math::Clamp01((k - 0.3f) / 0.35f);
  Rig::Rot(r.body, 5.0f, swing, 0);
  Rig::Rot(r.armL, -80.0f, swing * 0.3f, -10);
  Rig::Rot(r.armR, -80.0f, swing * 0.3f, 10);
  Rig::Rot(r.legL, -10.0f, 0, -6);
  Rig::Rot(r.legR, 12.0f, 0, 6);
  Rig::Rot(r.head, 0, -swing * 0.4f, 0);
}

struct ClipDef {
  const char* name;
  // Must fit the constants inside the pose: a looping clip's length is a whole number of its Wave
  // periods, and a one-shot's length equals the divisor of t.
  float length;
  WrapMode wrap;
  void (*pose)(float, Transform&);
};
const ClipDef kClips[] = {
    {"idle", 2.0f, WrapMode::Loop, PoseIdle},
    {"idel", 3.0f, WrapMode::Loop, PoseIdel},
    {"running", 0.6f, WrapMode::Loop, PoseRunning},
    {"Idle_fly", 1.6f, WrapMode::Loop, PoseIdleFly},
    {"jump", 0.6f, WrapMode::Once, PoseJump},
    {"dance", 1.0f, WrapMode::Loop, PoseDance},
    {"dance1", 1.6f, WrapMode::Loop, PoseDance1},
    {"dance2", 2.0f, WrapMode::Loop, PoseDance2},
    {"hit_ball", 0.5f, WrapMode::Once, PoseHitBall},
};
}  // namespace

// Names match exactly, case included, and "idel" is a separate clip from "idle". An unknown name
// logs a warning and returns a default-constructed clip.
AnimationClip HumanoidClip(std::string_view name) {
  for (const ClipDef& d : kClips) {
    if (name == d.name) {
      AnimationClip c;
      c.name = d.name;
      c.length = d.length;
      c.wrapMode = d.wrap;
      auto fn = d.pose;
      c.pose = [fn](float t, Transform& root) { fn(t, root); };
      return c;
    }
  }
  log::Warning("No humanoid clip named '", name, "'");
  return {};
}

void AddHumanoidClips(Animation& animation) {
  for (const ClipDef& d : kClips) animation.AddClip(HumanoidClip(d.name));
  animation.clip = "idle";
}

AnimationClip BalloonScalePop(Vec3 base) {
  AnimationClip c;
  c.name = "Balloon_Scale";
  c.length = 0.35f;
  c.wrapMode = WrapMode::Once;
  c.pose = [base](float t, Transform& root) {
    float k = math::Clamp01(t / 0.35f);
    // Swells and settles: 1 at k = 0, 1.225 at k = 0.5 and 1 again at the end. The result
    // multiplies the captured base, not the current scale, so replays do not add up.
    float s = 1.0f + 0.3f * std::sin(k * math::kPi) * (1.0f - 0.5f * k);
    root.SetLocalScale(base * s);
  };
  return c;
}

AnimationClip CountdownTextPop(Vec3 base) {
  AnimationClip c;
  c.name = "CountDown_Pop";
  c.length = 0.45f;
  c.wrapMode = WrapMode::Once;
  c.pose = [base](float t, Transform& root) {
    float k = math::Clamp01(t / 0.45f);
    // Starts at 2.2, passes 1 at k = 1/3 where the cosine is zero, dips to about 0.87 at k = 2/3
    // and ends at 1.
    float s = 1.0f + 1.2f * (1.0f - k) * (1.0f - k) * std::cos(k * math::kPi * 1.5f);
    root.SetLocalScale(base * s);
  };
  return c;
}

CharacterParts BuildCharacterModel(GameObject* root, Vec4 bodyColour) {
  CharacterLook look;
  look.body = bodyColour;
  // A cap that stands out from the shirt.
  look.capColor = Vec4(1.0f - bodyColour.r * 0.5f, 0.85f, 0.25f + bodyColour.b * 0.5f, 1.0f);
  return BuildCharacterModel(root, look);
}

CharacterParts BuildCharacterModel(GameObject* root, const CharacterLook& look) {
  CharacterParts parts;
  // A null root gives back parts with both pointers null, and nothing is created.
  if (!root) return parts;
  Transform* rt = root->transform();
  // Clips turn "Model", not the caller's root, so a spin such as dance2 does not disturb where the
  // root faces.
  GameObject* model = Part("Model", rt, Vec3(0.0f));
  Transform* m = model->transform();
  GameObject* hips = Part("Hips", m, Vec3(0, 0.8f, 0));
  Transform* h = hips->transform();
  Shape("Pelvis", h, meshes::RoundedBox(), look.legs, Vec3(0, 0.02f, 0), Vec3(0.36f, 0.16f, 0.24f));
  GameObject* body = Part("Body", h, Vec3(0, 0.08f, 0));
  Transform* b = body->transform();
  Shape("Torso", b, meshes::RoundedBox(), look.body, Vec3(0, 0.22f, 0), Vec3(0.42f, 0.46f, 0.28f));
  GameObject* head = Part("Head", b, Vec3(0, 0.5f, 0));
  Transform* hd = head->transform();
  Shape("Face", hd, meshes::Sphere(), look.skin, Vec3(0, 0.13f, 0), Vec3(0.34f, 0.34f, 0.32f));
  const Vec4 eye(0.1f, 0.1f, 0.15f, 1.0f);
  Shape("EyeL", hd, SmallSphere(), eye, Vec3(-0.065f, 0.15f, 0.15f), Vec3(0.05f, 0.07f, 0.03f));
  Shape("EyeR", hd, SmallSphere(), eye, Vec3(0.065f, 0.15f, 0.15f), Vec3(0.05f, 0.07f, 0.03f));
  if (look.cap) {
    Shape("Cap", hd, meshes::Sphere(), look.capColor, Vec3(0, 0.21f, -0.01f),
          Vec3(0.36f, 0.22f, 0.35f));
    Shape("CapBrim", hd, meshes::Cylinder(), look.capColor, Vec3(0, 0.22f, 0.13f),
          Vec3(0.26f, 0.012f, 0.18f));
  }
  for (int side = 0; side < 2; ++side) {
    float sx = side == 0 ? -1.0f : 1.0f;
    // Arms hang from Body and follow its lean; legs hang from Hips and do not. The shapes of a
    // limb sit below its pivot, so rotating the pivot swings the limb from the shoulder or hip.
    GameObject* arm = Part(side == 0 ? "ArmL" : "ArmR", b, Vec3(0.27f * sx, 0.4f, 0));
    Shape("UpperArm", arm->transform(), meshes::Capsule(), look.body, Vec3(0, -0.17f, 0),
          Vec3(0.12f, 0.17f, 0.12f));
    Shape("Hand", arm->transform(), SmallSphere(), look.skin, Vec3(0, -0.38f, 0), Vec3(0.12f));
    GameObject* leg = Part(side == 0 ? "LegL" : "LegR", h, Vec3(0.11f * sx, 0.0f, 0));
    Shape("Thigh", leg->transform(), meshes::Capsule(), look.legs, Vec3(0, -0.34f, 0),
          Vec3(0.15f, 0.34f, 0.15f));
    Shape("Shoe", leg->transform(), meshes::RoundedBox(), Vec4(0.95f, 0.95f, 0.98f, 1.0f),
          Vec3(0, -0.74f, 0.04f), Vec3(0.16f, 0.1f, 0.26f));
  }
  parts.model = model;
  parts.animation = model->AddComponent<Animation>();
  AddHumanoidClips(*parts.animation);
  if (!root->GetComponent<BlobShadow>()) {
    BlobShadow* s = root->AddComponent<BlobShadow>();
    s->radius = 0.45f;
  }
  return parts;
}

}  // namespace content
