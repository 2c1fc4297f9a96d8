#include "engine/render/material.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {
std::vector<std::unique_ptr<Material>>& Pool() {
  static std::vector<std::unique_ptr<Material>> pool;
  return pool;
}
bool IsMain(std::string_view p) {
  return p == "_MainTex" || p.empty();
}
bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

Material* Material::Create(ShaderKind kind, Vec4 color, std::string name) {
  auto m = std::make_unique<Material>();
  m->shader = kind;
  m->color = color;
  m->name = std::move(name);
  Material* raw = m.get();
  Pool().push_back(std::move(m));
  return raw;
}

Material* Material::CreateCopy(const Material& source) {
  Pool().push_back(source.Clone());
  return Pool().back().get();
}

std::size_t Material::Count() {
  return Pool().size();
}

std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>(*this);
  m->version_ = 0;
  return m;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  if (!Finite(offset)) {
    log::Warning("Material '", name, "': non-finite texture offset for ", property, " ignored");
    return;
  }
  if (IsMain(property)) {
    mainOffset_ = offset;
  } else {
    offsets_[std::string(property)] = offset;
  }
  ++version_;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  if (IsMain(property)) return mainOffset_;
  auto it = offsets_.find(std::string(property));
  return it == offsets_.end() ? Vec2(0.0f) : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
  if (!std::isfinite(value)) {
    log::Warning("Material '", name, "': non-finite value for ", property, " ignored");
    return;
  }
  floats_[std::string(property)] = value;
  ++version_;
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(std::string(property));
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
  std::string p(property);
  return p == "_Color" || p == "_MainTex" || floats_.count(p) || colors_.count(p) ||
         offsets_.count(p);
}

void Material::SetColor(std::string_view property, Vec4 value) {
  if (property == "_Color") {
    color = value;
  } else {
    colors_[std::string(property)] = value;
  }
  ++version_;
}

Vec4 Material::GetColor(std::string_view property) const {
  if (property == "_Color") return color;
  auto it = colors_.find(std::string(property));
  return it == colors_.end() ? Vec4(0, 0, 0, 1) : it->second;
}

namespace sky {

namespace {
struct LookDef {
  const char* name;
  Vec4 zenith, horizon, ground, sun;
  float sunSize, clouds, exposure;
};
Vec4 Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
          1.0f};
}
const LookDef kLooks[] = {
    {"Sky_ClearDay", Hex(0x3f8fe8), Hex(0xbfe6ff), Hex(0x7fb0d8), Hex(0xfff4d6), 0.05f, 0.55f,
     1.0f},
    {"Sky_Sunset", Hex(0x5a6fd0), Hex(0xffb38a), Hex(0xc98aa0), Hex(0xffe0a0), 0.07f, 0.45f, 1.0f},
    {"Sky_CandyPink", Hex(0x8a7cf0), Hex(0xffc6e6), Hex(0xd9a8d6), Hex(0xfff0f8), 0.05f, 0.6f,
     1.0f},
    {"Sky_Twilight", Hex(0x25307a), Hex(0xa47ad8), Hex(0x6d5aa8), Hex(0xffd7f0), 0.04f, 0.35f,
     1.0f},
    {"Sky_MintMorning", Hex(0x44b6d8), Hex(0xd6fff0), Hex(0x8fd6c6), Hex(0xffffe0), 0.05f, 0.5f,
     1.0f},
};
}  // namespace

Material* Create(Look look) {
  int i = static_cast<int>(look);
  if (i < 0 || i >= static_cast<int>(Look::Count)) {
    log::Warning("Unknown sky look ", i, "; using the clear day");
    i = 0;
  }
  const LookDef& d = kLooks[i];
  Material* m = Material::Create(ShaderKind::Sky, Vec4(1.0f), d.name);
  m->SetColor("_SkyTint", d.zenith);
  m->SetColor("_HorizonColor", d.horizon);
  m->SetColor("_GroundColor", d.ground);
  m->SetColor("_SunColor", d.sun);
  m->SetFloat("_SunSize", d.sunSize);
  m->SetFloat("_CloudAmount", d.clouds);
  m->SetFloat("_Exposure", d.exposure);
  m->SetFloat("_Rotation", 0.0f);
  return m;
}

const std::vector<Material*>& AllLooks() {
  static std::vector<Material*> all = [] {
    std::vector<Material*> v;
    for (int i = 0; i < static_cast<int>(Look::Count); ++i)
      v.push_back(Create(static_cast<Look>(i)));
    return v;
  }();
  return all;
}

}  // namespace sky
}  // namespace eng
