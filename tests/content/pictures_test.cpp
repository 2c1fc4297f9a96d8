// The game's icons: every one registered, a real picture, and none a copy of another.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/game_assets.h"
#include "engine/render/draw2d.h"
#include "engine/ui/icons.h"

namespace {

class Icons : public ::testing::Test {
 protected:
  // Runs before each test, so the icon names are registered by the time the test asks for them.
  void SetUp() override { content::RegisterGameAssets(); }
};

TEST_F(Icons, EveryIconIsAPicture) {
  std::vector<std::vector<std::uint8_t>> seen;
  for (const std::string& name : eng::ui::Icons::Names()) {
    eng::render::Image img = eng::ui::Icons::Draw(name, 48);
    ASSERT_EQ(img.width, 48) << name;
    int covered = 0;
    // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits each alpha
    // once. A pixel counts as covered when its alpha is above 128.
    for (size_t i = 3; i < img.rgba.size(); i += 4) covered += img.rgba[i] > 128;
    // In whole numbers 48 * 48 / 20 is 115, so an icon needs at least 116 covered pixels out of
    // 2304.
    EXPECT_GT(covered, 48 * 48 / 20) << name << " is nearly empty";
    EXPECT_LT(covered, 48 * 48) << name << " fills the whole square";
    for (const auto& other : seen) EXPECT_NE(other, img.rgba) << name << " looks like another icon";
    seen.push_back(img.rgba);
  }
  for (const char* needed : {"diamond", "gas_bottle", "lock", "settings", "sound_on", "sound_off",
                             "music_on", "music_off", "vibration_on", "vibration_off", "play",
                             "pause", "home", "shop", "video", "star"}) {
    EXPECT_TRUE(eng::ui::Icons::Has(needed)) << needed;
  }
  eng::render::TextureId id = eng::ui::Icons::Get("star");
  EXPECT_NE(id, 0u);
  // Asking again must return the same texture id, not a new texture for each request.
  EXPECT_EQ(eng::ui::Icons::Get("star"), id);
}

}  // namespace
