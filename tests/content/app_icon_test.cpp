#include "content/app/app_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(AppIconTest, ARedBalloonOnATransparentSquare) {
  for (int size : {16, 32, 64, 128}) {
    std::vector<std::uint8_t> px = content::DrawAppIcon(size);
    ASSERT_EQ(px.size(), static_cast<size_t>(size * size * 4)) << size;
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * size + x) * 4]; };
    // The balloon's body, a little below the highlight: opaque and red.
    const std::uint8_t* body = at(size * 6 / 10, size * 5 / 10);
    EXPECT_EQ(body[3], 255) << size;
    EXPECT_GT(body[0], 150) << size;
    EXPECT_LT(body[1], 90) << size;
    // The corners stay clear, so the desktop shows through.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(at(x, y)[3], 0) << size << " at " << x << "," << y;
    }
  }
  EXPECT_TRUE(content::DrawAppIcon(0).empty());
}

}  // namespace
