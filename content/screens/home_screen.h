// The home screen (HomeScren_Can): level label, diamond balance, the player's name, play, settings
// with its three switches, shop, ball mode, share, more games and rate.
#pragma once

#include "engine/core/game_object.h"

namespace eng::ui {
class Button;
class InputField;
class RawImage;
class Text;
}  // namespace eng::ui

namespace game {
class HomeScreen;
class RateUS_Share;
}  // namespace game

namespace content {

struct HomeScreenObjects {
  eng::GameObject* HomeScren_Can = nullptr;  // the canvas
  eng::ui::Text* Current_LEVEL_TXT_Home_SC = nullptr;
  eng::ui::Text* Total_Coin_TXT = nullptr;  // object "Total_Coin_TXT" with TEXT_Update_Label
  eng::ui::InputField* Player_Name_Input = nullptr;
  eng::ui::Button* Play = nullptr;       // object "BT_Play"
  eng::ui::Button* Settings = nullptr;   // "BT_Setting"
  eng::ui::Button* Shop = nullptr;       // "BT_Shop"
  eng::ui::Button* Upgrades = nullptr;   // "BT_Upgrades"
  eng::ui::Button* BallMode = nullptr;   // "BT_BallMode"
  eng::ui::Button* Share = nullptr;      // "BT_Share"
  eng::ui::Button* MoreGames = nullptr;  // "BT_MoreGames"
  eng::ui::Button* Rate = nullptr;       // "BT_RateUs"
  // Settings panel and its switches.
  eng::GameObject* Setting_Dialog = nullptr;
  eng::ui::Button* MusicSwitch = nullptr;    // "BT_Music"
  eng::ui::Button* SoundSwitch = nullptr;    // "BT_Sound"
  eng::ui::Button* VibrateSwitch = nullptr;  // "BT_Vibrate"
  eng::ui::Button* SettingClose = nullptr;   // "BT_Setting_Close"
  // "+N" pop-up shown when diamonds are credited on the home screen.
  eng::GameObject* Diamond_Anim_Obj_Home_SC = nullptr;
  eng::ui::Text* Diamond_Anim_Home_TXT = nullptr;
  game::HomeScreen* homeScreen = nullptr;
  game::RateUS_Share* rateShare = nullptr;
};

// Where the home screen's round buttons go for a row of `count`, in canvas units about the
// bottom centre: the first one's x, the pitch between two, the buttons' size.
struct RowLayout {
  float first = 0.0f, pitch = 0.0f, button = 0.0f;
};
RowLayout HomeRowLayout(int count);

// Builds the canvas (shown) with its HomeScreen and RateUS_Share components; the switches, the
// settings, share, more-games and rate buttons are wired to them. Play, shop and ball mode are
// wired by WirePlayScreens.
HomeScreenObjects BuildHomeScreen();

}  // namespace content
