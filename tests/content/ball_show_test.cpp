// The ball mode's batting view at the three window shapes, checked through the engine's own
// camera: the batter with his bat, the arrow, the bowler and the plinth ball all show, clear of
// the edges and above the buttons; and the score board's distance counting up.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ballmode/ball_show.h"
#include "engine/core/harness.h"
#include "engine/render/camera.h"

namespace {

using content::BallShow;
using eng::Vec3;

TEST(BallShow, BattingViewShowsEveryoneAtEveryWindowShape) {
  eng::Harness h;
  h.engine().MakeCurrent();
  eng::GameObject* g = eng::CreateGameObject("Batting_Camera");
  auto* cam = g->AddComponent<eng::Camera>();
  cam->fieldOfView = 60.0f;
  struct Shape {
    const char* name;
    float aspect;
  };
  for (const Shape& s : {Shape{"540x960", 540.0f / 960.0f}, Shape{"1080x2400", 1080.0f / 2400.0f},
                         Shape{"1280x720", 1280.0f / 720.0f}}) {
    SCOPED_TRACE(s.name);
    cam->set_aspect(s.aspect);
    const BallShow::Pose pose = BallShow::BattingPose(s.aspect, cam->fieldOfView);
    g->transform()->SetPosition(pose.position);
    g->transform()->LookAt(pose.lookAt);
    float nearest = 1e9f;
    for (const Vec3& p : BallShow::BattingPoints()) {
      const Vec3 v = cam->WorldToViewportPoint(p);
      EXPECT_GT(v.z, 0.0f) << "in front of the camera";
      EXPECT_GE(v.x, 0.04f) << p.x << "," << p.y << "," << p.z;
      EXPECT_LE(v.x, 0.96f) << p.x << "," << p.y << "," << p.z;
      EXPECT_GE(v.y, 0.23f) << "above the buttons: " << p.x << "," << p.y << "," << p.z;
      EXPECT_LE(v.y, 0.91f) << p.x << "," << p.y << "," << p.z;
      nearest = std::min(nearest, v.z);
    }
    // Close enough that the batter is not a speck: the fit stops at the first distance that works.
    EXPECT_LT(nearest, 40.0f);
  }
}

TEST(BallShow, TheBoardsDistanceCountsUpToTheThrowAndStops) {
  EXPECT_FLOAT_EQ(BallShow::CountUp(417.0f, 0.0f), 0.0f);
  float last = 0.0f;
  for (int i = 1; i <= 12; ++i) {
    const float d = BallShow::CountUp(417.0f, BallShow::kCountSeconds * static_cast<float>(i) / 12);
    EXPECT_GT(d, last);
    last = d;
  }
  EXPECT_FLOAT_EQ(last, 417.0f);
  EXPECT_FLOAT_EQ(BallShow::CountUp(417.0f, 10.0f), 417.0f);
  EXPECT_FLOAT_EQ(BallShow::CountUp(-5.0f, 1.0f), 0.0f);  // a broken flight shows nothing
}

}  // namespace
