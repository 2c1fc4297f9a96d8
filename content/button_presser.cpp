/*
 * Works through a list of button names one frame at a time. ParseList splits the text into the
 * names the constructor takes, next_ marks the button being waited for and waitStart_ when its
 * wait began. A frame makes at most one press, and once done() or failed() holds, later frames do
 * nothing.
 */
#include "content/button_presser.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace content {

namespace {

// The button of that name when a press on its middle would reach it now.
eng::ui::Button* Pressable(const std::string& name) {
  eng::GameObject* obj = eng::Find(name);
  if (!obj || !obj->activeInHierarchy()) return nullptr;
  auto* button = obj->GetComponent<eng::ui::Button>();
  if (!button || !button->IsInteractable()) return nullptr;
  auto* ui = eng::engine().GetSubsystem<eng::ui::UISystem>();
  auto* rt = obj->GetComponent<eng::ui::RectTransform>();
  if (ui && rt) {
    eng::ui::Rect r = rt->canvasBounds();
    // The hit may be a child of the button, such as its label, so the test accepts anything below
    // obj.
    eng::GameObject* hit = ui->HitTest(r.center());
    if (!hit || !hit->transform()->IsChildOf(obj->transform())) return nullptr;  // covered
  }
  return button;
}

}  // namespace

ButtonPresser::ButtonPresser(std::vector<std::string> names) : names_(std::move(names)) {}

bool ButtonPresser::ParseList(const std::string& text, std::vector<std::string>* out,
                              std::string* error) {
  out->clear();
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    // With no comma left, npos as the count takes the rest of the text. A trailing comma, as in
    // "A,", leaves an empty last name and is refused.
    std::string name = text.substr(start, comma == std::string::npos ? comma : comma - start);
    if (name.empty()) {
      *error = "--press: empty button name in \"" + text + "\"";
      return false;
    }
    out->push_back(name);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

void ButtonPresser::OnFrame(eng::Engine& e) {
  if (done() || failed()) return;
  const double now = e.time.unscaledTime;
  if (!started_) {
    // Waiting for the home screen has no time limit, since the clock starts only once it is
    // active.
    game::playArea* area = game::Ctx().area.get();
    if (!area || !area->screens().HomeScren_Can ||
        !area->screens().HomeScren_Can->activeInHierarchy())
      return;
    started_ = true;
    waitStart_ = now;
  }
  // A full-screen ad covers everything: watch it out, then close it.
  if (eng::ads::CurrentScreen() != eng::ads::Screen::None) {
    const bool rewardedRunning = eng::ads::CurrentScreen() == eng::ads::Screen::Rewarded &&
                                 eng::ads::RewardedSecondsLeft() > 0.0f;
    if (!rewardedRunning && eng::ads::CloseButtonShown()) eng::ads::PressClose();
    // Restarting the wait each frame keeps the ad's time from counting against the button.
    waitStart_ = now;
    return;
  }
  const std::string& name = names_[next_];
  if (eng::ui::Button* b = Pressable(name)) {
    if (b->Press()) {
      eng::log::Info("--press: pressed ", name);
      ++next_;
      waitStart_ = now;
      return;
    }
  }
  // A refused Press() also ends up here, so it is tried again each frame until the time is up.
  if (now - waitStart_ > kWaitSeconds) {
    error_ = "--press: button \"" + name + "\" was not shown and pressable within " +
             std::to_string(static_cast<int>(kWaitSeconds)) + " s";
    eng::log::Error(error_);
  }
}

}  // namespace content
