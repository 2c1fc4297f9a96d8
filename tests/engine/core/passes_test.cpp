// The update passes keep creation order while components leave and rejoin them, and the scene's
// structure version moves with every change that could give a lookup a new result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/harness.h"

namespace {

using eng::GameObject;

// Names in the order their Update ran. It is shared by the whole file, so SetUp and Frame both
// clear it.
std::vector<std::string> g_calls;

class Tick : public eng::Behaviour {
 public:
  void Update() override { g_calls.push_back(gameObject()->name); }
};

// Runs a callback from its own Update, once.
class Hook : public eng::Behaviour {
 public:
  std::function<void()> once;
  void Update() override {
    // The callback is moved out and the member emptied before the call, because a moved-from
    // std::function may still hold something. Emptying it first also lets the callback set a new
    // one for the next frame.
    if (auto f = std::move(once)) {
      once = {};
      f();
    }
  }
};

// No passes of its own: the engine stops calling it, which must not disturb the others.
class Quiet : public eng::Behaviour {};

class PassesTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  eng::Harness h{0.02};
  std::vector<std::string> Frame() {
    g_calls.clear();
    h.Step(1);
    return g_calls;
  }
};

TEST_F(PassesTest, RejoiningComponentsKeepTheirPlace) {
  std::vector<Tick*> ticks;
  for (const char* n : {"a", "b", "c", "d"}) {
    GameObject* o = eng::CreateGameObject(n);
    // Quiet goes in ahead of Tick, so each object has a component that drops out of the pass just
    // before one that stays.
    o->AddComponent<Quiet>();
    ticks.push_back(o->AddComponent<Tick>());
  }
  const std::vector<std::string> all{"a", "b", "c", "d"};
  EXPECT_EQ(Frame(), all);
  // One leaves by its own switch and one through its object. They come back in the opposite order
  // below, so appending them on return would give a, d, c, b.
  ticks[1]->set_enabled(false);
  ticks[2]->gameObject()->SetActive(false);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "d"}));
  ticks[2]->gameObject()->SetActive(true);
  ticks[1]->set_enabled(true);
  EXPECT_EQ(Frame(), all);
  // Off and on again within one frame.
  ticks[0]->set_enabled(false);
  // No frame runs in between, so the component must be neither listed twice nor moved to the end.
  ticks[0]->set_enabled(true);
  EXPECT_EQ(Frame(), all);
}

TEST_F(PassesTest, EnabledDuringAPassRunsThereOnlyWhenItComesLater) {
  GameObject* early = eng::CreateGameObject("early");
  Tick* e = early->AddComponent<Tick>();
  GameObject* hookObj = eng::CreateGameObject("hook");
  Hook* hook = hookObj->AddComponent<Hook>();
  GameObject* late = eng::CreateGameObject("late");
  Tick* l = late->AddComponent<Tick>();
  EXPECT_EQ(Frame(), (std::vector<std::string>{"early", "late"}));
  e->set_enabled(false);
  l->set_enabled(false);
  EXPECT_TRUE(Frame().empty());
  // The hook sits between the two in the pass. When it enables both, early's place has already
  // gone by and waits for the next frame, while late's is still ahead and runs in this one.
  hook->once = [&] {
    e->set_enabled(true);
    l->set_enabled(true);
  };
  EXPECT_EQ(Frame(), (std::vector<std::string>{"late"}));
  EXPECT_EQ(Frame(), (std::vector<std::string>{"early", "late"}));
}

TEST_F(PassesTest, DestroyedAtOnceDuringAPassIsSkipped) {
  GameObject* hookObj = eng::CreateGameObject("hook");
  Hook* hook = hookObj->AddComponent<Hook>();
  GameObject* victim = eng::CreateGameObject("victim");
  victim->AddComponent<Tick>();
  eng::CreateGameObject("after")->AddComponent<Tick>();
  EXPECT_EQ(Frame(), (std::vector<std::string>{"victim", "after"}));
  // The victim is next in line when the hook destroys it, so the running pass must step over it
  // and still reach "after".
  hook->once = [&] { eng::engine().DestroyImmediate(victim); };
  EXPECT_EQ(Frame(), (std::vector<std::string>{"after"}));
}

TEST_F(PassesTest, StructureVersionMovesWithWhatLookupsSee) {
  GameObject* a = eng::CreateGameObject("a");
  GameObject* b = eng::CreateGameObject("b");
  h.Step(1);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // The cases run in order on one scene, so "activate" undoes "deactivate". Taking an object away
  // leaves the version alone; adding one, bringing one back or moving it to another parent changes
  // it.
  const Case cases[] = {
      {"create", [] { eng::CreateGameObject("c"); }, true},
      {"deactivate", [&] { b->SetActive(false); }, false},
      {"activate", [&] { b->SetActive(true); }, true},
      {"re-parent", [&] { b->transform()->SetParent(a->transform()); }, true},
      {"add component", [&] { a->AddComponent<Quiet>(); }, true},
      {"destroy", [&] { eng::Destroy(b); }, false},
      {"move",
       [&] {
         a->transform()->SetPosition({1, 2, 3});
       },
       false},
      {"same active state", [&] { a->SetActive(true); }, false},
  };
  for (const Case& c : cases) {
    // Read afresh for each case, so earlier changes don't count. The test asks whether the version
    // changed, not by how much.
    const std::uint64_t before = eng::engine().structureVersion();
    c.change();
    EXPECT_EQ(eng::engine().structureVersion() != before, c.moves) << c.what;
  }
}

}  // namespace
