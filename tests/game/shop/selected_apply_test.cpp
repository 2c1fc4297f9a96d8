// Selected_Apply: which model of a set shows for the stored selection or a random draw, and the
// ninth bat's own placement.
#include "game/shop/selected_apply.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/harness.h"
#include "engine/core/random.h"
#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"

namespace {

namespace keys = game::keys;

class SelectedApply : public ::testing::Test {
 protected:
  // A disabled set of count models (only the first shown) under a new object.
  game::Selected_Apply* MakeSet(int count) {
    game::Selected_Apply* set = nullptr;
    h.Build([&] {
      eng::GameObject* root = eng::CreateGameObject("Set");
      root->SetActive(false);
      set = root->AddComponent<game::Selected_Apply>();
      for (int i = 0; i < count; ++i) {
        eng::GameObject* m = eng::CreateGameObject("Model", root->transform());
        m->SetActive(i == 0);
        set->All_Object.push_back(m);
      }
    });
    return set;
  }
  static int Shown(const game::Selected_Apply* set) {
    int shown = 0;
    for (size_t i = 0; i < set->All_Object.size(); ++i) {
      if (set->All_Object[i]->activeSelf()) shown = shown * 10 + static_cast<int>(i) + 1;
    }
    return shown;
  }
  static void Enable(game::Selected_Apply* set) {
    set->gameObject()->SetActive(false);
    set->gameObject()->SetActive(true);
  }

  eng::ScopedStore store;
  eng::Harness h;
};

TEST_F(SelectedApply, FollowsTheFirstFlagThatApplies) {
  store.get().SetInt(keys::PLAYER_SELECTED_BAT, 3);
  store.get().SetInt(keys::PLAYER_SELECTED_BALL, 5);
  store.get().SetInt(keys::PLAYER_SELECTED_SKIN, 7);
  struct Case {
    bool bat, ball, character;
    int index;
  };
  for (const Case& c : {Case{true, true, true, 3},
                        {false, true, true, 5},
                        {false, false, true, 7},
                        {false, false, false, 1}}) {
    game::Selected_Apply* set = MakeSet(10);
    set->BAT = c.bat;
    set->BALL = c.ball;
    set->Character = c.character;
    Enable(set);
    EXPECT_EQ(set->index(), c.index);
    EXPECT_EQ(Shown(set), c.index);
  }
}

TEST_F(SelectedApply, OutOfRangeSelectionsAndEmptySets) {
  struct Case {
    int stored;
    int index;
    int shown;
  };
  for (const Case& c : {Case{0, 1, 1}, {-4, 1, 1}, {4, 4, 4}, {12, 12, 4}}) {
    store.get().SetInt(keys::PLAYER_SELECTED_SKIN, c.stored);
    game::Selected_Apply* set = MakeSet(4);
    set->Character = true;
    Enable(set);
    EXPECT_EQ(set->index(), c.index) << c.stored;
    EXPECT_EQ(Shown(set), c.shown) << c.stored;
  }
  game::Selected_Apply* empty = MakeSet(0);
  empty->Character = true;
  Enable(empty);
  EXPECT_EQ(empty->index(), 12);  // read from the store; nothing to show
}

TEST_F(SelectedApply, ShownModelChangesNothingElse) {
  game::Selected_Apply* set = MakeSet(5);
  set->Character = true;
  store.get().SetInt(keys::PLAYER_SELECTED_SKIN, 1);
  set->All_Object[3]->SetActive(true);  // a stray model left on
  Enable(set);
  EXPECT_EQ(Shown(set), 14);  // model 1 already shown: nothing is hidden
  store.get().SetInt(keys::PLAYER_SELECTED_SKIN, 2);
  Enable(set);
  EXPECT_EQ(Shown(set), 2);
}

TEST_F(SelectedApply, RandomCharacterDrawsAtEveryEnable) {
  game::Selected_Apply* set = MakeSet(6);
  set->Random_Character = true;
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    // The draw the component makes next, from a copy of the source.
    eng::Random next = h.engine().random;
    const int want = next.Range(1, 7);
    Enable(set);
    EXPECT_EQ(set->index(), want);
    EXPECT_EQ(Shown(set), want);
    seen.insert(want);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(SelectedApply, RandomDrawOfTheShownModelChangesNothingAndOwnStreamsLeaveTheGamesAlone) {
  game::Selected_Apply* set = MakeSet(5);
  set->Random_Character = true;
  // A stream whose next draw is model 1, the one shown, with a stray model left on.
  std::uint64_t seed = 1;
  while (eng::Random(seed).Range(1, 6) != 1) ++seed;
  set->source = std::make_shared<eng::Random>(seed);
  set->All_Object[2]->SetActive(true);
  const eng::Random before = h.engine().random;
  Enable(set);
  EXPECT_EQ(set->index(), 1);
  EXPECT_EQ(Shown(set), 13);  // nothing hidden, nothing shown
  // The game's own source gave nothing to the draw.
  eng::Random a = before, b = h.engine().random;
  EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST_F(SelectedApply, NinthBatTakesItsOwnPlacement) {
  for (int count : {8, 9, 10}) {
    game::Selected_Apply* set = MakeSet(count);
    set->BAT = true;
    eng::GameObject* pos = nullptr;
    h.Build([&] { pos = eng::CreateGameObject("Weapon_9_POS"); });
    pos->transform()->SetLocalPosition(eng::Vec3(0.1f, -0.2f, 0.3f));
    pos->transform()->SetLocalRotation(eng::math::Euler(0, 90, 30));
    set->Weapon_9_POS = pos;
    store.get().SetInt(keys::PLAYER_SELECTED_BAT, 2);
    Enable(set);
    EXPECT_EQ(Shown(set), 2);
    if (count > 8) {
      EXPECT_EQ(set->All_Object[8]->transform()->localPosition(),
                pos->transform()->localPosition());
      EXPECT_EQ(set->All_Object[8]->transform()->localRotation(),
                pos->transform()->localRotation());
    } else {
      EXPECT_EQ(set->All_Object[7]->transform()->localPosition(), eng::Vec3(0.0f));
    }
  }
}

}  // namespace
