/*
 * Turns each Look into a sky material from one table of colours and settings. Create looks up a
 * single row, while AllLooks runs it once over the whole enum and hands out the same list from
 * then on.
 */
#include "content/levels/sky_looks.h"

#include "engine/core/log.h"

namespace content::sky {

namespace {

struct LookDef {
  const char* name;
  eng::sky::Colors colors;
};

// 0xbfe6ff splits into 191, 230 and 255, giving about 0.75, 0.90 and 1.0, with alpha 1.
eng::Vec4 Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
          1.0f};
}

// Indexed by the Look value, so rows must follow the enum's order, one for each value before
// Count.
const LookDef kLooks[] = {
    {"Sky_ClearDay",
     {Hex(0x3f8fe8), Hex(0xbfe6ff), Hex(0x7fb0d8), Hex(0xfff4d6), 0.05f, 0.55f, 1.0f}},
    {"Sky_Sunset",
     {Hex(0x5a6fd0), Hex(0xffb38a), Hex(0xc98aa0), Hex(0xffe0a0), 0.07f, 0.45f, 1.0f}},
    {"Sky_CandyPink",
     {Hex(0x8a7cf0), Hex(0xffc6e6), Hex(0xd9a8d6), Hex(0xfff0f8), 0.05f, 0.6f, 1.0f}},
    {"Sky_Twilight",
     {Hex(0x25307a), Hex(0xa47ad8), Hex(0x6d5aa8), Hex(0xffd7f0), 0.04f, 0.35f, 1.0f}},
    {"Sky_MintMorning",
     {Hex(0x44b6d8), Hex(0xd6fff0), Hex(0x8fd6c6), Hex(0xffffe0), 0.05f, 0.5f, 1.0f}},
};

}  // namespace

eng::Material* Create(Look look) {
  int i = static_cast<int>(look);
  if (i < 0 || i >= static_cast<int>(Look::Count)) {
    eng::log::Warning("Unknown sky look ", i, "; using the clear day");
    i = 0;
  }
  return eng::sky::Create(kLooks[i].colors, kLooks[i].name);
}

const std::vector<eng::Material*>& AllLooks() {
  static std::vector<eng::Material*> all = [] {
    std::vector<eng::Material*> v;
    for (int i = 0; i < static_cast<int>(Look::Count); ++i)
      v.push_back(Create(static_cast<Look>(i)));
    return v;
  }();
  return all;
}

}  // namespace content::sky
