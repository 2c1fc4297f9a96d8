/*
 * Checks how frame time is turned into fixed steps, and how waiting sequences move forward on the
 * same scaled time. Probe behaviours count or log their callbacks while a Harness feeds the engine
 * frames of a chosen length. The expected numbers rest on a fixed step of 0.02 s, so one second at
 * scale 1 is 50 steps. A harness has to exist before objects are created, and counts are read
 * right after the frames that produce them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/harness.h"

namespace {

using eng::GameObject;

struct StepCounter : eng::Behaviour {
  int fixed = 0;
  int frames = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++frames; }
};

// expectedSteps is one second times timeScale over 0.02 s: 2.8 gives 140, 0.3 gives 15 and 0 gives
// none.
struct StepCase {
  float timeScale;
  int expectedSteps;
};

class PhysicsStepCountTest : public ::testing::TestWithParam<StepCase> {};

// The count must depend on scaled time alone. At scale 1, frames of 1/60 and 1/144 s are shorter
// than a step, so some run none, while a frame of 1/30 s runs one or two. The total comes out
// exact because the unused remainder carries over to the next frame.
TEST_P(PhysicsStepCountTest, OneSecondOfFramesGivesScaledStepCount) {
  for (double frameTime : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0}) {
    eng::Harness h(frameTime);
    auto* c = eng::CreateGameObject("c")->AddComponent<StepCounter>();
    eng::time().timeScale = GetParam().timeScale;
    h.AdvanceSeconds(1.0);
    EXPECT_EQ(c->fixed, GetParam().expectedSteps) << "frame time " << frameTime;
    EXPECT_NEAR(eng::time().time, GetParam().timeScale * 1.0, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PhysicsStepCountTest,
                         ::testing::Values(StepCase{1.0f, 50}, StepCase{2.8f, 140},
                                           StepCase{0.3f, 15}, StepCase{0.0f, 0}));

// Five seconds would hold 250 steps, but the frame's delta is cut to 1/3 s, which has 16 whole
// steps of 0.02 s. The bound of 17 leaves room for a remainder carried in.
TEST(PhysicsStepCount, CatchUpIsBoundedAfterALongStall) {
  eng::Harness h;
  auto* c = eng::CreateGameObject("c")->AddComponent<StepCounter>();
  eng::engine().Frame(5.0);  // a five-second hitch
  EXPECT_LE(c->fixed, 17);
  EXPECT_NEAR(eng::time().deltaTime, 1.0f / 3.0f, 1e-5f);
}

// The frame after a scene load carries the load's own time; it makes at most one step instead of
// catching up. Later frames step as usual.
TEST(PhysicsStepCount, SceneLoadDropsTheBacklog) {
  struct Case {
    bool load;
    double stall;  // seconds of the frame after the load
    int stepsThen;
  };
  // Without a load, 0.3 s is caught up in 15 steps. After a load, 0.3 s and 5 s both give one, and
  // 0.01 s still gives none: the rule caps the count and does not force a step.
  const Case cases[] = {{false, 0.3, 15}, {true, 0.3, 1}, {true, 5.0, 1}, {true, 0.01, 0}};
  for (const Case& c : cases) {
    eng::Harness h(1.0 / 50.0);
    StepCounter* counter = nullptr;
    // The function writes counter through its reference capture on each run, so after a reload
    // counter points at the new component.
    eng::engine().RegisterScene(
        0, "Only", [&] { counter = eng::CreateGameObject("c")->AddComponent<StepCounter>(); });
    eng::engine().LoadSceneNow(0);
    h.Step(2);
    if (c.load) {
      eng::engine().LoadScene(0);
      h.Step(1);
    }
    // Read after the reload, because the new counter has its own count starting at zero.
    const int before = counter->fixed;
    eng::engine().Frame(c.stall);
    EXPECT_EQ(counter->fixed - before, c.stepsThen) << "load " << c.load << ", " << c.stall << " s";
    h.AdvanceSeconds(1.0);
    // The remainder left by the stall can shift one step in or out of this second, hence the
    // tolerance of 1.
    EXPECT_NEAR(counter->fixed - before - c.stepsThen, 50, 1) << "afterwards steps go on as usual";
  }
}

// During a fixed step, deltaTime reads as the step length and inFixedStep is set; both must be
// back to their frame values once the frame ends. Three frames of 1/30 s make 0.1 s, enough for
// FixedUpdate to have run.
TEST(PhysicsStepCount, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
  struct Probe : eng::Behaviour {
    // Neither start value can pass the checks below, so a FixedUpdate that is not called fails the
    // test.
    float seen = -1;
    bool flag = false;
    void FixedUpdate() override {
      seen = eng::time().deltaTime;
      flag = eng::time().inFixedStep;
    }
  };
  eng::Harness h(1.0 / 30.0);
  auto* p = eng::CreateGameObject("p")->AddComponent<Probe>();
  h.Step(3);
  EXPECT_FLOAT_EQ(p->seen, 0.02f);
  EXPECT_TRUE(p->flag);
  EXPECT_FALSE(eng::time().inFixedStep);
  EXPECT_NEAR(eng::time().deltaTime, 1.0f / 30.0f, 1e-6f);
}

// A behaviour whose sequences record when each step ran.
struct Sequencer : eng::Behaviour {
  std::vector<std::string> log;
  // Logs before it waits, so "3" appears inside StartSequence itself and the others at 0.5, 1.0
  // and 1.5 s. The last entry is waited out too, which puts "done" at 2.0 s.
  eng::Routine Countdown() {
    for (const char* d : {"3", "2", "1", "GO !"}) {
      log.push_back(d);
      co_await eng::Seconds(0.5f);
    }
    log.push_back("done");
  }
  int ticks = 0;
// clang takes the call below for endless recursion; it only makes a new sequence's frame.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
  eng::Routine Periodic() {
    co_await eng::Seconds(0.2f);
    ++ticks;
    StartSequence(Periodic());  // starts itself again, as ranking does
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  eng::Routine Child() {
    log.push_back("child-begin");
    co_await eng::Seconds(0.1f);
    log.push_back("child-end");
  }
  eng::Routine Parent() {
    log.push_back("parent-begin");
    // The child runs at once up to its own wait; the parent stays suspended until the child's body
    // has returned.
    co_await Child();
    log.push_back("parent-end");
  }
  eng::Routine Forever() {
    for (;;) {
      ++ticks;
      co_await eng::NextFrame{};
    }
  }
};

// Members are initialised in declaration order, so h must stay above s: the object is created
// while the harness already exists.
class SequenceTest : public ::testing::Test {
 protected:
  eng::Harness h;
  Sequencer* s = eng::CreateGameObject("s")->AddComponent<Sequencer>();
};

TEST_F(SequenceTest, StartingRunsToTheFirstWaitAndEachWaitEndsOnTime) {
  s->StartSequence(s->Countdown());
  EXPECT_EQ(s->log, (std::vector<std::string>{"3"}));
  h.Step(29);  // 0.483 s
  EXPECT_EQ(s->log.size(), 1u);
  h.Step(1);  // 0.5 s
  EXPECT_EQ(s->log, (std::vector<std::string>{"3", "2"}));
  h.AdvanceSeconds(1.0);
  EXPECT_EQ(s->log, (std::vector<std::string>{"3", "2", "1", "GO !"}));
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(s->log.back(), "done");
  // A sequence that runs to its end leaves the running count without being stopped.
  EXPECT_EQ(eng::engine().runningSequenceCount(), 0u);
}

// After 0.6 s the current wait, due at 1.0 s, has 0.4 s left. Ten seconds at scale 0 take nothing
// off it, and 0.41 s more finishes it. A wait that started over would still need 0.5 s.
TEST_F(SequenceTest, TimeScaleZeroFreezesWaitsAndResumeContinuesFromTheSameStep) {
  s->StartSequence(s->Countdown());
  h.AdvanceSeconds(0.6);
  ASSERT_EQ(s->log.back(), "2");
  eng::time().timeScale = 0.0f;
  h.AdvanceSeconds(10.0);
  EXPECT_EQ(s->log.back(), "2");
  eng::time().timeScale = 1.0f;
  h.AdvanceSeconds(0.41);
  EXPECT_EQ(s->log.back(), "1");
}

TEST_F(SequenceTest, DeactivationStopsSequencesButDisablingDoesNot) {
  s->StartSequence(s->Countdown());
  s->set_enabled(false);
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(s->log.back(), "2") << "a disabled owner keeps running its sequences";
  s->gameObject()->SetActive(false);
  h.AdvanceSeconds(2.0);
  EXPECT_EQ(s->log.back(), "2");
  s->gameObject()->SetActive(true);
  h.AdvanceSeconds(2.0);
  EXPECT_EQ(s->log.back(), "2") << "stopped sequences do not come back";
  EXPECT_EQ(eng::engine().runningSequenceCount(), 0u);
}

// The body does not run even to its first wait, so the log stays empty.
TEST_F(SequenceTest, StartingOnAnInactiveObjectDoesNothing) {
  s->gameObject()->SetActive(false);
  eng::SequenceHandle hd = s->StartSequence(s->Countdown());
  EXPECT_FALSE(hd.valid());
  EXPECT_TRUE(s->log.empty());
}

TEST_F(SequenceTest, DestroyingTheOwnerStopsItsSequences) {
  s->StartSequence(s->Countdown());
  // From here on s belongs to a destroyed object, so the check goes through the engine's count and
  // not through s.
  eng::Destroy(s->gameObject());
  h.Step(1);
  h.AdvanceSeconds(2.0);
  EXPECT_EQ(eng::engine().runningSequenceCount(), 0u);
}

TEST_F(SequenceTest, StopByHandleAndStopAll) {
  eng::SequenceHandle a = s->StartSequence(s->Countdown());
  s->StartSequence(s->Forever());
  EXPECT_TRUE(eng::engine().IsRunning(a));
  s->StopSequence(a);
  // The handle stops counting as running at the stop itself, with no frame in between. Forever has
  // the same owner and goes on, which leaves a count of 1.
  EXPECT_FALSE(eng::engine().IsRunning(a));
  h.AdvanceSeconds(1.0);
  EXPECT_EQ(s->log, (std::vector<std::string>{"3"}));
  EXPECT_EQ(eng::engine().runningSequenceCount(), 1u);
  s->StopAllSequences();
  h.Step(1);
  EXPECT_EQ(eng::engine().runningSequenceCount(), 0u);
  s->StopSequence(a);  // stale handle: harmless
}

TEST_F(SequenceTest, SelfRestartingSequenceKeepsOneEntryAndTicksOnSchedule) {
  s->StartSequence(s->Periodic());
  for (int i = 0; i < 10; ++i) {
    h.AdvanceSeconds(1.0);
    // Periodic starts its successor before it returns, so the finished one has to be dropped or
    // the count would grow with each tick.
    EXPECT_EQ(eng::engine().runningSequenceCount(), 1u);
  }
  // At best 10 s / 0.2 s gives 50 ticks. A few waits may end a frame late, but if all took 13
  // frames of 1/60 s instead of 12 there would be only 46.
  EXPECT_GE(s->ticks, 48);
  EXPECT_LE(s->ticks, 50);
}

TEST_F(SequenceTest, AwaitingAChildResumesTheParentWhenTheChildEnds) {
  s->StartSequence(s->Parent());
  EXPECT_EQ(s->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  h.AdvanceSeconds(0.2);
  EXPECT_EQ(s->log,
            (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
  s->StartSequence(s->Forever());
  // The first tick happens inside StartSequence, so five frames bring the count to 6.
  EXPECT_EQ(s->ticks, 1);
  h.Step(5);
  EXPECT_EQ(s->ticks, 6);
}

}  // namespace
