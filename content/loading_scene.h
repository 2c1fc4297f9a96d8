// The loading scene (build index 0): the app's audio component (kept for the whole app) and the
// loading screen with its filling bar.
#pragma once

#include "engine/core/game_object.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {
class Loading_Fill;
class Sound_Manager;
}  // namespace game

namespace content {

// Builds the audio component with its fifteen players on the synthesized clips. A second one
// (a reloaded scene) removes itself on Awake.
game::Sound_Manager* BuildSoundManager();

struct LoadingSceneObjects {
  eng::GameObject* canvas = nullptr;
  eng::ui::Image* Loading_FillBar = nullptr;
  eng::ui::Text* percent = nullptr;
  game::Loading_Fill* loader = nullptr;
};

// The loading screen's objects (the camera included) and the audio component; the scene's
// builder (content/scenes.h) calls it and adds the ad manager.
LoadingSceneObjects BuildLoadingSceneObjects();

}  // namespace content
