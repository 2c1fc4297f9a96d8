/*
 * Checks that an image holds enough RGBA bytes for its size and writes it as a PNG; the define
 * makes this file hold stb_image_write's implementation.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace eng::render {

bool WritePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() <
          static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    log::Error("Cannot write ", path, ": the image is empty");
    return false;
  }
  // The last argument is the row stride in bytes; rows are packed without padding.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    log::Error("Cannot write ", path);
    return false;
  }
  return true;
}

}  // namespace eng::render
