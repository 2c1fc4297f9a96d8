// World-space debug lines projected into the 2D list, and lists appended after one another.
#include "engine/render/debug_lines.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using eng::Vec2;
using eng::Vec3;
using eng::Vec4;
using eng::render::DebugLine;
using eng::render::DrawList2D;

// A 90 degree square view from the origin along -Z (glm's own camera frame), 100 x 100 pixels.
eng::Mat4 View() {
  return glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
}

// Centre of the quad drawn for a line: the middle of the projected segment.
Vec2 Middle(const DrawList2D& l, size_t quad) {
  Vec2 sum(0.0f);
  for (size_t k = 0; k < 4; ++k) sum += l.vertices[quad * 4 + k].pos;
  return sum / 4.0f;
}

TEST(DebugLines, ProjectInFrontCutAtTheEyeAndSkipBehind) {
  struct Case {
    const char* what;
    DebugLine line;
    int drawn;
    Vec2 middle;  // pixels, when drawn
  };
  const Case cases[] = {
      {"across the middle", {{-1, 0, -1}, {1, 0, -1}, Vec4(1)}, 1, {50, 50}},
      {"up the right half", {{0.5f, -1, -1}, {0.5f, 1, -1}, Vec4(1)}, 1, {75, 50}},
      {"seen end on", {{0, 0, -1}, {0, 0, -2}, Vec4(1)}, 1, {50, 50}},
      {"behind the eye", {{-1, 0, 1}, {1, 0, 2}, Vec4(1)}, 0, {}},
  };
  for (const Case& c : cases) {
    DrawList2D list;
    EXPECT_EQ(eng::render::AppendDebugLines(list, {c.line}, View(), 100, 100), c.drawn) << c.what;
    ASSERT_EQ(list.vertices.size(), static_cast<size_t>(4 * c.drawn)) << c.what;
    if (c.drawn == 0) continue;
    EXPECT_NEAR(Middle(list, 0).x, c.middle.x, 0.01f) << c.what;
    EXPECT_NEAR(Middle(list, 0).y, c.middle.y, 0.01f) << c.what;
    EXPECT_EQ(list.vertices[0].color, eng::render::PackColor(c.line.color)) << c.what;
  }
  // A line through the eye plane keeps only its front part, all of it on finite pixels.
  DrawList2D list;
  ASSERT_EQ(
      eng::render::AppendDebugLines(list, {{{0, -1, 5}, {0, -1, -5}, Vec4(1)}}, View(), 100, 100),
      1);
  for (const auto& v : list.vertices) {
    EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
  }
}

TEST(DrawList2D, AppendedCommandsKeepTheirOwnVerticesAndComeAfter) {
  const Vec2 uv[4] = {Vec2(0), Vec2(0), Vec2(0), Vec2(0)};
  const Vec2 a[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vec2 b[4] = {{5, 5}, {6, 5}, {6, 6}, {5, 6}};
  DrawList2D under, over;
  under.AddQuad(a, uv, 1u, 0);
  over.AddQuad(b, uv, 2u, 7);
  under.Append(over);
  ASSERT_EQ(under.commands.size(), 2u);
  const eng::render::DrawCmd2D& cmd = under.commands[1];
  EXPECT_EQ(cmd.texture, 7u);
  EXPECT_EQ(cmd.firstIndex, 6u);
  ASSERT_EQ(cmd.indexCount, 6u);
  for (std::uint32_t i = 0; i < cmd.indexCount; ++i) {
    const auto& v = under.vertices[under.indices[cmd.firstIndex + i]];
    EXPECT_EQ(v.color, 2u) << "index " << i << " names the appended quad";
    EXPECT_GE(v.pos.x, 5.0f);
  }
}

}  // namespace
