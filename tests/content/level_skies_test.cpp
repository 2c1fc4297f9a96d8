// Each level shows one of the skies that suit it, picked at random (seeded) at every level reset.
#include "content/levels/level_skies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/levels/level_loader.h"
#include "content/play_scene.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/test_host.h"
#include "engine/render/components.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"

namespace {

using content::sky::Look;

TEST(LevelSkies, SkyLooksAreDistinctSkyMaterials) {
  const auto& looks = content::sky::AllLooks();
  ASSERT_EQ(looks.size(), static_cast<size_t>(content::sky::Look::Count));
  for (size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(looks[i]->shader, eng::ShaderKind::Sky);
    EXPECT_TRUE(looks[i]->HasProperty("_Rotation"));
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(looks[i]->GetColor("_SkyTint"), looks[j]->GetColor("_SkyTint"));
    }
  }
  EXPECT_EQ(&content::sky::AllLooks(), &looks);
}

TEST(LevelSkies, OwnLookFirstThenRelatedOnesWithoutRepeats) {
  const std::vector<content::levels::LevelData> levels = content::levels::LoadGameLevels(21);
  ASSERT_EQ(levels.size(), 21u);
  std::set<Look> shownAnywhere;
  for (const content::levels::LevelData& level : levels) {
    SCOPED_TRACE(level.name);
    const std::vector<Look> looks = content::levels::SkyLooksFor(level);
    ASSERT_GE(looks.size(), 2u);  // a random pick has something to pick from
    ASSERT_LE(looks.size(), 3u);  // and the level's own look stays a large share
    EXPECT_EQ(looks.front(), level.sky);
    EXPECT_EQ(std::set<Look>(looks.begin(), looks.end()).size(), looks.size());
    // Bright daytime levels never get the night sky.
    if (level.sky == Look::ClearDay || level.sky == Look::MintMorning) {
      EXPECT_EQ(std::count(looks.begin(), looks.end(), Look::Twilight), 0);
    }
    shownAnywhere.insert(looks.begin(), looks.end());
    EXPECT_EQ(content::levels::SkyMaterialsFor(level).size(), looks.size());
  }
  EXPECT_EQ(shownAnywhere.size(), static_cast<size_t>(Look::Count));
}

// The play scene: every reset fills the race controller's sky list for the stored level and
// picks from it.
class PlaySceneSkies : public ::testing::Test {
 protected:
  PlaySceneSkies() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
    levels = content::levels::LoadGameLevels(21);
  }
  game::playArea* area() { return game::Ctx().area.get(); }
  // The sky shown after resets on a level.
  std::vector<eng::Material*> SkiesOver(int level, int resets) {
    host.store().SetInt(game::keys::GAME_LEVEL, level);
    std::vector<eng::Material*> shown;
    for (int i = 0; i < resets; ++i) {
      area()->RESET_Player();
      shown.push_back(eng::render::Settings().skybox);
    }
    return shown;
  }
  eng::platform::TestHost host;
  std::vector<content::levels::LevelData> levels;
};

TEST_F(PlaySceneSkies, EachResetPicksOneOfTheLevelsSkies) {
  ASSERT_NE(area(), nullptr);
  ASSERT_EQ(levels.size(), 21u);
  for (int level : {1, 5, 8, 21}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::vector<eng::Material*> expected =
        content::levels::SkyMaterialsFor(levels[static_cast<size_t>(level - 1)]);
    const std::vector<eng::Material*> shown = SkiesOver(level, 24);
    EXPECT_EQ(area()->skies(), expected);
    std::set<eng::Material*> seen;
    for (eng::Material* sky : shown) {
      EXPECT_NE(std::find(expected.begin(), expected.end(), sky), expected.end());
      seen.insert(sky);
    }
    EXPECT_EQ(seen.size(), expected.size());  // every suitable sky comes up
  }
}

TEST_F(PlaySceneSkies, TheSameSeedGivesTheSameSkies) {
  eng::random().Seed(42);
  const std::vector<eng::Material*> first = SkiesOver(4, 12);
  eng::random().Seed(42);
  EXPECT_EQ(SkiesOver(4, 12), first);
}

}  // namespace
