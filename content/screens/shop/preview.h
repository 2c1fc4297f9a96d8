// The shop's 3D preview: every item's model on a lit stage far below the levels, seen through its
// own camera, which draws into the window the item screen leaves for it. PreviewStage fits the
// camera into that window, frames the shown model on its pedestal and plays the reveal of an
// unlocked item; PreviewName keeps the shown item's name under it.
#pragma once

#include <array>
#include <vector>

#include "content/screens/shop/shop_kit.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class GameObject;
class Transform;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace eng

namespace content::shop_ui {

// How far a model reaches around its group's spin axis and up from its base (group space).
struct ModelExtent {
  float radius = 0.5f;
  float height = 1.0f;
};

// What BuildShopPreview made: a group per tab (spinning, hidden) holding that tab's models, by
// slot, each hidden.
struct ShopPreview {
  eng::GameObject* root = nullptr;
  eng::Camera* camera = nullptr;    // off until the stage is shown
  eng::GameObject* spot = nullptr;  // the spotlight's beam and its pool on the floor
  std::array<eng::GameObject*, kTabs> groups{};
  std::array<std::vector<eng::Ref<eng::GameObject>>, kTabs> models;
  std::array<std::vector<ModelExtent>, kTabs> extents;
};

ShopPreview BuildShopPreview();

class PreviewStage : public eng::Behaviour {
 public:
  eng::Ref<eng::Camera> camera;
  eng::Ref<eng::ui::RectTransform> window;
  eng::Ref<eng::GameObject> spot, banner;
  std::array<eng::Ref<eng::GameObject>, kTabs> groups;
  std::array<std::vector<eng::Ref<eng::GameObject>>, kTabs> models;
  std::array<std::vector<ModelExtent>, kTabs> extents;
  static constexpr float kRevealSeconds = 1.8f;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Frame(); }
  float revealLeft() const { return reveal_; }

 private:
  void Frame();
  const ModelExtent* Shown(eng::GameObject** model) const;
  void Fit(float dt);
  void Reveal(float dt);
  void StartReveal();
  void EndReveal();

  float distance_ = 0;
  float reveal_ = 0;
  bool wasSweeping_ = false;
  eng::Ref<eng::GameObject> shownModel_;
};

// Puts the preview on the item screen's canvas: its camera drawn into window, the "UNLOCKED!"
// banner over it while an unlock is revealed, and the shown item's name at the top of body.
// Returns the name label (for a PreviewName).
eng::ui::Text* ShowPreviewOn(eng::GameObject* canvas, const ShopPreview& preview,
                             eng::ui::RectTransform* window, eng::Transform* body);

// The preview's name follows the selection of the open tab.
class PreviewName : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Text> text;
  void Update() override;
};

}  // namespace content::shop_ui
