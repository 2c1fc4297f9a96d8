// Materials and surface textures shared by look. Scene builds run again on every reload of the
// play scene, and materials and textures live until the process ends, so content asks here
// instead of making its own: the same look always gets the same object.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"

namespace content::looks {

// The one material with this shader, colour, texture and texture scale. Callers must not edit
// it (a renderer's material() gives a private copy for that).
eng::Material* Shared(eng::Vec4 colour, eng::ShaderKind kind = eng::ShaderKind::Lit,
                      eng::render::TextureId texture = 0, eng::Vec2 textureScale = {1.0f, 1.0f});

// The same, with a sharper highlight and brighter rim (0 ... 1): a balloon's plastic.
eng::Material* Glossy(eng::Vec4 colour, float gloss);

// A see-through surface that spans the view (water): drawn under every other see-through thing.
eng::Material* Backdrop(eng::Vec4 colour, eng::ShaderKind kind, eng::render::TextureId texture,
                        eng::Vec2 textureScale);

// Light grey surface details that tint to any colour (the colour comes from the mesh or the
// material): made on first use, then shared.
eng::render::TextureId GrassTexture();    // soft mottling for island tops
eng::render::TextureId TrackTexture();    // a smooth surface with a faint grain
eng::render::TextureId RockTexture();     // coarser mottling for the sides of the ground
eng::render::TextureId WaterTexture();    // ripples, scrolled by texture offset
eng::render::TextureId ChevronTexture();  // white arrows on red along +u, scrolled by offset

}  // namespace content::looks
