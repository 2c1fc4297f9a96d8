// The settings panel of the home screen: music, sound and vibration switches, each saved in the
// settings store (0 on, 1 off) and shown with an on or off picture. Check_Sound_Music applies the
// stored values to the pictures, the music and the master volume.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw2d.h"

namespace eng {
class GameObject;
namespace ui {
class RawImage;
}
}  // namespace eng

namespace game {

class HomeScreen : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> Setting_Dialog;  // the settings panel
  eng::Ref<eng::ui::RawImage> Music_BT;      // pictures of the switches (optional)
  eng::Ref<eng::ui::RawImage> Sound_BT;
  eng::Ref<eng::ui::RawImage> Vibrate_BT;
  eng::Ref<eng::ui::RawImage> Sound_BT2;  // second indicators (optional)
  eng::Ref<eng::ui::RawImage> Vibrate_BT2;
  eng::render::TextureId Sound_ON_IMG = 0, Sound_OFF_IMG = 0;
  eng::render::TextureId Music_ON_IMG = 0, Music_OFF_IMG = 0;
  eng::render::TextureId Vibrate_ON_IMG = 0, Vibrate_OFF_IMG = 0;
  eng::render::TextureId ON_IMG_2 = 0, OFF_IMG_2 = 0;

  void Start() override;

  // Click sound, then toggles the settings panel.
  void BT_Setting();
  // Each switch clicks before it changes the setting, then re-applies everything.
  void BT_Music_ON_OFF();
  void BT_Sound_ON_OFF();
  // Turning vibration on buzzes once at once; turning it off does not.
  void BT_Vibrate_ON_OFF();
  // The click cue, for the home screen's other buttons.
  void BT_Button_Click_Sound();

  // Pictures, music and master volume from the stored settings.
  void Check_Sound_Music();

 private:
  void Vibrate_Call();
};

}  // namespace game
