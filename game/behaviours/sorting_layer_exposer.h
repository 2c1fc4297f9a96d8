// Names the draw layer and order of its object's renderer (for effects drawn over sprites).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class SortingLayerExposer : public eng::Behaviour {
 public:
  std::string SortingLayerName = "Default";
  int SortingOrder = 0;

  void OnEnable() override;

  // The layer and order last given to the renderer (our renderer sorts by material kind, so
  // these are kept for the scene's own use).
  const std::string& appliedLayer() const { return appliedLayer_; }
  int appliedOrder() const { return appliedOrder_; }

 private:
  std::string appliedLayer_;
  int appliedOrder_ = 0;
};

}  // namespace game
