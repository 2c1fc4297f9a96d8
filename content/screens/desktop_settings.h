// The settings panel's desktop rows: a frame-rate switch (the display's rate or 30 fps, which
// saves battery) and a Controls button that opens the list of keys and pad buttons.
#pragma once

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace content {

struct DesktopSettings {
  eng::GameObject* Controls_Dialog = nullptr;  // starts hidden
};

// Adds the two buttons to the settings panel at height y (canvas units from its centre) and the
// controls dialog to the screen root (drawn over the settings panel).
DesktopSettings AddDesktopSettings(eng::Transform* panel, float y, eng::Transform* root);

}  // namespace content
