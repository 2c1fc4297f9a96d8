/*
 * Builds the scene of the ball-and-bat mode from primitive meshes, colliders and game components.
 * BuildBallField lays everything out in the field root's local space, shifts that root to
 * kBallFieldX, wires the finished pieces into the station and returns pointers to them with both
 * roots switched off. The ball is not part of the field: the station holds only a prefab name, and
 * the ball, coins and effects come from the builders registered in RegisterBallModeTemplates.
 * Registration has to come first, because BuildBallField already instantiates coins through
 * RefillCoins. One shared BallTuning feeds both the ball and the cups, so their sizes agree.
 */
#include "content/ballmode/ball_field.h"

#include <string>

#include "content/characters/humanoid.h"
#include "content/items/item_models.h"
#include "content/looks.h"
#include "content/particle_looks.h"
#include "engine/anim/animation.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/ui/icons.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/goal_and_water.h"
#include "game/ballmode/plane_trigger.h"
#include "game/behaviours/camera_shake.h"
#include "game/behaviours/item_manager.h"
#include "game/cameras/camera_follow.h"
#include "game/cameras/rcc_camera_orbit.h"
#include "game/shop/selected_apply.h"

namespace content {

namespace {

using eng::Vec3;
using eng::Vec4;

// Field layout, metres from the batter along +z.
constexpr float kFieldHalfWidth = 100.0f;
// The array lengths drive the build loops, so adding an entry adds a hole. Keep the bases and the
// pools apart: the first base covers z 398 to 442 and the second pool 452 to 488, which leaves a
// gap of 10 m.
constexpr float kHoleZ[] = {420.0f, 760.0f, 1350.0f, 2150.0f, 3050.0f};
constexpr float kHoleBaseHalf = 22.0f;  // half the side of a hole's square base
constexpr float kWaterZ[] = {140.0f, 470.0f, 1050.0f, 1800.0f, 2600.0f};
constexpr float kWaterHalfDepth = 18.0f;
// The station: in front of the batter at bat height, launching 30 degrees up.
const Vec3 kStationPos{0.6f, 1.2f, 1.0f};
// Negative pitch about x tips the forward axis upwards. The first coin arc in RefillCoins starts
// with the matching slope, 0.577 = tan 30, so change the two together.
constexpr float kLaunchPitch = -30.0f;
const Vec3 kBowlerPos{0.6f, 0.0f, 19.0f};

// Position and angles are local to the parent and the scale is left alone, so whatever is built
// under the field root moves with it.
eng::GameObject* Child(eng::Transform* parent, const std::string& name, Vec3 pos,
                       Vec3 euler = Vec3(0.0f)) {
  eng::GameObject* g = eng::CreateGameObject(name, parent);
  g->transform()->SetLocalPosition(pos);
  g->transform()->SetLocalEulerAngles(euler);
  return g;
}

// A visible mesh only, with no collider. The scale sits on the returned object itself, so anything
// parented to it would be stretched as well; colliders and labels therefore go on unscaled objects
// made with Child.
eng::GameObject* Look(eng::Transform* parent, const std::string& name, eng::Mesh* mesh, Vec4 colour,
                      Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f),
                      eng::ShaderKind kind = eng::ShaderKind::Lit) {
  eng::GameObject* g = Child(parent, name, pos, euler);
  g->transform()->SetLocalScale(scale);
  g->AddComponent<eng::MeshRenderer>(mesh, looks::Shared(colour, kind));
  return g;
}

// The callers pass objects of scale 1, which makes size and center plain metres in the object's
// own axes. The collider is returned so that the caller can set its material or turn it into a
// trigger.
eng::BoxCollider* Box(eng::GameObject* g, Vec3 size, Vec3 center = Vec3(0.0f)) {
  auto* b = g->AddComponent<eng::BoxCollider>();
  b->set_size(size);
  b->set_center(center);
  return b;
}

// The preset must be applied before the multiplications, which scale the values it sets. Lifetimes
// are not scaled: at scale 4 particles are four times as large and as fast, and so spread further
// in the same time.
eng::GameObject* Effect(const char* name, ParticlePreset preset, float scale) {
  eng::GameObject* g = eng::CreateGameObject(name);
  g->transform()->SetLocalScale(Vec3(scale));
  auto* ps = g->AddComponent<eng::ParticleSystem>();
  ApplyPreset(*ps, preset);
  ps->sizeMin *= scale;
  ps->sizeMax *= scale;
  ps->speedMin *= scale;
  ps->speedMax *= scale;
  ps->Play();
  return g;
}

// --- The ball ------------------------------------------------------------------------------

eng::GameObject* MakeBall() {
  const BallTuning& k = DefaultBallTuning();
  eng::GameObject* ball = eng::CreateGameObject("BALL");
  ball->SetTag("BALL");
  auto* rb = ball->AddComponent<eng::Rigidbody>();
  rb->set_mass(k.mass);
  rb->drag = k.drag;
  rb->angularDrag = k.angularDrag;
  // It slides rather than rolls: friction brings it to rest within a few metres of the last
  // bounce, so the flight decides the distance. The model spins on its own.
  rb->set_constraints(eng::kFreezeRotation);
  auto* sphere = ball->AddComponent<eng::SphereCollider>();
  sphere->set_radius(k.radius);
  sphere->material.bounciness = k.bounciness;
  sphere->material.dynamicFriction = k.friction;
  sphere->material.staticFriction = k.friction;

  // The spinning model: the shop's ten balls, the selected one shown.
  eng::GameObject* spin = Child(ball->transform(), "Ball_Model", Vec3(0.0f));
  // The ball's diameter, from which the models and the glow take their size. With a radius of 0.3,
  // for example, d is 0.6 and the shop models are scaled by 2.
  const float d = k.radius * 2.0f;
  eng::GameObject* set = Child(spin->transform(), "Ball_Models", Vec3(0.0f));
  set->transform()->SetLocalScale(Vec3(d / 0.3f));  // the shop's balls are 0.3 across
  auto* apply = set->AddComponent<game::Selected_Apply>();
  apply->BALL = true;
  // Models are pushed in item order, so ball n sits at index n - 1 of All_Object. Each starts
  // hidden, which leaves it to Selected_Apply to show one.
  for (int n = 1; n <= items::kItemsPerTab; ++n) {
    eng::GameObject* m = items::BuildBallModel(n, set->transform());
    m->SetActive(false);
    apply->All_Object.push_back(m);
  }
  // Parented to the ball and not to the spinning model, so the glow does not turn with it. It is
  // 1.8 times as wide as the ball.
  eng::GameObject* glow =
      Look(ball->transform(), "Ball_Glow", eng::meshes::Sphere(), Vec4(1.0f, 0.8f, 0.3f, 0.35f),
           Vec3(0.0f), Vec3(d * 1.8f), Vec3(0.0f), eng::ShaderKind::Additive);

  // World-space particles stay where they were emitted while the ball flies on; in local space the
  // cloud would travel along and leave no streak. The settings follow ApplyPreset so that they
  // override the preset's values.
  eng::GameObject* trail = Child(ball->transform(), "Ball_Trail", Vec3(0.0f));
  auto* tps = trail->AddComponent<eng::ParticleSystem>();
  ApplyPreset(*tps, ParticlePreset::WinAura);
  tps->worldSpace = true;
  tps->rateOverTime = 30.0f;
  tps->sizeMin = 0.5f;
  tps->sizeMax = 0.9f;
  tps->lifetimeMin = 0.6f;
  tps->lifetimeMax = 1.0f;
  tps->startColorA = Vec4(1, 1, 1, 0.8f);
  tps->startColorB = Vec4(1, 0.9f, 0.5f, 0.8f);
  tps->loop = true;
  tps->Play();
  trail->SetActive(false);

  eng::GameObject* power = Child(ball->transform(), "Ball_Power", Vec3(0.0f));
  auto* pps = power->AddComponent<eng::ParticleSystem>();
  ApplyPreset(*pps, ParticlePreset::GoalFire);
  pps->Play();
  power->SetActive(false);

  eng::GameObject* pickup = Child(ball->transform(), "Ball_Diamond_Collect", Vec3(0.0f));
  auto* kps = pickup->AddComponent<eng::ParticleSystem>();
  ApplyPreset(*kps, ParticlePreset::PickupBurst);

  // Hands over the parts made above, so this has to follow their creation. The trail and power
  // objects are inactive at this point, while the glow is left on.
  auto* check = ball->AddComponent<game::Ball_Collide_Check>();
  check->Sub_Rotate_Obj = spin;
  check->Glow_Effect = glow;
  check->Trail_Effect_Obj = trail;
  check->Power_Effect_Obj = power;
  check->Diamond_Collect_Effect = pickup;

  // Counts the floating coins the flight goes through.
  auto* items = ball->AddComponent<game::ItemManager>();
  // Relies on a new ItemManager already holding one entry, since front() on an empty list is
  // undefined. The tag "Coin" must match the one MakeCoin sets, or flying through coins would not
  // be matched to this entry.
  game::ItemManager::ItemList& coin = items->itemList.front();
  coin.itemTag = "Coin";
  coin.itemUI = eng::ui::Icons::Get("coin");
  coin.uIPosition = Vec3(-80, 50, 1);  // the group's centre at (10 %, 75 %) of the canvas
  coin.uIScale = eng::Vec2(70, 70);
  coin.fontSize = 56;
  coin.outlineSize = 30;
  // The count's box starts right of the icon: its digits never sit on the coin.
  coin.uITextPosition = eng::Vec2(90, 0);
  return ball;
}

eng::GameObject* MakeCoin() {
  eng::GameObject* c = eng::CreateGameObject("Ball_Coin");
  c->SetTag("Coin");
  c->layer = 2;
  // As a trigger the coin does not deflect the ball. Its radius of 3 m reaches beyond the 2.25 m
  // of the glow, so a near miss still touches it.
  auto* s = c->AddComponent<eng::SphereCollider>();
  s->set_isTrigger(true);
  s->set_radius(3.0f);
  // Tipped 90 degrees about x so that the flat face looks along the flight and not up at the sky.
  Look(c->transform(), "Coin_Face", eng::meshes::Cylinder(), Vec4(1.0f, 0.8f, 0.15f, 1), Vec3(0.0f),
       Vec3(3.0f, 0.25f, 3.0f), Vec3(90, 0, 0));
  Look(c->transform(), "Coin_Glow", eng::meshes::Sphere(), Vec4(1.0f, 0.85f, 0.3f, 0.3f),
       Vec3(0.0f), Vec3(4.5f), Vec3(0.0f), eng::ShaderKind::Additive);
  return c;
}

// --- The field -----------------------------------------------------------------------------

void BuildGround(eng::Transform* root) {
  // Deep, so that a ball coming down at a few hundred km/h cannot pass through in one step.
  eng::GameObject* ground = Child(root, "Ball_Ground", Vec3(0, -20.0f, kBallFieldLength * 0.5f));
  // 40 m deep and centred 20 m down, which puts the top at exactly y = 0. The length runs 120 m
  // past both ends of the field, far enough to lie under the first stripe and the end wall's
  // front.
  auto* box = Box(ground, Vec3(kFieldHalfWidth * 2.0f, 40.0f, kBallFieldLength + 240.0f));
  box->material.dynamicFriction = box->material.staticFriction = 0.8f;
  box->material.bounciness = 0.3f;
  // Mown stripes every 50 m, a marker line and a sign every 100 m.
  for (float z = -100.0f; z < kBallFieldLength + 100.0f; z += 50.0f) {
    // Counts stripes from the first one: z = -100 gives 0 and a light stripe, z = -50 gives 1 and
    // a dark one. The offset of 100 keeps the count from going negative.
    const bool light = static_cast<int>((z + 100.0f) / 50.0f) % 2 == 0;
    // z is the stripe's near edge, hence the centre at z + 25. One metre thick and centred half a
    // metre down, its top is flush with the ground collider.
    Look(root, "Stripe", eng::meshes::Box(),
         light ? Vec4(0.42f, 0.78f, 0.30f, 1) : Vec4(0.36f, 0.70f, 0.26f, 1),
         Vec3(0, -0.5f, z + 25.0f), Vec3(kFieldHalfWidth * 2.0f, 1.0f, 50.0f));
  }
  for (float z = kBallMarkerStep; z <= kBallFieldLength; z += kBallMarkerStep) {
    const std::string n = std::to_string(static_cast<int>(z));
    // The strip's underside is at y = 0 and its top at 0.02, just clear of the grass, so the two
    // surfaces do not flicker against each other.
    Look(root, "Marker_Line_" + n, eng::meshes::Box(), Vec4(1, 1, 1, 1), Vec3(0, 0.01f, z),
         Vec3(kFieldHalfWidth * 2.0f, 0.02f, 0.8f), Vec3(0.0f), eng::ShaderKind::Unlit);
    for (float side : {-1.0f, 1.0f}) {
      eng::GameObject* post = Look(root, "Marker_Post_" + n, eng::meshes::Box(), Vec4(1, 1, 1, 1),
                                   Vec3(side * 40.0f, 3.0f, z), Vec3(0.6f, 6.0f, 0.6f));
      // Parented to the post's parent: under the post itself the text would inherit its 0.6 by 6
      // by 0.6 scale and be drawn out of shape.
      eng::GameObject* sign =
          Child(post->transform()->parent(), "Marker_" + n, Vec3(side * 40.0f, 8.5f, z));
      sign->transform()->SetLocalScale(Vec3(6.0f));
      auto* t = sign->AddComponent<eng::TextMesh>();
      t->text = n + " m";
      t->color = Vec4(1.0f, 0.95f, 0.4f, 1);
      t->characterSize = 0.8f;
    }
  }
}

void BuildWalls(eng::Transform* root) {
  for (float side : {-1.0f, 1.0f}) {
    // The collider is 2 m thick around x = 100, so its inner face is at 99. The pools, 98 m to
    // each side, end 1 m short of it.
    eng::GameObject* wall = Child(root, side < 0 ? "Wall_Left" : "Wall_Right",
                                  Vec3(side * kFieldHalfWidth, 3.0f, kBallFieldLength * 0.5f));
    wall->SetTag("Wall_collider");
    Box(wall, Vec3(2.0f, 6.0f, kBallFieldLength + 240.0f));
    Look(wall->transform(), "Wall_Look", eng::meshes::Box(), Vec4(0.95f, 0.55f, 0.25f, 1),
         Vec3(0.0f), Vec3(2.0f, 6.0f, kBallFieldLength + 240.0f));
  }
  // The look spans y 0 to 20. The collider, 1200 high with its centre raised by 590, spans 0 to
  // 1200. Its z offset of 18 lines the front faces up, both 108 m past the field's end, so the
  // ball stops where the wall is seen and the extra depth lies behind.
  eng::GameObject* end = Child(root, "Wall_End", Vec3(0, 10.0f, kBallFieldLength + 110.0f));
  end->SetTag("Wall_collider");
  // Its collider reaches far above the look: no flight clears it.
  Box(end, Vec3(kFieldHalfWidth * 2.0f, 1200.0f, 40.0f), Vec3(0, 590.0f, 18.0f));
  Look(end->transform(), "Wall_Look", eng::meshes::Box(), Vec4(0.95f, 0.55f, 0.25f, 1), Vec3(0.0f),
       Vec3(kFieldHalfWidth * 2.0f, 20.0f, 4.0f));
}

// Returns the cup's detector, whose count BallField::goals adds up. index starts at 0 while the
// object names start at 1.
game::Golf_Detect* BuildHole(eng::Transform* root, int index, float z) {
  const std::string n = std::to_string(index + 1);
  eng::GameObject* hole = Child(root, "Hole_" + n, Vec3(0, 0, z));
  // The base: a raised green the ball rolls onto; its pull draws a still ball to the cup.
  eng::GameObject* base = Child(hole->transform(), "Hole_Base_" + n, Vec3(0, 0.15f, 0));
  // Every hole's base gets this same tag; the 1 in it is not the hole's number.
  base->SetTag("Hole_Base_1");
  // The top of this box is at 0.3, the figure ballOnGreen starts from below. Changing the height
  // means changing it there too.
  auto* box = Box(base, Vec3(kHoleBaseHalf * 2.0f, 0.3f, kHoleBaseHalf * 2.0f));
  box->material.dynamicFriction = box->material.staticFriction = 0.9f;
  box->material.bounciness = 0.2f;
  // The cylinder mesh is 2 units high, so a y scale of 0.16 puts the green's top at 0.31, just
  // over the collider. The cup disc tops out at 0.33 and so stays visible on it.
  Look(base->transform(), "Green", eng::meshes::Cylinder(), Vec4(0.30f, 0.88f, 0.40f, 1),
       Vec3(0.0f), Vec3(kHoleBaseHalf * 2.0f, 0.16f, kHoleBaseHalf * 2.0f));
  Look(hole->transform(), "Cup", eng::meshes::Cylinder(), Vec4(0.08f, 0.10f, 0.12f, 1),
       Vec3(0, 0.31f, 0), Vec3(3.0f, 0.02f, 3.0f));
  Look(hole->transform(), "Flag_Pole", eng::meshes::Cylinder(), Vec4(1, 1, 1, 1), Vec3(0, 5.0f, 0),
       Vec3(0.3f, 5.0f, 0.3f));
  Look(hole->transform(), "Flag", eng::meshes::Box(), Vec4(1.0f, 0.25f, 0.3f, 1),
       Vec3(1.6f, 9.0f, 0), Vec3(3.0f, 1.8f, 0.1f));
  // The cup's volume: its object sits 7 below the ball's centre on the green, where the pull
  // aims, and the volume reaches up around that point.
  const float ballOnGreen = 0.3f + DefaultBallTuning().radius;
  // The two sevens cancel out: with a ball radius of 0.5 the object sits at 0.8 - 7 = -6.2, and
  // the volume's centre returns to 0.8, the resting ball's centre. Changing one alone would move
  // the trigger away from the ball.
  eng::GameObject* cup = Child(hole->transform(), "Golf_Detect", Vec3(0, ballOnGreen - 7.0f, 0));
  cup->layer = 2;
  auto* trigger = Box(cup, Vec3(3.0f, 3.0f, 3.0f), Vec3(0, 7.0f, 0));
  trigger->set_isTrigger(true);
  return cup->AddComponent<game::Golf_Detect>();
}

game::Water_Detect* BuildWater(eng::Transform* root, int index, float z) {
  eng::GameObject* w = Child(root, "Ball_Water_" + std::to_string(index + 1), Vec3(0, 0.05f, z));
  w->layer = 4;
  // Not marked as a trigger, unlike the coins and cups. The slab spans y 0 to 0.1, and the look
  // below is raised by 0.02 so that its surface shows above both the collider and the marker
  // lines.
  Box(w, Vec3(kFieldHalfWidth * 2.0f - 4.0f, 0.1f, kWaterHalfDepth * 2.0f));
  Look(w->transform(), "Water_Look", eng::meshes::Box(), Vec4(0.25f, 0.60f, 0.95f, 0.9f),
       Vec3(0, 0.02f, 0), Vec3(kFieldHalfWidth * 2.0f - 4.0f, 0.1f, kWaterHalfDepth * 2.0f),
       Vec3(0.0f), eng::ShaderKind::Transparent);
  return w->AddComponent<game::Water_Detect>();
}

// A humanoid with its clips on "Model", facing +z, feet at pos.
eng::Animation* Person(eng::Transform* root, const char* name, Vec3 pos, float yaw, Vec4 shirt,
                       bool bat) {
  eng::GameObject* g = Child(root, name, pos, Vec3(0, yaw, 0));
  CharacterLook look;
  look.body = shirt;
  look.capColor = Vec4(0.15f, 0.2f, 0.6f, 1);
  CharacterParts parts = BuildCharacterModel(g, look);
  if (bat && parts.model) {
    // The shop's ten bats in the right hand, the selected one shown; turning the batter off and
    // on again (each reset does) applies a new selection.
    if (eng::Transform* arm = parts.model->transform()->FindDeep("ArmR")) {
      // Offset and tilt are in the arm's space, so the bat follows the arm through every clip.
      // Without an "ArmR" the batter simply gets no bat.
      eng::GameObject* set = Child(arm, "Bat_Models", Vec3(0.0f, -0.62f, 0.08f), Vec3(150, 0, 0));
      set->transform()->SetLocalScale(Vec3(1.8f));  // a full-size bat for the batter
      auto* apply = set->AddComponent<game::Selected_Apply>();
      apply->BAT = true;
      for (int n = 1; n <= items::kItemsPerTab; ++n) {
        eng::GameObject* m = items::BuildBatModel(n, set->transform());
        m->SetActive(false);
        apply->All_Object.push_back(m);
      }
    }
  }
  // The model may come without an animation; the function then returns null and the caller has to
  // cope with that.
  if (parts.animation) {
    parts.animation->clip = "idel";
    parts.animation->Play("idel");
  }
  return parts.animation;
}

// The aim arrow on the ground in front of the batter; its Animation swings it about its base.
eng::GameObject* BuildArrow(eng::Transform* root) {
  // This object is the pivot. Shaft and head are shifted forward from it, the shaft covering 0 to
  // 6 m, so turning the yaw sweeps the tip while the base stays put.
  eng::GameObject* arrow = Child(root, "Target_Arrow", Vec3(kStationPos.x, 0.05f, 2.0f));
  Look(arrow->transform(), "Arrow_Shaft", eng::meshes::Box(), Vec4(1.0f, 0.85f, 0.2f, 1),
       Vec3(0, 0, 3.0f), Vec3(0.6f, 0.08f, 6.0f), Vec3(0.0f), eng::ShaderKind::Unlit);
  Look(arrow->transform(), "Arrow_Head", eng::meshes::Cone(), Vec4(1.0f, 0.55f, 0.15f, 1),
       Vec3(0, 0, 6.8f), Vec3(1.8f, 1.6f, 0.12f), Vec3(90, 0, 0), eng::ShaderKind::Unlit);
  auto* anim = arrow->AddComponent<eng::Animation>();
  eng::AnimationClip swing;
  swing.name = "Arrow_Swing";
  // Must equal the 1.6 inside the pose: one whole sine per loop, so the swing joins up without a
  // jump. At t = 0.4 the yaw is 70 and the aim 21, at 0.8 both are 0, and at 1.2 they are -70 and
  // -21.
  swing.length = 1.6f;
  swing.wrapMode = eng::WrapMode::Loop;
  // 70 degrees each way: the aim (0.3 of the yaw) reaches 21, short of the 0.45 band.
  swing.pose = [](float t, eng::Transform& self) {
    const float yaw = 70.0f * std::sin(t / 1.6f * 2.0f * eng::math::kPi);
    self.SetLocalEulerAngles(Vec3(0, yaw, 0));
  };
  anim->AddClip(swing);
  anim->clip = "Arrow_Swing";
  anim->playAutomatically = true;
  return arrow;
}

// Cameras sit under a root at the world origin: the orbit and chase steps place them by world
// coordinates. field is the field's root, for where they start.
eng::GameObject* BuildCamera(eng::Transform* cameras, eng::Transform* field, const char* name,
                             float depth) {
  // TransformPoint already includes the field's offset, so the root must have its final position
  // before this runs. The camera root stays at the origin, which makes this local position a world
  // position too.
  eng::GameObject* g = Child(cameras, name, field->TransformPoint(Vec3(-2.2f, 3.4f, -6.5f)));
  g->transform()->LookAt(field->TransformPoint(Vec3(kStationPos.x, 1.2f, 18.0f)));
  auto* cam = g->AddComponent<eng::Camera>();
  cam->fieldOfView = 60.0f;
  cam->nearClipPlane = 0.2f;
  // Has to reach past the far holes, the last of them at 3050 m, or they would be cut from the
  // view.
  cam->farClipPlane = 4500.0f;
  cam->depth = depth;
  auto* shake = g->AddComponent<game::CameraShake>();
  shake->shakeDuration = 0.4f;
  shake->shakeAmount = 0.35f;
  // Starts disabled so that the camera holds still until something enables the shake.
  shake->set_enabled(false);
  return g;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid.
// MakeBall and BuildHole read the same radius from it.
const BallTuning& DefaultBallTuning() {
  static const BallTuning k;
  return k;
}

// The names are lookup keys: "BALL_Prefab" is repeated in the station's setup and "Ball_Coin" in
// RefillCoins, so a rename has to be made in both places. The colour changes follow Effect because
// the preset applied there would overwrite them.
void RegisterBallModeTemplates(eng::Engine& e) {
  e.RegisterPrefab("BALL_Prefab", [] { return MakeBall(); });
  e.RegisterPrefab("Ball_Coin", [] { return MakeCoin(); });
  e.RegisterPrefab("SoulExplosionOrange_GroundHit", [] {
    eng::GameObject* g = Effect("SoulExplosionOrange_GroundHit", ParticlePreset::LandingPuff, 4.0f);
    auto* ps = g->GetComponent<eng::ParticleSystem>();
    ps->startColorA = Vec4(1.0f, 0.6f, 0.2f, 1);
    ps->startColorB = Vec4(1.0f, 0.85f, 0.4f, 1);
    return g;
  });
  e.RegisterPrefab("SoftFireAdditiveGreen_Golf", [] {
    eng::GameObject* g = Effect("SoftFireAdditiveGreen_Golf", ParticlePreset::GoalFire, 3.0f);
    auto* ps = g->GetComponent<eng::ParticleSystem>();
    ps->startColorA = Vec4(0.4f, 1.0f, 0.4f, 1);
    ps->startColorB = Vec4(0.7f, 1.0f, 0.5f, 1);
    return g;
  });
  e.RegisterPrefab("WaterSurfaceSplash_Effect", [] {
    return Effect("WaterSurfaceSplash_Effect", ParticlePreset::WaterSplash, 3.0f);
  });
}

BallField BuildBallField() {
  BallField f;
  f.root = eng::CreateGameObject("Ball_Field");
  // Set before anything else, because the cameras convert their start points to world space
  // through this transform.
  f.root->transform()->SetPosition(Vec3(kBallFieldX, 0, 0));
  eng::Transform* root = f.root->transform();

  BuildGround(root);
  BuildWalls(root);
  for (int i = 0; i < static_cast<int>(std::size(kHoleZ)); ++i) {
    f.holes.push_back(BuildHole(root, i, kHoleZ[i]));
  }
  for (int i = 0; i < static_cast<int>(std::size(kWaterZ)); ++i) {
    f.waters.push_back(BuildWater(root, i, kWaterZ[i]));
  }

  eng::Animation* batter =
      Person(root, "Batter", Vec3(0, 0, 0), 0.0f, Vec4(0.95f, 0.95f, 0.98f, 1), true);
  eng::Animation* bowler =
      Person(root, "Bowler", kBowlerPos, 180.0f, Vec4(0.25f, 0.55f, 0.95f, 1), false);
  (void)bowler;
  // The pitched ball strikes the bat here.
  eng::GameObject* batZone = Child(root, "Bat_Zone", kStationPos);
  // Solid, covering z 0.75 to 1.25. The trigger plane below stands at z = 4, so a ball coming from
  // the bowler crosses it about 3 m before reaching the bat.
  Box(batZone, Vec3(1.2f, 1.2f, 0.5f));
  eng::GameObject* pitchPlane = Child(root, "plane_trigger", Vec3(kStationPos.x, 1.2f, 4.0f));
  pitchPlane->layer = 2;
  Box(pitchPlane, Vec3(6.0f, 5.0f, 0.4f))->set_isTrigger(true);
  pitchPlane->AddComponent<game::plane_trigger>();
  // Found by name, so the string must match the one given to Person. The bowler faces back at 180
  // degrees, which flips x and z: the point ends up at (0.3, 1.9, 18.4) in the field.
  eng::GameObject* fire =
      Child(f.root->transform()->Find("Bowler"), "firePoint", Vec3(0.3f, 1.9f, 0.6f));

  eng::GameObject* arrow = BuildArrow(root);

  f.cameraRoot = eng::CreateGameObject("Ball_Cameras");
  eng::Transform* cams = f.cameraRoot->transform();
  // Both full-screen cameras share depth 1, so only one should be enabled at a time; the batting
  // view is the one left on. The chase camera's depth of 3 draws its window on top.
  f.battingCamera = BuildCamera(cams, root, "Ball_Main_Camera", 1.0f);
  f.ballCamera = BuildCamera(cams, root, "Ball_Follow_Cam", 1.0f);
  f.ballCamera->GetComponent<eng::Camera>()->set_enabled(false);
  f.orbit = f.ballCamera->AddComponent<game::RCC_CameraOrbit>();
  f.orbit->distance = 35.0f;

  // The chase view, a window in the corner during the flight.
  f.chaseCamera = Child(cams, "Ball_Chase_Cam", root->TransformPoint(Vec3(-16.0f, 8.0f, -14.0f)));
  f.chaseCamera->transform()->LookAt(root->TransformPoint(kStationPos + Vec3(0, 5.0f, 0)));
  auto* chaseCam = f.chaseCamera->AddComponent<eng::Camera>();
  chaseCam->fieldOfView = 55.0f;
  chaseCam->farClipPlane = 4500.0f;
  chaseCam->depth = 3.0f;
  // Left, bottom, width and height as fractions of the screen: the window covers 58 to 96 % across
  // and 60 to 80 % in height.
  chaseCam->rect = Vec4(0.58f, 0.60f, 0.38f, 0.20f);
  chaseCam->set_enabled(false);
  f.chase = f.chaseCamera->AddComponent<game::CameraFollow>();
  // Quick enough that the view keeps the ball in it as it climbs and falls.
  f.chase->smoothSpeed = 40.0f;

  // A ball on a plinth left of the pitch that turns when dragged: it sits on the plinth's top.
  const Vec3 plinthAt{-3.4f, 0.0f, 12.0f};
  eng::GameObject* plinth =
      Look(root, "Trophy_Plinth", eng::meshes::Cylinder(), Vec4(0.95f, 0.8f, 0.3f, 1),
           plinthAt + Vec3(0, 0.6f, 0), Vec3(1.6f, 0.6f, 1.6f));
  (void)plinth;
  // The plinth's cylinder is 2 units high, so a y scale of 0.6 puts its top at 1.2, and the ball's
  // radius of 0.9 is added to that. Collider and KingRotate share this parent, so ball and seam
  // turn together.
  eng::GameObject* king = Child(root, "KingRotate_Ball", plinthAt + Vec3(0, 1.2f + 0.9f, 0));
  king->AddComponent<eng::SphereCollider>()->set_radius(0.9f);
  Look(king->transform(), "King_Ball", eng::meshes::Sphere(), Vec4(0.88f, 0.12f, 0.12f, 1),
       Vec3(0.0f), Vec3(1.8f));
  Look(king->transform(), "King_Seam", eng::meshes::Torus(), Vec4(1, 1, 1, 1), Vec3(0.0f),
       Vec3(1.8f, 1.1f, 1.8f), Vec3(90, 0, 0));
  king->AddComponent<game::KingRotate>();

  // Holds coins only: RefillCoins destroys every child of this object, so nothing else may be
  // parented here.
  f.coins = Child(root, "Ball_Coins", Vec3(0.0f));

  eng::GameObject* station =
      Child(root, "Ball_Generate_Manager", kStationPos, Vec3(kLaunchPitch, 0, 0));
  // RefillCoins returns at once while f.station is null, so the station has to be set before the
  // call at the end.
  f.station = station->AddComponent<game::Ball_Generate_Manager>();
  f.station->Ball_Prefeb = eng::Prefab{"BALL_Prefab"};
  f.station->Ball_Follow_Cam = f.ballCamera;
  f.station->Main_Camera = f.battingCamera;
  f.station->Target_Arrow = arrow;
  f.station->firePoint = fire;
  f.station->Main_Player = batter;

  f.root->SetActive(false);
  f.cameraRoot->SetActive(false);
  RefillCoins(f);
  return f;
}

// Total over all holes, with a null entry counting as 0.
int BallField::goals() const {
  int n = 0;
  for (const game::Golf_Detect* h : holes) n += h ? h->goals() : 0;
  return n;
}

// Replaces whatever coins are left with a full set of 20, so it can be called again between
// throws. The BallField is const because only the scene changes, not its pointers.
void RefillCoins(const BallField& f) {
  if (!f.coins || !f.station) return;
  eng::Transform* parent = f.coins->transform();
  // Runs backwards so that the remaining indices stay valid even if a destroyed child leaves the
  // list at once.
  for (int i = parent->childCount() - 1; i >= 0; --i)
    eng::Destroy(parent->GetChild(i)->gameObject());
  // Arcs across the heights a first-run hit climbs through, in the ball's plane.
  const float x = kStationPos.x;
  int n = 0;
  for (float z = 130.0f; z <= 330.0f; z += 25.0f, ++n) {
    // A parabola leaving the station's height of 1.2 at 30 degrees. It gives about 47.8 at z =
    // 130, peaks near 50.7 around z = 172 and is down to about 8.7 at z = 330.
    const float y = 0.577f * z - 0.00168f * z * z + 1.2f;
    eng::GameObject* c = eng::engine().Instantiate("Ball_Coin", parent);
    if (!c) return;
    c->SetName("Ball_Coin_" + std::to_string(n + 1));
    c->transform()->SetLocalPosition(Vec3(x, y, z));
  }
  for (float z = 400.0f; z <= 1400.0f; z += 100.0f, ++n) {
    eng::GameObject* c = eng::engine().Instantiate("Ball_Coin", parent);
    // A failed instantiation ends the refill and keeps the coins placed so far.
    if (!c) return;
    c->SetName("Ball_Coin_" + std::to_string(n + 1));
    // Past the arc the coins lie on a gently rising line, from 60 m up at z = 400 to 110 m at z =
    // 1400.
    c->transform()->SetLocalPosition(Vec3(x, 40.0f + 0.05f * z, z));
  }
}

}  // namespace content
