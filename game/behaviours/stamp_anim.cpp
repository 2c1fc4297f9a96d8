/*
 * Steps through the pictures in a sequence started on enable, writing to the raw image or, failing
 * that, the image.
 */
#include "game/behaviours/stamp_anim.h"

#include "engine/ui/image.h"

namespace game {

void Stamp_Anim::OnEnable() {
  temp_id = 0;
  StartSequence(Wait_For_Anim());
}

void Stamp_Anim::Show(eng::render::TextureId tex) {
  if (auto* raw = GetComponent<eng::ui::RawImage>()) {
    raw->texture = tex;
  } else if (auto* img = GetComponent<eng::ui::Image>()) {
    img->sprite = tex;
  }
}

eng::Routine Stamp_Anim::Wait_For_Anim() {
  for (;;) {
    co_await eng::Seconds(kFrameSeconds);
    // Checked after the wait, so an empty list ends without showing anything.
    if (temp_id >= static_cast<int>(All_Anim_img.size())) break;
    Show(All_Anim_img[static_cast<size_t>(temp_id)]);
    ++temp_id;
  }
}

}  // namespace game
