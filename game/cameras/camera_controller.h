// The race's follow camera: a pivot above the character, a look direction that turns only while
// the player steers, a wanted position behind the pivot pulled out of walls, smooth-damped
// position and an aim at the character. Lock-on is entered only while its button is held.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/ui/joystick.h"

namespace eng {
class Camera;
namespace ui {
class Image;
}  // namespace ui
}  // namespace eng

namespace game {

class PlayerController;

class CameraController : public eng::Behaviour {
 public:
  struct Follow {
    struct SideScrolling {
      bool lockZAxis = false;
      bool lockXAxis = false;
      bool flipAxis = false;
    };
    bool alwaysFollow = true;
    float playerHeight = 0.0f;       // the look point is this + 1 above the character
    float cameraHeight = 1.0f;       // metres, pivot above the character
    float movementDampening = 0.1f;  // seconds, smooth time of the position
    float rotationDampening = 0.5f;  // seconds, smooth time of the look direction
    bool stayBehindPlayerWhileClimbingLedgeOrWall = true;
    SideScrolling sideScrolling;
  };

  struct MouseOrbit {
    bool alwaysMouseOrbit = false;
    bool switchToMouseOrbitIfInputButtonPressed = true;
    std::string mouseOrbitInputButton = "Fire3";
    bool startOffMouseOrbitingForSwitching = false;
    float cameraHeight = 1.0f;
    float nearClippingPlane = 0.1f;
    bool allowZoomingWithScrollWheel = false;
    int zoomSpeed = 40;
    float minZoomInDistance = 0.5f;
    float xSpeed = 200.0f;
    float ySpeed = 120.0f;
    int yMinLimit = -68;  // degrees
    int yMaxLimit = 68;
    float rotationDampening = 3.0f;
    float zoomDampening = 5.0f;
  };

  struct FirstPerson {
    struct Crouching {
      bool allowCrouching = true;
      bool crouchWithPlayerIfPossible = true;
      float crouchCameraHeightMultiple = 0.7f;
      float crouchSpeed = 8.0f;
    };
    struct MouseOrbiting {
      bool mouseOrbitInFirstPersonMode = true;
      float xSpeed = 200.0f;
      float ySpeed = 120.0f;
      int yMinLimit = -68;
      int yMaxLimit = 68;
    };
    bool alwaysUseFirstPerson = false;
    bool switchToFirstPersonIfInputButtonPressed = false;
    std::string firstPersonInputButton = "Fire3";
    bool startOffInFirstPersonModeForSwitching = false;
    float cameraDistance = 0.0f;
    float cameraHeight = 1.15f;
    Crouching crouching;
    MouseOrbiting mouseOrbiting;
    std::vector<eng::Ref<eng::GameObject>> objectsToEnableInFirstPerson;
    std::vector<eng::Ref<eng::GameObject>> objectsToDisableInFirstPerson;
  };

  struct LockingOn {
    struct LockingOnToTags {
      std::vector<std::string> tagsToLockOnTo{"Enemy"};
      float lockInDistance = 6.0f;
      float lockOutDistance = 10.0f;
      eng::Prefab arrowPointer;
      float arrowPointerHeight = 0.0f;
      float arrowPointerBounceHeight = 0.3f;
      float arrowPointerBounceSpeed = 4.0f;
      bool targetSameObjectWhileLockedOn = false;
    };
    bool allowLockingOn = true;
    std::string lockOnInputButton = "Fire2";
    eng::Ref<eng::ui::Image> barSprite;
    float barCoverage = 28.0f;  // percent of half the screen height
    float lockOnSpeed = 2.0f;
    LockingOnToTags lockingOnToTags;
  };

  // Indices into viewFrustum.
  static constexpr int frustrumBottomLeftPoint = 0;
  static constexpr int frustrumTopLeftPoint = 1;
  static constexpr int frustrumTopRightPoint = 2;
  static constexpr int frustrumBottomRightPoint = 3;
  static constexpr int frustrumBottomLeftVec = 4;
  static constexpr int frustrumTopLeftVec = 5;
  static constexpr int frustrumTopRightVec = 6;
  static constexpr int frustrumBottomRightVec = 7;
  static constexpr int frustrumSize = 8;

  // --- Settings and references ----------------------------------------------------------------
  Follow follow;
  MouseOrbit mouseOrbit;
  FirstPerson firstPerson;
  LockingOn lockingOn;
  eng::Ref<eng::ui::FixedJoystick> vj;  // the play scene's joystick: goes with the camera
  eng::Ref<eng::Transform> player;  // the target; reads as absent once the character is destroyed
  float cameraDistance = 2.95f;     // metres behind the pivot
  float offsetFromWall = 0.1f;      // metres kept between a wall and the target
  int collisionLayers = ~((1 << 2) | (1 << 4));

  // --- State ----------------------------------------------------------------------------------
  float horizontalmove = 0.0f;
  float verticalmove = 0.0f;
  bool following = false;
  bool lockedOn = false;
  bool playerClimbing = false;
  eng::Vec3 lookAt{0.0f};
  eng::Vec3 lookDir{0.0f};
  eng::Vec3 vector2{0.0f};
  eng::Vec3 velocityLookDir{0.0f};
  eng::Vec3 playerOffset{0.0f};
  eng::Vec3 playerPos{0.0f};
  eng::Vec3 velocityCamSmooth{0.0f};
  std::array<eng::Vec3, 8> viewFrustum{};
  eng::Vec3 nearClipDimensions{0.0f};
  // Held weakly: a destroyed canvas reads as absent and is looked up again.
  eng::Ref<eng::GameObject> canvas;
  bool mouseOrbitButtonPressed = false;
  bool firstPersonButtonPressed = false;
  bool inFirstPersonMode = false;
  // Snapshots for the other modes.
  float xDeg = 0.0f;
  float yDeg = 0.0f;
  float currentDistance = 0.0f;
  float desiredDistance = 0.0f;
  float correctedDistance = 0.0f;
  eng::Vec3 position{0.0f};
  eng::Quat rotation{1, 0, 0, 0};
  float xFpDeg = 0.0f;
  float yFpDeg = 0.0f;
  float yFpDeg2 = 0.0f;
  float oldXFpDeg = 0.0f;
  float firstPersonCameraHeight = 1.15f;
  bool mouseOrbitStart = false;
  bool firstPersonStart = false;
  bool atFPPoint = false;
  std::vector<eng::Ref<eng::GameObject>> targetableObjects;
  eng::Ref<eng::GameObject> closestTarget;
  eng::Ref<eng::GameObject> arrowPointerObj;
  float barHeight = 0.0f;
  float halfScreenHeight = 0.0f;
  bool canLockOn = false;
  bool lockedOnToTarget = false;
  bool playerEnteredWaterOnceAlready = false;
  float outOfWaterSlerpValue = 20.0f;
  eng::Vec3 playerForward{0.0f, 0.0f, 1.0f};

  // Passes of the wall check's pushing loop per near-plane edge before it gives up.
  static constexpr int kMaxWallPushPasses = 32;

  // --- Operations -----------------------------------------------------------------------------
  // Re-seeds the follow from the character's current pose; the camera glides there afterwards.
  void Reset_Camera_POS();
  // Near-plane corners [0..3] and frustum edge directions [4..7] at the camera's pose;
  // dimensions = (width, height, half diagonal) of the near-plane rectangle.
  std::array<eng::Vec3, 8> CalculateViewFrustum(eng::Vec3& dimensions) const;
  // Moves p out of walls between f and p and until the near plane at p cuts no geometry.
  void CompensateForWalls(eng::Vec3 f, eng::Vec3& p);

  void Start() override;
  // The character it follows and the stick that turns it.
  void DeclareWiring(eng::Wiring& w) const override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Initialise();
  PlayerController* Controller() const;
  eng::Camera* Cam() const;
  void LockOnUpkeep();
  void LockOnPositioning();
  void PlaceAt(eng::Vec3 p);
  // Finds the object named "Canvas" while none is held.
  void LookUpCanvas();

  bool canvasSearched_ = false;
  bool heldCanvas_ = false;
  std::uint64_t canvasSearchVersion_ = 0;
  bool tagsSearched_ = false;
  std::uint64_t tagSearchVersion_ = 0;
  std::vector<std::string> searchedTags_;
};

}  // namespace game
