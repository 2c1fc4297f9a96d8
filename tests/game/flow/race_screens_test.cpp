// The race's screens and dialogs on their own: which of them show after each of the race's
// moments, the place read-out, and the in-play pop-up the ball mode swaps in.
#include "game/flow/race_screens.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/harness.h"
#include "engine/ui/text.h"
#include "game/flow/payout.h"

namespace {

using game::RaceScreens;

// Twelve bare objects and the text widgets are built inside the harness and wired into one Parts,
// so the screens can be driven without a race scene behind them.
struct Screens {
  eng::Harness h;
  RaceScreens screens;
  std::vector<eng::GameObject*> all;
  Screens() {
    h.Build([&] {
      RaceScreens::Parts p;
      // The list holds the addresses of the fields, so one loop can create an object and store it
      // in the field it belongs to.
      for (eng::Ref<eng::GameObject>* o :
           {&p.PlayArea_Can, &p.HomeScren_Can, &p.ScoreBord_Can, &p.LevelFail_Dialog,
            &p.Quit_Dialog, &p.Pause_Dialog, &p.RateUS_Dialog, &p.Bonanza_Reward_Slot_Dialog,
            &p.Swipe_Tutorial_Obj, &p.Joystic_Can_Obj, &p.Revive_Option_Obj, &p.Retry_Button}) {
        // The number is the count before the push, so the objects run from screen0 to screen11 in
        // the order of the list above.
        eng::GameObject* g = eng::CreateGameObject("screen" + std::to_string(all.size()));
        all.push_back(g);
        *o = g;
      }
      p.PlayerRANK_TXT = Txt("rank");
      p.PlayerRANK_STR_TXT = Txt("suffix");
      p.Collect_Reward_TXT = Txt("collect");
      p.CollectBonus_2x_TXT = Txt("double");
      for (int i = 0; i < 3; ++i) {
        p.Win_PlayerName_TXT.push_back(Txt("name"));
        p.Win_Reward_TXT.push_back(Txt("reward"));
      }
      screens = RaceScreens(p);
    });
  }
  static eng::ui::Text* Txt(const std::string& name) {
    return eng::CreateGameObject(name)->AddComponent<eng::ui::Text>();
  }
  const RaceScreens::Parts& p() const { return screens.parts(); }
  // The names of the parts shown, each part shown before the call.
  std::set<std::string> ShownAfter(void (*call)(RaceScreens&)) {
    // Starting from everything shown means a missing name was hidden by the call itself. The
    // reverse does not hold: a part the call switches on looks the same as one it left alone.
    for (eng::GameObject* g : all) g->SetActive(true);
    call(screens);
    std::set<std::string> out;
    const std::vector<std::pair<const char*, const eng::Ref<eng::GameObject>*>> named = {
        {"race", &p().PlayArea_Can},        {"home", &p().HomeScren_Can},
        {"results", &p().ScoreBord_Can},    {"fail", &p().LevelFail_Dialog},
        {"quit", &p().Quit_Dialog},         {"pause", &p().Pause_Dialog},
        {"rate", &p().RateUS_Dialog},       {"spin", &p().Bonanza_Reward_Slot_Dialog},
        {"hint", &p().Swipe_Tutorial_Obj},  {"stick", &p().Joystic_Can_Obj},
        {"revive", &p().Revive_Option_Obj}, {"retry", &p().Retry_Button}};
    for (const auto& [name, ref] : named) {
      // This reads the object's own flag, so a hidden parent would not count as hiding the part.
      if ((*ref)->activeSelf()) out.insert(name);
    }
    return out;
  }
};

TEST(RaceScreensTest, EachMomentShowsItsScreensAndClosesTheOthers) {
  const std::set<std::string> every = {"race", "home", "results", "fail",  "quit",   "pause",
                                       "rate", "spin", "hint",    "stick", "revive", "retry"};
  // Cases list what gets hidden, and this turns that into the expected shown set. A part closed by
  // mistake therefore fails the case just as one left open does.
  auto without = [&](std::set<std::string> hidden) {
    std::set<std::string> out;
    for (const std::string& s : every) {
      if (!hidden.count(s)) out.insert(s);
    }
    return out;
  };
  const struct {
    const char* moment;
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    void (*call)(RaceScreens&);
    std::set<std::string> shown;
  } cases[] = {
      // Quit, rate and the bonus spin are the home screen's and the results' own to close.
      {"back home after a reset", [](RaceScreens& s) { s.ShowHomeAfterReset(); },
       without({"race", "results", "fail", "pause", "retry"})},
      {"home after the collect", [](RaceScreens& s) { s.ShowHome(); },
       without({"race", "results"})},
      {"pause closed", [](RaceScreens& s) { s.ShowPause(false); }, without({"pause"})},
      {"fail dialog closed", [](RaceScreens& s) { s.ShowFailDialog(false); }, without({"fail"})},
      {"revived: a retry instead of a second revive", [](RaceScreens& s) { s.ShowRevived(); },
       without({"fail", "revive"})},
      {"hint over", [](RaceScreens& s) { s.ShowSwipeHint(false); }, without({"hint"})},
      {"quit toggled on the home screen", [](RaceScreens& s) { s.ToggleQuitDialog(); },
       without({"quit"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    // A new fixture for each case keeps state such as an open dialog or a spent revive from
    // reaching the next one.
    Screens f;
    EXPECT_EQ(f.ShownAfter(c.call), c.shown);
  }
}

TEST(RaceScreensTest, ThePlaceReadOutTakesItsSuffixOrTh) {
  // The list is looked up by place, with place 1 at index 0. Place 11 has no entry among the four,
  // so it shows that the fallback is "th" and not an index past the end.
  const std::vector<std::string> suffixes = {"st", "nd", "rd", "th"};
  const struct {
    int rank;
    const char* number;
    const char* suffix;
  } cases[] = {{1, "1", "st"}, {2, "2", "nd"}, {3, "3", "rd"}, {4, "4", "th"}, {11, "11", "th"}};
  Screens f;
  for (const auto& c : cases) {
    f.screens.ShowRank(c.rank, suffixes);
    EXPECT_EQ(f.p().PlayerRANK_TXT->text, c.number);
    EXPECT_EQ(f.p().PlayerRANK_STR_TXT->text, std::string("<size=50>") + c.suffix + "</size>");
  }
}

// A payout with fewer names or values than the table's rows leaves the rest empty, never stale.
TEST(RaceScreensTest, APayoutFillsTheTableAndLeavesMissingRowsEmpty) {
  Screens f;
  // The names start out filled so that an untouched row differs from a cleared one: the third row
  // has to turn from "stale" to empty.
  for (const eng::Ref<eng::ui::Text>& t : f.p().Win_PlayerName_TXT) t->SetText("stale");
  game::Payout pay;
  // Two names and one value make the lists differ in length: row two has a name without a reward,
  // and row three has neither.
  pay.names = {"YOU", "Bob"};
  pay.values = {"310"};
  pay.diamonds = 310;
  f.screens.ShowPayout(pay);
  const std::vector<std::string> names = {"YOU", "Bob", ""}, values = {"310", "", ""};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.p().Win_PlayerName_TXT[i]->text, names[i]) << i;
    EXPECT_EQ(f.p().Win_Reward_TXT[i]->text, values[i]) << i;
  }
  EXPECT_EQ(f.p().Collect_Reward_TXT->text, "310");
  // The double button offers twice the diamonds, 2 x 310 = 620.
  EXPECT_EQ(f.p().CollectBonus_2x_TXT->text, "620");
}

}  // namespace
