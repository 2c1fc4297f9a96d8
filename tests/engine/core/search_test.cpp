// Searches by name, path, tag and component class return what a walk of every object in creation
// order returns, through every change that can make an object findable or not.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/harness.h"
#include "support/scene_walk.h"

namespace {

using eng::GameObject;

// A search for Base must also return the two derived classes, while Other must stay out of it.
struct Base : eng::Behaviour {};
struct DerivedA : Base {};
struct DerivedB : Base {};
struct Other : eng::Behaviour {};

// Renames and re-tags objects from inside lifecycle callbacks.
struct Renamer : eng::Behaviour {
  GameObject* target = nullptr;
  std::string onDisableName, onEnableTag, onDestroyName;
  void OnDisable() override {
    if (target && !onDisableName.empty()) target->SetName(onDisableName);
  }
  void OnEnable() override {
    if (target && !onEnableTag.empty()) target->SetTag(onEnableTag);
  }
  // Runs while an object is being removed, and both renames the target and creates a new object
  // then, so the search data gains entries in the middle of a removal. An empty name turns this
  // off.
  void OnDestroy() override {
    if (onDestroyName.empty()) return;
    if (target) target->SetName(onDestroyName);
    eng::CreateGameObject(onDestroyName)->AddComponent<DerivedB>();
  }
};

// Every path from a root to each object, checked against the walk.
std::string PathsDifferFromWalk() {
  // Inactive and destroyed objects still in the list are asked for too. The result is compared
  // with the walk's and not with o itself, since several objects can share a path: c1 and c3 are
  // both "a/c".
  for (auto& o : eng::engine().objects()) {
    // Built from the object upward: c3 starts as "c", and its parent r3 is put in front to give
    // "a/c".
    std::string path = o->name;
    for (const eng::Transform* p = o->transform()->parent(); p; p = p->parent())
      path = p->gameObject()->name + "/" + path;
    if (eng::Find(path) != test::WalkFind(path)) return "Find(\"" + path + "\")";
  }
  return "";
}

// Returns an empty string when every search agrees, or else a description of a mismatch, which the
// assertions then print. Paths are tried once the other searches match. The class list reaches up
// to Behaviour and Component, so searches by the engine's own base classes are covered as well.
std::string Differences() {
  std::string d = test::SearchesDifferFromWalk<Base, DerivedA, DerivedB, Other, Renamer,
                                               eng::Behaviour, eng::Component>();
  return d.empty() ? PathsDifferFromWalk() : d;
}

// The scene every case starts from (creation order r1, c1, r2, r3, c3).
struct World {
  // Held by reference so that steps can run frames; the harness must outlive the World.
  eng::Harness& h;
  GameObject* r1 = nullptr;  // "a", tag "t": DerivedA
  GameObject* c1 = nullptr;  // "c" under r1, tag "u": DerivedB, DerivedA
  GameObject* r2 = nullptr;  // "b", tag "t": Other
  GameObject* r3 = nullptr;  // "a", tag "u": Base
  GameObject* c3 = nullptr;  // "c" under r3, "Untagged": Other

  explicit World(eng::Harness& harness) : h(harness) {
    // Names, tags and classes are repeated on purpose. With two objects called "a" and two at
    // "a/c", creation order decides which one a search returns. c1 also carries two components
    // that are both a Base.
    r1 = Make("a", "t");
    r1->AddComponent<DerivedA>();
    c1 = Make("c", "u", r1);
    c1->AddComponent<DerivedB>();
    c1->AddComponent<DerivedA>();
    r2 = Make("b", "t");
    r2->AddComponent<Other>();
    r3 = Make("a", "u");
    r3->AddComponent<Base>();
    c3 = Make("c", "", r3);
    c3->AddComponent<Other>();
  }
  static GameObject* Make(const char* name, const char* tag, GameObject* parent = nullptr) {
    GameObject* o = eng::CreateGameObject(name, parent ? parent->transform() : nullptr);
    // An empty tag means SetTag is not called, which leaves the object with the tag it was created
    // with.
    if (*tag) o->SetTag(tag);
    return o;
  }
};

// Steps run in order on one World and build on each other. A step that holds nothing but an
// expectation pins down a concrete answer, so that the searches and the walk can't agree on a
// wrong one.
struct Case {
  const char* what;
  std::vector<std::function<void(World&)>> steps;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class SearchTest : public ::testing::TestWithParam<Case> {};

TEST_P(SearchTest, EverySearchMatchesTheWalkAfterEachStep) {
  eng::Harness h(0.02);
  World w(h);
  ASSERT_EQ(Differences(), "") << "initial scene";
  const Case& c = GetParam();
  // Checking after each step names the change that broke a search. The assertion is fatal because
  // later steps would start from a state already known to be wrong.
  for (size_t i = 0; i < c.steps.size(); ++i) {
    c.steps[i](w);
    ASSERT_EQ(Differences(), "") << c.what << ", after step " << i;
  }
}

// Frames last 0.02 here. In the delayed case an object destroyed with a delay of 0.05 is therefore
// still found after one frame, at 0.02, and gone after three more, at 0.08.
const Case kCases[] = {
    {"create in order, components added to older objects later",
     {[](World& w) { w.r1->AddComponent<Other>(); },
      [](World& w) { w.r2->AddComponent<DerivedA>(); },
      [](World&) { World::Make("a", "t")->AddComponent<Base>(); },
      [](World& w) {
        EXPECT_EQ(eng::Find("a"), w.r1);
        // r1 got its DerivedA before r2 got one and before the third "a" was made, and it is also
        // the oldest object, so it wins both searches.
        EXPECT_EQ(eng::FindObjectOfType<Base>(), w.r1->GetComponent<DerivedA>());
      }}},
    {"destroy: skipped at once, gone after the frame; a lone component; a parent with children",
     {[](World& w) { eng::Destroy(w.r1); },
      [](World& w) {
        EXPECT_EQ(eng::Find("a"), w.r3) << "a destroyed object is not found in its last frame";
        // c1 has the same path but goes with its destroyed parent r1, so the answer passes to c3.
        EXPECT_EQ(eng::Find("a/c"), w.c3);
      },
      [](World& w) { w.h.Step(1); }, [](World& w) { eng::Destroy(w.c3->GetComponent<Other>()); },
      [](World& w) { w.h.Step(1); }, [](World& w) { eng::engine().DestroyImmediate(w.r3); },
      [](World&) { World::Make("a", "t")->AddComponent<DerivedA>(); },
      [](World& w) { w.h.Step(1); }}},
    {"destroy later: found until the delay has run",
     {[](World& w) { eng::Destroy(w.r2, 0.05f); }, [](World& w) { w.h.Step(1); },
      [](World& w) { EXPECT_EQ(eng::Find("b"), w.r2); }, [](World& w) { w.h.Step(3); },
      [](World&) { EXPECT_EQ(eng::Find("b"), nullptr); }}},
    {"rename: to a name an older object has, back again, and to the same name",
     {[](World& w) { w.r3->SetName("b"); }, [](World& w) { w.r2->SetName("a"); },
      [](World& w) { EXPECT_EQ(eng::Find("a"), w.r1); }, [](World& w) { w.r1->SetName("z"); },
      [](World& w) { EXPECT_EQ(eng::Find("a"), w.r2); }, [](World& w) { w.r1->SetName("a"); },
      [](World& w) { w.r1->SetName("a"); }, [](World& w) { w.c1->SetName("d"); }}},
    {"re-tag, also of inactive and destroyed objects",
     {[](World& w) { w.r3->SetTag("t"); },
      [](World&) { EXPECT_EQ(eng::engine().FindGameObjectsWithTag("t").size(), 3u); },
      [](World& w) { w.r2->SetActive(false); }, [](World& w) { w.r2->SetTag("u"); },
      [](World& w) { w.r2->SetActive(true); }, [](World& w) { eng::Destroy(w.r1); },
      [](World& w) { w.r1->SetTag("v"); }, [](World& w) { w.h.Step(1); }}},
    {"deactivate and reactivate: an old object comes back in its place",
     {[](World& w) { w.r1->SetActive(false); }, [](World& w) { EXPECT_EQ(eng::Find("a"), w.r3); },
      [](World& w) { w.r1->SetActive(true); }, [](World& w) { EXPECT_EQ(eng::Find("a"), w.r1); },
      [](World& w) {
        // Three switches with no search in between, ending inactive. The next step adds a Base
        // while r2 is hidden, and it must turn up once r2 is active again.
        w.r2->SetActive(false);
        w.r2->SetActive(true);
        w.r2->SetActive(false);
      },
      [](World& w) { w.r2->AddComponent<Base>(); }, [](World& w) { w.r2->SetActive(true); },
      [](World& w) { w.h.Step(1); }}},
    {"parent deactivation hides the subtree; re-parenting moves a child out of it",
     {[](World& w) { w.r1->SetActive(false); }, [](World& w) { EXPECT_EQ(eng::Find("c"), w.c3); },
      [](World& w) { w.c1->transform()->SetParent(w.r2->transform(), true); },
      [](World& w) { EXPECT_EQ(eng::Find("b/c"), w.c1); },
      [](World& w) { w.c1->transform()->SetParent(w.r1->transform(), true); },
      [](World& w) { w.c1->SetActive(false); }, [](World& w) { w.r1->SetActive(true); },
      [](World& w) { w.c1->SetActive(true); },
      [](World& w) {
        // The new child is active itself but is born under an inactive parent, so it must stay
        // hidden until the next step activates r3.
        w.r3->SetActive(false);
        World::Make("c", "u", w.r3)->AddComponent<DerivedA>();
      },
      [](World& w) { w.r3->SetActive(true); }}},
    {"objects made during a build are found before their Awake", {[](World& w) {
       w.h.Build([] {
         World::Make("late", "t")->AddComponent<Base>();
         // Asked inside the build callback. No other object in this scene is called "late", so a
         // hit can be nothing but the new one.
         EXPECT_NE(eng::Find("late"), nullptr);
         EXPECT_NE(eng::FindObjectOfType<Base>(), nullptr);
       });
     }}},
    {"renamed and re-tagged from callbacks, also while a search's results are walked",
     {[](World& w) {
        auto* r = w.c1->AddComponent<Renamer>();
        r->target = w.r2;
        // Deactivating r1 also disables c1 below it, so r2 becomes "a" just as r1 is hidden. r2 is
        // older than r3, so it is what the search for "a" then returns.
        r->onDisableName = "a";
        r->onEnableTag = "u";
      },
      [](World& w) { w.r1->SetActive(false); },  // c1's OnDisable renames r2
      [](World& w) { EXPECT_EQ(eng::Find("a"), w.r2); },
      [](World& w) { w.r1->SetActive(true); },  // c1's OnEnable re-tags r2
      [](World&) {
        // c1 and r3 had the tag from the start and r2 got it from the callback, which makes three.
        // The list must keep all three while the loop takes the tag away from each.
        std::vector<GameObject*> found = eng::engine().FindGameObjectsWithTag("u");
        for (GameObject* o : found) o->SetTag("t");
        EXPECT_EQ(found.size(), 3u);
        EXPECT_TRUE(eng::engine().FindGameObjectsWithTag("u").empty());
      },
      [](World&) {
        // Each turn adds another object tagged "t", so the loop ends only if the result stays as
        // it was when the search ran. Renaming in the same loop changes the name search as well.
        for (GameObject* o : eng::engine().FindGameObjectsWithTag("t")) {
          if (o->name == "a") o->SetName("b");
          World::Make("a", "t");
        }
      },
      [](World& w) {
        auto* r = w.r3->AddComponent<Renamer>();
        r->target = w.r2;
        r->onDestroyName = "b";
        // The removal is carried out by the frame in the next step, where OnDestroy makes a new
        // "b" while r3 is leaving.
        eng::Destroy(w.r3);
      },
      [](World& w) { w.h.Step(1); }}},
    {"scene load: only what survives it is found, then what the new scene built",
     {[](World& w) {
        eng::engine().DontDestroyOnLoad(w.r2);
        // The new scene reuses the names and tags of the old one, so a leftover entry of an
        // unloaded object would show up as a wrong answer.
        eng::engine().RegisterScene(0, "Next", [] {
          World::Make("a", "t")->AddComponent<DerivedB>();
          World::Make("b", "u");
        });
      },
      [](World&) { eng::engine().LoadScene(0); }, [](World& w) { w.h.Step(1); },
      [](World& w) {
        // The surviving r2 and the new "a" carry the tag; r1 went with the old scene. r2 is also
        // older than the new "b", so it is found first.
        EXPECT_EQ(eng::engine().FindGameObjectsWithTag("t").size(), 2u);
        EXPECT_EQ(eng::Find("b"), w.r2);
      },
      [](World&) { eng::engine().LoadSceneNow(0); }}},
};

INSTANTIATE_TEST_SUITE_P(Changes, SearchTest, ::testing::ValuesIn(kCases));

// Many objects of one name switched off and on in a shuffled order, and destroyed in another:
// the order stays the walk's however the entries were added.
TEST(SearchOrderTest, ShuffledActivationAndDestructionKeepCreationOrder) {
  eng::Harness h(0.02, 7);
  std::vector<GameObject*> objs;
  for (int i = 0; i < 64; ++i) {
    // The different divisors mix names, tags and classes. Object 20, for example, is "even",
    // tagged "t", and has both a DerivedA and a DerivedB.
    GameObject* o = eng::CreateGameObject(i % 2 ? "odd" : "even");
    o->SetTag(i % 3 ? "t" : "u");
    if (i % 4 == 0) o->AddComponent<DerivedA>();
    if (i % 5 == 0) o->AddComponent<DerivedB>();
    objs.push_back(o);
  }
  for (int round = 0; round < 6; ++round) {
    for (GameObject* o : objs) {
      // Range leaves out its upper end, so about one object in three is switched each round.
      if (eng::random().Range(0, 3) == 0) o->SetActive(!o->activeSelf());
    }
    ASSERT_EQ(Differences(), "") << "round " << round;
    for (GameObject* o : objs) {
      // Inactive objects are renamed and given components too; those changes must show when a
      // later round brings them back.
      if (eng::random().Range(0, 10) == 0) o->SetName(o->name == "odd" ? "even" : "odd");
      if (eng::random().Range(0, 10) == 0) o->AddComponent<Other>();
    }
    ASSERT_EQ(Differences(), "") << "round " << round;
  }
  // Old and new ones in one frame, destroyed newest first: all of them leave the object list.
  std::vector<eng::Ref<GameObject>> doomed;
  // The index is tested before it is decremented, so the body sees 63 down to 0 and the unsigned
  // value is never used after it wraps.
  for (size_t i = objs.size(); i-- > 0;) {
    if (i % 3 == 0) {
      // The Ref is taken before the object is destroyed, so that it can be seen to turn false at
      // the end.
      doomed.emplace_back(objs[i]);
      eng::Destroy(objs[i]);
    }
  }
  // Checked once before the frame, when the doomed objects are still listed but must not be found,
  // and again after it, when they are gone.
  ASSERT_EQ(Differences(), "");
  h.Step(1);
  ASSERT_EQ(Differences(), "");
  // 22 of the 64 indices are multiples of 3, so 42 objects remain.
  EXPECT_EQ(eng::engine().objects().size(), objs.size() - doomed.size());
  for (auto& o : eng::engine().objects()) EXPECT_FALSE(o->destroyPending()) << o->name;
  for (auto& d : doomed) EXPECT_FALSE(d);
}

}  // namespace
