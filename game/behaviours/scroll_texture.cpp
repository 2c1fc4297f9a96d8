/*
 * Moves the main texture's offset in two ways. ScrollTexture reads the current offset and adds a
 * step, so it carries on from a value set elsewhere, while ArrowOffSet overwrites the offset each
 * frame and holds v at 0.
 */
#include "game/behaviours/scroll_texture.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/components.h"

namespace game {

namespace {
eng::Material* OwnMaterial(const eng::Component* c) {
  auto* r = c->GetComponent<eng::MeshRenderer>();
  return r ? r->material() : nullptr;
}
}  // namespace

void ScrollTexture::Start() {
  if (eng::Material* m = OwnMaterial(this)) startOffset_ = m->GetTextureOffset("_MainTex");
}

void ScrollTexture::Update() {
  if (!scrollHorizontally && !scrollVertically) return;
  eng::Material* m = OwnMaterial(this);
  if (!m) return;
  // At speed 0.05 a 0.02 s frame adds 0.001, so one full repeat takes 20 s.
  const float d = scrollSpeed * eng::time().deltaTime;
  value = m->GetTextureOffset("_MainTex");
  if (scrollHorizontally) value.x += d;
  if (scrollVertically) value.y += d;
  m->SetTextureOffset("_MainTex", value);
}

void ArrowOffSet::Start() {
  rend = GetComponent<eng::MeshRenderer>();
}

void ArrowOffSet::Update() {
  if (!rend) return;
  // From game time, not accumulated: a pause holds it and it resumes without a jump.
  const float u = static_cast<float>(eng::time().time) * scrollSpeed;
  rend->material()->SetTextureOffset("_MainTex", eng::Vec2(u, 0));
}

}  // namespace game
