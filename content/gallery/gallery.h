// A scene that shows every UI widget and picture, for looking at the toolkit by eye
// (`balloon_race --gallery`).
#pragma once

namespace content {

// Builds the gallery's objects into the current scene.
void BuildGalleryScene();

}  // namespace content
