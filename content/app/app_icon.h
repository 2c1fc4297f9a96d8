// The window icon: a red balloon on its string, drawn by our code.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

// size x size RGBA pixels, row by row from the top, transparent around the balloon.
std::vector<std::uint8_t> DrawAppIcon(int size);

}  // namespace content
