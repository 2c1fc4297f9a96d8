// The game's two scenes: build index 0 "Loading" (the loading bar, the audio and the ad manager,
// which survive the load) and 1 "PlayArea" (everything else), and the object templates.
#pragma once

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace content {

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kPlaySceneIndex = 1;
inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kPlaySceneName = "PlayArea";

// Registers both scenes and every prefab on e.
void RegisterScenes(eng::Engine& e);

// Builders of the two scenes (called by the scene loads).
void BuildLoadingScene();

// The ad manager's object, kept across scene loads (a second one removes itself).
eng::GameObject* BuildAdManager();

}  // namespace content
