#include "game/frontend/fill_circle.h"

#include <cmath>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

namespace {
// The shortest decimal form of a value ("5", "4.5").
std::string Shortest(float v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e9f) {
    return std::to_string(static_cast<long long>(v));
  }
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

void Fill_Circle::OnEnable() {
  if (Heart_IMG) Heart_IMG->fillAmount = 1;
  Count_Val = 5;
  TMP_Fill = 100;
  StartSequence(Wait_Count());
  StartSequence(Wait_Fill());
}

void Fill_Circle::Update() {
  if (Heart_IMG) Heart_IMG->fillAmount = TMP_Fill / 100.0f;
  if (Count_TXT) Count_TXT->text = Shortest(Count_Val);
}

eng::Routine Fill_Circle::Wait_Count() {
  do {
    co_await eng::Seconds(1.0f);
    Count_Val -= 1;
  } while (Count_Val > 0);
}

eng::Routine Fill_Circle::Wait_Fill() {
  do {
    co_await eng::Seconds(0.05f);
    TMP_Fill -= 1;
  } while (TMP_Fill > 0);
  // Only the ring's end takes the offer away; the count may reach 0 earlier or later.
  if (Revive_Option_Obj) Revive_Option_Obj->SetActive(false);
  if (Retry_Button) Retry_Button->SetActive(true);
}

}  // namespace game
