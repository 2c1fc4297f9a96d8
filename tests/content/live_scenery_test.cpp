// The small behaviours a level's scenery carries: bend signs that face the camera and scroll their
// arrows, dancing onlookers, a landmark of three, camera shakes on pads and water. None of them
// may draw from the game's random source, or seeded races would change with the scenery.
#include <gtest/gtest.h>

#include <string>

#include "content/effects.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "engine/anim/animation.h"
#include "engine/core/harness.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "game/behaviours/camera_shake.h"
#include "game/behaviours/look_at_object.h"
#include "game/behaviours/random_behaviours.h"
#include "game/behaviours/scroll_texture.h"
#include "game/behaviours/shake_on_touch.h"

namespace {

using eng::Vec3;

// Each test builds one of these to get a whole level running with physics, race effects and a
// camera. The pointers are filled inside the Build callback, so they are usable once the
// constructor returns.
struct LevelScene {
  eng::Harness h{0.02};
  eng::GameObject* lens = nullptr;
  game::CameraShake* shake = nullptr;

  // The level number counts from one while the loaded list counts from zero: LevelScene(3) builds
  // levels[2] and passes 2 as the index. It must lie between 1 and the number of levels loaded.
  explicit LevelScene(int level) {
    eng::InstallPhysics(h.engine());
    content::RegisterRaceEffects(h.engine());
    auto levels = content::levels::LoadGameLevels(21);
    h.Build([&] {
      content::levels::SetUpLayers();
      eng::GameObject* rig = eng::CreateGameObject("Main Camera");
      rig->transform()->SetPosition({0, 6, -8});
      // The lens hangs under the rig, so its own local position is zero while the rig stands at
      // (0, 6, -8). The shake test relies on that zero as the rest position.
      lens = eng::CreateGameObject("Lens", rig->transform());
      lens->SetTag("MainCamera");
      lens->AddComponent<eng::Camera>();
      shake = lens->AddComponent<game::CameraShake>();
      eng::GameObject* env = eng::CreateGameObject("Env");
      eng::GameObject* gas = eng::CreateGameObject("Gas");
      eng::GameObject* ai = eng::CreateGameObject("AI");
      content::levels::BuildLevel(levels[static_cast<size_t>(level - 1)], level - 1,
                                  env->transform(), gas->transform(), ai->transform(), {});
    });
    h.Step(2);
  }
};

TEST(LiveScenery, BendSignsFaceTheCameraAndScrollTheirArrows) {
  LevelScene s(1);
  auto looks = eng::FindObjectsOfType<game::LookAT_Object>();
  ASSERT_GE(looks.size(), 2u) << "the first level has a bend each way";
  for (game::LookAT_Object* l : looks) {
    EXPECT_EQ(l->Target_Obj, s.lens->transform());
    // Both vectors have unit length, so their dot product is the cosine of the angle between them;
    // 0.999 allows about 2.6 degrees of error.
    const Vec3 toCamera =
        glm::normalize(s.lens->transform()->position() - l->transform()->position());
    EXPECT_GT(glm::dot(l->transform()->forward(), toCamera), 0.999f) << "turned to the camera";
  }
  auto arrows = eng::FindObjectsOfType<game::ArrowOffSet>();
  ASSERT_EQ(arrows.size(), looks.size());
  auto* r = arrows[0]->GetComponent<eng::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  // Comparing against a starting value leaves out whatever scrolled during the constructor's two
  // steps. Two seconds at 0.05 then give 0.1.
  const float before = r->material()->GetTextureOffset("_MainTex").x;
  s.h.AdvanceSeconds(2.0);
  EXPECT_NEAR(r->material()->GetTextureOffset("_MainTex").x - before, 0.1f, 0.01f)
      << "0.05 of a repeat a second";
}

TEST(LiveScenery, OnlookersDanceAndOneLandmarkShows) {
  LevelScene s(3);
  auto dancers = eng::FindObjectsOfType<game::Random_Dance_Anim>();
  ASSERT_EQ(dancers.size(), 6u);
  for (game::Random_Dance_Anim* d : dancers) {
    auto* anim = d->GetComponent<eng::Animation>();
    ASSERT_NE(anim, nullptr);
    // The clip is picked at random, so either name passes; any other, or none playing, fails.
    EXPECT_TRUE(anim->currentClip() == "dance1" || anim->currentClip() == "dance2")
        << anim->currentClip();
  }
  auto sets = eng::FindObjectsOfType<game::Random_Enable>();
  ASSERT_EQ(sets.size(), 1u);
  int shown = 0;
  // activeSelf reads each object's own flag, so the sum counts the choices switched on, whatever
  // their parents' state.
  for (const eng::Ref<eng::GameObject>& o : sets[0]->All_Obj) shown += o->activeSelf() ? 1 : 0;
  EXPECT_EQ(sets[0]->All_Obj.size(), 3u);
  EXPECT_EQ(shown, 1);
}

TEST(LiveScenery, ThePlayerTouchingAPadOrTheWaterShakesTheCamera) {
  LevelScene s(5);
  auto touches = eng::FindObjectsOfType<game::ShakeOnTouch>();
  ASSERT_GE(touches.size(), 2u) << "the water and at least one pad";
  game::ShakeOnTouch* water = nullptr;
  for (game::ShakeOnTouch* t : touches) {
    if (t->gameObject()->name == "WaterVolume") water = t;
  }
  ASSERT_NE(water, nullptr);
  // Building the level must not start a shake by itself, or the checks below would prove nothing
  // about touching.
  EXPECT_FALSE(s.shake->shaking());

  // Something else falling in shakes nothing; the player does.
  eng::GameObject* other = nullptr;
  eng::GameObject* player = nullptr;
  s.h.Build([&] {
    other = eng::CreateGameObject("Opponent");
    other->SetTag("AI");
    player = eng::CreateGameObject("Player");
    player->SetTag("Player");
    // Both get the same place and the same trigger collider, leaving the name and tag as the
    // differences between them.
    for (eng::GameObject* o : {other, player}) {
      o->transform()->SetPosition({0, 6, 60});
      auto* c = o->AddComponent<eng::SphereCollider>();
      c->set_isTrigger(true);
    }
  });
  // The handler is called directly, so the result does not wait on a physics step finding the
  // overlap.
  water->OnTriggerEnter(*other->GetComponent<eng::Collider>());
  EXPECT_FALSE(s.shake->shaking());
  water->OnTriggerEnter(*player->GetComponent<eng::Collider>());
  EXPECT_TRUE(s.shake->shaking());
  EXPECT_EQ(s.shake->restPosition(), Vec3(0.0f)) << "the lens shakes about the rig";
  s.h.AdvanceSeconds(1.0);
  EXPECT_FALSE(s.shake->shaking());
  EXPECT_EQ(s.lens->transform()->localPosition(), Vec3(0.0f)) << "back at rest";
}

TEST(LiveScenery, ScenesThatShakeDanceAndPickDrawNothingFromTheGamesRandomSource) {
  // A separate generator with the same seed tells what the shared one should give first, without
  // drawing from it.
  eng::Random expected(1234);
  const int first = expected.Range(0, 1000000);
  {
    LevelScene s(4);
    // Seeding comes after the level is built, so the check covers only what runs from here on.
    eng::random().Seed(1234);
    // Show the level again and again: signs, dancers, the landmark and a shake all run.
    auto sets = eng::FindObjectsOfType<game::Random_Enable>();
    ASSERT_FALSE(sets.empty());
    for (int i = 0; i < 5; ++i) {
      sets[0]->gameObject()->SetActive(false);
      sets[0]->gameObject()->SetActive(true);
    }
    // The duration is set before the component goes off and on, so the restarted shake can use it;
    // the 0.5 seconds that follow outlast its 0.3.
    s.shake->shakeDuration = 0.3f;
    s.shake->set_enabled(false);
    s.shake->set_enabled(true);
    s.h.AdvanceSeconds(0.5);
    // One stray draw would move the sequence on and return a later number. The bounds must match
    // those used for the expected value.
    EXPECT_EQ(eng::random().Range(0, 1000000), first);
  }
}

}  // namespace
