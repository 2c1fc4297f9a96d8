// A race level as data: what a level file under assets/levels/ holds once it has been validated.
// Units are metres and degrees; the walking surface is at y = 3 and the track runs along +Z.
#pragma once

#include <string>
#include <vector>

#include "content/levels/sky_looks.h"
#include "engine/core/math.h"

namespace content::levels {

// Top of every ground piece and the height racers are held at.
inline constexpr float kSurfaceY = 3.0f;

struct GroundPiece {
  eng::Vec3 center{0.0f};
  eng::Vec3 size{1.0f};
  float yaw = 0.0f;
  std::string kind = "track";  // "track" (the racing surface) or "island" (scenery ground)
};

struct Decoration {
  // "tree", "pine", "rock", "flower", "bush", "pillar", "arch", "cloud", "balloon", "flag",
  // "mushroom", "crystal", "lamp".
  std::string type;
  eng::Vec3 position{0.0f};
  float yaw = 0.0f;
  float scale = 1.0f;
  int colour = 0;  // index into the palette's decoration colours (wraps)
};

struct Volume {
  eng::Vec3 position{0.0f};  // bottom centre
  eng::Vec3 size{1.0f};
  float yaw = 0.0f;
};

struct WinMarker {
  Volume volume;
  int multiplier = 1;  // 1, 2, 4, 6, 8 or 10
};

struct OpponentPath {
  std::string tag;                // the tag its opponent looks up
  std::vector<eng::Vec3> points;  // control points of the spline, world space
  eng::Vec3 spawn{0.0f};          // start; the first point unless given
  float spawnYaw = 0.0f;
};

struct BonusObject {
  std::string type;  // "diamond", "chest", "star", "crown"
  eng::Vec3 position{0.0f};
  float scale = 1.0f;
};

// A platform that shuttles between two world positions with a pause at each end, and may turn;
// racers standing on it ride along. Its top is flush with the walking surface.
struct MovingPlatformData {
  eng::Vec3 start{0.0f};  // first end, centre of the top face
  eng::Vec3 end{0.0f};    // second end, centre of the top face
  eng::Vec3 size{4.0f, 0.6f, 4.0f};
  float yaw = 0.0f;    // degrees, at the first end
  float speed = 3.0f;  // metres per second while moving
  float wait = 1.0f;   // seconds of pause at each end
  bool startMovingImmediately = true;
  eng::Vec3 rotation{0.0f};  // degrees per physics step about the local axes
  bool onlyRotateWhenMoving = false;
  std::string look = "raft";  // "raft" (a deck held up by balloons) or "turntable"
};

struct Palette {
  eng::Vec4 track{0.45f, 0.75f, 0.35f, 1.0f};
  eng::Vec4 trackSide{0.55f, 0.4f, 0.28f, 1.0f};
  eng::Vec4 island{0.5f, 0.8f, 0.4f, 1.0f};
  eng::Vec4 water{0.2f, 0.55f, 0.9f, 0.85f};
  eng::Vec4 accent{1.0f, 0.8f, 0.2f, 1.0f};
  eng::Vec4 fog{0.78f, 0.88f, 0.98f, 1.0f};
  eng::Vec4 light{1.0f, 0.96f, 0.9f, 1.0f};
  std::vector<eng::Vec4> decor{{0.3f, 0.7f, 0.3f, 1.0f}};
};

struct GasPath {
  std::vector<eng::Vec3> waypoints;  // start to finish
  float itemGenerateValue = 0.0f;
  std::vector<eng::Vec3> extra;  // always get a bottle
};

struct LevelData {
  std::string file;  // where it came from (for messages)
  std::string name;
  content::sky::Look sky = content::sky::Look::ClearDay;
  Palette palette;
  eng::Vec3 playerStart{0.0f, kSurfaceY, 0.0f};
  std::vector<GroundPiece> ground;
  float waterY = 1.0f;  // height of the water surface
  std::vector<Decoration> decorations;
  GasPath gasPath;
  std::vector<OpponentPath> opponents;
  std::vector<Volume> highJumps;
  std::vector<WinMarker> winMarkers;  // in the order a racer meets them
  Volume winFinal;
  Volume autoRestart;
  std::vector<BonusObject> bonus;
  std::vector<MovingPlatformData> platforms;
};

}  // namespace content::levels
