// A small scene for the executable until the game registers its own, and for screenshots.
#include "engine/core/engine.h"
#include "engine/platform/host.h"
#include "engine/render/render.h"

namespace eng::platform {

namespace {
// Builds a root object; callers that want a child parent the returned object afterwards and then
// give it a local position, so pos is just a placeholder for those. The scale is local and stays
// as given here.
GameObject* Prop(const char* name, Mesh* mesh, Material* mat, Vec3 pos, Vec3 scale,
                 Vec3 euler = Vec3(0.0f)) {
  GameObject* o = CreateGameObject(name);
  o->transform()->SetPosition(pos);
  o->transform()->SetLocalScale(scale);
  o->transform()->SetEulerAngles(euler);
  o->AddComponent<MeshRenderer>(mesh, mat);
  return o;
}

// Turns the sky slowly and keeps the character running in place.
class DemoSpin : public Behaviour {
 public:
  void Update() override {
    // Fetched anew each frame and skipped when null, so a scene without a skybox is fine.
    if (Material* sky = render::Settings().skybox) {
      // Set from total time rather than added up per frame, so the angle depends only on the
      // clock: at 60 s it is 30.
      sky->SetFloat("_Rotation", static_cast<float>(eng::time().time) * 0.5f);
    }
    // Scaled by deltaTime, so the turn is 40 per second at any frame rate.
    transform()->Rotate(Vec3(0, 40.0f * eng::time().deltaTime, 0));
  }
};
// A plain figure: a capsule body and a sphere head, feet at root's origin.
void Figure(GameObject* root, Vec4 colour) {
  Material* body = Material::Create(ShaderKind::Lit, colour, "Figure");
  Material* skin = Material::Create(ShaderKind::Lit, Vec4(1.0f, 0.82f, 0.66f, 1), "Skin");
  // The vertical scale and the lift below are both 0.55: a capsule reaching one unit below its
  // centre then ends exactly at root's origin. Change the two together.
  GameObject* b = Prop("Body", meshes::Capsule(), body, Vec3(0.0f), Vec3(0.5f, 0.55f, 0.5f));
  b->transform()->SetParent(root->transform(), false);
  // Set after parenting, so the offset is read in root's space and the part follows root's
  // position and turn.
  b->transform()->SetLocalPosition(Vec3(0, 0.55f, 0));
  GameObject* h = Prop("Head", meshes::Sphere(), skin, Vec3(0.0f), Vec3(0.42f));
  h->transform()->SetParent(root->transform(), false);
  h->transform()->SetLocalPosition(Vec3(0, 1.35f, 0));
}

// A looping fountain of soft sprites.
void Fountain(const char* name, Vec3 at, Vec4 a, Vec4 b, float gravity) {
  GameObject* o = CreateGameObject(name);
  o->transform()->SetPosition(at);
  ParticleSystem* ps = o->AddComponent<ParticleSystem>();
  ps->loop = true;
  ps->rateOverTime = 50.0f;
  ps->shape = ParticleShape::Cone;
  ps->coneAngle = 15.0f;
  ps->startColorA = a;
  ps->startColorB = b;
  // Keeps b's colour but drops alpha to 0, so sprites fade out whatever alpha b started with (0.9
  // for the glow).
  ps->endColor = Vec4(Vec3(b), 0.0f);
  ps->sizeMin = 0.3f;
  ps->sizeMax = 0.55f;
  ps->gravityModifier = gravity;
  // Started last, once all the settings above are in place.
  ps->Play();
}
}  // namespace

void BuildDemoScene() {
  // Must come before the sky and fog below, which are written into the same shared settings and
  // would be wiped by a later reset.
  render::ResetSettings();
  RenderSettings& rs = render::Settings();
  rs.skybox = sky::Create(sky::Colors{}, "Sky_Demo");
  rs.fogStartDistance = 25.0f;
  rs.fogEndDistance = 140.0f;

  GameObject* camObj = CreateGameObject("Main Camera");
  camObj->SetTag("MainCamera");
  Camera* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 60.0f;
  camObj->transform()->SetPosition(Vec3(0, 3.2f, -7.0f));
  // Aimed after the position is set, since the direction depends on it: 2.2 down over 7 forward,
  // about 17 degrees.
  camObj->transform()->LookAt(Vec3(0, 1.0f, 0));

  GameObject* sun = CreateGameObject("Directional Light");
  sun->AddComponent<Light>();
  sun->transform()->SetEulerAngles(Vec3(50, -60, 0));
  sun->GetComponent<Light>()->intensity = 0.95f;

  Material* grass = Material::Create(ShaderKind::Lit, Vec4(0.45f, 0.82f, 0.38f, 1), "Grass");
  grass->texture = render::textures::Noise(Vec4(1.0f), 0.12f);
  grass->textureScale = Vec2(8, 8);
  Prop("Ground", meshes::Plane(), grass, Vec3(0, 0, 0), Vec3(30, 1, 30));

  Material* water = Material::Create(ShaderKind::Lit, Vec4(1.0f), "Water");
  water->texture = render::textures::Water();
  water->textureScale = Vec2(20, 20);
  // Four times the ground's scale and 0.6 lower, so it shows only beyond the ground's edges.
  Prop("Water", meshes::Plane(), water, Vec3(0, -0.6f, 0), Vec3(120, 1, 120));

  Material* track = Material::Create(ShaderKind::Lit, Vec4(1.0f, 0.78f, 0.45f, 1), "Track");
  track->texture = render::textures::Tiles(Vec4(1.0f), Vec4(0.85f, 0.85f, 0.85f, 1.0f), 4);
  track->textureScale = Vec2(1, 10);
  Prop("Track", meshes::Box(), track, Vec3(0, 0.05f, 20), Vec3(4, 0.3f, 50));

  // The red box in the middle of the view (screenshot tests look for it).
  Material* red = Material::Create(ShaderKind::Lit, Vec4(0.92f, 0.16f, 0.14f, 1), "Red");
  // Centred on (0, 1, 0), the point the camera looks at; moving either one takes the box out of
  // the middle.
  Prop("RedBox", meshes::Box(), red, Vec3(0, 1.0f, 0), Vec3(1.4f), Vec3(0, 30, 0));

  const Vec4 palette[] = {{0.25f, 0.62f, 1.0f, 1},
                          {1.0f, 0.8f, 0.2f, 1},
                          {0.65f, 0.4f, 0.95f, 1},
                          {0.2f, 0.85f, 0.7f, 1},
                          {1.0f, 0.5f, 0.7f, 1}};
  for (int i = 0; i < 14; ++i) {
    float side = i % 2 == 0 ? -1.0f : 1.0f;
    // Even blocks go left, odd ones right, in three distances from the track. For i = 4: x = -(4.5
    // + 1) = -5.5, z = 4 + 14 = 18.
    Vec3 p(side * (4.5f + static_cast<float>(i % 3)), 0.5f, 4.0f + static_cast<float>(i) * 3.5f);
    // The 5 must match the palette's length. Five colours against three shapes repeat only after
    // 15 blocks, so no two of these 14 share both.
    Material* m = Material::Create(ShaderKind::Lit, palette[i % 5], "Block");
    Mesh* mesh =
        i % 3 == 0 ? meshes::RoundedBox() : (i % 3 == 1 ? meshes::Sphere() : meshes::Cylinder());
    Prop("Block", mesh, m, p, Vec3(1.0f), Vec3(0, static_cast<float>(i) * 17.0f, 0));
  }
  // Trees: a trunk and a cone.
  Material* trunk = Material::Create(ShaderKind::Lit, Vec4(0.55f, 0.36f, 0.22f, 1), "Trunk");
  Material* leaves = Material::Create(ShaderKind::Lit, Vec4(0.2f, 0.65f, 0.35f, 1), "Leaves");
  for (int i = 0; i < 8; ++i) {
    float side = i % 2 == 0 ? -1.0f : 1.0f;
    // Trees stand at x = -9 or 9, outside the blocks' furthest 6.5, with z running from -2 to 40.
    Vec3 base(side * 9.0f, 0, static_cast<float>(i) * 6.0f - 2.0f);
    Prop("Trunk", meshes::Cylinder(), trunk, base + Vec3(0, 0.6f, 0), Vec3(0.35f, 0.6f, 0.35f));
    Prop("Leaves", meshes::Cone(), leaves, base + Vec3(0, 2.2f, 0), Vec3(2.0f, 2.6f, 2.0f));
  }
  // A torus arch over the track.
  Material* arch = Material::Create(ShaderKind::Lit, Vec4(1.0f, 0.45f, 0.3f, 1), "Arch");
  // Centred at height 0, so the ground hides the ring's lower half.
  Prop("Arch", meshes::Torus(), arch, Vec3(0, 0, 12), Vec3(9, 9, 9), Vec3(90, 0, 0));

  // A racer with a balloon and a name.
  GameObject* racer = CreateGameObject("Racer");
  racer->transform()->SetPosition(Vec3(-2.2f, 0, 1.0f));
  racer->transform()->SetEulerAngles(Vec3(0, 150, 0));
  Figure(racer, Vec4(0.2f, 0.55f, 1.0f, 1));
  Material* balloon = Material::Create(ShaderKind::Lit, Vec4(1.0f, 0.3f, 0.55f, 1), "Balloon");
  balloon->emission = Vec3(0.08f, 0.02f, 0.04f);
  GameObject* b = Prop("Balloon", meshes::Sphere(), balloon, Vec3(0.0f), Vec3(0.9f, 1.05f, 0.9f));
  b->transform()->SetParent(racer->transform(), false);
  // Local to the racer, above the name at 2.0 and the head at 1.35.
  b->transform()->SetLocalPosition(Vec3(0.35f, 2.7f, 0.0f));
  GameObject* label = CreateGameObject("Name", racer->transform());
  label->transform()->SetLocalPosition(Vec3(0, 2.0f, 0));
  TextMesh* tm = label->AddComponent<TextMesh>();
  tm->text = "Player";
  tm->color = Vec4(1.0f, 0.95f, 0.4f, 1);

  GameObject* other = CreateGameObject("Other");
  other->transform()->SetPosition(Vec3(2.4f, 0, 2.0f));
  other->transform()->SetEulerAngles(Vec3(0, 200, 0));
  Figure(other, Vec4(1.0f, 0.55f, 0.2f, 1));

  Fountain("Flames", Vec3(3.5f, 0.2f, 7.0f), Vec4(1.0f, 0.85f, 0.3f, 1), Vec4(1.0f, 0.45f, 0.1f, 1),
           -0.1f);
  Fountain("Glow", Vec3(-3.5f, 0.2f, 7.0f), Vec4(0.3f, 1.0f, 0.4f, 0.9f),
           Vec4(0.7f, 1.0f, 0.5f, 0.9f), -0.05f);

  // Carries the component whose Update turns the sky; it needs no mesh for that.
  GameObject* spinner = CreateGameObject("Spinner");
  spinner->AddComponent<DemoSpin>();
}

void RegisterDemoScene(Engine& e) {
  // Only hands over the builder; the objects are made when the scene is loaded. HostLoop registers
  // this when the game left scene 0 empty, then loads index 0, so kDemoSceneIndex has to stay 0.
  e.RegisterScene(kDemoSceneIndex, "Demo", [] { BuildDemoScene(); });
}

}  // namespace eng::platform
