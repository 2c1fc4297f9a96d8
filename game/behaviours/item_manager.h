// Counts collectable items the own object touches, by tag, and shows each count on screen as an
// icon with a number, in widgets it builds under the scene's object named "Canvas".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/draw2d.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class ItemManager : public eng::Behaviour {
 public:
  // One counted kind and its widgets.
  struct ItemList {
    std::string itemTag = "Coin";       // tag of the objects counted
    eng::render::TextureId itemUI = 0;  // icon; 0: none
    eng::Vec3 uIPosition{7, 163, 1};    // x, y: hundredths of the canvas; z: child order
    eng::Vec2 uIScale{60, 60};          // icon size, canvas units
    int fontSize = 72;
    int outlineSize = 19;  // outline distance in tenths
    eng::Vec4 fontColor{1, 1, 1, 1};
    eng::Vec4 outlineColor{0, 0, 0, 1};
    std::string itemCountPrefix;
    std::string itemCountSuffix;
    bool useItemLimit = true;  // clamp the count to the limit
    int maximumItemLimit = 99;
    bool addZerosBeforeItemCount = true;  // pad with zeros to the limit's width
    eng::Vec2 uITextPosition{82, -3};     // the number's place inside the group
    int currentValue = 0;
    std::string itemCount;                 // the count as shown
    eng::Ref<eng::GameObject> item;        // icon widget
    eng::Ref<eng::GameObject> text;        // number widget
    eng::Ref<eng::GameObject> itemHolder;  // widget group
    eng::Vec2 anchorMin{0, 0};             // the group's lower anchor, kept across frames
  };

  eng::Ref<eng::GameObject> playerCamera;  // the scene's main camera when not set
  std::vector<ItemList> itemList{ItemList{}};

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;
  void OnCollisionStay(const eng::Collision& c) override;
  void OnTriggerStay(eng::Collider& other) override;

  // Lays out the widget group of record i as anchors, so it scales with the canvas.
  void AutoAnchor(int i);

  // The count as shown: clamped and zero-padded to the limit's width when the record says so.
  static std::string CountText(int value, bool useLimit, int limit, bool addZeros);

 private:
  void Count(eng::GameObject* other);
  void Refresh();
  void BuildWidgets(size_t i);
  eng::Ref<eng::GameObject> canvas;
};

}  // namespace game
