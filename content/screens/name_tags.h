// Opponents' names on the race screen: each racer's name on a pill in its balloon's colour
// standing on its head, at one size on screen however far the racer is. A pill that would leave
// the screen, cover the HUD or a nearer racer's pill is not shown. The names come from the racers'
// own 3D labels, which stop drawing themselves.
#pragma once

#include <string>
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
    // The pill's width for the text it was last measured with: a name is measured when it
    // changes, not every frame.
    std::string measured;
    float measuredSize = 0.0f;
    bool measuredBold = false;
    float width = 0.0f;
    bool hasWidth = false;
  };
  std::vector<Tag> tags;
  float maxDistance = 40.0f;   // metres: racers further away get no tag
  float minDistance = 5.5f;    // metres: nor racers this near the camera (level with the runner)
  float topClear = 330.0f;     // canvas units kept free under the top of the screen (the HUD)
  float bottomClear = 330.0f;  // and over the bottom (the stick, the ad banner)

  // Adds a tag for a racer's label, a pill in `colour` under `parent` (a race-canvas object).
  void Add(eng::TextMesh* source, eng::Transform* parent, eng::Vec4 colour);

  void LateUpdate() override;

 private:
  struct Placed {
    Tag* tag;
    eng::Vec2 centre;
    float width;
    float depth;
  };
  std::vector<Placed> shown_;  // kept between frames, so a frame allocates nothing
  std::vector<const Placed*> placed_;
};

}  // namespace content
