// Object names of every button of the screens, in this one file: the screens name their buttons
// from here, and the autopilots, tests and tools press them by these names.
#pragma once

namespace content::buttons {
// --- Home screen and its settings panel
// -----------------------------------------------------------
inline constexpr const char* kPlay = "BT_Play";
// A replay file stores each press under the button's object name, so changing one of these strings
// leaves earlier recordings with presses that no longer find their button. ScreenTour presses this
// one to open the settings panel.
inline constexpr const char* kSetting = "BT_Setting";
// Some names begin with another button's whole name, as here with "BT_Setting", so a lookup has to
// compare complete names.
inline constexpr const char* kSettingClose = "BT_Setting_Close";
inline constexpr const char* kMusic = "BT_Music";
inline constexpr const char* kSound = "BT_Sound";
inline constexpr const char* kVibrate = "BT_Vibrate";
inline constexpr const char* kShop = "BT_Shop";
inline constexpr const char* kUpgrades = "BT_Upgrades";
inline constexpr const char* kBallMode = "BT_BallMode";
inline constexpr const char* kShare = "BT_Share";
inline constexpr const char* kMoreGames = "BT_MoreGames";
inline constexpr const char* kRateUs = "BT_RateUs";
inline constexpr const char* kFrameRate = "BT_FrameRate";
inline constexpr const char* kControls = "BT_Controls";
inline constexpr const char* kControlsClose = "BT_Controls_Close";
inline constexpr const char* kStickMode = "BT_Stick_Mode";  // fixed stick or under the thumb

// --- Race, results and dialogs -------------------------------------------------------------------
inline constexpr const char* kCollect = "BT_Collect";
inline constexpr const char* kCollect2x = "BT_Collect_2X";
inline constexpr const char* kRevive = "BT_Revive";
inline constexpr const char* kRetry = "BT_Retry";
// ScreenTour tries this each frame once two seconds of race have passed, until the press succeeds.
inline constexpr const char* kPause = "BT_Pause";
inline constexpr const char* kResume = "BT_Resume";
inline constexpr const char* kHome = "BT_Home";
inline constexpr const char* kRestart = "BT_Restart";
inline constexpr const char* kQuitYes = "BT_Quit_YES";
inline constexpr const char* kQuitNo = "BT_Quit_NO";
inline constexpr const char* kRateYes = "BT_Rate_YES";
inline constexpr const char* kRateNo = "BT_Rate_NO";
inline constexpr const char* kLevelUpOk = "BT_LevelUp_OK";
inline constexpr const char* kSlotCollect = "BT_Slot_Collect";
inline constexpr const char* kNoThanks = "BT_No_Thanks";  // declines the revive offer
// ScreenTour presses this after the results screen has been up for 30 frames.
inline constexpr const char* kBonusSpin = "BT_Bonus_Spin";

// --- Shop, upgrades and the not-enough-diamonds panel
// ----------------------------------------------
inline constexpr const char* kShopBack = "BT_Shop_Back";
// Not a button's name by itself: tab 2 is "Main_Button_Select_2".
inline constexpr const char* kTabPrefix = "Main_Button_Select_";  // + tab number, 1..3
// The number is added without padding, so slot 1 is "BT_Item_Select_1" and slot 10 is
// "BT_Item_Select_10", which begins with the name of slot 1.
inline constexpr const char* kItemPrefix = "BT_Item_Select_";     // + slot number, 1..10
inline constexpr const char* kUnlockRandom = "BT_Unlock_Random";
// This name and the next lack the "BT_" start, so that prefix cannot be used to tell buttons from
// other objects.
inline constexpr const char* kFreeUnlock = "FREE_Unlock_Item";
inline constexpr const char* kFreeDiamond = "WatchVideo_To_Free_Diamond";
// Named apart from kUpgrades, so that a press by name says which of the two buttons is meant.
inline constexpr const char* kUpgradesFromShop = "BT_Upgrades_From_Shop";
inline constexpr const char* kUpgradesBack = "BT_Upgrades_Back";
inline constexpr const char* kUpgPower = "BT_UPG_Power";
inline constexpr const char* kUpgSpeed = "BT_UPG_Speed";
inline constexpr const char* kUpgBounce = "BT_UPG_Bounce";
inline constexpr const char* kUpgBallons = "BT_UPG_Ballons";
inline constexpr const char* kUpgCoinCounting = "BT_UPG_Coin_Counting";
inline constexpr const char* kNotEnoughVideo = "BT_Not_Enough_Video";
inline constexpr const char* kNotEnoughClose = "BT_Not_Enough_Close";
}  // namespace content::buttons

namespace content::ball_buttons {
// These have their own namespace because kHome, kCollect, kRetry and kBonusSpin are also names in
// buttons. The strings differ too, "BT_Ball_Home" against "BT_Home", so a press meant for one set
// cannot land on the other.
inline constexpr const char* kTapToHit = "BT_Tap_To_Hit";
inline constexpr const char* kTapToBounce = "BT_Tap_To_Bounce";
inline constexpr const char* kHome = "BT_Ball_Home";
inline constexpr const char* kCollect = "BT_Ball_Collect";
inline constexpr const char* kRetry = "BT_Ball_Retry";
inline constexpr const char* kBonusSpin = "BT_Ball_Bonus_Spin";
}  // namespace content::ball_buttons
