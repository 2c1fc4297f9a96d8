/*
 * Assembles bats, balls and character skins from scaled primitive meshes. The public builders
 * clamp the item number, create a named root and let a switch hang the parts on it, each placed in
 * its parent's space. A skin takes a longer path: LookOf picks the colours, BuildCharacterModel
 * makes the humanoid, and Dress then hangs headwear on its bones. Because numbers are clamped
 * first, the default branches of the bat, ball and colour switches stand for item 10.
 */
#include "content/items/item_models.h"

#include <algorithm>
#include <cmath>

#include "content/characters/humanoid.h"
#include "content/looks.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"

namespace content::items {

namespace {

using eng::Vec3;
using eng::Vec4;
using Kind = eng::ShaderKind;

// Creates one child object with a mesh. Position, turn and scale are all local to parent, so a
// part hung on a bone moves with that bone. The material is looked up from colour and kind alone.
eng::GameObject* Part(eng::GameObject* parent, const char* name, eng::Mesh* mesh, Vec4 colour,
                      Vec3 pos, Vec3 scale, Vec3 euler = Vec3(0.0f), Kind kind = Kind::Lit) {
  eng::GameObject* g = eng::CreateGameObject(name, parent->transform());
  g->transform()->SetLocalPosition(pos);
  g->transform()->SetLocalEulerAngles(euler);
  g->transform()->SetLocalScale(scale);
  g->AddComponent<eng::MeshRenderer>(mesh, looks::Shared(colour, kind));
  return g;
}

// Brings any number into 1..10, so 0 becomes 1 and 42 becomes 10. The name tables are indexed with
// the result minus one and would be read out of bounds without it.
int Clamp(int n) {
  return std::clamp(n, 1, kItemsPerTab);
}

// The three tables are in item order, entry 0 being item 1. Reordering one means reordering the
// cases of the matching builder too, since nothing else ties a name to its model.
const char* const kBatNames[kItemsPerTab] = {
    "Classic", "Slugger", "Cricket", "Alloy",  "Golden",
    "Spiked",  "Paddle",  "Candy",   "Hammer", "Laser",
};
const char* const kBallNames[kItemsPerTab] = {
    "Baseball", "Tennis", "Soccer", "Basket", "Beach", "Bowling", "Eight", "Planet", "Melon", "Eye",
};
const char* const kSkinNames[kItemsPerTab] = {
    "Racer", "Astro", "Ninja", "Wizard", "Builder", "Bunny", "Cowboy", "King", "Viking", "Robot",
};

// A plain bat: a grip, a knob and a barrel that widens towards the top.
void PlainBat(eng::GameObject* b, Vec4 wood, Vec4 grip, float barrel = 0.085f) {
  // Heights are chosen so that the pieces meet. With a cylinder two units tall and a cone one unit
  // tall, the grip spans 0.01 to 0.31, the neck 0.32 to 0.52 and the barrel 0.5 to 0.9, where the
  // cap closes it.
  eng::Mesh* cyl = eng::meshes::Cylinder();
  Part(b, "Knob", cyl, grip, {0, 0.0f, 0}, {0.06f, 0.015f, 0.06f});
  Part(b, "Grip", cyl, grip, {0, 0.16f, 0}, {0.04f, 0.15f, 0.04f});
  // The half turn about x points the cone down, so its wide end meets the barrel and shares the
  // barrel's width.
  Part(b, "Neck", eng::meshes::Cone(), wood, {0, 0.42f, 0}, {barrel, 0.2f, barrel}, {180, 0, 0});
  Part(b, "Barrel", cyl, wood, {0, 0.7f, 0}, {barrel, 0.2f, barrel});
  Part(b, "Cap", eng::meshes::Sphere(), wood, {0, 0.9f, 0}, {barrel, 0.04f, barrel});
}

// Adds the parts of bat n to b. It expects a clamped n, as any number outside 1..9 draws the
// glowing blade.
void BuildBat(int n, eng::GameObject* b) {
  eng::Mesh* cyl = eng::meshes::Cylinder();
  eng::Mesh* box = eng::meshes::Box();
  eng::Mesh* cone = eng::meshes::Cone();
  const Vec4 wood{0.87f, 0.66f, 0.40f, 1}, black{0.12f, 0.12f, 0.14f, 1},
      red{0.90f, 0.18f, 0.16f, 1}, white{0.97f, 0.97f, 0.97f, 1};
  switch (n) {
    case 1:
      PlainBat(b, wood, {0.35f, 0.22f, 0.12f, 1});
      break;
    case 2:
      PlainBat(b, {0.32f, 0.18f, 0.10f, 1}, red, 0.1f);
      break;
    case 3:  // a flat cricket blade
      Part(b, "Grip", cyl, {0.2f, 0.45f, 0.9f, 1}, {0, 0.15f, 0}, {0.045f, 0.15f, 0.045f});
      Part(b, "Blade", eng::meshes::RoundedBox(), {0.96f, 0.86f, 0.62f, 1}, {0, 0.6f, 0},
           {0.2f, 0.6f, 0.06f});
      Part(b, "Spine", box, {0.86f, 0.74f, 0.5f, 1}, {0, 0.55f, -0.035f}, {0.06f, 0.5f, 0.02f});
      break;
    case 4:
      PlainBat(b, {0.78f, 0.80f, 0.86f, 1}, {0.15f, 0.35f, 0.95f, 1}, 0.08f);
      break;
    case 5:
      PlainBat(b, {1.0f, 0.78f, 0.12f, 1}, {0.7f, 0.45f, 0.05f, 1}, 0.095f);
      break;
    case 6:  // a club studded with spikes
      PlainBat(b, {0.55f, 0.36f, 0.2f, 1}, black, 0.11f);
      // Eight spikes stand 45 degrees apart around the barrel, alternating between heights 0.62
      // and 0.74 so that they form two staggered rows.
      for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i);
        eng::GameObject* s =
            Part(b, "Spike", cone, {0.85f, 0.85f, 0.9f, 1},
                 {0, 0.62f + 0.12f * static_cast<float>(i % 2), 0}, {0.05f, 0.09f, 0.05f});
        // The spike was created upright on the bat's axis. It is first laid on its side and turned
        // to angle a, then pushed out 0.11 in the same direction: i = 2 gives a = 90 and a shift
        // along +x. Both steps must use the same angle, or the spikes would not point away from
        // the barrel.
        s->transform()->SetLocalEulerAngles({90, a, 0});
        s->transform()->SetLocalPosition(
            s->transform()->localPosition() +
            Vec3(std::sin(a * 0.0174533f), 0, std::cos(a * 0.0174533f)) * 0.11f);
      }
      break;
    case 7:  // a round paddle
      Part(b, "Grip", cyl, {0.95f, 0.55f, 0.1f, 1}, {0, 0.15f, 0}, {0.05f, 0.15f, 0.05f});
      Part(b, "Face", cyl, {0.9f, 0.15f, 0.2f, 1}, {0, 0.55f, 0}, {0.42f, 0.02f, 0.42f},
           {90, 0, 0});
      // The second disc is slightly smaller and set back along -z, so the paddle shows red in
      // front and black behind with a red rim.
      Part(b, "Rubber", cyl, black, {0, 0.55f, -0.02f}, {0.4f, 0.02f, 0.4f}, {90, 0, 0});
      break;
    case 8:  // red and white rings
      // Nine rings are stacked 0.1 apart, from 0.05 up to 0.85, while their width grows from 0.05
      // to 0.098. Even rings are red, so the stack begins and ends in red and the red hook
      // continues it.
      for (int i = 0; i < 9; ++i) {
        Part(b, "Ring", cyl, i % 2 ? white : red, {0, 0.05f + 0.1f * static_cast<float>(i), 0},
             {0.05f + 0.006f * static_cast<float>(i), 0.05f,
              0.05f + 0.006f * static_cast<float>(i)});
      }
      Part(b, "Hook", eng::meshes::Torus(), red, {0.09f, 0.92f, 0}, {0.24f, 0.5f, 0.24f},
           {90, 0, 0});
      break;
    case 9:  // a hammer, held lower than the others
      Part(b, "Handle", cyl, {0.6f, 0.4f, 0.22f, 1}, {0, 0.35f, 0}, {0.05f, 0.35f, 0.05f});
      Part(b, "Head", eng::meshes::RoundedBox(), {0.45f, 0.48f, 0.55f, 1}, {0, 0.78f, 0},
           {0.36f, 0.17f, 0.17f});
      Part(b, "Band", box, red, {0, 0.68f, 0}, {0.07f, 0.04f, 0.07f});
      break;
    default:  // a glowing blade
      Part(b, "Hilt", cyl, {0.3f, 0.3f, 0.35f, 1}, {0, 0.12f, 0}, {0.055f, 0.12f, 0.055f});
      Part(b, "Guard", cyl, black, {0, 0.25f, 0}, {0.1f, 0.015f, 0.1f});
      Part(b, "Blade", cyl, {0.35f, 1.0f, 0.95f, 1}, {0, 0.62f, 0}, {0.05f, 0.36f, 0.05f}, {},
           Kind::Unlit);
      // The glow is a see-through sleeve a little wider and longer than the unlit blade, so the
      // bright core stays visible inside it.
      Part(b, "Glow", cyl, {0.2f, 0.8f, 1.0f, 0.35f}, {0, 0.62f, 0}, {0.09f, 0.38f, 0.09f}, {},
           Kind::Transparent);
      break;
  }
}

// A ring with a thin tube, for seams on a ball's skin.
eng::Mesh* Seam() {
  // Made on the first call and kept for the rest of the run, so the baseball and the tennis ball
  // share one mesh.
  static eng::Mesh* m = eng::meshes::MakeTorus(0.5f, 0.05f, 32, 6);
  return m;
}

// Adds the parts of ball n to b, centred on b's origin. As with the bats, n must already be
// clamped, because the default case draws the eye.
void BuildBall(int n, eng::GameObject* b) {
  eng::Mesh* sphere = eng::meshes::Sphere();
  eng::Mesh* torus = eng::meshes::Torus();
  // The common ball size. The marks below are placed against it: with a sphere one unit across,
  // the ball's surface lies 0.15 from the centre.
  const Vec3 one(0.3f);
  const Vec4 white{0.97f, 0.97f, 0.95f, 1}, black{0.1f, 0.1f, 0.12f, 1};
  switch (n) {
    case 1:
      Part(b, "Ball", sphere, white, {}, one);
      Part(b, "Seam", Seam(), {0.9f, 0.15f, 0.15f, 1}, {}, Vec3(0.3f), {75, 0, 20});
      break;
    case 2:
      Part(b, "Ball", sphere, {0.8f, 0.95f, 0.2f, 1}, {}, one);
      Part(b, "Seam", Seam(), white, {}, Vec3(0.3f), {60, 30, 0});
      break;
    case 3:
      Part(b, "Ball", sphere, white, {}, one);
      // These are only directions; normalising them puts each patch centre exactly 0.125 from the
      // middle. That is inside the surface, so just the outer cap of each small sphere shows as a
      // spot.
      for (Vec3 p : {Vec3(0, 0, 1), Vec3(0.85f, 0.3f, 0.4f), Vec3(-0.85f, 0.3f, 0.4f),
                     Vec3(0, 0.95f, 0.1f), Vec3(0.5f, -0.7f, 0.5f), Vec3(-0.5f, -0.7f, 0.5f)}) {
        Part(b, "Patch", sphere, black, eng::math::Normalize(p) * 0.125f, Vec3(0.1f));
      }
      break;
    case 4:
      Part(b, "Ball", sphere, {1.0f, 0.5f, 0.12f, 1}, {}, one);
      // Three equal rings, one flat and two turned by 90 degrees about x and z, lie in
      // perpendicular planes. Their 0.305 is just over the ball's 0.3, which helps the lines stand
      // clear of the skin.
      Part(b, "Line", torus, black, {}, {0.305f, 0.05f, 0.305f});
      Part(b, "Line", torus, black, {}, {0.305f, 0.05f, 0.305f}, {90, 0, 0});
      Part(b, "Line", torus, black, {}, {0.305f, 0.05f, 0.305f}, {0, 0, 90});
      break;
    case 5:  // beach ball: coloured bands
      Part(b, "Ball", sphere, white, {}, one);
      // Each band is stood upright by the turn about z and then spread by 0, 60 or 120 degrees
      // about y. A full ring covers two opposite sides, so three of them divide the ball evenly.
      Part(b, "Band", torus, {0.95f, 0.2f, 0.25f, 1}, {}, {0.28f, 0.45f, 0.28f}, {0, 0, 90});
      Part(b, "Band", torus, {0.15f, 0.5f, 1.0f, 1}, {}, {0.28f, 0.45f, 0.28f}, {0, 60, 90});
      Part(b, "Band", torus, {1.0f, 0.85f, 0.15f, 1}, {}, {0.28f, 0.45f, 0.28f}, {0, 120, 90});
      break;
    case 6:
      Part(b, "Ball", sphere, {0.2f, 0.25f, 0.7f, 1}, {}, one);
      // The three holes sit close together on the +z side, the side that faces the viewer in an
      // unturned picture.
      for (Vec3 p : {Vec3(-0.35f, 0.4f, 0.85f), Vec3(0.1f, 0.5f, 0.85f), Vec3(-0.15f, 0.1f, 1)}) {
        Part(b, "Hole", sphere, black, eng::math::Normalize(p) * 0.14f, Vec3(0.05f));
      }
      break;
    case 7:
      Part(b, "Ball", sphere, black, {}, one);
      Part(b, "Spot", sphere, white, {0, 0.03f, 0.11f}, {0.14f, 0.14f, 0.1f});
      // Two small rings, one above the other and turned to face +z, make the figure on the white
      // spot. They sit further out than the spot's centre so that they are not buried in it.
      Part(b, "Eight", torus, black, {0, 0.06f, 0.16f}, {0.04f, 0.06f, 0.04f}, {90, 0, 0});
      Part(b, "Eight", torus, black, {0, 0.005f, 0.16f}, {0.05f, 0.06f, 0.05f}, {90, 0, 0});
      break;
    case 8:
      Part(b, "Planet", sphere, {0.55f, 0.35f, 0.95f, 1}, {}, Vec3(0.26f));
      Part(b, "Ring", torus, {1.0f, 0.8f, 0.35f, 1}, {}, {0.5f, 0.15f, 0.5f}, {20, 0, 15});
      break;
    case 9:
      Part(b, "Melon", sphere, {0.25f, 0.65f, 0.2f, 1}, {}, {0.3f, 0.34f, 0.3f});
      // Upright rings at 0, 60 and 120 degrees give six evenly spaced stripes, as on the beach
      // ball. The melon is taller than it is wide, so the rings are stretched as well.
      for (int i = 0; i < 3; ++i) {
        Part(b, "Stripe", torus, {0.08f, 0.35f, 0.1f, 1}, {}, {0.3f, 0.55f, 0.3f},
             {0, 60.0f * static_cast<float>(i), 90});
      }
      break;
    default:
      Part(b, "Eye", sphere, white, {}, one);
      // Iris and pupil are flattened spheres, each set further out along +z than the one before,
      // so that each shows in front of the last.
      Part(b, "Iris", sphere, {0.15f, 0.55f, 1.0f, 1}, {0, 0, 0.1f}, {0.15f, 0.15f, 0.12f});
      Part(b, "Pupil", sphere, black, {0, 0, 0.14f}, {0.07f, 0.07f, 0.05f});
      break;
  }
}

// Returns the colours for skin n. Fields a case leaves alone keep CharacterLook's own defaults, so
// the racer has the default legs, and only items 9 and 10 change the skin tone.
CharacterLook LookOf(int n) {
  CharacterLook l;
  // The cap is off unless a case turns it on, since the other skins get their headgear from Dress
  // and a cap would poke through it.
  l.cap = false;
  switch (n) {
    case 1:  // the racer everyone starts with
      l.body = {0.95f, 0.28f, 0.3f, 1};
      l.cap = true;
      l.capColor = {1.0f, 0.85f, 0.2f, 1};
      break;
    case 2:
      l.body = {0.95f, 0.96f, 1.0f, 1};
      l.legs = {0.85f, 0.88f, 0.95f, 1};
      break;
    case 3:
      l.body = {0.14f, 0.14f, 0.18f, 1};
      l.legs = {0.1f, 0.1f, 0.13f, 1};
      break;
    case 4:
      l.body = {0.45f, 0.25f, 0.85f, 1};
      l.legs = {0.32f, 0.16f, 0.62f, 1};
      break;
    case 5:
      l.body = {1.0f, 0.55f, 0.1f, 1};
      l.legs = {0.25f, 0.35f, 0.6f, 1};
      break;
    case 6:
      l.body = {1.0f, 0.6f, 0.8f, 1};
      l.legs = {0.95f, 0.95f, 0.97f, 1};
      break;
    case 7:
      l.body = {0.62f, 0.38f, 0.2f, 1};
      l.legs = {0.2f, 0.3f, 0.55f, 1};
      break;
    case 8:
      l.body = {0.2f, 0.3f, 0.85f, 1};
      l.legs = {0.95f, 0.95f, 0.95f, 1};
      break;
    case 9:
      l.body = {0.35f, 0.55f, 0.3f, 1};
      l.legs = {0.4f, 0.28f, 0.18f, 1};
      l.skin = {1.0f, 0.78f, 0.62f, 1};
      break;
    default:
      l.body = {0.7f, 0.74f, 0.8f, 1};
      l.legs = {0.5f, 0.54f, 0.6f, 1};
      l.skin = {0.78f, 0.82f, 0.88f, 1};
      break;
  }
  return l;
}

// Headwear and the like, on the humanoid's head and body.
void Dress(int n, eng::GameObject* skin) {
  // The extras are hung on the named bones rather than on the root, so they follow the head and
  // body when the skin is posed. If either bone is missing the humanoid is left undressed.
  eng::Transform* headT = skin->transform()->FindDeep("Head");
  eng::Transform* bodyT = skin->transform()->FindDeep("Body");
  if (!headT || !bodyT) return;
  eng::GameObject* head = headT->gameObject();
  eng::GameObject* body = bodyT->gameObject();
  eng::Mesh* sphere = eng::meshes::Sphere();
  eng::Mesh* cyl = eng::meshes::Cylinder();
  eng::Mesh* cone = eng::meshes::Cone();
  eng::Mesh* box = eng::meshes::RoundedBox();
  const Vec4 gold{1.0f, 0.8f, 0.15f, 1};
  switch (n) {
    case 2:  // astronaut: a glass helmet and an air pack
      // The low alpha and the transparent kind keep the face visible through the helmet.
      Part(head, "Helmet", sphere, {0.7f, 0.9f, 1.0f, 0.35f}, {0, 0.14f, 0}, Vec3(0.5f), {},
           Kind::Transparent);
      Part(head, "Collar", eng::meshes::Torus(), {0.85f, 0.88f, 0.95f, 1}, {0, -0.08f, 0},
           {0.4f, 0.6f, 0.4f});
      Part(body, "Pack", box, {0.9f, 0.3f, 0.2f, 1}, {0, 0.25f, -0.2f}, {0.32f, 0.38f, 0.14f});
      break;
    case 3:  // ninja: a mask and a red headband with tails
      Part(head, "Mask", sphere, {0.12f, 0.12f, 0.16f, 1}, {0, 0.12f, -0.01f},
           {0.36f, 0.36f, 0.34f});
      // A skin-coloured strip laid on the front of the mask stands in for an opening, so the mask
      // needs no hole.
      Part(head, "EyeSlit", box, {1.0f, 0.82f, 0.66f, 1}, {0, 0.15f, 0.15f}, {0.22f, 0.07f, 0.04f});
      Part(head, "Band", cyl, {0.9f, 0.1f, 0.12f, 1}, {0, 0.22f, 0}, {0.37f, 0.03f, 0.37f});
      Part(head, "Tail", box, {0.9f, 0.1f, 0.12f, 1}, {0.05f, 0.15f, -0.22f}, {0.05f, 0.18f, 0.03f},
           {20, 0, 20});
      break;
    case 4:  // wizard: a tall starry hat and a white beard
      Part(head, "Brim", cyl, {0.35f, 0.18f, 0.7f, 1}, {0, 0.27f, 0}, {0.5f, 0.01f, 0.5f});
      Part(head, "Hat", cone, {0.45f, 0.25f, 0.85f, 1}, {0, 0.5f, -0.02f}, {0.34f, 0.48f, 0.34f},
           {-10, 0, 0});
      // The star is set forward along +z to show on the front of the hat.
      Part(head, "Star", sphere, gold, {0, 0.47f, 0.1f}, Vec3(0.06f));
      Part(head, "Beard", cone, {0.96f, 0.96f, 0.96f, 1}, {0, -0.05f, 0.12f}, {0.24f, 0.28f, 0.14f},
           {180, 0, 0});
      break;
    case 5:  // builder: a hard hat and a safety stripe
      Part(head, "HardHat", sphere, {1.0f, 0.86f, 0.1f, 1}, {0, 0.23f, 0}, {0.4f, 0.26f, 0.4f});
      Part(head, "HatBrim", cyl, {1.0f, 0.86f, 0.1f, 1}, {0, 0.2f, 0.02f}, {0.46f, 0.012f, 0.46f});
      Part(body, "Stripe", eng::meshes::Box(), {0.9f, 0.95f, 0.9f, 1}, {0, 0.2f, 0},
           {0.43f, 0.06f, 0.29f});
      break;
    case 6:  // bunny ears and a fluffy tail
      // sx mirrors the ear: it flips both the sideways offset and the tilt, so the two ears lean
      // outwards. Flipping only one of them would make both lean the same way or cross.
      for (float sx : {-1.0f, 1.0f}) {
        Part(head, "Ear", eng::meshes::Capsule(), {1.0f, 0.75f, 0.88f, 1},
             {0.07f * sx, 0.42f, -0.02f}, {0.07f, 0.13f, 0.04f}, {0, 0, -12.0f * sx});
      }
      Part(body, "Tail", sphere, {0.98f, 0.98f, 0.98f, 1}, {0, 0.02f, -0.16f}, Vec3(0.14f));
      break;
    case 7:  // cowboy: a wide hat and a neckerchief
      Part(head, "HatBrim", cyl, {0.5f, 0.32f, 0.16f, 1}, {0, 0.26f, 0}, {0.62f, 0.012f, 0.62f});
      Part(head, "HatCrown", cyl, {0.45f, 0.28f, 0.14f, 1}, {0, 0.33f, 0}, {0.3f, 0.07f, 0.3f});
      Part(head, "HatBand", cyl, {0.2f, 0.12f, 0.06f, 1}, {0, 0.285f, 0}, {0.31f, 0.015f, 0.31f});
      Part(body, "Scarf", cone, {0.9f, 0.15f, 0.15f, 1}, {0, 0.4f, 0.12f}, {0.2f, 0.14f, 0.06f},
           {180, 0, 0});
      break;
    case 8:  // king: a gold crown and a red cape
      Part(head, "Crown", cyl, gold, {0, 0.3f, 0}, {0.3f, 0.05f, 0.3f});
      // Five points stand 72 degrees apart on a circle of radius 0.13. The first, at angle 0, is
      // at the front (+z), above the jewel.
      for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i) * 0.0174533f;
        Part(head, "Point", cone, gold, {0.13f * std::sin(a), 0.39f, 0.13f * std::cos(a)},
             {0.06f, 0.09f, 0.06f});
      }
      Part(head, "Jewel", sphere, {0.9f, 0.1f, 0.2f, 1}, {0, 0.3f, 0.15f}, Vec3(0.05f));
      // The cape hangs behind the body at negative z, and the 8 degree turn about x swings its
      // lower edge away from the legs.
      Part(body, "Cape", eng::meshes::Box(), {0.8f, 0.1f, 0.15f, 1}, {0, 0.12f, -0.17f},
           {0.5f, 0.7f, 0.03f}, {8, 0, 0});
      break;
    case 9:  // viking: a horned helmet and a ginger beard
      Part(head, "Helm", sphere, {0.6f, 0.62f, 0.66f, 1}, {0, 0.22f, 0}, {0.38f, 0.26f, 0.38f});
      // The horns are mirrored in the same way as the bunny's ears, with a stronger tilt of 40
      // degrees.
      for (float sx : {-1.0f, 1.0f}) {
        Part(head, "Horn", cone, {0.98f, 0.95f, 0.85f, 1}, {0.2f * sx, 0.3f, 0},
             {0.07f, 0.2f, 0.07f}, {0, 0, -40.0f * sx});
      }
      Part(head, "Beard", sphere, {0.85f, 0.4f, 0.12f, 1}, {0, 0.02f, 0.1f}, {0.26f, 0.2f, 0.16f});
      break;
    case 10:  // robot: a box head with an antenna
      // The box is meant to enclose the round head. BuildSkinModel hides the face parts
      // beforehand, and the visor takes their place.
      Part(head, "BoxHead", box, {0.7f, 0.74f, 0.8f, 1}, {0, 0.14f, 0}, {0.38f, 0.34f, 0.36f});
      Part(head, "Visor", box, {0.2f, 0.9f, 1.0f, 1}, {0, 0.16f, 0.17f}, {0.28f, 0.08f, 0.04f}, {},
           Kind::Unlit);
      Part(head, "Antenna", cyl, {0.4f, 0.42f, 0.48f, 1}, {0, 0.38f, 0}, {0.02f, 0.08f, 0.02f});
      Part(head, "Bulb", sphere, {1.0f, 0.2f, 0.2f, 1}, {0, 0.47f, 0}, Vec3(0.06f), {},
           Kind::Unlit);
      Part(body, "Panel", eng::meshes::Box(), {0.3f, 0.34f, 0.4f, 1}, {0, 0.25f, 0.14f},
           {0.22f, 0.16f, 0.02f});
      break;
    // Item 1 ends up here and wears nothing but the cap that LookOf gave it.
    default:
      break;
  }
}

}  // namespace

// Tabs other than 1 and 2 are answered with a skin name, and n is clamped, so a name comes back
// for any input.
std::string ItemName(int tab, int n) {
  const int i = Clamp(n) - 1;
  switch (tab) {
    case 1:
      return kBatNames[i];
    case 2:
      return kBallNames[i];
    default:
      return kSkinNames[i];
  }
}

eng::GameObject* BuildBatModel(int n, eng::Transform* parent) {
  // Clamping comes before naming, so the object's name and its shape agree: asking for 12 gives
  // "Bat_10" with the tenth model.
  n = Clamp(n);
  eng::GameObject* b = eng::CreateGameObject("Bat_" + std::to_string(n), parent);
  BuildBat(n, b);
  return b;
}

eng::GameObject* BuildBallModel(int n, eng::Transform* parent) {
  n = Clamp(n);
  eng::GameObject* b = eng::CreateGameObject("Ball_" + std::to_string(n), parent);
  BuildBall(n, b);
  return b;
}

// Builds the coloured humanoid, silences its animation and shadow, and dresses it last, once the
// bones that Dress looks up exist.
eng::GameObject* BuildSkinModel(int n, eng::Transform* parent) {
  n = Clamp(n);
  eng::GameObject* s = eng::CreateGameObject("Skin_" + std::to_string(n), parent);
  CharacterParts parts = BuildCharacterModel(s, LookOf(n));
  if (parts.animation) {
    // Clearing the flag prevents a later automatic start and Stop ends a clip already begun. A
    // running clip would write to the same bones as PoseMirror.
    parts.animation->playAutomatically = false;
    parts.animation->Stop();
  }
  // The shadow is made invisible rather than removed, so a skin worn over another humanoid does
  // not add a second one.
  if (auto* shadow = s->GetComponent<eng::BlobShadow>()) shadow->opacity = 0.0f;
  // The robot's face is its box head.
  if (n == 10) {
    for (const char* hidden : {"Face", "EyeL", "EyeR"}) {
      // Parts that are not found are passed over, so a humanoid without them still builds.
      if (eng::Transform* t = s->transform()->FindDeep(hidden)) t->gameObject()->SetActive(false);
    }
  }
  Dress(n, s);
  return s;
}

}  // namespace content::items
