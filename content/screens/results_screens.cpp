/*
 * Builds the screens shown when a race ends and keeps them in step with the level and the game
 * mode. BuildResultScreens puts the results table on one canvas and the fail, level-up and slot
 * dialogs on a second, and returns plain pointers to the widgets other code fills and listens to.
 * Small behaviours attached during the build do the running work by polling: they compare saved
 * values or the current mode with what is shown and correct it. The table is built once at its
 * largest; ResultsTableForLevel later shrinks it through FitResultsTable, which reuses the height
 * formulas of the build.
 */
#include "content/screens/results_screens.h"

#include "content/screens/hud_feedback.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/play_scene.h"
#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/behaviours/item_rotation.h"
#include "game/behaviours/stamp_anim.h"
#include "game/flow/flow_links.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"
#include "game/frontend/diamond_popup.h"
#include "game/frontend/fill_circle.h"
#include "game/frontend/text_update_label.h"
#include "game/modes/game_mode.h"
#include "game/race/opponent_lineup.h"
#include "game/shop/slot_machine_manager.h"

namespace content {

namespace {
using namespace kit;
using eng::Vec2;
using eng::Vec4;

// Hides the parts of the results screen that show diamonds while the current mode pays none,
// and shows them again once a paying mode's screen opens.
class PaidPartsView : public eng::Behaviour {
 public:
  // Objects to hide, set by BuildResults. They are switched by their own active flag, so a row's
  // diamond can be hidden here while FitResultsTable shows or hides the row around it.
  std::vector<eng::Ref<eng::GameObject>> parts;
  void OnEnable() override { Update(); }  // before the screen's first frame is drawn
  void Update() override {
    // The mode is asked for again on each update, so a change of mode between two races needs no
    // call into this class.
    const bool pays = game::ModeOf(game::flow::CurrentMode()).paysDiamonds();
    if (!pays) {
      for (const eng::Ref<eng::GameObject>& p : parts) {
        // Only a part that is active now is hidden and remembered. A part that something else had
        // already switched off is not recorded, so it is not wrongly switched on when a paying
        // mode returns.
        if (p && p->activeSelf()) {
          p->SetActive(false);
          hidden_.push_back(p);
        }
      }
    } else if (!hidden_.empty()) {
      for (const eng::Ref<eng::GameObject>& p : hidden_) {
        if (p) p->SetActive(true);
      }
      // Emptying the list makes the restore happen once; otherwise each later update would force
      // the parts back on, against any code that hides one of them in a paying mode.
      hidden_.clear();
    }
  }

 private:
  // The parts this class itself switched off and still owes a return to view.
  std::vector<eng::Ref<eng::GameObject>> hidden_;
};

// Results panel layout, from the panel's top: ribbon, table, reward with the trophy, then the
// buttons along the bottom.
constexpr float kRowH = 72, kRowStep = 80, kTableTop = 118;
// Distance from the panel's top to the reward block. With 5 rows the last row ends at 118 + 4 * 80
// + 72 = 510, and the block starts at 118 + 400 + 6 = 524, leaving a gap of 14. BuildResults and
// FitResultsTable both use it, so the table and the block move together.
float RewardTop(int rows) {
  return kTableTop + static_cast<float>(rows) * kRowStep + 6;
}
// The 170 is the height of Reward_Block and the 280 is room for the two rows of buttons anchored
// to the panel's bottom; change them together with those sizes. Six rows give 604 + 450 = 1054,
// while seven would give 1134 and are held at the limit of 1120.
float PanelHeight(int rows) {
  return std::min(1120.0f, RewardTop(rows) + 170 + 280);
}

// Lights up the results row that carries the player's name.
class PlayerRowHighlight : public eng::Behaviour {
 public:
  eng::ui::Image* row = nullptr;
  eng::ui::Text* name = nullptr;
  void Update() override {
    if (!row || !name) return;
    std::string me = game::Get(game::keys::Player_NAME);
    // The comparison is with finished label text, so the name must go through the same fallback
    // and escaping as in the code that writes the table. If the two differ, the player's row stays
    // unlit.
    me = me.empty() ? "YOU" : eng::ui::EscapeRichText(me);  // as the table shows it
    const bool mine = !name->text.empty() && name->text == me;
    // The second colour of each pair repeats what BuildResults gives a new row; change both places
    // together, or rows will change colour on their first update.
    row->color = mine ? Vec4(1.0f, 0.93f, 0.55f, 1) : Vec4(0.92f, 0.95f, 1.0f, 1);
    row->borderColor = mine ? color::kYellowBottom : Vec4(0.70f, 0.78f, 0.95f, 1);
  }
};

// The trophy stamping down: frames from large and faint to its size and solid. Each frame is drawn
// when it first shows; the trophy under them is drawn once, by the first.
std::vector<eng::render::TextureId> StampFrames() {
  // Filled on the first call and kept for the life of the program, so later calls return the same
  // texture ids instead of creating eight more.
  static std::vector<eng::render::TextureId> frames;
  if (!frames.empty()) return frames;
  auto trophy = std::make_shared<eng::render::Image>();
  const int n = 8;
  for (int f = 0; f < n; ++f) {
    // The picture is built after this function has returned, so the closure owns what it needs:
    // its own copy of the frame number and a share of the trophy image, which stays alive as long
    // as a closure holds it.
    frames.push_back(eng::render::CreateLazyTexture([trophy, f] {
      if (trophy->rgba.empty()) *trophy = eng::ui::Icons::Draw("trophy", 128);
      const eng::render::Image& src = *trophy;
      const int size = 192;
      // Runs from 0 on the first frame to exactly 1 on the last, which is why it divides by n - 1.
      // Frame 0 is drawn at scale 1.7 and a quarter of the opacity, frame 7 at scale 1.0 and full
      // opacity.
      const float k = static_cast<float>(f) / (n - 1);
      const float scale = 1.7f - 0.7f * k;  // of the 128 picture inside 192
      const float alpha = 0.25f + 0.75f * k;
      eng::render::Image img;
      img.width = img.height = size;
      // Starts fully transparent, so the pixels skipped below stay clear.
      img.rgba.assign(static_cast<size_t>(size * size * 4), 0);
      const float drawn = 128 * scale;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          // Maps the centre of an output pixel back to a position from 0 to 1 in the trophy,
          // scaled about the middle of the frame. On the last frame drawn is 128, so x = 31 gives
          // about -0.004 and is skipped, while x = 32 gives about 0.004 and reads the first
          // column. On frame 0 drawn is 217.6, wider than the 192 frame, so the trophy's outer
          // edge is cut off.
          const float u = (x + 0.5f - size * 0.5f) / drawn + 0.5f;
          const float v = (y + 0.5f - size * 0.5f) / drawn + 0.5f;
          // The width test also covers a trophy that could not be drawn: the frame is then left
          // transparent and no source pixel is read.
          if (u < 0 || v < 0 || u >= 1 || v >= 1 || src.width <= 0) continue;
          const int sx = std::min(src.width - 1, static_cast<int>(u * src.width));
          const int sy = std::min(src.height - 1, static_cast<int>(v * src.height));
          const size_t si = static_cast<size_t>((sy * src.width + sx) * 4);
          const size_t di = static_cast<size_t>((y * size + x) * 4);
          for (int c = 0; c < 3; ++c) img.rgba[di + c] = src.rgba[si + c];
          // Only the alpha is scaled and the colour is copied unchanged, as fits straight alpha.
          // An opaque pixel becomes 63 on frame 0 (255 * 0.25, cut to a whole number) and 255 on
          // frame 7.
          img.rgba[di + 3] = static_cast<std::uint8_t>(src.rgba[si + 3] * alpha);
        }
      }
      return img;
    }));
  }
  return frames;
}

// Creates the whole screen with one row per place and leaves it hidden. Texts start empty or at
// "0" as placeholders for the code that receives the returned pointers. The vectors rows,
// Win_PlayerName_TXT and Win_Reward_TXT are filled in the same loop pass, so one index means the
// same place in all three.
ResultsObjects BuildResults(int places) {
  ResultsObjects o;
  o.ScoreBord_Can = eng::ui::CreateCanvas("ScoreBord_Can", 10);
  eng::Transform* root = o.ScoreBord_Can->transform();
  auto* dim = eng::ui::CreateUIObject("ScoreBord_Dim", root);
  dim->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* dimImg = dim->AddComponent<eng::ui::Image>();
  dimImg->color = color::kDim;
  dimImg->fullBleed = true;

  auto* panel =
      Panel("ScoreBord_Panel", root, kCenter, Vec2(0, 50), Vec2(640, PanelHeight(places)));
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(panel->transform(), "RACE RESULTS", 500);
  o.panel = panel->gameObject();

  std::vector<eng::GameObject*> rowDiamonds;
  for (int i = 0; i < places; ++i) {
    const std::string n = std::to_string(i + 1);
    // Rows are 72 high at steps of 80, which leaves 8 between them: the first starts 118 below the
    // panel's top, the second 198.
    auto* row =
        Panel("Result_Row_" + n, panel->transform(), kTop, Vec2(0, -(kTableTop + i * kRowStep)),
              Vec2(570, kRowH), Vec4(0.92f, 0.95f, 1.0f, 1), 26, Vec4(0.70f, 0.78f, 0.95f, 1));
    row->borderWidth = 4;
    row->shadowSize = 0;
    // Gold, silver and bronze for the first three places, then one shared blue for the rest.
    const Vec4 medal = i == 0   ? color::kYellow
                       : i == 1 ? Vec4(0.80f, 0.84f, 0.92f, 1)
                       : i == 2 ? Vec4(0.93f, 0.62f, 0.36f, 1)
                                : Vec4(0.55f, 0.65f, 0.90f, 1);
    auto* badge = Panel("Result_Place_" + n, row->transform(), Vec2(0, 0.5f), Vec2(14, 0),
                        Vec2(58, 58), medal, 29, color::kWhite);
    badge->shadowSize = 0;
    badge->borderWidth = 4;
    Label("Result_Place_TXT_" + n, badge->transform(), kCenter, Vec2(0, 1), Vec2(56, 56), n, 36);
    auto* name = Label("Win_PlayerName_TXT_" + n, row->transform(), Vec2(0, 0.5f), Vec2(92, 0),
                       Vec2(270, 64), "", 34, color::kInk, false);
    name->style.alignment = eng::ui::TextAnchor::MiddleLeft;
    // The name box is fixed at 270 wide, so a long name is allowed to shrink from 34 down to 20
    // rather than run into the diamond and the reward on the right.
    name->style.bestFit = true;
    name->style.minSize = 20;
    name->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
    // Kept in a list of its own because these icons must vanish in a mode that pays nothing, while
    // the row and its name stay.
    rowDiamonds.push_back(Icon("Result_Diamond_" + n, row->transform(), Vec2(1, 0.5f),
                               Vec2(-136, 0), Vec2(44, 44), "diamond")
                              ->gameObject());
    auto* reward = Label("Win_Reward_TXT_" + n, row->transform(), Vec2(1, 0.5f), Vec2(-18, 0),
                         Vec2(112, 64), "0", 36, color::kInk, false);
    reward->style.alignment = eng::ui::TextAnchor::MiddleRight;
    o.rows.push_back(row->gameObject());
    o.Win_PlayerName_TXT.push_back(name);
    o.Win_Reward_TXT.push_back(reward);
    auto* hl = row->gameObject()->AddComponent<PlayerRowHighlight>();
    hl->row = row;
    hl->name = name;
  }

  // The reward, beside the trophy that stamps down each time the screen opens; the block sits
  // right under the table's last shown row.
  o.rewardBlock = eng::ui::CreateUIObject("Reward_Block", panel->transform(), kTop,
                                          Vec2(0, -RewardTop(places)), Vec2(640, 170));
  eng::Transform* block = o.rewardBlock->transform();
  // The glow turns about its own centre, the trophy's, so its points stay clear of the table
  // and the reward text beside it.
  const Vec2 trophyCentre(-170, -85);  // from the block's top middle
  // Moves the pivot to the middle, so that trophyCentre is where the object's centre lies and a
  // turn leaves it in place. Glow and stamp both need this to stay concentric, as their sizes
  // differ (176 and 160). Inside the lambda, o is the object passed in, not the ResultsObjects
  // being filled.
  auto centreOnTrophy = [](eng::GameObject* o) {
    o->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 0.5f);
  };
  auto* glow = Icon("Stamp_Glow", block, kTop, trophyCentre, Vec2(176, 176), "star");
  centreOnTrophy(glow->gameObject());
  glow->color = Vec4(1, 0.9f, 0.4f, 0.6f);
  glow->gameObject()->AddComponent<game::ItemRotation>()->direction = eng::Vec3(0, 0, 0.6f);
  auto* stampObj =
      eng::ui::CreateUIObject("Stamp_Anim_Obj", block, kTop, trophyCentre, Vec2(160, 160));
  centreOnTrophy(stampObj);
  auto* stampImg = stampObj->AddComponent<eng::ui::RawImage>();
  stampImg->raycastTarget = false;
  o.stamp = stampObj->AddComponent<game::Stamp_Anim>();
  o.stamp->All_Anim_img = StampFrames();
  // The last frame is the trophy at its final size and full opacity, so the image already has the
  // settled picture before the stamp animation touches it.
  stampImg->texture = o.stamp->All_Anim_img.empty() ? 0 : o.stamp->All_Anim_img.back();
  o.Stamp_Anim_Obj = stampObj;

  Label("Reward_Caption", block, kTop, Vec2(70, -20), Vec2(320, 46), "YOUR REWARD", 34,
        color::kHeaderBottom, false);
  Icon("Reward_Diamond", block, kTop, Vec2(-10, -78), Vec2(84, 84), "diamond");
  o.Collect_Reward_TXT = Label("Collect_Reward_TXT", block, kTop, Vec2(120, -72), Vec2(200, 96),
                               "0", 76, color::kYellow);
  o.Collect_Reward_TXT->style.alignment = eng::ui::TextAnchor::MiddleLeft;

  o.DoubleVideo = Button(buttons::kCollect2x, panel->transform(), kBottom, Vec2(0, 150),
                         Vec2(470, 118), "", color::kGreen, color::kGreenBottom, "video");
  eng::Transform* dv = o.DoubleVideo->transform();
  o.CollectBonus_2x_TXT =
      Label("CollectBonus_2x_TXT", dv, kCenter, Vec2(10, 2), Vec2(200, 96), "0", 60);
  Icon("Double_Diamond", dv, Vec2(1, 0.5f), Vec2(-60, 0), Vec2(58, 58), "diamond");
  auto* badge2x = Panel("Double_Badge", dv, kTopRight, Vec2(12, 18), Vec2(86, 56), color::kRed, 28,
                        color::kWhite);
  badge2x->borderWidth = 4;
  badge2x->shadowSize = 0;
  Label("Double_Badge_TXT", badge2x->transform(), kCenter, Vec2(0, 1), Vec2(80, 50), "x2", 34);
  eng::ui::Pulse(o.DoubleVideo->gameObject(), 0.04f, 1.1f);

  o.Collect = Button(buttons::kCollect, panel->transform(), kBottom, Vec2(-150, 36), Vec2(280, 92),
                     "COLLECT", color::kBlue, color::kBlueBottom, {}, 44);
  o.BonusVideo =
      Button(buttons::kBonusSpin, panel->transform(), kBottom, Vec2(150, 36), Vec2(280, 92),
             "BONUS SPIN", color::kPurple, color::kPurpleBottom, "video", 36);
  o.bonusLink = o.BonusVideo->gameObject()->AddComponent<game::Bonanza_Video_Link>();
  // The offer rewrites this button's label and icon on its updates, so a text set on them from
  // elsewhere will not last.
  auto* offer = o.BonusVideo->gameObject()->AddComponent<BonusSpinOffer>();
  offer->button = o.BonusVideo;
  offer->label = ButtonLabel(o.BonusVideo);
  offer->icon = o.BonusVideo->gameObject()->GetComponentInChildren<eng::ui::RawImage>();

  // A mode that pays nothing (the time trial) shows its table and COLLECT only.
  auto* paid = panel->gameObject()->AddComponent<PaidPartsView>();
  // The view sits on the panel, which stays active, and not on one of the parts it switches off.
  // COLLECT is left out of the list so that the screen can still be closed in a mode without pay.
  paid->parts = {o.rewardBlock, o.DoubleVideo->gameObject(), o.BonusVideo->gameObject()};
  paid->parts.insert(paid->parts.end(), rowDiamonds.begin(), rowDiamonds.end());

  // Hidden last, once the behaviours have their pointers, so the next time the canvas is shown
  // they start with complete data.
  o.ScoreBord_Can->SetActive(false);
  return o;
}

// Builds the dialog in its first state, with the revive offer visible and RETRY hidden. Two things
// can end the offer: the ring's countdown, which is handed both objects below, and the NO THANKS
// button.
FailObjects BuildFail(eng::Transform* root) {
  FailObjects o;
  o.LevelFail_Dialog = Backdrop("LevelFail_Dialog", root);
  auto* panel = Panel("LevelFail_Panel", o.LevelFail_Dialog->transform(), kCenter, Vec2(0, 30),
                      Vec2(600, 800));
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(panel->transform(), "SPLASH!", 400);
  Label("Fail_TXT", panel->transform(), kTop, Vec2(0, -110), Vec2(520, 60),
        "You fell into the water!", 38, color::kInk, false);

  o.Revive_Option_Obj = eng::ui::CreateUIObject("Revive_Option_Obj", panel->transform(), kTop,
                                                Vec2(0, -180), Vec2(560, 450));
  eng::Transform* offer = o.Revive_Option_Obj->transform();
  auto* ringBack = Icon("Revive_Ring_Back", offer, kTop, Vec2(0, -10), Vec2(220, 220), "ring");
  ringBack->color = Vec4(0.80f, 0.85f, 0.95f, 1);
  // Heart_IMG is the coloured ring that empties, not the heart, which is a separate icon inside
  // it. It has the same place and size as the pale ring behind it, so the pale one shows through
  // where the colour has gone.
  auto* ringObj = eng::ui::CreateUIObject("Heart_IMG", offer, kTop, Vec2(0, -10), Vec2(220, 220));
  o.Heart_IMG = ringObj->AddComponent<eng::ui::Image>();
  o.Heart_IMG->sprite = eng::ui::Icons::Get("ring");
  o.Heart_IMG->color = color::kPink;
  o.Heart_IMG->type = eng::ui::Image::Type::Filled;
  o.Heart_IMG->fillMethod = eng::ui::Image::FillMethod::Radial360;
  o.Heart_IMG->fillOrigin = 2;
  o.Heart_IMG->raycastTarget = false;
  Icon("Revive_Heart", ringObj->transform(), kCenter, Vec2(0, 0), Vec2(130, 130), "heart");
  o.Count_TXT =
      Label("Count_TXT", ringObj->transform(), kCenter, Vec2(0, 4), Vec2(120, 100), "5", 70);
  Label("Revive_Caption", offer, kTop, Vec2(0, -245), Vec2(500, 50), "Keep racing from here?", 36,
        color::kInk, false);
  o.ReviveVideo = Button(buttons::kRevive, offer, kTop, Vec2(0, -310), Vec2(420, 124), "REVIVE",
                         color::kGreen, color::kGreenBottom, "video", 56);
  eng::ui::Pulse(o.ReviveVideo->gameObject(), 0.05f, 1.0f);
  // Declining ends the offer at once, as the ring running out would.
  auto* decline = Button(buttons::kNoThanks, offer, kTop, Vec2(0, -455), Vec2(300, 72), "NO THANKS",
                         Vec4(0.62f, 0.66f, 0.76f, 1), Vec4(0.5f, 0.54f, 0.66f, 1), {}, 34);

  o.Retry = Button(buttons::kRetry, panel->transform(), kBottom, Vec2(0, 40), Vec2(400, 120),
                   "RETRY", color::kHeader, color::kHeaderBottom, "back", 56);
  o.Retry_Button = o.Retry->gameObject();
  // At the built panel size RETRY covers 640 to 760 from the panel's top and NO THANKS 635 to 707,
  // so the two must not be visible together.
  o.Retry_Button->SetActive(false);

  o.ring = ringObj->AddComponent<game::Fill_Circle>();
  o.ring->Heart_IMG = o.Heart_IMG;
  o.ring->Count_TXT = o.Count_TXT;
  o.ring->Revive_Option_Obj = o.Revive_Option_Obj;
  o.ring->Retry_Button = o.Retry_Button;
  // A checked reference rather than a plain pointer, because the listener may outlive the ring; it
  // then finds null and does nothing.
  eng::Ref<game::Fill_Circle> ring = o.ring;
  decline->onClick.AddListener([ring] {
    game::Fill_Circle* r = ring.get();
    if (!r) return;
    // The countdown is stopped before the objects are swapped, so a sequence still running cannot
    // act on the offer after it has been declined.
    r->StopAllSequences();
    if (r->Revive_Option_Obj) r->Revive_Option_Obj->SetActive(false);
    if (r->Retry_Button) r->Retry_Button->SetActive(true);
  });
  auto* fit = o.LevelFail_Dialog->AddComponent<FailPanelFit>();
  fit->panel = panel->gameObject()->GetComponent<eng::ui::RectTransform>();
  fit->offer = o.Revive_Option_Obj;
  return o;
}

// Builds the level-up panel, hidden by its backdrop until other code shows it. The tip's text is
// left empty and its icon is a default; both are returned so that they can be set for the level
// reached.
LevelUpObjects BuildLevelUp(eng::Transform* root) {
  LevelUpObjects o;
  o.Level_UP_Dialog = Backdrop("Level_UP_Dialog", root);
  auto* panel =
      Panel("Level_UP_Panel", o.Level_UP_Dialog->transform(), kCenter, Vec2(0, 30), Vec2(600, 760));
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(panel->transform(), "LEVEL UP!", 400);
  // The level number sits in the middle of the star, which pulses rather than turns: a turning
  // star swept its points across the digits.
  auto* star =
      Icon("LevelUp_Star", panel->transform(), kTop, Vec2(0, -100), Vec2(230, 230), "star");
  eng::ui::Pulse(star->gameObject(), 0.05f, 1.2f);
  o.LVLUP_TXT = Label("LVLUP_TXT", star->transform(), kCenter, Vec2(0, -8), Vec2(96, 70), "1", 60);
  // The star leaves a box only 96 wide for the number, so longer numbers may shrink from 60 to 28;
  // with overflow allowed they stay on one line instead of breaking between digits.
  o.LVLUP_TXT->style.bestFit = true;
  o.LVLUP_TXT->style.minSize = 28;
  o.LVLUP_TXT->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  o.LVLUP_TXT->gameObject()->AddComponent<game::TEXT_Update_Label>();
  auto* reached = Label("You_Reached_LVL_x", panel->transform(), kTop, Vec2(0, -345), Vec2(520, 56),
                        "", 40, color::kInk, false);
  reached->gameObject()->AddComponent<game::TEXT_Update_Label>();
  auto* tipBox = Panel("LevelUp_Tip", panel->transform(), kTop, Vec2(0, -420), Vec2(520, 170),
                       Vec4(0.90f, 0.95f, 1.0f, 1), 30, Vec4(0.62f, 0.74f, 0.96f, 1));
  tipBox->shadowSize = 0;
  tipBox->borderWidth = 4;
  o.LVL_UPG_Icon = Icon("LVL_UPG_Icon", tipBox->transform(), Vec2(0, 0.5f), Vec2(24, 0),
                        Vec2(110, 110), "arrow_up");
  o.LVL_UPG_Tips_TXT = Label("LVL_UPG_Tips_TXT", tipBox->transform(), Vec2(1, 0.5f), Vec2(-20, 0),
                             Vec2(350, 150), "", 32, color::kInk, false);
  o.LVL_UPG_Tips_TXT->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  o.LVL_UPG_Tips_TXT->style.bestFit = true;
  o.LVL_UPG_Tips_TXT->style.minSize = 20;
  o.Ok = Button(buttons::kLevelUpOk, panel->transform(), kBottom, Vec2(0, 40), Vec2(360, 120), "OK",
                color::kGreen, color::kGreenBottom, "check", 60);
  eng::GameObject* dialog = o.Level_UP_Dialog;
  // The listener keeps a copy of the dialog pointer. Capturing the local struct o by reference
  // would leave it dangling once this function returns.
  o.Ok->onClick.AddListener([dialog] { dialog->SetActive(false); });
  return o;
}

// Builds the bonus machine as two layers per reel: a digit text that the slot manager writes and a
// strip that the player sees. The dialog object carries both the manager and the win moment, so
// they go on and off with it.
SlotObjects BuildSlot(eng::Transform* root) {
  SlotObjects o;
  o.Bonanza_Reward_Slot_Dialog = Backdrop("Bonanza_Reward_Slot_Dialog", root);
  eng::GameObject* dialog = o.Bonanza_Reward_Slot_Dialog;
  auto* panel = Panel("Slot_Panel", dialog->transform(), kCenter, Vec2(0, 30), Vec2(620, 700));
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(panel->transform(), "BONUS SPIN", 420);
  Icon("Slot_Icon", panel->transform(), kTop, Vec2(0, -118), Vec2(110, 110), "slot");
  auto* frame = Panel("Slot_Frame", panel->transform(), kTop, Vec2(0, -245), Vec2(520, 200),
                      color::kPurpleBottom, 30, color::kYellow);
  frame->borderWidth = 8;
  std::vector<eng::ui::Text*> strips;
  for (int i = 0; i < 3; ++i) {
    // The reels are centred at -160, 0 and 160. At 140 wide they have gaps of 20 and together span
    // 460 of the frame's 520.
    auto* reel = Panel("Slot_Reel_" + std::to_string(i + 1), frame->transform(), kCenter,
                       Vec2(-160.0f + 160.0f * static_cast<float>(i), 0), Vec2(140, 160),
                       color::kWhite, 20, Vec4(0.8f, 0.8f, 0.9f, 1));
    reel->gradient = true;
    reel->gradientBottom = Vec4(0.85f, 0.88f, 0.96f, 1);
    reel->shadowSize = 0;
    reel->borderWidth = 4;
    o.reels.push_back(Label("Slot_Digit_" + std::to_string(i + 1), reel->transform(), kCenter,
                            Vec2(0, 2), Vec2(130, 150), "0", 110, color::kHeaderBottom));
    strips.push_back(o.reels.back());
  }
  auto* caption = Label("Slot_Caption", panel->transform(), kTop, Vec2(0, -462), Vec2(560, 56),
                        "Win up to 999 diamonds!", 36, color::kInk, false);
  o.Collect = Button(buttons::kSlotCollect, panel->transform(), kBottom, Vec2(0, 40),
                     Vec2(400, 120), "COLLECT", color::kGreen, color::kGreenBottom, "diamond", 52);
  o.slot = dialog->AddComponent<game::SlotMachine_Manager>();
  // The manager gets the reel texts from left to right, the same order in which the strips below
  // are tied to them.
  o.slot->txtFields.assign(o.reels.begin(), o.reels.end());
  o.slot->Collect = o.Collect;
  // The machine writes its digits into the reel texts; what shows is a rolling strip each, the
  // reels stopping one after the other.
  constexpr float kReelStagger = 0.4f;
  // Each strip is placed in the same reel panel as its digit, inset by 4 on each side to match the
  // reel's border width. The stop delays come out as 0, 0.4 and 0.8 seconds from left to right.
  for (size_t i = 0; i < strips.size(); ++i) {
    eng::ui::Text* t = strips[i];
    eng::GameObject* strip =
        eng::ui::CreateUIObject("Slot_Strip_" + std::to_string(i + 1), t->transform()->parent());
    strip->GetComponent<eng::ui::RectTransform>()->Stretch(4, 4, 4, 4);
    auto* reelLook = strip->AddComponent<SlotReel>();
    reelLook->slot = o.slot;
    reelLook->digit = t;
    reelLook->stopDelay = kReelStagger * static_cast<float>(i);
    reelLook->raycastTarget = false;
    // Only the drawing of the text is switched off. The object and its text remain, because the
    // manager still writes the digit there and the strip is given this text as its source.
    t->set_enabled(false);
  }
  auto* moment = dialog->AddComponent<SlotWinMoment>();
  // The win is revealed when the last reel has landed: its stop delay of 2 * 0.4 = 0.8 seconds
  // plus the landing time. The factor 2 is the index of the third reel, so a different number of
  // reels needs a different factor.
  moment->revealDelay = kReelStagger * 2.0f + SlotReel::kLandSeconds;
  moment->slot = o.slot;
  moment->caption = caption;
  moment->frame = frame->gameObject();
  o.Collect->onClick.AddListener([dialog] { dialog->SetActive(false); });
  return o;
}

}  // namespace

// Adapts the built table to a level; rows are shown or hidden but not created. Calling it again
// with another count is fine, since visibility, heights and positions are set afresh from the
// count and not adjusted from their last values.
void FitResultsTable(game::playArea& area, const ResultsObjects& table, int racers) {
  const int built = static_cast<int>(table.rows.size());
  if (racers < 1 || racers > built) {
    eng::log::Warning("A level with ", racers, " racers does not fit the results table of ", built,
                      " rows; showing ", std::clamp(racers, 1, std::max(built, 1)));
    // Keeps the count within the rows that exist: 7 racers on a table of 5 give 5, and 0 gives 1.
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires, even for a table
    // without rows.
    racers = std::clamp(racers, 1, std::max(built, 1));
  }
  // With an empty table the clamp above still yields 1; this second limit brings it to 0, so the
  // iterator range below stays inside the vector.
  const size_t n = std::min(static_cast<size_t>(racers), table.Win_PlayerName_TXT.size());
  // Names are written by rank during the race.
  area.UseResultRows(std::vector<eng::Ref<eng::ui::Text>>(
      table.Win_PlayerName_TXT.begin(),
      table.Win_PlayerName_TXT.begin() + static_cast<std::ptrdiff_t>(n)));
  for (size_t i = 0; i < table.rows.size(); ++i) {
    if (table.rows[i]) table.rows[i]->SetActive(i < n);
  }
  // The race controller is no longer given these rows, so a name left in one would stay there
  // until a level with more racers showed it again.
  for (size_t i = n; i < table.Win_PlayerName_TXT.size(); ++i) {
    if (table.Win_PlayerName_TXT[i]) table.Win_PlayerName_TXT[i]->SetText("");
  }
  // The panel closes up under the last shown row.
  const int shown = static_cast<int>(n);
  // For 3 rows the reward block moves to 364 below the top and the panel becomes 814 high. The
  // buttons are anchored to the panel's bottom and follow by themselves.
  if (auto* rt = table.panel ? table.panel->GetComponent<eng::ui::RectTransform>() : nullptr)
    rt->sizeDelta.y = PanelHeight(shown);
  if (auto* rt =
          table.rewardBlock ? table.rewardBlock->GetComponent<eng::ui::RectTransform>() : nullptr)
    rt->anchoredPosition.y = -RewardTop(shown);
}

// A lineup, when set, overrides the fixed racers count. An opponent needs both a spawn point and a
// follower, so the smaller list decides: 4 points and 3 followers make 3 opponents, and 4 racers
// with the player. The table member is a copy holding plain pointers, so the results canvas must
// live at least as long as this object.
void ResultsTableForLevel::OnEnable() {
  int n = racers;
  if (lineup)
    n = 1 + static_cast<int>(std::min(lineup->spawnPoints.size(), lineup->followers.size()));
  if (area) FitResultsTable(*area, table, n);
}

// Ties the payout to the level number stored at this moment, so it must be called before that
// number moves on; otherwise the next level's offer would count as taken. Update is called
// directly so that the button closes at once and cannot start a second spin before the next frame.
void BonusSpinOffer::Taken(int paid) {
  takenAt_ = game::Get(game::keys::DISPLAY_LVL_NUMBER);
  paid_ = paid;
  Update();
}

// There is no reset to call: the offer opens again when the stored number changes. If it was taken
// at level 7, it stays closed while the number is 7 and opens at 8. The starting value of -1
// stands for no offer taken yet.
bool BonusSpinOffer::taken() const {
  return takenAt_ == game::Get(game::keys::DISPLAY_LVL_NUMBER);
}

// Writes button, label and icon from the one taken state, so the three cannot disagree. The paid
// amount is read only while the offer is taken, so an old amount left in paid_ does not show on a
// new offer.
void BonusSpinOffer::Update() {
  const bool open = !taken();
  if (button) button->interactable = open;
  if (label) label->SetText(open ? "BONUS SPIN" : game::diamonds::PopupText(paid_));
  // The video mark while there is a spin to watch for, then the diamonds it paid.
  if (icon) icon->texture = eng::ui::Icons::Get(open ? "video" : "diamond");
}

ResultScreens BuildResultScreens(int places) {
  ResultScreens s;
  // Limits the table to between 1 and 10 rows whatever the caller asks for; a level with more
  // racers than that is cut down again in FitResultsTable.
  places = std::clamp(places, 1, 10);
  s.results = BuildResults(places);
  s.canvas = eng::ui::CreateCanvas("Result_Dialogs_Can", 12);
  s.fail = BuildFail(s.canvas->transform());
  s.levelUp = BuildLevelUp(s.canvas->transform());
  s.slot = BuildSlot(s.canvas->transform());
  // One dialog at a time: the results wait unseen under the slot machine and the level-up.
  if (eng::GameObject* results = s.results.ScoreBord_Can) {
    // The fail dialog is not in this list, so it does not hide the results. The behaviour sits on
    // the results canvas and watches the two dialogs, which therefore need no knowledge of the
    // results screen when their buttons close them.
    auto* hide = results->AddComponent<HiddenUnderDialogs>();
    hide->dialogs = {s.slot.Bonanza_Reward_Slot_Dialog, s.levelUp.Level_UP_Dialog};
  }
  return s;
}

}  // namespace content
