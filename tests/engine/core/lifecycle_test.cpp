/*
 * Pins down when the engine calls a component's callbacks, and in what order, through creation,
 * activation, destruction and scene loads. A recording component writes its callbacks to one
 * shared log, the harness advances whole frames, and the tests compare the log with an exact list.
 * The free functions such as CreateGameObject and Find work on the engine that the fixture's
 * harness sets up, so the harness must exist before they are called. Much of what is checked
 * depends on whether something happens at the call or only at the end of the frame, so the number
 * of steps between calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/harness.h"

namespace {

using eng::GameObject;

// Shared by all recorders, since the order across objects is what the tests compare. The fixture
// empties it before a test begins.
std::vector<std::string> g_log;

// Records every lifecycle callback as "<object>.<callback>".
class Recorder : public eng::Behaviour {
 public:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  // The callbacks that repeat are logged only on request, so that tests about the others need not
  // count frames.
  void Update() override {
    if (logUpdates) Log("Update");
  }
  void FixedUpdate() override {
    if (logUpdates) Log("FixedUpdate");
  }
  void LateUpdate() override {
    if (logUpdates) Log("LateUpdate");
  }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  bool logUpdates = false;

 private:
  // The name is read at the moment of the callback, so the object must still be whole when
  // OnDestroy runs.
  void Log(const char* what) { g_log.push_back(gameObject()->name + "." + what); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  eng::Harness h;
};

TEST_F(LifecycleTest, AddComponentOnActiveObjectAwakesAndEnablesAtOnceStartsBeforeFirstUpdate) {
  GameObject* a = eng::CreateGameObject("a");
  auto* r = a->AddComponent<Recorder>();
  // Both arrive inside AddComponent, before any frame has run.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  r->logUpdates = true;
  h.set_frameTime(0.02);  // exactly one physics step per frame
  h.Step(1);
  // Start comes ahead of the physics step too, not just ahead of Update.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                             "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, BuildHoldsAwakeUntilTheWholeTreeExists) {
  h.Build([] {
    GameObject* root = eng::CreateGameObject("root");
    root->AddComponent<Recorder>();
    // The root is active and has its component, yet nothing is called until Build's function
    // returns.
    EXPECT_TRUE(g_log.empty());
    GameObject* child = eng::CreateGameObject("child", root->transform());
    child->AddComponent<Recorder>();
  });
  // The root gets both its callbacks before the child gets its first; it is not all Awakes and
  // then all OnEnables.
  EXPECT_EQ(g_log, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake",
                                             "child.OnEnable"}));
}

struct ActivationCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Steps applied to the tree parent > child > grandchild (all with a Recorder).
  std::vector<std::pair<std::string, bool>> steps;
  std::vector<std::string> expected;
};

// Takes the harness and the emptied log from the plain fixture and adds the parameter.
class ActivationOrderTest : public LifecycleTest,
                            public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationOrderTest, CallbacksFollowTheHierarchy) {
  GameObject *p = nullptr, *c = nullptr, *g = nullptr;
  h.Build([&] {
    p = eng::CreateGameObject("p");
    c = eng::CreateGameObject("c", p->transform());
    g = eng::CreateGameObject("g", c->transform());
    for (GameObject* o : {p, c, g}) o->AddComponent<Recorder>();
  });
  // Drops the Awake and OnEnable entries from the build, leaving those the steps cause.
  g_log.clear();
  for (auto& [who, active] : GetParam().steps) {
    // Any name other than "p" or "c" means the grandchild.
    GameObject* o = who == "p" ? p : who == "c" ? c : g;
    o->SetActive(active);
  }
  EXPECT_EQ(g_log, GetParam().expected);
}

// An object counts as active only if it and its ancestors are switched on, and callbacks come only
// when that changes. In the third case c goes off first and takes g with it, so switching p off
// logs p alone, and switching p on brings back neither c nor g. In the fourth, c changes its own
// switch under an inactive parent and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivationOrderTest,
    ::testing::Values(ActivationCase{"deactivate_parent_disables_all_top_down",
                                     {{"p", false}},
                                     {"p.OnDisable", "c.OnDisable", "g.OnDisable"}},
                      ActivationCase{"reactivate_parent_enables_all_without_second_awake",
                                     {{"p", false}, {"p", true}},
                                     {"p.OnDisable", "c.OnDisable", "g.OnDisable", "p.OnEnable",
                                      "c.OnEnable", "g.OnEnable"}},
                      ActivationCase{"child_off_then_parent_off_and_on_leaves_child_off",
                                     {{"c", false}, {"p", false}, {"p", true}},
                                     {"c.OnDisable", "g.OnDisable", "p.OnDisable", "p.OnEnable"}},
                      ActivationCase{"child_turned_on_under_inactive_parent_gets_nothing",
                                     {{"p", false}, {"c", false}, {"c", true}},
                                     {"p.OnDisable", "c.OnDisable", "g.OnDisable"}},
                      ActivationCase{"setting_same_state_twice_is_silent",
                                     {{"g", true}, {"c", false}, {"c", false}},
                                     {"c.OnDisable", "g.OnDisable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
  GameObject* parent = eng::CreateGameObject("parent");
  parent->SetActive(false);
  GameObject* o = eng::CreateGameObject("o", parent->transform());
  o->AddComponent<Recorder>();
  // The object's own switch is on; the inactive parent alone is enough to hold Awake back.
  EXPECT_TRUE(g_log.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrStarted) {
  GameObject* parent = eng::CreateGameObject("parent");
  parent->SetActive(false);
  GameObject* o = eng::CreateGameObject("o", parent->transform());
  auto* r = o->AddComponent<Recorder>();
  r->set_enabled(false);
  // Awake depends on the object being active, while OnEnable and Start also need the component
  // enabled. Two steps pass to show that Start does not slip in.
  parent->SetActive(true);
  h.Step(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"o.Awake"}));
  // Enabling calls OnEnable, and the step then brings Start. Awake is not repeated.
  r->set_enabled(true);
  h.Step(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.Start"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndAndRefReadsAbsent) {
  GameObject* a = eng::CreateGameObject("a");
  GameObject* child = eng::CreateGameObject("kid", a->transform());
  // The child gets its recorder before the parent does, yet the parent's callbacks come first at
  // the end: the order does not follow that in which components were added.
  child->AddComponent<Recorder>();
  a->AddComponent<Recorder>();
  eng::Ref<GameObject> ref(a);
  h.Step(1);
  g_log.clear();
  eng::Destroy(a);
  EXPECT_TRUE(ref);                    // still there until the frame ends
  EXPECT_EQ(eng::Find("a"), nullptr);  // but no longer found
  h.Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  // An object is disabled and destroyed before the next one is touched.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "kid.OnDisable",
                                             "kid.OnDestroy"}));
}

// Destroys another object from its own OnDestroy, as a component that owns widgets elsewhere
// in the tree does.
class TakesAlong : public eng::Behaviour {
 public:
  eng::Ref<GameObject> other;
  void OnDestroy() override {
    // The reference reads absent if the other object has already gone, so this does not depend on
    // which dies first.
    if (other) eng::Destroy(other.get());
  }
};

TEST_F(LifecycleTest, ObjectDestroyedFromOnDestroyLeavesItsLiveParentsChildList) {
  GameObject* parent = eng::CreateGameObject("parent");
  GameObject* widget = eng::CreateGameObject("widget", parent->transform());
  GameObject* owner = eng::CreateGameObject("owner");
  owner->AddComponent<TakesAlong>()->other = widget;
  eng::Ref<GameObject> ref(widget);
  h.Step(1);
  // Only the owner is named. The widget is added while destruction is already under way, and must
  // both go in the same step and leave the child list of a parent that lives on.
  eng::Destroy(owner);
  h.Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(parent->transform()->childCount(), 0);
  // Walking the parent's children must not meet freed memory.
  parent->SetActive(false);
  parent->SetActive(true);
  h.Step(1);
}

TEST_F(LifecycleTest, DestroyedObjectsAndComponentsGoInCreationOrderWhateverTheCallOrder) {
  GameObject* a = eng::CreateGameObject("a");
  GameObject* b = eng::CreateGameObject("b");
  GameObject* c = eng::CreateGameObject("c");
  GameObject* d = eng::CreateGameObject("d");
  for (GameObject* o : {a, b, c, d}) o->AddComponent<Recorder>();
  Recorder* bSecond = b->AddComponent<Recorder>();
  Recorder* dOnly = d->GetComponent<Recorder>();
  h.Step(1);
  g_log.clear();
  // This call comes first but its callbacks come last: whole objects go before single components,
  // whatever the order of the calls.
  eng::Destroy(bSecond);  // a component alone; its object stays
  eng::Destroy(c);
  eng::Destroy(dOnly);  // then its object too: its callbacks run once
  eng::Destroy(d);
  eng::Destroy(a);
  eng::Destroy(a);  // twice is once
  h.Step(1);
  // Objects follow in creation order a, c, d although they were asked for as c, d, a. The entries
  // for d appear once, even though its component and the object itself were both destroyed.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "c.OnDisable", "c.OnDestroy",
                                      "d.OnDisable", "d.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(eng::Find("b"), b);
  // b had two recorders and keeps the one that was not destroyed.
  EXPECT_EQ(b->GetComponents<Recorder>().size(), 1u);
  for (const char* gone : {"a", "c", "d"}) EXPECT_EQ(eng::Find(gone), nullptr) << gone;
}

TEST_F(LifecycleTest, ObjectDestroyedByAnotherOnDestroyGoesTheSameFrame) {
  struct Takes : eng::Behaviour {
    GameObject* other = nullptr;
    // A plain pointer will do, because the second object is still alive when the first one's
    // OnDestroy runs.
    void OnDestroy() override { eng::Destroy(other); }
  };
  GameObject* first = eng::CreateGameObject("first");
  GameObject* second = eng::CreateGameObject("second");
  first->AddComponent<Takes>()->other = second;
  eng::Ref<GameObject> ref(second);
  h.Step(1);
  eng::Destroy(first);
  h.Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(eng::Find("second"), nullptr);
  h.Step(1);  // nothing left over for the next frame
  // Counts all objects, so one left half removed would show here even though Find no longer
  // returns it.
  EXPECT_EQ(eng::engine().objects().size(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
  GameObject* a = eng::CreateGameObject("a");
  eng::Ref<GameObject> ref(a);
  eng::Destroy(a, 0.5f);
  // The wait is counted in scaled time: 0.45 s now, nothing during the frozen second, then 0.1 s
  // more makes 0.55 s and passes the 0.5 s limit.
  h.AdvanceSeconds(0.45);
  EXPECT_TRUE(ref);
  eng::time().timeScale = 0.0f;
  h.AdvanceSeconds(1.0);
  EXPECT_TRUE(ref) << "time scale 0 freezes timed destruction";
  eng::time().timeScale = 1.0f;
  h.AdvanceSeconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateWaitsForNextPass) {
  struct Spawner : eng::Behaviour {
    int updates = 0;
    void Update() override {
      // The count is tested before it goes up, so a recorder is added in the first Update and in
      // no later one.
      if (updates++ == 0) gameObject()->AddComponent<Recorder>()->logUpdates = true;
    }
  };
  GameObject* a = eng::CreateGameObject("a");
  a->AddComponent<Spawner>();
  // Physics steps are 0.02 s, so the first frame is too short for one, and the second brings the
  // total to 0.02 s and runs one.
  h.set_frameTime(0.01);  // no physics step on the first frame
  h.Step(1);
  // Awake and OnEnable come at once, but the newcomer gets neither Update nor LateUpdate in the
  // frame that added it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  h.Step(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                             "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsOnly) {
  GameObject* a = eng::CreateGameObject("a");
  a->SetTag("Player");
  a->AddComponent<Recorder>();
  GameObject* b = eng::CreateGameObject("b");
  b->SetTag("Player");
  b->AddComponent<Recorder>();
  // From here on b must be missing from searches by tag, by type and by name, until it is switched
  // on again.
  b->SetActive(false);
  EXPECT_EQ(eng::FindWithTag("Player"), a);
  EXPECT_EQ(eng::engine().FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(eng::FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(eng::Find("b"), nullptr);
  b->SetActive(true);
  EXPECT_EQ(eng::FindObjectsOfType<Recorder>().size(), 2u);
  GameObject* c = eng::CreateGameObject("c", b->transform());
  // A path with a slash goes down from a top-level object, while a transform's own Find starts at
  // its children.
  EXPECT_EQ(eng::Find("b/c"), c);
  EXPECT_EQ(b->transform()->Find("c"), c->transform());
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsAndBuildsTheNewScene) {
  int builds = 0;
  eng::engine().RegisterScene(0, "Loading", [&] {
    ++builds;
    eng::CreateGameObject("loader")->AddComponent<Recorder>();
  });
  eng::engine().RegisterScene(1, "PlayArea", [&] {
    ++builds;
    eng::CreateGameObject("play")->AddComponent<Recorder>();
  });
  // Builds the scene within the call, unlike LoadScene below, which waits for the end of the
  // frame.
  eng::engine().LoadSceneNow(0);
  GameObject* keep = eng::CreateGameObject("keep");
  // Marked after its scene was built, and that is still enough for it to outlive the next load.
  eng::engine().DontDestroyOnLoad(keep);
  eng::engine().LoadScene("PlayArea");
  EXPECT_NE(eng::Find("loader"), nullptr) << "loads happen at the end of the frame";
  h.Step(1);
  EXPECT_EQ(eng::Find("loader"), nullptr);
  EXPECT_NE(eng::Find("play"), nullptr);
  EXPECT_EQ(eng::Find("keep"), keep);
  EXPECT_EQ(eng::engine().activeSceneName(), "PlayArea");
  EXPECT_EQ(eng::engine().activeSceneIndex(), 1);
  eng::engine().LoadScene(1);  // reload by index
  h.Step(1);
  // Loading once and PlayArea twice: asking for the active scene builds it again.
  EXPECT_EQ(builds, 3);
  // The first play object went with the reload. The kept object has no recorder, so it does not
  // count.
  EXPECT_EQ(eng::FindObjectsOfType<Recorder>().size(), 1u);
}

// A name registered twice is refused, and the first registration keeps working.
TEST_F(LifecycleTest, SecondRegistrationOfANameIsRefusedAndTheFirstStays) {
  eng::Engine& e = eng::engine();
  int firstBuilds = 0;
  EXPECT_TRUE(e.RegisterScene(0, "Loading", [&] { ++firstBuilds; }));
  const struct {
    int index;
    // The three ways to clash: a used index with a new name, a new index with a used name, and
    // both used.
    const char* name;
  } scenes[] = {{0, "Other"}, {1, "Loading"}, {0, "Loading"}};
  for (const auto& s : scenes) {
    // The builder fails the test if it ever runs, so a scene taken over without notice would show
    // when index 0 is loaded.
    EXPECT_FALSE(e.RegisterScene(s.index, s.name, [] { ADD_FAILURE() << "overwrote a scene"; }))
        << s.index << " " << s.name;
  }
  // The refused name came with index 1, which must not be left half registered.
  EXPECT_FALSE(e.HasScene(1));
  e.LoadSceneNow(0);
  EXPECT_EQ(firstBuilds, 1);
  EXPECT_EQ(e.activeSceneName(), "Loading");

  // Prefabs follow the same rule, by name alone.
  EXPECT_TRUE(e.RegisterPrefab("GAS_GEN_OBJ", [] { return eng::CreateGameObject("first"); }));
  EXPECT_FALSE(e.RegisterPrefab("GAS_GEN_OBJ", [] { return eng::CreateGameObject("second"); }));
  GameObject* copy = e.Instantiate("GAS_GEN_OBJ");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "first");
}

TEST_F(LifecycleTest, InstantiateByResourceNamePlacesAndAwakesTheCopy) {
  // The builder returns the root of what it made, and that root is what gets placed and returned
  // to the caller.
  eng::engine().RegisterPrefab("GAS_GEN_OBJ", [] {
    GameObject* o = eng::CreateGameObject("GAS_GEN_OBJ");
    o->AddComponent<Recorder>();
    eng::CreateGameObject("glow", o->transform())->AddComponent<Recorder>();
    return o;
  });
  GameObject* parent = eng::CreateGameObject("parent");
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* copy =
      eng::Instantiate("GAS_GEN_OBJ", {1, 2, 3}, eng::math::Euler(0, 90, 0), parent->transform());
  ASSERT_NE(copy, nullptr);
  // The copy and its child are awake when Instantiate returns, with no step in between.
  EXPECT_EQ(g_log, (std::vector<std::string>{"GAS_GEN_OBJ.Awake", "GAS_GEN_OBJ.OnEnable",
                                             "glow.Awake", "glow.OnEnable"}));
  EXPECT_NEAR(copy->transform()->position().x, 1.0f, 1e-5f);
  // The position given is in world space: under a parent at x = 10, world x = 1 becomes local x =
  // 1 - 10 = -9.
  EXPECT_NEAR(copy->transform()->localPosition().x, -9.0f, 1e-5f);
  EXPECT_NEAR(copy->transform()->eulerAngles().y, 90.0f, 1e-3f);
  // An unknown name gives null, so callers have to check before they use the copy.
  EXPECT_EQ(eng::Instantiate("no_such_thing", {}, eng::math::kIdentity), nullptr);
}

}  // namespace
