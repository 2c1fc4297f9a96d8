/*
 * Assembles the racers as object trees: a root with its collider, a character model, a balloon rig
 * and the scripts that drive them. BuildBalloon makes the parts common to both kinds and returns
 * pointers to them, which BuildPlayer and BuildOpponent hand to their scripts. The model has to
 * exist before the balloon rig, because the gas gauge is hung on the model's torso. Opponents
 * built as a set share one random stream for their skins, apart from any the race uses.
 */
#include "content/racers.h"

#include <memory>

#include "content/characters/humanoid.h"
#include "content/effects.h"
#include "content/items/skin_rig.h"
#include "content/looks.h"
#include "content/particle_looks.h"
#include "content/race_looks.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "game/controller/player_controller.h"
#include "game/race/ai_path_follower.h"
#include "game/race/balloon_gas.h"
#include "game/race/distance_tracker.h"

namespace content {

namespace {

using eng::Vec3;
using eng::Vec4;

// Built on the first call and shared by every balloon after that; it is const, so no single
// balloon can alter it for the rest.
std::shared_ptr<const eng::AnimatorController> BalloonStates() {
  static std::shared_ptr<const eng::AnimatorController> c = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    a->name = "Balloon";
    a->AddParameter("increment", eng::AnimatorParamType::Bool);
    a->AddParameter("decrement", eng::AnimatorParamType::Bool);
    a->AddState({"Idle", 1.0f, true, 1.0f, ""});
    a->AddState({"Inflate", 1.0f, true, 1.0f, ""});
    a->AddState({"Deflate", 1.0f, true, 1.0f, ""});
    using Mode = eng::AnimatorCondition::Mode;
    // Inflate and Deflate can each be entered from the other or from Idle. No transition leads
    // back to Idle, so it is only the state before the first change.
    for (const char* from : {"Idle", "Deflate"}) {
      a->AddTransition({from, "Inflate", {{"increment", Mode::If, 0}}, 0.1f, false, 1.0f});
    }
    for (const char* from : {"Idle", "Inflate"}) {
      a->AddTransition({from, "Deflate", {{"decrement", Mode::If, 0}}, 0.1f, false, 1.0f});
    }
    a->defaultState = "Idle";
    return a;
  }();
  return c;
}

// Adds a renderer and no collider, so parts are drawn only and a racer's physical shape is set on
// its root alone. Position, angles and scale are all relative to the parent.
eng::GameObject* Part(eng::GameObject* parent, const char* name, eng::Mesh* mesh, Vec4 colour,
                      Vec3 pos, Vec3 scale, eng::ShaderKind kind = eng::ShaderKind::Lit,
                      Vec3 euler = Vec3(0.0f)) {
  eng::GameObject* g = eng::CreateGameObject(name, parent->transform());
  g->transform()->SetLocalPosition(pos);
  g->transform()->SetLocalEulerAngles(euler);
  g->transform()->SetLocalScale(scale);
  g->AddComponent<eng::MeshRenderer>(mesh, looks::Shared(colour, kind));
  return g;
}

// The balloon rig shared by the player and the opponents.
struct BalloonRig {
  // These three nest, sizeObj over gasSize over balloon, so their scales multiply down to the
  // skin. BalloonWobble sits one level lower and reads the product as its parent's scale.
  eng::GameObject* sizeObj = nullptr;  // BalloonSize_Obj
  eng::GameObject* gasSize = nullptr;  // GAS_BalloonSize
  eng::GameObject* balloon = nullptr;  // Animator + scale pop
  eng::Animation* pop = nullptr;
  // Scaled along z to show the gas level; it hangs on the torso, not on the balloon, so the
  // balloon's scales don't affect it.
  eng::GameObject* gauge = nullptr;  // gasCylinder
  eng::ParticleSystem* gasEffect = nullptr;
};

// The balloon is the hero of the race: opaque, glossy, outlined, and the player's own sits out
// beside the shoulder and low enough that the chase camera sees the next bottles above it.
BalloonRig BuildBalloon(eng::GameObject* root, Vec4 colour, bool own = false) {
  // Call this once the character model is under root: the gauge looks for "Body" there and
  // otherwise falls back to a fixed spot on the root.
  BalloonRig r;
  r.sizeObj = eng::CreateGameObject("BalloonSize_Obj", root->transform());
  r.sizeObj->transform()->SetLocalPosition(own ? Vec3(0.85f, 1.75f, -0.3f)
                                               : Vec3(0.25f, 2.35f, -0.15f));
  r.gasSize = eng::CreateGameObject("GAS_BalloonSize", r.sizeObj->transform());
  r.balloon = eng::CreateGameObject("Balloon", r.gasSize->transform());
  r.balloon->AddComponent<eng::Animator>()->SetController(BalloonStates());
  // The skin and its outline wobble together; the knot and string hang still.
  eng::GameObject* shell = eng::CreateGameObject("Balloon_Body", r.balloon->transform());
  shell->transform()->SetLocalPosition({0, 0.05f, 0});
  // The wobble overwrites its object's local scale each frame, so it needs an object of its own.
  // On "Balloon" it would fight the pop clip, which scales that one.
  shell->AddComponent<BalloonWobble>();
  const Vec3 size = own ? Vec3(0.8f, 0.95f, 0.8f) : Vec3(0.9f, 1.05f, 0.9f);
  eng::GameObject* skin = eng::CreateGameObject("Skin", shell->transform());
  skin->transform()->SetLocalPosition({0, 0.5f, 0});
  skin->transform()->SetLocalScale(size);
  auto* skinR = skin->AddComponent<eng::MeshRenderer>(eng::meshes::Sphere(),
                                                      looks::Glossy(colour, own ? 0.9f : 0.6f));
  // A dark rim all round: the mirrored, slightly larger sphere shows only its inside, behind.
  const Vec4 dark(Vec3(colour) * 0.28f, 1);
  // For the player's skin of 0.8 by 0.95 this gives -0.856 by 1.007, a rim a little wider than the
  // skin on each side. The minus on x alone does the mirroring.
  eng::GameObject* rim =
      Part(shell, "Outline", eng::meshes::Sphere(), dark, {0, 0.5f, 0},
           Vec3(-size.x * 1.07f, size.y * 1.06f, size.z * 1.07f), eng::ShaderKind::Unlit);
  Part(shell, "Shine", eng::meshes::Sphere(), {1, 1, 1, 1}, {-0.2f, 0.78f, -0.3f},
       {0.16f, 0.24f, 0.08f}, eng::ShaderKind::Unlit);
  Part(shell, "Glint", eng::meshes::Sphere(), {1, 1, 1, 1}, {-0.08f, 0.56f, -0.38f},
       {0.06f, 0.06f, 0.04f}, eng::ShaderKind::Unlit);
  eng::GameObject* knot = Part(r.balloon, "Knot", eng::meshes::Cone(), colour * 0.8f,
                               {0, -0.02f, 0}, {0.16f, 0.14f, 0.16f});
  Part(r.balloon, "String", eng::meshes::Cylinder(), {0.95f, 0.95f, 0.95f, 1},
       {-0.1f, -0.5f, 0.05f}, {0.02f, 0.45f, 0.02f});
  // Only the player's balloon follows the level's tone. The tint repaints on its first LateUpdate,
  // so the colour passed in for the player lasts only until then, while opponents keep theirs.
  if (own) {
    auto* tint = r.balloon->AddComponent<HeroBalloonTint>();
    tint->skin.emplace_back(skinR);
    tint->outline.emplace_back(rim->GetComponent<eng::MeshRenderer>());
    tint->knot.emplace_back(knot->GetComponent<eng::MeshRenderer>());
  }
  r.pop = r.balloon->AddComponent<eng::Animation>();
  // The pop waits for a script to play it, instead of going off when the racer appears.
  r.pop->playAutomatically = false;
  r.pop->AddClip(BalloonScalePop(Vec3(1.0f)));

  // The gas gauge: a glass tank strapped to the back of the torso, so it leans and bobs with
  // the body. Its bar fills upwards from the tank's foot along the holder's z (the controller
  // scales gasCylinder's z by the gas).
  eng::Transform* body = root->transform()->FindDeep("Body");
  // Without a "Body" the gauge hangs from the root at 0.9, about torso height, and no longer leans
  // with the model. Both cases put it 0.24 behind the racer.
  eng::GameObject* holder = eng::CreateGameObject("GasGauge", body ? body : root->transform());
  holder->transform()->SetLocalPosition(body ? Vec3(0, 0.03f, -0.24f) : Vec3(0, 0.9f, -0.24f));
  holder->transform()->SetLocalEulerAngles({-90, 0, 0});
  holder->transform()->SetLocalScale(Vec3(0.14f));
  const Vec4 metal{0.62f, 0.66f, 0.74f, 1};
  // The holder is turned by -90 so that its z points up; this turns each cylinder back by 90, so
  // its long axis runs along that z.
  const Vec3 upright{90, 0, 0};
  Part(holder, "Tube", eng::meshes::Cylinder(), {0.9f, 0.95f, 1.0f, 0.35f}, {0, 0, 1.5f},
       {1.3f, 1.55f, 1.3f}, eng::ShaderKind::Transparent, upright);
  Part(holder, "Foot", eng::meshes::Cylinder(), metal, {0, 0, -0.12f}, {1.42f, 0.12f, 1.42f},
       eng::ShaderKind::Lit, upright);
  Part(holder, "Top", eng::meshes::Cylinder(), metal, {0, 0, 3.12f}, {1.42f, 0.12f, 1.42f},
       eng::ShaderKind::Lit, upright);
  Part(holder, "Valve", eng::meshes::Cylinder(), metal * 0.8f + Vec4(0, 0, 0, 0.2f), {0, 0, 3.4f},
       {0.5f, 0.2f, 0.5f}, eng::ShaderKind::Lit, upright);
  r.gauge = eng::CreateGameObject("gasCylinder", holder->transform());
  // Centred at 0.5 with a half length of 0.5, the bar starts at the gauge's origin. Scaling the
  // gauge's z then moves only the top; centred at 0, it would grow downwards too.
  Part(r.gauge, "Bar", eng::meshes::Cylinder(), {0.2f, 0.9f, 0.4f, 1}, {0, 0, 0.5f},
       {1.05f, 0.5f, 1.05f}, eng::ShaderKind::Lit, upright);
  // A starting level of 0.6, shown until a script scales the gauge.
  r.gauge->transform()->SetLocalScale({1, 1, 0.6f});

  eng::GameObject* fx = eng::CreateGameObject("GasBottle_Effect", root->transform());
  fx->transform()->SetLocalPosition({0, 1.0f, 0});
  r.gasEffect = fx->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*r.gasEffect, content::ParticlePreset::PickupBurst);
  // Set after ApplyPreset, so the preset can't switch it back on; the burst then waits for the
  // racer's script.
  r.gasEffect->playOnAwake = false;
  return r;
}

// The label hangs from the root, beside the model and the balloon, so neither the model's squash
// nor the balloon's growth distorts it.
eng::TextMesh* NameLabel(eng::GameObject* root, const std::string& text, Vec4 colour) {
  eng::GameObject* g = eng::CreateGameObject("Name_3D", root->transform());
  // Between the cap and the balloon's knot, where the balloon never covers it.
  g->transform()->SetLocalPosition({0, 2.0f, 0});
  auto* t = g->AddComponent<eng::TextMesh>();
  t->text = text;
  t->color = colour;
  t->characterSize = 0.4f;
  return t;
}

// Seeds the opponents' looks.
constexpr std::uint64_t kOpponentLooksSeed = 0x5EED5C1Eu;

// Body colours, matched by index with the balloon colours below. Raising kMaxOpponents calls for a
// new entry in both tables, or the added opponents have no colour of their own.
const Vec4 kOpponentColours[kMaxOpponents] = {
    {0.25f, 0.55f, 0.95f, 1}, {0.98f, 0.6f, 0.15f, 1}, {0.6f, 0.3f, 0.85f, 1},
    {0.2f, 0.75f, 0.55f, 1},  {0.95f, 0.85f, 0.2f, 1},
};
const Vec4 kBalloonColours[kMaxOpponents] = {
    {0.4f, 0.75f, 1.0f, 1}, {1.0f, 0.75f, 0.3f, 1},  {0.8f, 0.5f, 1.0f, 1},
    {0.4f, 0.95f, 0.7f, 1}, {1.0f, 0.95f, 0.45f, 1},
};

}  // namespace

// Indices past the table wrap round: 5 takes the colour of 0, and 7 that of 2.
eng::Vec4 OpponentColour(int index) {
  return kBalloonColours[static_cast<size_t>(index) % kMaxOpponents];
}

// Not wrapped, unlike the colours: index 5 gives "AI_PATH_6", so each opponent asks for a path of
// its own.
std::string OpponentPathTag(int index) {
  return "AI_PATH_" + std::to_string(index + 1);
}

PlayerRig BuildPlayer(Vec3 position, eng::Transform* parent) {
  PlayerRig rig;
  eng::GameObject* root = eng::CreateGameObject("Player", parent);
  rig.root = root;
  root->SetTag("Player");
  // Layer 2: the controller's probes and the camera's wall check pass through the character.
  root->layer = 2;
  root->transform()->SetPosition(position);
  auto* cc = root->AddComponent<eng::CharacterController>();
  cc->set_height(1.6f);
  cc->set_radius(0.35f);
  // Half the height of 1.6, which puts the capsule's foot at the root's origin, where the runner's
  // feet are.
  cc->set_center({0, 0.8f, 0});

  CharacterLook look;
  look.body = {0.95f, 0.28f, 0.3f, 1};
  look.capColor = {1.0f, 0.85f, 0.2f, 1};
  CharacterParts parts = BuildCharacterModel(root, look);
  rig.model = parts.animation;
  rig.modelObject = parts.model;
  // The humanoid keeps playing the clips; the chosen skin shows in its place.
  items::HideRenderers(parts.model);

  BalloonRig b = BuildBalloon(root, {1.0f, 0.35f, 0.45f, 1}, true);
  rig.balloonObject = b.balloon;

  eng::GameObject* splash = eng::CreateGameObject("WaterSplash_Effect", root->transform());
  // A fallen racer's feet are under the surface; the splash starts on it.
  splash->transform()->SetLocalPosition({0, 0.45f, 0});
  auto* splashFx = splash->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*splashFx, content::ParticlePreset::WaterSplash);
  // As with the gas effect, switched off after the preset so that no splash plays at the start.
  splashFx->playOnAwake = false;

  auto* pc = root->AddComponent<game::PlayerController>();
  rig.controller = pc;
  pc->Main_Player = parts.animation;
  pc->Balloon_Scale_Anim = b.pop;
  pc->GasBottle_Effect = b.gasEffect;
  pc->WaterSplash_Effect = splashFx;
  pc->jumping.jumpLandingEffect = eng::Prefab{"JumpLanding_Effect"};
  pc->jumping.doubleJumpEffect = eng::Prefab{"DoubleJump_Effect"};

  auto* npc = root->AddComponent<game::NewPlayerController>();
  rig.balloon = npc;
  // This script gets the objects whose size shows the gas, while the PlayerController above gets
  // the pop animation and the bursts.
  npc->Balloon = b.balloon;
  npc->gasCylinder = b.gauge;
  npc->BalloonSize_Obj = b.sizeObj;
  npc->GAS_BalloonSize = b.gasSize;

  auto* juice = root->AddComponent<RunnerJuice>();
  juice->runner = pc;
  // Without a model the reference stays empty, and RunnerJuice then leaves out the stretch but
  // still does its rings and splash.
  if (parts.model) juice->body = parts.model->transform();
  // The knot and string are children of this object, so they vanish with the skin when it pops;
  // the gauge on the torso stays visible.
  juice->balloon = b.balloon;

  rig.tracker = root->AddComponent<game::TEST_Dist>();
  rig.nameLabel = NameLabel(root, "", {1, 1, 1, 1});
  rig.skins = items::AttachSkins(root, parts.model).holder;
  return rig;
}

OpponentRig BuildOpponent(int index, eng::Transform* parent, std::shared_ptr<eng::Random> looks) {
  // An opponent built alone gets a stream seeded from its index, so the same index starts from the
  // same stream at each build, and neighbours differ.
  if (!looks)
    looks = std::make_shared<eng::Random>(kOpponentLooksSeed + static_cast<unsigned>(index));
  OpponentRig rig;
  // The second modulo brings negative indices into range: -1 gives 4, and 6 gives 1. Only the
  // colours use c; the name and path tag keep the index as given.
  const int c = ((index % kMaxOpponents) + kMaxOpponents) % kMaxOpponents;
  eng::GameObject* root = eng::CreateGameObject("Opponent_" + std::to_string(index + 1), parent);
  rig.root = root;
  eng::engine().SetLayerName(kOpponentLayer, "Opponent");
  // A setting for the whole layer, repeated for each opponent with the same values. It is made
  // before this one's collider is added, so the new capsule never pairs with the others.
  eng::physics::IgnoreLayerCollision(kOpponentLayer, kOpponentLayer);
  root->layer = kOpponentLayer;
  auto* body = root->AddComponent<eng::Rigidbody>();
  // Kinematic and without gravity: forces and falls don't move an opponent, so its position is
  // left to scripts.
  body->set_isKinematic(true);
  body->set_useGravity(false);
  auto* cap = root->AddComponent<eng::CapsuleCollider>();
  // A trigger reports overlaps without pushing, so an opponent can't shove or block the player.
  cap->set_isTrigger(true);
  cap->set_radius(0.35f);
  cap->set_height(1.6f);
  cap->set_center({0, 0.8f, 0});

  CharacterLook look;
  look.body = kOpponentColours[c];
  // Halving the colour also halves its alpha, so 0.5 is added back: (0.25, 0.55, 0.95, 1) becomes
  // (0.125, 0.275, 0.475, 1).
  look.legs = kOpponentColours[c] * 0.5f + Vec4(0, 0, 0, 0.5f);
  // Two places on in the balloon table, so the cap differs from the opponent's own balloon:
  // opponent 0 takes entry 2, and opponent 3 wraps to entry 0.
  look.capColor = kBalloonColours[(c + 2) % kMaxOpponents];
  CharacterParts parts = BuildCharacterModel(root, look);
  items::HideRenderers(parts.model);
  BalloonRig b = BuildBalloon(root, kBalloonColours[c]);

  auto* f = root->AddComponent<game::AIPathFollower>();
  rig.follower = f;
  f->AI_PATH_ID = OpponentPathTag(index);
  f->AI_Player_Anim = parts.animation;
  f->Balloon = b.balloon;
  f->gasCylinder = b.gauge;
  f->GAS_BalloonSize = b.gasSize;
  f->GasBottle_Effect = b.gasEffect;
  f->Balloon_Scale_Anim = b.pop;
  // White moved a fifth of the way to the body colour, pale enough to read: opponent 0 gets (0.85,
  // 0.91, 0.99).
  f->OP_Name_3D =
      NameLabel(root, "", Vec4(glm::mix(eng::Vec3(1.0f), eng::Vec3(look.body), 0.2f), 1));
  rig.tracker = root->AddComponent<game::TEST_Dist>();
  // Each opponent shows one of the skins, drawn again whenever it is shown, from a stream of the
  // opponents' own: a look never moves a seeded race's later draws.
  items::AttachSkins(root, parts.model, looks);
  return rig;
}

std::vector<OpponentRig> BuildOpponents(eng::Transform* parent, int count) {
  std::vector<OpponentRig> out;
  // One stream for the set, the same at every build of the scene.
  auto looks = std::make_shared<eng::Random>(kOpponentLooksSeed);
  // All of them hold the same stream, so the order in which they draw from it decides who gets
  // which skin. The count isn't capped here: past five the colours repeat, and zero or less gives
  // an empty list.
  for (int i = 0; i < count; ++i) out.push_back(BuildOpponent(i, parent, looks));
  return out;
}

}  // namespace content
