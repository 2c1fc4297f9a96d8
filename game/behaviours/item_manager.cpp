/*
 * Touch callbacks feed Count, which raises the matching records and destroys the touched object.
 * Refresh, run from both FixedUpdate and LateUpdate, then clamps and formats the counts and has
 * BuildWidgets create whichever widgets are not there and rewrite the label. Each record in
 * itemList holds both its count and its widgets, so the two halves meet only there.
 */
#include "game/behaviours/item_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

namespace {
constexpr int kUILayer = 5;

eng::GameObject* UIObject(const std::string& name, eng::Transform* parent) {
  eng::GameObject* o = eng::CreateGameObject(name, parent);
  o->layer = kUILayer;
  auto* rt = o->AddComponent<eng::ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = eng::Vec2(0.5f);
  return o;
}
}  // namespace

// With limit 99 and padding on, 7 becomes "07" and 120 becomes "99". Without a limit there is no
// width to pad to, so the number is printed as it is.
std::string ItemManager::CountText(int value, bool useLimit, int limit, bool addZeros) {
  if (useLimit && value > limit) value = limit;
  std::string s = std::to_string(value);
  if (useLimit && addZeros) {
    const size_t width = std::to_string(limit).size();
    if (s.size() < width) s.insert(0, width - s.size(), '0');
  }
  return s;
}

void ItemManager::Start() {
  if (!playerCamera) {
    if (eng::Camera* c = eng::Camera::main()) playerCamera = c->gameObject();
  }
}

void ItemManager::OnDestroy() {
  // The widgets live under the canvas, not under this object: they go with the counter.
  for (ItemList& r : itemList) {
    if (r.itemHolder) eng::Destroy(r.itemHolder.get());
  }
}

void ItemManager::Count(eng::GameObject* other) {
  // Stay callbacks can report the same item again before it is gone; skipping objects already
  // marked for destruction keeps one item from counting twice.
  if (!enabled() || !other || other->destroyPending()) return;
  bool counted = false;
  for (ItemList& r : itemList) {
    // The loop does not stop at the first match: records that share a tag each count the item, and
    // it is destroyed once afterwards.
    if (r.itemTag == other->tag) {
      ++r.currentValue;
      counted = true;
    }
  }
  if (counted) eng::Destroy(other);
}

void ItemManager::OnControllerColliderHit(const eng::ControllerColliderHit& hit) {
  Count(hit.gameObject);
}

void ItemManager::OnCollisionStay(const eng::Collision& c) {
  Count(c.gameObject);
}

void ItemManager::OnTriggerStay(eng::Collider& other) {
  Count(other.gameObject());
}

void ItemManager::FixedUpdate() {
  Refresh();
}

void ItemManager::LateUpdate() {
  Refresh();
}

void ItemManager::Refresh() {
  if (!canvas) canvas = eng::Find("Canvas");
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemList& r = itemList[i];
    // The stored count itself is clamped, so items collected beyond the limit are not remembered
    // if the limit is raised later.
    if (r.useItemLimit && r.currentValue > r.maximumItemLimit) r.currentValue = r.maximumItemLimit;
    r.itemCount =
        CountText(r.currentValue, r.useItemLimit, r.maximumItemLimit, r.addZerosBeforeItemCount);
    BuildWidgets(i);
  }
}

void ItemManager::BuildWidgets(size_t i) {
  ItemList& r = itemList[i];
  eng::GameObject* c = canvas.get();
  if (!c) return;  // nowhere to put them; the counts still run
  if (!r.itemHolder) {
    // A plain layout rectangle (centred, 100 square): AutoAnchor then turns it into anchors,
    // which puts the group's centre at (50 + x / 2, 50 + y / 2) % of the canvas for uIPosition
    // (x, y).
    eng::GameObject* holder = UIObject(r.itemTag + "Holder", nullptr);
    r.itemHolder = holder;
  }
  eng::GameObject* holder = r.itemHolder.get();
  // Covers a holder just made without a parent as well as one left under a different canvas.
  if (holder->transform()->parent() != c->transform())
    holder->transform()->SetParent(c->transform());
  holder->transform()->SetLocalScale(eng::Vec3(1.0f));

  const int children = holder->transform()->childCount();
  const int records = static_cast<int>(itemList.size());
  // The pass that creates the icon takes the other branch, so anchoring starts with the next
  // Refresh.
  if (r.item) {
    auto* rt = r.item->GetComponent<eng::ui::RectTransform>();
    if (rt) rt->sizeDelta = r.uIScale;
    if (auto* img = r.item->GetComponent<eng::ui::RawImage>()) img->texture = r.itemUI;
    holder->transform()->SetSiblingIndex(static_cast<int>(r.uIPosition.z));
    // The holder's child count also bounds creation. With one record, the icon is made only while
    // the holder is empty, and the number only while it has fewer than two children.
    AutoAnchor(static_cast<int>(i));
  } else if (r.itemUI != 0 && children < records) {
    eng::GameObject* icon = UIObject(r.itemTag + "Image", holder->transform());
    auto* rt = icon->GetComponent<eng::ui::RectTransform>();
    rt->sizeDelta = r.uIScale;
    rt->anchoredPosition = eng::Vec2(0.0f);
    icon->AddComponent<eng::ui::RawImage>()->texture = r.itemUI;
    r.item = icon;
  }
  if (!r.text && holder->transform()->childCount() < records + 1) {
    eng::GameObject* t = UIObject(r.itemTag + "Text", holder->transform());
    t->GetComponent<eng::ui::RectTransform>()->anchoredPosition = r.uITextPosition;
    t->AddComponent<eng::ui::Text>();
    r.text = t;
  }
  if (eng::GameObject* t = r.text.get()) {
    auto* label = t->GetComponent<eng::ui::Text>();
    label->style.fontSize = static_cast<float>(r.fontSize);
    label->color = r.fontColor;
    label->SetText(r.itemCountPrefix + r.itemCount + r.itemCountSuffix);
    label->style.alignment = eng::ui::TextAnchor::MiddleLeft;
    label->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
    label->style.verticalOverflow = eng::ui::VerticalWrap::Overflow;
    label->style.outline = true;
    label->style.outlineColor = r.outlineColor;
    label->style.outlineWidth = static_cast<float>(r.outlineSize) / 10.0f;
    t->GetComponent<eng::ui::RectTransform>()->anchoredPosition = r.uITextPosition;
  }
}

// Converts the holder's pixel offsets into canvas fractions. On a 720-wide canvas the 100-unit
// holder starts with offsets -50 and 50, so its x anchors go from 0.5 to 0.431 and 0.569; a
// uIPosition.x of 7 lifts the lower one to 0.501, which centres the group at 53.5 %. Clearing
// position and size at the end makes the offsets zero, so repeated calls add nothing more.
void ItemManager::AutoAnchor(int i) {
  if (i < 0 || i >= static_cast<int>(itemList.size())) return;
  ItemList& r = itemList[static_cast<size_t>(i)];
  eng::GameObject* holder = r.itemHolder.get();
  eng::GameObject* c = canvas.get();
  if (!holder || !c) return;
  auto* rt = holder->GetComponent<eng::ui::RectTransform>();
  auto* crt = c->GetComponent<eng::ui::RectTransform>();
  if (!rt || !crt) return;
  const eng::Vec2 lower = rt->offsetMin(), upper = rt->offsetMax();
  eng::Vec2 size = crt->size();
  if (size.x <= 0.0f || size.y <= 0.0f) size = eng::Vec2(720, 1280);  // not laid out yet
  // A stored anchor of about zero means none has been taken yet, so the first call starts from the
  // rectangle's own.
  if (glm::dot(r.anchorMin, r.anchorMin) < 1e-10f) r.anchorMin = rt->anchorMin;
  r.anchorMin += lower / size;
  rt->anchorMin = r.anchorMin + eng::Vec2(r.uIPosition.x, r.uIPosition.y) / 100.0f;
  rt->anchorMax = rt->anchorMax + upper / size;
  rt->anchoredPosition = eng::Vec2(0.0f);
  rt->sizeDelta = eng::Vec2(0.0f);
  rt->pivot = eng::Vec2(0.5f);
}

}  // namespace game
