/*
 * Lets one animated humanoid drive ten interchangeable skins. AttachSkins puts the skins under a
 * holder with a Selected_Apply, which lists them, and a PoseMirror, which copies the driver's pose
 * to them. HideRenderers is a separate step for a model that should move but not be seen.
 */
#include "content/items/skin_rig.h"

#include <array>
#include <vector>

#include "content/items/item_models.h"
#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "game/shop/selected_apply.h"

namespace content::items {

namespace {

// The humanoid's posed parts, the clip root first.
constexpr std::array<const char*, 7> kBones = {"Hips", "Body", "Head", "ArmL",
                                               "ArmR", "LegL", "LegR"};
using Bones = std::array<eng::Transform*, kBones.size() + 1>;

// Slot 0 is the model itself and the named bones follow in fixed order. A missing one stays null
// in its slot, so equal indices mean the same bone in every model.
Bones BonesOf(eng::Transform* model) {
  Bones b{};
  b[0] = model;
  for (size_t i = 0; i < kBones.size(); ++i)
    b[i + 1] = model ? model->FindDeep(kBones[i]) : nullptr;
  return b;
}

// Copies the driver's pose onto whichever skin shows, after the clips posed the driver.
class PoseMirror : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> driver;
  std::vector<eng::Ref<eng::GameObject>> skins;

  // Bones are looked up once, so driver and skins must be set before this runs. A missing skin
  // still adds an entry, keeping to_ aligned with skins.
  void Start() override {
    from_ = BonesOf(driver ? driver->transform() : nullptr);
    for (const auto& s : skins) {
      eng::Transform* model = s ? s->transform()->Find("Model") : nullptr;
      to_.push_back(BonesOf(model));
    }
  }

  void LateUpdate() override {
    for (size_t k = 0; k < skins.size() && k < to_.size(); ++k) {
      // Hidden skins are not posed; one that is shown later catches up at its next LateUpdate.
      if (!skins[k] || !skins[k]->activeSelf()) continue;
      for (size_t i = 0; i < from_.size(); ++i) {
        eng::Transform* a = from_[i];
        eng::Transform* b = to_[k][i];
        if (!a || !b) continue;
        b->SetLocalPosition(a->localPosition());
        b->SetLocalRotation(a->localRotation());
        b->SetLocalScale(a->localScale());
      }
    }
  }

 private:
  Bones from_{};
  std::vector<Bones> to_;
};

void HideUnder(eng::Transform* t) {
  // Only the renderers are switched off. The objects stay active, so their transforms can go on
  // being animated and copied.
  for (auto* r : t->gameObject()->GetComponents<eng::MeshRenderer>()) r->set_enabled(false);
  for (eng::Transform* c : t->children()) HideUnder(c);
}

}  // namespace

void HideRenderers(eng::GameObject* model) {
  if (model) HideUnder(model->transform());
}

SkinSet AttachSkins(eng::GameObject* root, eng::GameObject* driverModel,
                    std::shared_ptr<eng::Random> randomSource) {
  // Read before randomSource is moved away below, since the moved-from pointer is empty.
  const bool random = randomSource != nullptr;
  SkinSet out;
  out.holder = eng::CreateGameObject("Skins", root->transform());
  out.apply = out.holder->AddComponent<game::Selected_Apply>();
  out.apply->Character = !random;
  out.apply->Random_Character = random;
  out.apply->source = std::move(randomSource);
  auto* mirror = out.holder->AddComponent<PoseMirror>();
  mirror->driver = driverModel;
  for (int n = 1; n <= kItemsPerTab; ++n) {
    eng::GameObject* skin = BuildSkinModel(n, out.holder->transform());
    skin->SetActive(n == 1);
    out.apply->All_Object.push_back(skin);
    mirror->skins.push_back(skin);
  }
  return out;
}

}  // namespace content::items
