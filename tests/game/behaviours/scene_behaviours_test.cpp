/*
 * Drives small scene behaviours (turning, facing, texture scrolling, fading, picture playback,
 * random choice, shaking, self-removal) through simulated frames and checks what they leave on
 * transforms, materials, images and object state. A test builds an object with the fixture's
 * helper, wires up what the behaviour acts on, steps the harness, then reads the result. Time
 * comes from the harness and the engine's shared clock, so frame length and time scale are inputs
 * here just like the fields. Behaviours that act on being enabled are built on an inactive object,
 * so that the test decides when they start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/harness.h"
#include "engine/core/transform.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/behaviours/camera_shake.h"
#include "game/behaviours/image_open_close.h"
#include "game/behaviours/item_rotation.h"
#include "game/behaviours/look_at_object.h"
#include "game/behaviours/particle_lifetime.h"
#include "game/behaviours/random_behaviours.h"
#include "game/behaviours/scroll_texture.h"
#include "game/behaviours/stamp_anim.h"

namespace {

// One object with the component under test, stepped at 50 frames per second.
class BehaviourTest : public ::testing::Test {
 protected:
  // Adds the component and then runs wire inside the same build call, so a behaviour that records
  // its start state on being enabled sees the wired values. The camera shake test depends on this:
  // its rest position is the (1, 2, 3) set in wire, not the origin. An omitted wire is an empty
  // function and is skipped. The returned pointer is plain, so don't use it once the object has
  // been destroyed.
  template <class T>
  T* Make(const char* name, const std::function<void(eng::GameObject*, T*)>& wire = {}) {
    T* c = nullptr;
    h.Build([&] {
      auto* obj = eng::CreateGameObject(name);
      c = obj->AddComponent<T>();
      if (wire) wire(obj, c);
    });
    return c;
  }
  // Gives the renderer a material of its own, so objects from earlier rounds that are still
  // scrolling can't move the offset a test reads. There is no mesh, as only the material matters.
  eng::MeshRenderer* AddRenderer(eng::GameObject* obj) {
    return obj->AddComponent<eng::MeshRenderer>(nullptr, eng::Material::Create());
  }
  // gtest builds the fixture anew for each test, so a changed frame time does not carry over to
  // the next one.
  eng::Harness h{0.02};
};

TEST_F(BehaviourTest, ItemRotationTurnsAFixedAmountPerFrame) {
  auto* rot = Make<game::ItemRotation>("Diamond");
  rot->direction = eng::Vec3(0, 3, 0);
  // Ten frames of 3 degrees give 30. The next ten, five times as long, must add the same 30; a
  // turn scaled by time would add five times as much.
  h.Step(10);
  EXPECT_NEAR(rot->transform()->localEulerAngles().y, 30.0f, 1e-3);
  h.set_frameTime(0.1);  // per frame, not per second
  h.Step(10);
  EXPECT_NEAR(rot->transform()->localEulerAngles().y, 60.0f, 1e-3);
}

TEST_F(BehaviourTest, LookAtFacesTheTargetAndSkipsWithoutOne) {
  auto* look = Make<game::LookAT_Object>("Label");
  h.Step();
  EXPECT_NEAR(look->transform()->forward().z, 1.0f, 1e-5);
  eng::GameObject* target = nullptr;
  h.Build([&] { target = eng::CreateGameObject("Target"); });
  target->transform()->SetPosition(eng::Vec3(10, 0, 0));
  look->Target_Obj = target->transform();
  // Seen from the origin, a target at (10, 0, 0) lies along +x, so forward swings from z to x.
  h.Step();
  EXPECT_NEAR(look->transform()->forward().x, 1.0f, 1e-4);
}

TEST_F(BehaviourTest, ScrollTextureMovesOnlyTheChosenAxes) {
  struct Case {
    bool u, v;
  };
  for (const Case& c :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    eng::MeshRenderer* rend = nullptr;
    auto* scroll = Make<game::ScrollTexture>("Water", [&](eng::GameObject* o, auto*) {
      rend = AddRenderer(o);
      // Starting away from zero shows that scrolling adds to the offset already there, and that an
      // axis switched off keeps its value.
      rend->material()->SetTextureOffset("_MainTex", eng::Vec2(0.3f, 0.7f));
    });
    scroll->scrollHorizontally = c.u;
    scroll->scrollVertically = c.v;
    scroll->scrollSpeed = 0.5f;
    // 50 frames of 0.02 s at speed 0.5 add 0.5: u goes from 0.3 to 0.8 and v from 0.7 to 1.2, so
    // the offset is not wrapped at 1. The tolerance of 0.02 allows for two frames of movement.
    h.Step(50);  // about a second
    const eng::Vec2 off = rend->material()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(off.x, c.u ? 0.8f : 0.3f, 0.02f) << c.u << c.v;
    EXPECT_NEAR(off.y, c.v ? 1.2f : 0.7f, 0.02f) << c.u << c.v;
  }
}

TEST_F(BehaviourTest, ArrowOffsetFollowsGameTimeAndHoldsDuringAPause) {
  eng::MeshRenderer* rend = nullptr;
  Make<game::ArrowOffSet>("Arrow", [&](eng::GameObject* o, auto*) { rend = AddRenderer(o); });
  h.AdvanceSeconds(2.0);
  const float before = rend->material()->GetTextureOffset("_MainTex").x;
  EXPECT_NEAR(before, eng::time().time * 0.05, 1e-4);
  eng::time().timeScale = 0;
  // Frames go on while game time stands still. An offset taken from real time would be 3 * 0.05 =
  // 0.15 further on, and the step after the pause would show that as a jump.
  h.AdvanceSeconds(3.0);
  EXPECT_FLOAT_EQ(rend->material()->GetTextureOffset("_MainTex").x, before);
  eng::time().timeScale = 1;
  h.Step();
  EXPECT_NEAR(rend->material()->GetTextureOffset("_MainTex").x, before + 0.02f * 0.05f, 1e-5)
      << "no jump after the pause";
}

TEST_F(BehaviourTest, ImageOpenCloseIsATriangleWave) {
  struct Case {
    double t;
    float alpha;
  };
  // The wave has a period of 2 s, rising for one second and falling for the next: 3.75 is 1.75
  // into its period, so alpha is 2 - 1.75 = 0.25.
  for (const Case& c : {Case{0, 0}, Case{0.5, 0.5f}, Case{1, 1}, Case{1.5, 0.5f}, Case{2, 0},
                        Case{2.25, 0.25f}, Case{3.75, 0.25f}}) {
    EXPECT_NEAR(game::Image_Open_Close::AlphaAt(c.t), c.alpha, 1e-6) << c.t;
  }
  eng::ui::RawImage* img = nullptr;
  Make<game::Image_Open_Close>(
      "Hint", [&](eng::GameObject* o, auto*) { img = o->AddComponent<eng::ui::RawImage>(); });
  eng::ui::Text* txt = nullptr;
  auto* textPulse = Make<game::Image_Open_Close>(
      "HintText", [&](eng::GameObject* o, auto*) { txt = o->AddComponent<eng::ui::Text>(); });
  textPulse->RAW_IMG = false;
  textPulse->TXT = true;
  h.AdvanceSeconds(0.5);
  // Alpha follows the shared clock rather than the time since enabling, so both objects must show
  // the same value. Working it out from the current time allows an exact comparison whatever frame
  // the wait ended on.
  const float a = game::Image_Open_Close::AlphaAt(eng::time().time);
  EXPECT_EQ(img->color, eng::Vec4(1, 1, 1, a));
  EXPECT_EQ(txt->color, eng::Vec4(1, 0, 0, a));
}

TEST_F(BehaviourTest, StampShowsEachFrameOnceAndReplaysOnEnable) {
  eng::ui::RawImage* img = nullptr;
  auto* stamp = Make<game::Stamp_Anim>("Stamp", [&](eng::GameObject* o, game::Stamp_Anim* s) {
    img = o->AddComponent<eng::ui::RawImage>();
    // Ids start at 1 because 0 is what the image holds before a frame has been shown.
    for (eng::render::TextureId t = 1; t <= 10; ++t) s->All_Anim_img.push_back(t);
    o->SetActive(false);
  });
  // With steps of 0.02 s the 0.05 s frame interval would fall between two steps; 0.01 s lets the
  // checks at 0.04 s and 0.06 s sit on either side of it.
  h.set_frameTime(0.01);
  stamp->gameObject()->SetActive(true);
  h.AdvanceSeconds(0.04);
  EXPECT_EQ(img->texture, 0u) << "the first frame shows after 0.05 s";
  h.AdvanceSeconds(0.02);
  EXPECT_EQ(img->texture, 1u);
  // Brings the total to 0.52 s, just past the tenth frame at 10 * 0.05 = 0.5 s.
  h.AdvanceSeconds(0.46);
  EXPECT_EQ(img->texture, 10u) << "ten frames take 0.5 s";
  h.AdvanceSeconds(1.0);
  EXPECT_EQ(img->texture, 10u) << "the last frame stays";

  stamp->gameObject()->SetActive(false);
  stamp->gameObject()->SetActive(true);
  EXPECT_EQ(stamp->nextFrame(), 0);
  h.AdvanceSeconds(0.06);
  EXPECT_EQ(img->texture, 1u);
}

TEST_F(BehaviourTest, StampWithoutFramesLeavesThePicture) {
  eng::ui::RawImage* img = nullptr;
  Make<game::Stamp_Anim>("Stamp", [&](eng::GameObject* o, auto*) {
    img = o->AddComponent<eng::ui::RawImage>();
    img->texture = 42;
  });
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(img->texture, 42u);
}

TEST_F(BehaviourTest, RandomEnableShowsExactlyOne) {
  std::vector<eng::GameObject*> objs;
  auto* re = Make<game::Random_Enable>("Set", [&](eng::GameObject* o, game::Random_Enable* r) {
    for (int i = 0; i < 4; ++i) {
      objs.push_back(eng::CreateGameObject("alt" + std::to_string(i)));
      r->All_Obj.push_back(objs.back());
    }
    o->SetActive(false);
  });
  std::vector<int> seen(4, 0);
  for (int round = 0; round < 40; ++round) {
    // The choice is made during this call, as no frame is stepped before the objects are counted.
    // The alternatives start out active, so enabling must also hide the ones not chosen.
    re->gameObject()->SetActive(true);
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
      if (objs[static_cast<size_t>(i)]->activeSelf()) {
        ++shown;
        ++seen[static_cast<size_t>(i)];
      }
    }
    EXPECT_EQ(shown, 1);
    re->gameObject()->SetActive(false);
  }
  // With equal chances, one given object is missed in all 40 rounds with probability 0.75^40,
  // about 1 in 100,000.
  for (int n : seen) EXPECT_GT(n, 0);

  auto* empty = Make<game::Random_Enable>("Empty");
  EXPECT_TRUE(empty->All_Obj.empty());  // enabling an empty set changes nothing and is safe
}

// Each behaviour may outlive what it acts on: once that is destroyed it is skipped (held as a
// raw pointer it would be read after being freed, which the sanitizer build catches).
TEST_F(BehaviourTest, WhatABehaviourActsOnMayBeDestroyedFirst) {
  eng::GameObject *shaken = nullptr, *target = nullptr, *alt = nullptr;
  eng::MeshRenderer* rend = nullptr;
  auto* shake = Make<game::CameraShake>("Rig", [&](eng::GameObject*, game::CameraShake* s) {
    shaken = eng::CreateGameObject("Cam");
    s->camTransform = shaken->transform();
    s->shakeDuration = 5;
  });
  auto* look = Make<game::LookAT_Object>("Label", [&](eng::GameObject*, game::LookAT_Object* l) {
    target = eng::CreateGameObject("Target");
    target->transform()->SetPosition(eng::Vec3(10, 0, 0));
    l->Target_Obj = target->transform();
  });
  auto* set = Make<game::Random_Enable>("Set", [&](eng::GameObject* o, game::Random_Enable* r) {
    alt = eng::CreateGameObject("alt");
    r->All_Obj.push_back(alt);
    // Kept inactive so that its first choice comes only after its one entry has been destroyed.
    o->SetActive(false);
  });
  Make<game::ArrowOffSet>("Arrow", [&](eng::GameObject* o, auto*) { rend = AddRenderer(o); });
  h.Step(2);
  ASSERT_TRUE(shake->shaking());
  const eng::Vec3 facing = look->transform()->forward();
  ASSERT_NEAR(facing.x, 1.0f, 1e-4);

  for (eng::Object* gone : std::initializer_list<eng::Object*>{shaken, target, alt}) {
    eng::Destroy(static_cast<eng::GameObject*>(gone));
  }
  // Only the renderer goes; its object stays, so the arrow behaviour keeps running with nothing to
  // scroll.
  eng::Destroy(rend);
  h.Step();  // removed at the end of that frame
  h.Step(30);
  EXPECT_FALSE(shake->camTransform);
  EXPECT_FALSE(look->Target_Obj);
  EXPECT_NEAR(look->transform()->forward().x, facing.x, 1e-5) << "nothing to face: it stays put";
  set->gameObject()->SetActive(true);  // its one entry is gone: nothing shown, nothing read
  // The emptied entry keeps its place in the list; the size is asserted first because indexing an
  // empty vector is undefined.
  ASSERT_EQ(set->All_Obj.size(), 1u);
  EXPECT_FALSE(set->All_Obj[0]);
  h.AdvanceSeconds(6);  // past the shake's end: it never turns to shaking its own transform
  EXPECT_EQ(shake->transform()->localPosition(), eng::Vec3(0.0f));
}

TEST_F(BehaviourTest, RandomDancePlaysTheSecondClipTwiceAsOften) {
  eng::Animation* anim = nullptr;
  auto* dance = Make<game::Random_Dance_Anim>("Dancer", [&](eng::GameObject* o, auto*) {
    anim = o->AddComponent<eng::Animation>();
    // Leaves the behaviour as the only thing that starts a clip, so the counts measure its choice
    // alone.
    anim->playAutomatically = false;
    anim->AddClip(eng::AnimationClip{"dance1", 1.0f, eng::WrapMode::Loop, nullptr});
    anim->AddClip(eng::AnimationClip{"dance2", 1.0f, eng::WrapMode::Loop, nullptr});
    o->SetActive(false);
  });
  int first = 0, second = 0;
  for (int i = 0; i < 300; ++i) {
    dance->gameObject()->SetActive(true);
    if (anim->currentClip() == "dance1") ++first;
    if (anim->currentClip() == "dance2") ++second;
    anim->Stop();
    dance->gameObject()->SetActive(false);
  }
  EXPECT_EQ(first + second, 300);
  // For 300 independent draws at 2/3 the standard deviation is about 0.027, so 0.08 is roughly
  // three of them. Fewer rounds would need a wider tolerance.
  EXPECT_NEAR(second / 300.0, 2.0 / 3.0, 0.08);
}

TEST_F(BehaviourTest, ParticleObjectGoesWhenItsEffectEnds) {
  eng::ParticleSystem* ps = nullptr;
  auto* killer = Make<game::AutoDestroyParticleSystem>("Puff", [&](eng::GameObject* o, auto*) {
    ps = o->AddComponent<eng::ParticleSystem>();
    ps->duration = 0.1f;
    ps->lifetimeMin = ps->lifetimeMax = 0.2f;
    ps->bursts.push_back({0.0f, 5});
  });
  // The checks after the wait go through references, which turn false when the object is
  // destroyed; killer and ps would be dangling by then.
  eng::Ref<eng::GameObject> ref(killer->gameObject());
  auto* plain = Make<game::AutoDestroyParticleSystem>("NoEffect");
  eng::Ref<eng::GameObject> plainRef(plain->gameObject());
  h.Step();
  // Seen alive first, so the later removal is known to follow a running effect and not one that
  // never started.
  EXPECT_TRUE(ps->IsAlive());
  h.AdvanceSeconds(1.0);
  EXPECT_FALSE(ref) << "a finished effect removes its object";
  EXPECT_TRUE(plainRef) << "an object without an effect stays";
}

TEST_F(BehaviourTest, CameraShakeReturnsToRestAndRestoresItsDuration) {
  auto* shake = Make<game::CameraShake>("Cam", [](eng::GameObject* o, game::CameraShake* s) {
    o->transform()->SetLocalPosition(eng::Vec3(1, 2, 3));
    s->shakeDuration = 0.5f;
    s->shakeAmount = 0.7f;
  });
  // With no transform wired, the behaviour falls back to shaking its own.
  EXPECT_EQ(shake->camTransform, shake->transform());
  h.Step(5);
  EXPECT_TRUE(shake->shaking());
  EXPECT_GT(glm::length(shake->transform()->localPosition() - eng::Vec3(1, 2, 3)), 0.0f);
  // The offset from rest stays within shakeAmount, here 0.7, plus a little for rounding.
  EXPECT_LT(glm::length(shake->transform()->localPosition() - eng::Vec3(1, 2, 3)), 0.7f + 1e-4f);

  // Re-enabled mid-shake: the displaced position becomes the rest position.
  const eng::Vec3 displaced = shake->transform()->localPosition();
  shake->set_enabled(false);
  shake->set_enabled(true);
  EXPECT_EQ(shake->restPosition(), displaced);

  h.AdvanceSeconds(1.0);
  EXPECT_FALSE(shake->shaking());
  EXPECT_EQ(shake->transform()->localPosition(), displaced);
  // Five frames of 0.02 s used up 0.1 of the 0.5, so 0.4 was left when it was enabled again. That
  // becomes the value restored when the shake runs out, not the 0.5 first set.
  EXPECT_NEAR(shake->shakeDuration, 0.4f, 1e-4f) << "the duration it was enabled with";

  shake->shakecamera();
  h.Step();
  EXPECT_TRUE(shake->shaking());
}

}  // namespace
