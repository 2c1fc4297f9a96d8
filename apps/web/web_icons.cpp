// The browser build's icons, drawn by the game's own icon code: the manifest's (192 and 512, and a
// maskable 512 whose balloon keeps inside the middle 80 % a launcher may crop to), the touch icon
// (180, opaque: a phone's home screen puts black behind transparency) and the favicon (32).
// Run under node at build time: web_icons OUT_DIR.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/app/app_icon.h"
#include "engine/render/draw2d.h"
#include "engine/render/renderer.h"

namespace {

// The sky behind an opaque icon: light at the bottom, deeper at the top.
void PaintSky(eng::render::Image& im) {
  for (int y = 0; y < im.height; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(im.height - 1);
    const float r = 0.30f + 0.40f * t, g = 0.62f + 0.26f * t, b = 0.94f + 0.05f * t;
    for (int x = 0; x < im.width; ++x) {
      std::uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::lround(r * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(g * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(b * 255));
      p[3] = 255;
    }
  }
}

// The balloon drawn at `inner` pixels, centred on a size x size picture (over the sky when
// opaque).
eng::render::Image Icon(int size, int inner, bool opaque) {
  eng::render::Image im;
  im.width = im.height = size;
  im.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  if (opaque) PaintSky(im);
  const std::vector<std::uint8_t> b = content::DrawAppIcon(inner);
  const int off = (size - inner) / 2;
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const std::uint8_t* s = &b[(static_cast<size_t>(y) * inner + x) * 4];
      std::uint8_t* d = &im.rgba[(static_cast<size_t>(y + off) * size + x + off) * 4];
      const float a = s[3] / 255.0f, da = d[3] / 255.0f;
      const float out = a + da * (1.0f - a);
      for (int c = 0; c < 3; ++c) {
        const float v = out > 0 ? (s[c] * a + d[c] * da * (1.0f - a)) / out : 0.0f;
        d[c] = static_cast<std::uint8_t>(std::lround(v));
      }
      d[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
    }
  }
  return im;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_icons OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Out {
    const char* name;
    int size, inner;
    bool opaque;
  };
  const Out outs[] = {
      {"icon-192.png", 192, 192, false},         {"icon-512.png", 512, 512, false},
      {"icon-maskable-512.png", 512, 360, true}, {"apple-touch-icon.png", 180, 150, true},
      {"favicon-32.png", 32, 32, false},
  };
  for (const Out& o : outs) {
    if (!eng::render::WritePng(dir + "/" + o.name, Icon(o.size, o.inner, o.opaque))) return 1;
  }
  return 0;
}
