// The home screen's picture of the start line: the camera placed for the window's shape so the
// hero stands whole, balloon and all, where the menu leaves room (under the title beside the
// level and name in a tall window, in the free strip beside the menu in a wide one), facing the
// player at an angle, and every opponent either wholly in the picture or wholly out of it. Once
// the race starts the view eases back into the race's own.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class Camera;
class GameObject;
class Transform;
}  // namespace eng

namespace content {

struct HomeScreenObjects;

namespace home_view {

// A world box.
struct Box {
  eng::Vec3 lo{0.0f}, hi{0.0f};
};
// A part of the picture in viewport fractions: (0,0) bottom-left, (1,1) top-right.
struct Area {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

struct Stage {
  Box hero;                  // with his balloon
  std::vector<Box> others;   // each opponent with its balloon
  eng::Vec3 ahead{0, 0, 1};  // down the track from the start
  float aspect = 0.5625f;
  std::vector<Area> spots;    // where the hero may stand, the first preferred
  std::vector<Area> covered;  // the menu's titles and buttons
};

struct Shot {
  eng::Vec3 eye{0.0f}, look{0, 0, 1};
  float fieldOfView = 60.0f;
  int spot = 0;
  float cost = 0.0f;
};

enum class Seen { Whole, Partly, Out };
// How the box shows from the shot (a box reaching behind the eye shows partly at best), and
// where on the picture it lands.
Seen SeenFrom(const Shot& shot, float aspect, const Box& box, Area* where = nullptr);

// The best shot of the stage: the hero as large as a spot lets him be, no opponent cut by the
// picture's edges, none in front of the hero or behind the menu, the straightest view that does
// it.
Shot Frame(const Stage& stage);

}  // namespace home_view

class HomeView : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> home;  // the home canvas
  eng::Ref<eng::GameObject> levelBanner, nameField, title, play;
  std::vector<eng::Ref<eng::GameObject>> menu;  // everything else the menu shows over the picture
  eng::Ref<eng::Transform> hero;
  eng::Ref<eng::GameObject> heroModel, heroSkins, heroBalloon;
  std::vector<eng::Ref<eng::Transform>> opponents;
  std::vector<eng::Ref<eng::GameObject>> opponentBalloons;

  // How far the hero's model turns from facing the camera, degrees.
  static constexpr float kFaceAway = 30.0f;
  // Seconds the view takes to ease into the race's once the race starts.
  static constexpr float kEaseSeconds = 0.8f;

  void DeclareWiring(eng::Wiring& w) const override;
  void LateUpdate() override;
  // The shot in use (for tests): valid while the home view shows.
  const home_view::Shot& shot() const { return shot_; }
  // The stage as measured now.
  home_view::Stage Measure() const;

 private:
  bool Showing() const;
  void TurnHero(bool on);
  float weight_ = 0.0f;
  bool framed_ = false;
  bool turned_ = false;
  bool applied_ = false;
  home_view::Shot shot_;
  std::vector<float> measuredFrom_;  // what the shot was worked out from
};

// Puts the home view on the camera's lens (after its other behaviours, so it has the last word
// while the home screen shows).
struct HomeViewRacer {
  eng::Transform* root = nullptr;
  eng::GameObject* balloon = nullptr;
};
HomeView* AddHomeView(eng::Camera* lens, const HomeScreenObjects& home, eng::Transform* hero,
                      eng::GameObject* heroModel, eng::GameObject* heroSkins,
                      eng::GameObject* heroBalloon, const std::vector<HomeViewRacer>& opponents);

}  // namespace content
