/*
 * Builds figures from primitive meshes and animates them with code instead of stored keyframes.
 * BuildCharacterModel makes the named bones, hangs the meshes on them and adds an Animation whose
 * clips come from the kClips table. When a clip is sampled, its function records angles in a fresh
 * Pose, which finds the bones through a BoneCache and then writes them in Apply. Since channels a
 * clip leaves out go back to rest, clips can follow each other in any order without leftovers. The
 * bone names, their order in the enum and the rest height of the hips must agree between the
 * builder and the posing code.
 */
#include "content/characters/humanoid.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/components.h"

namespace content {

using namespace eng;

namespace {
constexpr float kTwoPi = 2.0f * math::kPi;

// Parts whose colours pack to the same 32-bit key share one material, so changing a returned
// material recolours every part that uses it. Entries are never removed.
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

// The scale sits on this leaf object and not on the bone above it, so bones stay unscaled and
// child bones keep their offsets.
GameObject* Shape(const char* name, Transform* parent, Mesh* mesh, Vec4 color, Vec3 pos, Vec3 scale,
                  Vec3 euler = Vec3(0.0f)) {
  GameObject* o = Part(name, parent, pos);
  o->transform()->SetLocalScale(scale);
  o->transform()->SetLocalRotation(math::Euler(euler));
  o->AddComponent<MeshRenderer>(mesh, ColorMaterial(color));
  return o;
}

// The values index kBoneNames, RestPose::bone and the bits of Pose::set_, so a new bone needs its
// name at the same position.
enum Bone : int { kHips, kBody, kHead, kArmL, kArmR, kLegL, kLegR, kBoneCount };
constexpr const char* kBoneNames[kBoneCount] = {"Hips", "Body", "Head", "ArmL",
                                                "ArmR", "LegL", "LegR"};

// An exact compare is enough because it only decides whether a write can be skipped. A false
// mismatch, such as 0.0 against -0.0, costs one extra write.
bool SameBits(const Quat& a, const Quat& b) {
  return std::memcmp(&a, &b, sizeof(Quat)) == 0;
}
bool SameBits(const Vec3& a, const Vec3& b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// The rest pose, as the transforms store it (rotations normalized).
struct RestPose {
  Quat root = glm::normalize(math::kIdentity);
  Vec3 hips{0.0f, 0.8f, 0.0f};
  Quat bone[kBoneCount];
  RestPose() {
    for (Quat& q : bone) q = glm::normalize(math::Euler(0, 0, 0));
    bone[kArmL] = glm::normalize(math::Euler(0, 0, -6));
    bone[kArmR] = glm::normalize(math::Euler(0, 0, 6));
  }
};
const RestPose& Rest() {
  static const RestPose rest;
  return rest;
}

// The posed root's bones, looked up by name once and again only when the hierarchy may have
// changed (an object made or re-parented somewhere, or a bone gone). Missing bones are skipped.
class BoneCache {
 public:
  // The root is part of the check, so a cache used for two models in turn would search the names
  // again at each switch. The result refers to the cache's own array and changes with the next
  // refill.
  const std::array<Transform*, kBoneCount>& Resolve(Transform& root) {
    const std::uint64_t version = root.gameObject()->engine()->structureVersion();
    bool valid = rootRef_.get() == &root && version == version_;
    for (int b = 0; valid && b < kBoneCount; ++b) {
      // A bone that was not found stays null and does not make the cache invalid, which avoids a
      // search every frame for models lacking it.
      if (bones_[b] && refs_[b].get() != bones_[b]) valid = false;
    }
    if (!valid) {
      rootRef_ = &root;
      version_ = version;
      for (int b = 0; b < kBoneCount; ++b) {
        bones_[b] = root.FindDeep(kBoneNames[b]);
        refs_[b] = bones_[b];
      }
    }
    return bones_;
  }

 private:
  Ref<Transform> rootRef_;
  std::uint64_t version_ = 0;
  std::array<Transform*, kBoneCount> bones_{};
  std::array<Ref<Transform>, kBoneCount> refs_;
};

// One frame's pose: a clip states what it moves; Apply writes those channels and puts every
// other channel back to rest, writing only the ones that are not at rest already.
class Pose {
 public:
  Pose(Transform& root, BoneCache& cache) : root_(root), bones_(cache.Resolve(root)) {}
  void Rot(Bone b, float x, float y, float z) {
    rot_[b] = math::Euler(x, y, z);
    set_ |= 1u << b;
  }
  void HipsAt(float y, float x = 0.0f) {
    // y is an offset from the rest height: HipsAt(0.05f) puts the hips at 0.85.
    hips_ = Vec3(x, 0.8f + y, 0.0f);
    hipsSet_ = true;
  }
  void Turn(Quat q) {
    turn_ = q;
    turnSet_ = true;
  }
  void Apply() {
    const RestPose& rest = Rest();
    if (turnSet_) {
      root_.SetLocalRotation(turn_);
    } else if (!SameBits(root_.localRotation(), rest.root)) {
      // Needed after a clip that used Turn, or the model would keep the angle at which that clip
      // stopped.
      root_.SetLocalRotation(math::kIdentity);
    }
    if (Transform* h = bones_[kHips]) {
      if (hipsSet_) {
        h->SetLocalPosition(hips_);
      } else if (!SameBits(h->localPosition(), rest.hips)) {
        h->SetLocalPosition(rest.hips);
      }
    }
    for (int b = 0; b < kBoneCount; ++b) {
      Transform* t = bones_[b];
      if (!t) continue;
      if (set_ & (1u << b)) {
        t->SetLocalRotation(rot_[b]);
      } else if (!SameBits(t->localRotation(), rest.bone[b])) {
        t->SetLocalRotation(rest.bone[b]);
      }
    }
  }
  Pose(const Pose&) = delete;
  Pose& operator=(const Pose&) = delete;

 private:
  Transform& root_;
  const std::array<Transform*, kBoneCount>& bones_;
  Quat rot_[kBoneCount];
  std::uint32_t set_ = 0;
  Vec3 hips_{0.0f};
  bool hipsSet_ = false;
  Quat turn_{1, 0, 0, 0};
  bool turnSet_ = false;
};

// A sine from -1 to 1, with the phase given in whole cycles: 0.25 starts it at its peak. With
// period 2, t = 0.5 gives 1.
float Wave(float t, float period, float phase = 0.0f) {
  return std::sin((t / period + phase) * kTwoPi);
}

void PoseIdle(float t, Pose& r) {
  float b = Wave(t, 2.0f);
  r.HipsAt(0.012f * b);
  r.Rot(kBody, 1.5f * b, 0, 0);
  r.Rot(kArmL, 0, 0, -6 - 3 * b);
  r.Rot(kArmR, 0, 0, 6 + 3 * b);
  r.Rot(kHead, -2.0f * b, 0, 0);
}

// The head sways once in 3 s while the hips bob twice, so both are back at their start when the
// clip loops.
void PoseIdel(float t, Pose& r) {
  float b = Wave(t, 3.0f);
  r.HipsAt(0.015f * Wave(t, 1.5f));
  r.Rot(kHead, 4.0f, 25.0f * b, 0);
  r.Rot(kBody, 0, 6.0f * b, 2.0f * b);
  r.Rot(kArmL, 8.0f * b, 0, -10);
  r.Rot(kArmR, -8.0f * b, 0, 10);
}

// The quarter-cycle phase lifts the hips as the legs pass each other. At t = 0 the legs are at 0
// and the hips at 0.85; at t = 0.15 the legs are at 42 and -42 degrees and the hips at 0.8. Each
// arm swings against the leg on its side.
void PoseRunning(float t, Pose& r) {
  float s = Wave(t, 0.6f);
  float bob = std::fabs(Wave(t, 0.6f, 0.25f));
  r.HipsAt(0.05f * bob);
  r.Rot(kBody, 10.0f, -6.0f * s, 0);
  r.Rot(kHead, -6.0f, 4.0f * s, 0);
  r.Rot(kLegL, 42.0f * s, 0, 0);
  r.Rot(kLegR, -42.0f * s, 0, 0);
  r.Rot(kArmL, -48.0f * s, 0, -8);
  r.Rot(kArmR, 48.0f * s, 0, 8);
}

void PoseIdleFly(float t, Pose& r) {
  float s = Wave(t, 1.6f);
  r.HipsAt(0.04f * s);
  // One hand up holding the balloon's string, the other waving gently, legs dangling.
  r.Rot(kArmR, -165.0f, 0, 8.0f);
  r.Rot(kArmL, -20.0f + 12.0f * s, 0, -25.0f);
  r.Rot(kLegL, 12.0f * s, 0, -4);
  r.Rot(kLegR, -12.0f * s, 0, 4);
  r.Rot(kBody, -4.0f, 0, 3.0f * s);
  r.Rot(kHead, -10.0f, 0, 0);
}

// tuck rises from 0 to 1 at t = 0.3 and falls back to 0 at 0.6. The hips gain only 0.05, so the
// clip gives the shape of a jump and not its height.
void PoseJump(float t, Pose& r) {
  float k = math::Clamp01(t / 0.6f);
  float tuck = std::sin(k * math::kPi);
  r.HipsAt(0.05f * tuck);
  r.Rot(kLegL, -55.0f * tuck, 0, 0);
  r.Rot(kLegR, -35.0f * tuck, 0, 0);
  r.Rot(kArmL, -150.0f * tuck, 0, -20);
  r.Rot(kArmR, -150.0f * tuck, 0, 20);
  r.Rot(kBody, -8.0f * tuck, 0, 0);
}

void PoseDance(float t, Pose& r) {
  float s = Wave(t, 1.0f);
  r.HipsAt(0.04f * std::fabs(s), 0.05f * s);
  r.Rot(kBody, 0, 15.0f * s, 8.0f * s);
  r.Rot(kHead, 0, -10.0f * s, -8.0f * s);
  r.Rot(kArmL, -160.0f + 25.0f * s, 0, -20);
  r.Rot(kArmR, -90.0f - 40.0f * s, 0, 30);
  r.Rot(kLegL, 10.0f * s, 0, -6);
  r.Rot(kLegR, -10.0f * s, 0, 6);
}

// Both arms add the same 20 * s, so they lean to one side together. The two max calls lift one leg
// at a time, the left while s is positive and the right while it is negative.
void PoseDance1(float t, Pose& r) {
  float s = Wave(t, 0.8f);
  r.HipsAt(0.07f * std::fabs(Wave(t, 0.8f, 0.25f)));
  r.Rot(kArmL, -170.0f, 0, -25.0f + 20.0f * s);
  r.Rot(kArmR, -170.0f, 0, 25.0f + 20.0f * s);
  r.Rot(kBody, 0, 0, 10.0f * s);
  r.Rot(kHead, 0, 0, -6.0f * s);
  r.Rot(kLegL, -20.0f * std::max(0.0f, s), 0, 0);
  r.Rot(kLegR, -20.0f * std::max(0.0f, -s), 0, 0);
}

// One full turn in 2 s, a quarter turn at t = 0.5. The wrap from 360 to 0 degrees falls on the
// clip's length, so the loop shows no jump.
void PoseDance2(float t, Pose& r) {
  float k = math::Repeat(t, 2.0f) / 2.0f;
  r.Turn(math::Euler(0, 360.0f * k, 0));
  float s = Wave(t, 0.5f);
  r.HipsAt(0.03f * std::fabs(s));
  r.Rot(kArmL, 0, 0, -85.0f + 10.0f * s);
  r.Rot(kArmR, 0, 0, 85.0f - 10.0f * s);
  r.Rot(kLegL, 8.0f * s, 0, -8);
  r.Rot(kLegR, -8.0f * s, 0, 8);
}

// The body turns to -60 degrees at k = 0.3 (t = 0.15), reaches 90 at k = 0.65 (t = 0.325) and
// holds there to the end. The head turns back by 0.4 of the swing, so at 90 it faces 54 degrees
// from the front.
void PoseHitBall(float t, Pose& r) {
  float k = math::Clamp01(t / 0.5f);
  // Wind up for the first third, swing through, then follow through.
  float swing =
      k < 0.3f ? -60.0f * (k / 0.3f) : -60.0f + 150.0f * math::Clamp01((k - 0.3f) / 0.35f);
  r.Rot(kBody, 5.0f, swing, 0);
  r.Rot(kArmL, -80.0f, swing * 0.3f, -10);
  r.Rot(kArmR, -80.0f, swing * 0.3f, 10);
  r.Rot(kLegL, -10.0f, 0, -6);
  r.Rot(kLegR, 12.0f, 0, 6);
  r.Rot(kHead, 0, -swing * 0.4f, 0);
}

struct ClipDef {
  const char* name;
  float length;
  WrapMode wrap;
  void (*pose)(float, Pose&);
};
// Lengths repeat the numbers inside the pose functions: looping clips span whole cycles of their
// waves, and "jump" and "hit_ball" divide by their own length. Change both places together, or
// loops jump and one-shot clips are cut short or stand still at the end.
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

namespace {
// Clips of one model share one bone cache.
AnimationClip MakeClip(const ClipDef& d, std::shared_ptr<BoneCache> cache) {
  AnimationClip c;
  c.name = d.name;
  c.length = d.length;
  c.wrapMode = d.wrap;
  auto fn = d.pose;
  // The lambda owns a share of the cache, so the cache lives as long as any clip using it. The
  // Pose is new for each sample and carries nothing over.
  c.pose = [fn, cache = std::move(cache)](float t, Transform& root) {
    Pose pose(root, *cache);
    fn(t, pose);
    pose.Apply();
  };
  return c;
}
}  // namespace

// The match is exact, including case. An unknown name logs a warning and yields a
// default-constructed clip.
AnimationClip HumanoidClip(std::string_view name) {
  for (const ClipDef& d : kClips) {
    if (name == d.name) return MakeClip(d, std::make_shared<BoneCache>());
  }
  log::Warning("No humanoid clip named '", name, "'");
  return {};
}

void AddHumanoidClips(Animation& animation) {
  auto cache = std::make_shared<BoneCache>();
  for (const ClipDef& d : kClips) animation.AddClip(MakeClip(d, cache));
  animation.clip = "idle";
}

AnimationClip BalloonScalePop(Vec3 base) {
  AnimationClip c;
  c.name = "Balloon_Scale";
  c.length = 0.35f;
  c.wrapMode = WrapMode::Once;
  c.pose = [base](float t, Transform& root) {
    float k = math::Clamp01(t / 0.35f);
    // Swells to 1.225 times base at half time (1 + 0.3 * 0.75) and is back at base at the end.
    // Scaling from the captured base, not the current scale, keeps repeated pops from adding up.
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
    // Starts at 2.2, passes 1 at a third of the time, dips to about 0.87 at t = 0.3 and settles at
    // 1. The squared factor fades the swing out.
    float s = 1.0f + 1.2f * (1.0f - k) * (1.0f - k) * std::cos(k * math::kPi * 1.5f);
    root.SetLocalScale(base * s);
  };
  return c;
}

CharacterParts BuildCharacterModel(GameObject* root, Vec4 bodyColour) {
  CharacterLook look;
  // For channels from 0 to 1 the cap's red stays within 0.5 to 1 and falls as the shirt's red
  // rises. A body of (0.95, 0.3, 0.3) gives a cap of (0.525, 0.85, 0.4).
  look.body = bodyColour;
  // A cap that stands out from the shirt.
  look.capColor = Vec4(1.0f - bodyColour.r * 0.5f, 0.85f, 0.25f + bodyColour.b * 0.5f, 1.0f);
  return BuildCharacterModel(root, look);
}

// A null root returns parts with both pointers null. Calling it twice on one root adds a second
// "Model".
CharacterParts BuildCharacterModel(GameObject* root, const CharacterLook& look) {
  CharacterParts parts;
  if (!root) return parts;
  Transform* rt = root->transform();
  GameObject* model = Part("Model", rt, Vec3(0.0f));
  Transform* m = model->transform();
  // Must equal RestPose::hips and the 0.8 in Pose::HipsAt, or the figure shifts in height once a
  // clip plays.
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
  // Arms hang on the body and legs on the hips, so twisting the body carries the arms and head
  // along but leaves the legs. Each pivot sits at the joint with its meshes below it, which makes
  // a rotation swing the whole limb.
  for (int side = 0; side < 2; ++side) {
    float sx = side == 0 ? -1.0f : 1.0f;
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
  // The Animation sits on "Model" and not on root, so a clip's turn leaves the heading and
  // position the caller gave root alone.
  parts.animation = model->AddComponent<Animation>();
  AddHumanoidClips(*parts.animation);
  // A shadow already on root is kept with its own radius.
  if (!root->GetComponent<BlobShadow>()) {
    BlobShadow* s = root->AddComponent<BlobShadow>();
    s->radius = 0.45f;
  }
  return parts;
}

}  // namespace content
