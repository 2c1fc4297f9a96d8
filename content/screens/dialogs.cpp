/*
 * Builds the pause, quit and rate dialogs under one canvas and returns pointers to what the caller
 * has to wire or show. Each is a backdrop holding a titled panel, with its texts and buttons
 * placed inside that panel. Buttons whose whole effect is known here get their listeners at once:
 * quit's NO, and both rate buttons. The three pause buttons and quit's YES leave without one.
 */
#include "content/screens/dialogs.h"

#include <algorithm>
#include "content/play_scene.h"
#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"

#include "engine/ui/ui.h"
#include "game/frontend/rate_us_share.h"

namespace content {

namespace {
using namespace kit;
using eng::Vec2;
using eng::Vec4;

// Names the panel after its backdrop, so "Quit_Dialog" gives "Quit_Dialog_Panel". The ribbon is
// 100 units narrower than the panel but at most 420 wide: a 540 panel would allow 440 and gets
// 420, while a 500 panel would get 400.
eng::ui::Image* DialogPanel(eng::GameObject* backdrop, Vec2 size, const char* title) {
  auto* panel = Panel(std::string(backdrop->name) + "_Panel", backdrop->transform(), kCenter,
                      Vec2(0, 0), size);
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(panel->transform(), title, std::min(size.x - 100, 420.0f));
  return panel;
}
}  // namespace

DialogObjects BuildDialogs() {
  DialogObjects o;
  o.DialogCanvas = eng::ui::CreateCanvas("Dialog_Can", 30);
  eng::Transform* root = o.DialogCanvas->transform();

  // Pause.
  o.Pause_Dialog = Backdrop("Pause_Dialog", root);
  auto* pause = DialogPanel(o.Pause_Dialog, Vec2(540, 620), "PAUSED");
  Label("Pause_TXT", pause->transform(), kTop, Vec2(0, -130), Vec2(460, 60), "Take a breath!", 36,
        color::kInk, false);
  // The three buttons sit 140 units apart and are 116 high, which leaves 24 between them. The
  // lowest ends at -298, just inside the panel's bottom edge at -310, so a fourth needs a taller
  // panel.
  o.Resume = Button(buttons::kResume, pause->transform(), kCenter, Vec2(0, 40), Vec2(400, 116),
                    "RESUME", color::kGreen, color::kGreenBottom, "play");
  o.Restart = Button(buttons::kRestart, pause->transform(), kCenter, Vec2(0, -100), Vec2(400, 116),
                     "RESTART", color::kHeader, color::kHeaderBottom, "back");
  o.PauseHome = Button(buttons::kHome, pause->transform(), kCenter, Vec2(0, -240), Vec2(400, 116),
                       "HOME", color::kBlue, color::kBlueBottom, "home");

  // Quit.
  o.Quit_Dialog = Backdrop("Quit_Dialog", root);
  auto* quit = DialogPanel(o.Quit_Dialog, Vec2(580, 460), "QUIT GAME?");
  auto* q = Label("Quit_TXT", quit->transform(), kCenter, Vec2(0, 55), Vec2(480, 110),
                  "Do you really want to quit?", 38, color::kInk, false);
  q->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  o.QuitYes = Button(buttons::kQuitYes, quit->transform(), kBottom, Vec2(-125, 95), Vec2(220, 110),
                     "YES", color::kRed, color::kRedBottom);
  o.QuitNo = Button(buttons::kQuitNo, quit->transform(), kBottom, Vec2(125, 95), Vec2(220, 110),
                    "NO", color::kGreen, color::kGreenBottom);
  // A plain pointer copy for the listener, since `o` is a local that ends with this call.
  eng::GameObject* quitDialog = o.Quit_Dialog;
  o.QuitNo->onClick.AddListener([quitDialog] { quitDialog->SetActive(false); });

  // Rate prompt.
  o.RateUS_Dialog = Backdrop("RateUS_Dialog", root);
  auto* rate = DialogPanel(o.RateUS_Dialog, Vec2(600, 620), "RATE US");
  for (int i = 0; i < 5; ++i) {
    // Star centres run from -200 to 200 in steps of 100, so five stars are symmetric about the
    // middle; the names count from 1.
    Icon("Rate_Star_" + std::to_string(i + 1), rate->transform(), kTop,
         Vec2(-200.0f + 100.0f * static_cast<float>(i), -122), Vec2(88, 88), "star");
  }
  auto* rt = Label("Rate_TXT", rate->transform(), kTop, Vec2(0, -222), Vec2(500, 110),
                   "Enjoying the race? Give us five stars!", 36, color::kInk, false);
  rt->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  o.RateYes = Button(buttons::kRateYes, rate->transform(), kBottom, Vec2(0, 150), Vec2(420, 116),
                     "RATE NOW", color::kYellow, color::kYellowBottom, "star");
  o.RateLater = Button(buttons::kRateNo, rate->transform(), kBottom, Vec2(0, 40), Vec2(300, 90),
                       "LATER", Vec4(0.66f, 0.72f, 0.86f, 1), Vec4(0.46f, 0.52f, 0.70f, 1), {}, 40);
  // Sits on the canvas and not on the rate dialog, so hiding the prompt does not deactivate the
  // object that owns it.
  o.rateShare = o.DialogCanvas->AddComponent<game::RateUS_Share>();
  game::RateUS_Share* share = o.rateShare;
  eng::GameObject* rateDialog = o.RateUS_Dialog;
  // Both rate listeners report the answer first and then hide the prompt; they differ only in the
  // method they call.
  o.RateYes->onClick.AddListener([share, rateDialog] {
    share->User_RateUS_Click();
    rateDialog->SetActive(false);
  });
  o.RateLater->onClick.AddListener([share, rateDialog] {
    share->User_RateUS_Click_NO_Button();
    rateDialog->SetActive(false);
  });
  return o;
}

}  // namespace content
