// Opponents' names on the race screen: each racer's name on a pill in its balloon's colour
// standing on its head, at one size on screen however far the racer is. A pill that would leave
// the screen, cover the HUD or a nearer racer's pill is not shown. The names come from the racers'
// own 3D labels, which stop drawing themselves.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class TextMesh;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace content {

class NameTags : public eng::Behaviour {
 public:
  struct Tag {
    eng::Ref<eng::TextMesh> source;  // the racer's 3D label: its text and where it floats
    eng::Ref<eng::GameObject> pill;
    eng::Ref<eng::ui::Text> label;
  };
  std::vector<Tag> tags;
  float maxDistance = 40.0f;   // metres: racers further away get no tag
  float minDistance = 5.5f;    // metres: nor racers this near the camera (level with the runner)
  float topClear = 330.0f;     // canvas units kept free under the top of the screen (the HUD)
  float bottomClear = 330.0f;  // and over the bottom (the stick, the ad banner)

  // Adds a tag for a racer's label, a pill in `colour` under `parent` (a race-canvas object).
  void Add(eng::TextMesh* source, eng::Transform* parent, eng::Vec4 colour);

  void LateUpdate() override;
};

}  // namespace content
