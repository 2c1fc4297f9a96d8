// The ghost of the player's best race on a level: a translucent racer labelled "BEST" that runs
// the kept race's track beside the player. It only moves its own transform from the track: no
// collider, no trigger, no random draw, no distance tracker (so it is neither ranked nor in the
// standings), and a race with it ends as one without it. The "GHOST_OFF" setting hides it.
//
// Beside it, the race's clock for the screens: the results screen shows the race's time and
// "NEW BEST TIME" when it beat the kept one, the home screen shows the level's best time.
#pragma once

#include <string>
#include <vector>

#include "content/replay/replay_file.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Animation;
class TextMesh;
namespace ui {
class Text;
}
}  // namespace eng

namespace game {
class playArea;
}

namespace content::replay {

// "0:47.35": minutes, seconds with two decimals.
std::string RaceTimeText(double seconds);

// Where the track puts the racer at race time t (seconds since "GO !"): between the two points
// around t, the first before the track starts, the last after it ends. False for an empty track.
bool TrackPose(const std::vector<TrackPoint>& track, double t, TrackPoint* out);

class GhostRacer : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> model;      // the translucent body, shown while there is a track
  eng::Animation* animation = nullptr;  // its clips
  eng::TextMesh* label = nullptr;       // "BEST"
  eng::ui::Text* resultTime = nullptr;  // on the results screen
  eng::ui::Text* homeBest = nullptr;    // on the home screen, under the level

  // Uses this track instead of the level's kept best (tests); an empty one clears it.
  void SetTrack(std::vector<TrackPoint> track, double bestSeconds);
  bool showing() const;
  // The race time of the race that ran last ("GO !" to the win; 0 before a win).
  double lastRaceSeconds() const { return raceSeconds_; }
  bool beatBest() const { return beatBest_; }

  void LateUpdate() override;

 private:
  void LoadBest(int level);
  void Place(double t);
  std::vector<TrackPoint> track_;
  double bestSeconds_ = 0;  // of the kept race; 0: none
  int loadedLevel_ = -1;
  bool pinned_ = false;  // SetTrack was called
  bool ghostOff_ = false;
  bool wasStarted_ = false, wasWon_ = false, wasHome_ = false;
  double goTime_ = 0, raceSeconds_ = 0;
  bool beatBest_ = false;
  std::string clip_;
};

// Builds the ghost and its two texts (results, home) for the play scene; call after every race
// object is built, so that the race's own objects keep their order.
// Its "BEST" tag joins the racers' name tags (nameTags, on the race screen) when given.
GhostRacer* BuildGhost(eng::GameObject* scoreBoard, eng::GameObject* homeScreen,
                       eng::GameObject* nameTags);

}  // namespace content::replay
