// Calls on scene references that a screen may have been built without: each skips an unset one.
#pragma once

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace game {

inline void SetActive(eng::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

inline void SetText(eng::ui::Text* t, std::string s) {
  if (t) t->SetText(std::move(s));
}

inline void SetActive(const eng::Ref<eng::GameObject>& o, bool on) {
  SetActive(o.get(), on);
}

inline void SetText(const eng::Ref<eng::ui::Text>& t, std::string s) {
  SetText(t.get(), std::move(s));
}

}  // namespace game
