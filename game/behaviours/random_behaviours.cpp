/*
 * Makes a random choice each time its object is enabled, drawing from the looks-only source: which
 * dance clip plays, or which one object of a set stays active.
 */
#include "game/behaviours/random_behaviours.h"

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "game/behaviours/cosmetic_random.h"

namespace game {

void Random_Dance_Anim::OnEnable() {
  const int pick = CosmeticRandom().Range(0, 3);
  if (auto* anim = GetComponent<eng::Animation>()) anim->Play(pick == 0 ? "dance1" : "dance2");
}

void Random_Enable::OnEnable() {
  if (All_Obj.empty()) return;
  const int pick = CosmeticRandom().Range(0, static_cast<int>(All_Obj.size()));
  for (const eng::Ref<eng::GameObject>& o : All_Obj) {
    if (o) o->SetActive(false);
  }
  // The loop hides the chosen object too, so it is shown last.
  if (eng::GameObject* chosen = All_Obj[static_cast<size_t>(pick)].get()) chosen->SetActive(true);
}

}  // namespace game
