// The autopilot's look-ahead onto moving platforms, and the motion step it predicts them with.
#include "game/controller/platform_crossing.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"

namespace {

using eng::Vec3;
using game::DeckView;
using game::MovingPlatform;

// A deck 4 m wide (x) and 10 m long (z) whose near edge is `ahead` metres up the path (+z), its
// centre `lateral` metres right of it, standing still unless given ends.
DeckView Deck(float ahead, float lateral, Vec3 end = Vec3(NAN), float speed = 0.0f) {
  DeckView d;
  d.centre = {lateral, 3, ahead + 5};
  d.half = {2.0f, 5.0f};
  d.movement.startPosition = d.centre;
  d.movement.endPosition = std::isnan(end.x) ? d.centre : end;
  d.movement.movementSpeed = speed;
  d.movement.waitingTimeBeforeMoving = 0.0f;
  d.motion.localPosition = d.centre;
  return d;
}

struct OffsetCase {
  const char* what;
  std::vector<DeckView> decks;
  Vec3 racer;
  float expected;
};

TEST(PlatformCrossing, AimsAtThePartOfTheDeckNearestThePath) {
  const OffsetCase cases[] = {
      {"no deck", {}, {0, 3, 0}, 0.0f},
      {"a deck on the path", {Deck(8, 0)}, {0, 3, 0}, 0.0f},
      {"a deck off to the right: its near side, a margin in", {Deck(8, 3)}, {0, 3, 0}, 1.8f},
      {"a deck off to the left", {Deck(8, -3.5f)}, {0, 3, 0}, -2.3f},
      {"a deck too far ahead is not yet planned for", {Deck(20, 3)}, {0, 3, 0}, 0.0f},
      {"a deck behind is left alone", {Deck(-20, 3)}, {0, 3, 0}, 0.0f},
      {"on the deck: kept on it", {Deck(-2, 3)}, {1.5f, 3, 0}, 1.8f},
  };
  for (const OffsetCase& c : cases) {
    const float got = game::PlatformLateralOffset(c.decks, c.racer, {0, 3, 0}, {0, 0, 1});
    EXPECT_NEAR(got, c.expected, 1e-4f) << c.what;
  }
}

TEST(PlatformCrossing, LooksAheadAtWhereAMovingDeckWillBe) {
  // Now right of the path, sliding left at 2 m/s: in the 1 s it takes to get there (6 m at
  // 6 m/s) it crosses the path, so the racer goes straight on.
  DeckView sliding = Deck(6, 3, Vec3(-3, 3, 11), 2.0f);
  EXPECT_NEAR(game::PlatformLateralOffset({sliding}, {0, 3, 0}, {0, 3, 0}, {0, 0, 1}), 0.0f, 1e-4f);
  // The same deck standing still would be met on its near side.
  EXPECT_NEAR(game::PlatformLateralOffset({Deck(6, 3)}, {0, 3, 0}, {0, 3, 0}, {0, 0, 1}), 1.8f,
              1e-4f);
}

TEST(PlatformCrossing, MovesOverToTheNextDeckBeforeReachingIt) {
  // On a deck centred on the path; the next one, 2 m on, sits 3.5 m to the right: no overlap
  // wide enough, so the racer heads for the next one.
  DeckView here = Deck(-6, 0);
  DeckView next = Deck(2, 3.5f);
  const float got = game::PlatformLateralOffset({here, next}, {0, 3, 0}, {0, 3, 0}, {0, 0, 1});
  EXPECT_NEAR(got, 2.3f, 1e-4f);
  // Further away the deck underfoot still rules.
  DeckView later = Deck(8, 3.5f);
  EXPECT_NEAR(game::PlatformLateralOffset({here, later}, {0, 3, 0}, {0, 3, 0}, {0, 0, 1}), 0.0f,
              1e-4f);
}

// The prediction must follow the component step for step, pauses included.
TEST(PlatformCrossing, PredictionFollowsThePlatformItself) {
  eng::Harness h(0.02);
  MovingPlatform* p = nullptr;
  h.Build([&] {
    p = eng::CreateGameObject("Deck")->AddComponent<MovingPlatform>();
    p->movement.startPosition = {-2, 3, 0};
    p->movement.endPosition = {2, 3, 0};
    p->movement.movementSpeed = 2.5f;
    p->movement.waitingTimeBeforeMoving = 0.3f;
  });
  h.Step(1);
  MovingPlatform::Motion predicted = p->motion();
  for (int step = 0; step < 400; ++step) {
    MovingPlatform::Step(p->movement, predicted, 0.02f);
    h.Step(1);
    ASSERT_NEAR(glm::distance(predicted.localPosition, p->transform()->localPosition()), 0.0f,
                1e-5f)
        << "step " << step;
    ASSERT_EQ(predicted.atStart, p->atStartForTest()) << "step " << step;
  }
}

}  // namespace
