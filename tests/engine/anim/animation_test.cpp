/*
 * Checks clip playback and the state machine that can drive it, using fixed frame times so that a
 * number of steps is an exact time. The first half plays clips by name on an Animation and reads
 * the clip's time back from the position of a child object. The second half feeds parameters to an
 * Animator, steps it, and reads the state and transition names while it blends. The last test
 * joins the two, with a state change choosing the clip. Objects are made inside the harness's
 * Build, so they are fully set up before their first callback.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/harness.h"

namespace {

using namespace eng;

// A clip that writes its time into the child "Arm" so a test can read where it is.
AnimationClip TimeClip(const char* name, float length, WrapMode wrap) {
  // The pose turns time into a position: 0.3 s into the clip, the arm stands at x = 0.3. A model
  // without an "Arm" is left alone, which the balloon in the last test relies on.
  AnimationClip c;
  c.name = name;
  c.length = length;
  c.wrapMode = wrap;
  c.pose = [](float t, Transform& root) {
    if (Transform* a = root.Find("Arm")) a->SetLocalPosition(Vec3(t, 0, 0));
  };
  return c;
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build([&] {
      GameObject* o = CreateGameObject("Model");
      arm = CreateGameObject("Arm", o->transform())->transform();
      anim = o->AddComponent<Animation>();
      // Switched off so that the tests begin with nothing playing.
      anim->playAutomatically = false;
      // The order matters: the first clip added becomes the default, and a test below expects that
      // to be "idle".
      anim->AddClip(TimeClip("idle", 2.0f, WrapMode::Loop));
      anim->AddClip(TimeClip("running", 1.0f, WrapMode::Loop));
      anim->AddClip(TimeClip("jump", 0.5f, WrapMode::Once));
    });
  }
  float ArmTime() const { return arm->localPosition().x; }
  // Frames of 0.1 s, so ten steps make a second.
  Harness h{0.1};
  Animation* anim = nullptr;
  Transform* arm = nullptr;
};

TEST_F(AnimationTest, PlayingTheClipAlreadyPlayingContinuesIt) {
  ASSERT_TRUE(anim->Play("running"));
  h.Step(4);
  EXPECT_NEAR(anim->time(), 0.4f, 1e-4f);
  EXPECT_TRUE(anim->Play("running"));
  h.Step(1);
  EXPECT_NEAR(anim->time(), 0.5f, 1e-4f) << "not restarted";
  // Another clip starts from its beginning.
  anim->Play("idle");
  // Checked without a step in between: changing clips resets the time at once, not on the next
  // frame.
  EXPECT_NEAR(anim->time(), 0.0f, 1e-6f);
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_FALSE(anim->IsPlaying("running"));
  // Back to running: from the start again, since it was no longer playing.
  h.Step(2);
  anim->Play("running");
  EXPECT_NEAR(anim->time(), 0.0f, 1e-6f);
}

TEST_F(AnimationTest, LoopWrapsAndOnceStops) {
  anim->Play("running");
  h.Step(13);  // 1.3 s into a 1 s loop
  EXPECT_NEAR(ArmTime(), 0.3f, 1e-4f);
  EXPECT_TRUE(anim->isPlaying());
  anim->Play("jump");
  // Three steps are 0.3 s of a 0.5 s clip. The next three would reach 0.6 s, but the pose stops at
  // 0.5, the clip's end.
  h.Step(3);
  EXPECT_TRUE(anim->isPlaying());
  h.Step(3);
  EXPECT_FALSE(anim->isPlaying()) << "a one-shot clip ends";
  EXPECT_NEAR(ArmTime(), 0.5f, 1e-4f) << "holding its last pose";
  // A finished one-shot plays again from the start.
  anim->Play("jump");
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_NEAR(anim->time(), 0.0f, 1e-6f);
}

TEST_F(AnimationTest, DefaultClipUnknownNamesAndStop) {
  EXPECT_EQ(anim->clip, "idle") << "first clip added is the default";
  EXPECT_FALSE(anim->isPlaying());
  // Without a name, Play takes the default clip.
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_FALSE(anim->Play("no_such_clip"));
  EXPECT_TRUE(anim->IsPlaying("idle")) << "an unknown name changes nothing";
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  h.Step(3);
  // A clip that ran on after Stop would have moved the arm to 0.3 by now.
  EXPECT_NEAR(ArmTime(), 0.0f, 1e-6f);
}

TEST_F(AnimationTest, CrossFadeBlendsFromTheOldPose) {
  anim->Play("idle");
  h.Step(15);  // idle poses the arm at x = 1.5
  ASSERT_NEAR(ArmTime(), 1.5f, 1e-4f);
  anim->CrossFade("running", 0.4f);
  h.Step(2);  // halfway: running alone would say 0.2
  // 0.2 s of a 0.4 s fade gives both sides half the weight: 0.75 + 0.1 = 0.85. The old pose is
  // held at 1.5; if idle kept running it would be at 1.7 and the blend at 0.95.
  EXPECT_NEAR(ArmTime(), 0.5f * 1.5f + 0.5f * 0.2f, 1e-3f);
  // Running has now played 0.5 s, past the end of the 0.4 s fade.
  h.Step(3);
  EXPECT_NEAR(ArmTime(), 0.5f, 1e-3f) << "fade over, the new clip alone";
  EXPECT_TRUE(anim->IsPlaying("running"));
}

TEST_F(AnimationTest, PausedTimeHoldsTheClip) {
  anim->Play("idle");
  h.Step(2);
  // Clips advance in scaled time, so ten frames at scale 0 add nothing to the 0.2 s already
  // played.
  h.engine().time.timeScale = 0.0f;
  h.Step(10);
  EXPECT_NEAR(anim->time(), 0.2f, 1e-4f);
}

// --- Animator --------------------------------------------------------------------------------

std::shared_ptr<AnimatorController> CharacterController() {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("grounded", AnimatorParamType::Bool)
      .AddParameter("speed", AnimatorParamType::Float)
      .AddParameter("jumpNumber", AnimatorParamType::Int)
      .AddParameter("hit", AnimatorParamType::Trigger);
  // The second value is the state's length in seconds and the last is the clip it plays, left
  // empty here so that the state machine runs without an Animation.
  c->AddState({"Movement", 1.0f, true, 1.0f, ""})
      .AddState({"Falling", 0.5f, true, 1.0f, ""})
      .AddState({"DoubleJump", 0.8f, false, 1.0f, ""})
      .AddState({"Hit", 0.4f, false, 1.0f, ""});
  // IfNot fires while the parameter is false and If while it is true, so one bool drives both
  // directions.
  AnimatorTransition fall{"Movement", "Falling", {{"grounded", AnimatorCondition::Mode::IfNot, 0}}};
  fall.duration = 0.2f;
  AnimatorTransition land{"Falling", "Movement", {{"grounded", AnimatorCondition::Mode::If, 0}}};
  land.duration = 0.4f;
  // An empty source name ties the transition to no particular state, and its zero duration below
  // makes it switch without a blend.
  AnimatorTransition hit{"", "Hit", {{"hit", AnimatorCondition::Mode::If, 0}}};
  hit.duration = 0.0f;
  // With no conditions, the exit time alone holds this back: 1.0 means the whole of Hit's 0.4 s.
  AnimatorTransition back{"Hit", "Movement", {}};
  back.hasExitTime = true;
  back.exitTime = 1.0f;
  back.duration = 0.5f;
  c->AddTransition(fall).AddTransition(land).AddTransition(hit).AddTransition(back);
  c->defaultState = "Movement";
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build([&] {
      animator = CreateGameObject("Player")->AddComponent<Animator>();
      animator->SetController(CharacterController());
      // A bool that was never set reads false, which would send the character into Falling on the
      // first step.
      animator->SetBool("grounded", true);
    });
  }
  // Frames of 0.05 s: twenty steps to a second.
  Harness h{0.05};
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TransitionNamesWhileBlending) {
  EXPECT_TRUE(animator->hasController());
  EXPECT_EQ(animator->GetCurrentStateName(), "Movement");
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->GetTransitionName(), "");
  animator->SetBool("grounded", false);
  // Setting the parameter changes nothing by itself; the conditions are tested on the next step.
  h.Step(1);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetTransitionName(), "Movement -> Falling");
  EXPECT_TRUE(animator->GetAnimatorTransitionInfo(0).IsName("Movement -> Falling"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Movement") << "still the source while blending";
  // 0.2 of Movement's 1 s: done after 0.2 s.
  h.Step(4);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentStateName(), "Falling");
  animator->SetBool("grounded", true);
  h.Step(1);
  EXPECT_EQ(animator->GetTransitionName(), "Falling -> Movement");
}

TEST_F(AnimatorTest, CrossFadeIsNormalisedToTheCurrentState) {
  h.Step(2);
  animator->CrossFade("DoubleJump", 0.5f);  // half of Movement's 1 s
  // Unlike a condition, CrossFade begins its transition at once, with no step needed.
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetTransitionName(), "Movement -> DoubleJump");
  EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "DoubleJump");
  // Nine steps are 0.45 s, just short of the 0.5 s blend; the tenth completes it.
  h.Step(9);
  EXPECT_TRUE(animator->IsInTransition());
  h.Step(1);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentStateName(), "DoubleJump");
  // Zero duration switches at once; an unknown state changes nothing.
  animator->CrossFade("Movement", 0.0f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Movement");
  EXPECT_FALSE(animator->IsInTransition());
  animator->CrossFade("NoSuchState", 0.2f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Movement");
  EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, TriggersAreConsumedAndExitTimesWait) {
  animator->SetTrigger("hit");
  h.Step(1);
  EXPECT_EQ(animator->GetCurrentStateName(), "Hit");
  // A trigger left set would match again on the next step and send the character back into Hit.
  EXPECT_FALSE(animator->GetBool("hit")) << "consumed by the transition";
  h.Step(7);  // 0.35 s of a 0.4 s state
  EXPECT_EQ(animator->GetCurrentStateName(), "Hit");
  // 0.45 s in all, past the 0.4 s exit time, so the way back has begun and is still blending when
  // its name is read.
  h.Step(2);
  EXPECT_EQ(animator->GetTransitionName(), "Hit -> Movement");
}

TEST_F(AnimatorTest, ParametersKeepTheirKinds) {
  animator->SetFloat("speed", 3.5f);
  animator->SetInteger("jumpNumber", 2);
  EXPECT_EQ(animator->GetFloat("speed"), 3.5f);
  EXPECT_EQ(animator->GetInteger("jumpNumber"), 2);
  // A value that is not a number is refused and the earlier 3.5 stays, so it cannot spread into
  // the conditions.
  animator->SetFloat("speed", std::nanf(""));
  EXPECT_EQ(animator->GetFloat("speed"), 3.5f);
  // Unknown names read as false and zero rather than failing.
  EXPECT_FALSE(animator->GetBool("never_set"));
  EXPECT_EQ(animator->GetFloat("never_set"), 0.0f);
}

TEST(AnimatorNoController, TakesWritesButDoesNothing) {
  Harness h;
  Animator* a = nullptr;
  h.Build([&] { a = CreateGameObject("Balloon")->AddComponent<Animator>(); });
  EXPECT_FALSE(a->hasController());
  // Without a controller no parameter is declared, yet the value is kept and can be read back. The
  // CrossFade below has no states to work on and is ignored.
  a->SetBool("increment", true);
  EXPECT_TRUE(a->GetBool("increment"));
  a->CrossFade("Movement", 0.2f);
  h.Step(3);
  EXPECT_EQ(a->GetCurrentStateName(), "");
  EXPECT_FALSE(a->IsInTransition());
}

TEST(AnimatorDrivesClips, StateClipPlaysOnTheAnimation) {
  Harness h(0.05);
  Animator* a = nullptr;
  Animation* clipPlayer = nullptr;
  h.Build([&] {
    GameObject* o = CreateGameObject("Balloon");
    clipPlayer = o->AddComponent<Animation>();
    // Off, so that any clip found playing was started by the Animator on the same object.
    clipPlayer->playAutomatically = false;
    clipPlayer->AddClip(TimeClip("grow", 1.0f, WrapMode::Loop));
    clipPlayer->AddClip(TimeClip("shrink", 1.0f, WrapMode::Loop));
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("increment", AnimatorParamType::Bool);
    // No default state is named here, so the first one added, Idle, is where it starts.
    c->AddState({"Idle", 1.0f, true, 1.0f, "shrink"})
        .AddState({"Inflate", 1.0f, true, 1.0f, "grow"});
    c->AddTransition({"Idle", "Inflate", {{"increment", AnimatorCondition::Mode::If, 0}}, 0.1f});
    a = o->AddComponent<Animator>();
    a->SetController(c);
  });
  EXPECT_TRUE(clipPlayer->IsPlaying("shrink"));
  a->SetBool("increment", true);
  h.Step(1);
  // One step is half of the 0.1 s blend, and the target's clip is already the one playing.
  EXPECT_TRUE(clipPlayer->IsPlaying("grow"));
}

}  // namespace
