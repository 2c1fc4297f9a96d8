// Object names of the screens' buttons beyond the ones the autopilot presses
// (content/play_scene.h), for tests and tools that press them by name.
#pragma once

namespace content::buttons {
inline constexpr const char* kSetting = "BT_Setting";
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
inline constexpr const char* kQuitNo = "BT_Quit_NO";
inline constexpr const char* kRateYes = "BT_Rate_YES";
inline constexpr const char* kRateNo = "BT_Rate_NO";
inline constexpr const char* kLevelUpOk = "BT_LevelUp_OK";
inline constexpr const char* kSlotCollect = "BT_Slot_Collect";
inline constexpr const char* kNoThanks = "BT_No_Thanks";  // declines the revive offer
inline constexpr const char* kBonusSpin = "BT_Bonus_Spin";
inline constexpr const char* kFrameRate = "BT_FrameRate";
inline constexpr const char* kControls = "BT_Controls";
inline constexpr const char* kControlsClose = "BT_Controls_Close";
inline constexpr const char* kStickMode = "BT_Stick_Mode";    // fixed stick or under the thumb
inline constexpr const char* kGhost = "BT_Ghost";             // race the best race's ghost or not
inline constexpr const char* kExportSave = "BT_Export_Save";  // the whole store to a file
inline constexpr const char* kImportSave = "BT_Import_Save";  // that file back
}  // namespace content::buttons
