// The look shared by every screen: the palette, and builders of panels, outlined labels, pressable
// buttons (rounded, gradient, shadow, press animation) and dimmed dialog backdrops. Positions and
// sizes are canvas units of the 720x1280 reference.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace eng {
class Animation;
}

namespace eng::ui {
class Button;
class Image;
class RawImage;
class Text;
}  // namespace eng::ui

namespace content::kit {

// Bright phone-game colours (straight RGBA).
namespace color {
inline constexpr eng::Vec4 kSkyTop{0.29f, 0.69f, 1.0f, 1};
inline constexpr eng::Vec4 kSkyBottom{0.55f, 0.86f, 1.0f, 1};
inline constexpr eng::Vec4 kPanel{1.0f, 0.98f, 0.93f, 1};
inline constexpr eng::Vec4 kPanelEdge{0.20f, 0.27f, 0.55f, 1};
inline constexpr eng::Vec4 kHeader{0.99f, 0.55f, 0.16f, 1};
inline constexpr eng::Vec4 kHeaderBottom{0.93f, 0.36f, 0.10f, 1};
inline constexpr eng::Vec4 kGreen{0.42f, 0.86f, 0.25f, 1};
inline constexpr eng::Vec4 kGreenBottom{0.16f, 0.62f, 0.14f, 1};
inline constexpr eng::Vec4 kBlue{0.30f, 0.66f, 1.0f, 1};
inline constexpr eng::Vec4 kBlueBottom{0.12f, 0.40f, 0.88f, 1};
inline constexpr eng::Vec4 kPink{1.0f, 0.45f, 0.66f, 1};
inline constexpr eng::Vec4 kPinkBottom{0.86f, 0.20f, 0.46f, 1};
inline constexpr eng::Vec4 kYellow{1.0f, 0.85f, 0.22f, 1};
inline constexpr eng::Vec4 kYellowBottom{0.96f, 0.60f, 0.06f, 1};
inline constexpr eng::Vec4 kPurple{0.62f, 0.42f, 1.0f, 1};
inline constexpr eng::Vec4 kPurpleBottom{0.40f, 0.22f, 0.84f, 1};
inline constexpr eng::Vec4 kRed{1.0f, 0.36f, 0.32f, 1};
inline constexpr eng::Vec4 kRedBottom{0.80f, 0.14f, 0.14f, 1};
inline constexpr eng::Vec4 kInk{0.16f, 0.19f, 0.36f, 1};
inline constexpr eng::Vec4 kWhite{1, 1, 1, 1};
inline constexpr eng::Vec4 kDim{0.05f, 0.07f, 0.18f, 0.62f};
inline constexpr eng::Vec4 kOutline{0.10f, 0.12f, 0.30f, 1};
}  // namespace color

// Anchors.
inline constexpr eng::Vec2 kCenter{0.5f, 0.5f};
inline constexpr eng::Vec2 kTop{0.5f, 1.0f};
inline constexpr eng::Vec2 kBottom{0.5f, 0.0f};
inline constexpr eng::Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr eng::Vec2 kTopRight{1.0f, 1.0f};
inline constexpr eng::Vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr eng::Vec2 kBottomRight{1.0f, 0.0f};

// A rounded panel with a border and a soft shadow.
eng::ui::Image* Panel(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                      eng::Vec2 size, eng::Vec4 color = color::kPanel, float radius = 36,
                      eng::Vec4 edge = color::kPanelEdge);
// A full-screen dark backdrop that swallows presses (the root of a dialog); starts hidden.
eng::GameObject* Backdrop(std::string name, eng::Transform* parent);
// A white outlined label.
eng::ui::Text* Label(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size, std::string text, float fontSize = 44,
                     eng::Vec4 color = color::kWhite, bool outline = true);
// A rounded gradient button with a text (and an optional icon on its left).
eng::ui::Button* Button(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, std::string text, eng::Vec4 top, eng::Vec4 bottom,
                        std::string_view icon = {}, float fontSize = 46);
// A round button showing only an icon.
eng::ui::Button* IconButton(std::string name, eng::Transform* parent, eng::Vec2 anchor,
                            eng::Vec2 pos, float diameter, std::string_view icon, eng::Vec4 top,
                            eng::Vec4 bottom);
// A picture (raw image) of a named icon.
eng::ui::RawImage* Icon(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, std::string_view icon);
// The header ribbon on top of a dialog panel.
eng::ui::Text* Ribbon(eng::Transform* panel, std::string title, float width);

// The two pictures of an on/off switch: a green pill with the knob right, a grey one with it left.
eng::render::TextureId TogglePicture(bool on);

// A glossy green progress-bar picture with rounded ends (for filled images).
eng::render::TextureId BarPicture();

// A "+N" pop-up: the container gets an Animation (default clip, played once, not on enable) that
// pops its first child in, floats it up and fades it out; the child gets a CanvasGroup.
eng::Animation* AddRisePop(eng::GameObject* container);
// Seconds of the rise pop-up.
inline constexpr float kRisePopSeconds = 1.4f;
// A countdown pop: the object itself shrinks from large into place (played once, not on enable).
eng::Animation* AddShrinkPop(eng::GameObject* obj, float seconds);

// The text widget of a button built by Button().
eng::ui::Text* ButtonLabel(eng::ui::Button* b);

}  // namespace content::kit
