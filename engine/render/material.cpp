/*
 * Owns materials in one process-wide pool and serves reads and writes of their named properties.
 * Create and CreateCopy put a unique_ptr in the pool and hand out the raw pointer, while Clone
 * leaves ownership with the caller. Names look up one map per value type, except that the main
 * texture offset and "_Color" are routed to plain members. The property setters here raise
 * version_ once a value is stored.
 */
#include "engine/render/material.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {
// Holding unique_ptrs keeps handed-out Material pointers valid when the vector grows.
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
  // The copy constructor brings version_ along, so it is reset; equal versions on two materials
  // say nothing about equal contents.
  m->version_ = 0;
  return m;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  // Rejected input returns before the store, so the old offset and version_ both stay as they
  // were.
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
  // These two are set through plain members rather than colors_ and offsets_, so they must be
  // tested by name.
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

Material* Create(const Colors& c, const std::string& name) {
  Material* m = Material::Create(ShaderKind::Sky, Vec4(1.0f), name);
  m->SetColor("_SkyTint", c.zenith);
  m->SetColor("_HorizonColor", c.horizon);
  m->SetColor("_GroundColor", c.ground);
  m->SetColor("_SunColor", c.sun);
  // SetFloat drops a non-finite value, and on this new material the property would then read as 0.
  m->SetFloat("_SunSize", c.sunSize);
  m->SetFloat("_CloudAmount", c.clouds);
  m->SetFloat("_Exposure", c.exposure);
  m->SetFloat("_Rotation", 0.0f);
  return m;
}

}  // namespace sky
}  // namespace eng
