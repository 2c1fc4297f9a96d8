// Hooks of the ad network for the services subsystem (internal).
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace eng::ads::detail {

// Delivers due events and runs the ad screens' clocks; now is real seconds.
void Tick(double now);
void Draw(ui::Painter& painter, const ui::CanvasFrame& frame);
bool OnPointer(const ui::PointerEvent& e);
// Drops pending events and screens (a new engine starts).
void Reset();

}  // namespace eng::ads::detail
