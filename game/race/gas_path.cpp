// Path_Line_Drow, a level's gas path.
#include "game/race/gas_path.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/race/distance_tracker.h"

namespace game {

namespace {
// More divisions than any track has waypoints would only stack bottles on waypoint 0.
constexpr float kMaxDivisions = 10000.0f;
}  // namespace

std::vector<int> Path_Line_Drow::BottleIndices(int L, float v) {
  std::vector<int> out;
  // The negated test rejects NaN as well as zero and negative values.
  if (L <= 0 || !(v > 0.0f)) return out;
  if (v > kMaxDivisions) {
    eng::log::Warning("Item_Generate_Value ", v, " is above ", kMaxDivisions, "; using ",
                      kMaxDivisions);
    v = kMaxDivisions;
  }
  // For L = 20 and v = 5 the step is 4, giving 4, 8, 12, 16 and 20; the last is dropped, so four
  // bottles remain.
  const float step = static_cast<float>(L) / v;
  for (int i = 1;; ++i) {
    int index = static_cast<int>(step * static_cast<float>(i));
    // The final waypoint gets no evenly spaced bottle, and an index past the list is dropped too.
    if (index < L - 1) out.push_back(index);
    if (!(v > static_cast<float>(i))) break;
  }
  return out;
}

void Path_Line_Drow::OnEnable() {
  // The sequence waits 0.2 s before spawning, so the clearing below removes only bottles from an
  // earlier enable.
  StartSequence(Wait_Item_Spawn_On_Track());
  if (!Spawn_Parent_Obj) return;
  // Copy first: destroying detaches children from the list being walked.
  std::vector<eng::Transform*> old = Spawn_Parent_Obj->children();
  for (eng::Transform* c : old) eng::Destroy(c->gameObject());
  // Each tracker receives its own copy, so dropping a destroyed waypoint there leaves this list
  // intact.
  for (TEST_Dist* d : eng::FindObjectsOfType<TEST_Dist>()) d->path = _waypointsPositions;
}

eng::Routine Path_Line_Drow::Wait_Item_Spawn_On_Track() {
  co_await eng::Seconds(0.2f);
  auto spawnAt = [this](const eng::Ref<eng::Transform>& ref) {
    eng::Transform* at = ref.get();
    if (!at) return;
    eng::GameObject* bottle =
        eng::Instantiate("GAS_GEN_OBJ", at->position(), at->rotation(), nullptr);
    // Parenting is what lets the next OnEnable find and clear these bottles.
    if (bottle && Spawn_Parent_Obj) bottle->transform()->SetParent(Spawn_Parent_Obj.get(), true);
  };
  const int L = static_cast<int>(_waypointsPositions.size());
  for (int index : BottleIndices(L, Item_Generate_Value)) {
    spawnAt(_waypointsPositions[static_cast<size_t>(index)]);
  }
  // Extra positions get a bottle even when Item_Generate_Value is 0.
  for (const eng::Ref<eng::Transform>& t : _waypointsPositions_Extra_POS) spawnAt(t);
}

}  // namespace game
