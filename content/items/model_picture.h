// Pictures of models for the shop's slots, rendered from the models themselves on the CPU (so
// they exist headless too and match what the preview shows): flat lit triangles, depth tested,
// supersampled, with a dark outline around the silhouette on a clear background.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace content::items {

struct PictureView {
  eng::Vec3 euler{0.0f};  // turn of the model before it is drawn, degrees
  int size = 128;         // pixels, square
  float fill = 0.86f;     // share of the picture the model's larger side takes
};

// Renders the meshes under model (its hidden children skipped; the model itself may be hidden)
// looking along -z at its front, the model fitted into the picture. Rows top to bottom.
eng::render::Image RenderModelImage(eng::GameObject* model, const PictureView& view);
// The same, registered as a texture.
eng::render::TextureId RenderModelPicture(eng::GameObject* model, const PictureView& view);

}  // namespace content::items
