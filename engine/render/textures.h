// Procedural textures made by our code (registered in the texture registry of draw2d.h).
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace eng::render::textures {

// Two-colour checker, cells x cells squares over the texture.
TextureId Checker(Vec4 a, Vec4 b, int cells = 8, int size = 64);
// Horizontal stripes (for example the scrolling arrows of a boost pad).
TextureId Stripes(Vec4 a, Vec4 b, int stripes = 4, int size = 64);
// Soft round spot, white with alpha falling off to the edge (particles, blob shadows).
TextureId SoftDot();
// Gentle value noise around white, for ground and water surfaces.
TextureId Noise(Vec4 tint, float amount = 0.15f, int size = 128, std::uint32_t seed = 7);
// Water: blue ripples, made to scroll by texture offset.
TextureId Water();
// Grass/track surface with subtle tiles.
TextureId Tiles(Vec4 base, Vec4 line, int tiles = 4, int size = 128);

}  // namespace eng::render::textures
