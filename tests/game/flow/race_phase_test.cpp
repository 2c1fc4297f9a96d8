// The race phase: the flows that move it, the events that are ignored outside their phase, and
// the flags that mirror it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/controller/race_links.h"
#include "game/flow/flow_links.h"
#include "game/flow/race_phase.h"
#include "tests/game/flow/flow_scene.h"

namespace {

using flowtest::FlowScene;
using game::RacePhase;

// The flags are cumulative on the winning path: a won race still counts as started, and a finished
// one as won. A failed race also stays started, so the start flag alone does not mean that the
// race is running.
TEST(RacePhaseFlags, EachPhaseSetsTheFlagsOthersRead) {
  const struct {
    RacePhase phase;
    bool start, win, dialog, home;
  } table[] = {
      {RacePhase::Home, false, false, false, true},
      {RacePhase::Countdown, false, false, false, false},
      {RacePhase::Racing, true, false, false, false},
      {RacePhase::Won, true, true, false, false},
      {RacePhase::Finished, true, true, true, false},
      {RacePhase::ResultsShown, true, true, true, false},
      {RacePhase::Failed, true, false, false, false},
  };
  // One scene serves the whole table because SetPhase takes the phase as given, without checking
  // the move; ResultsShown to Failed is no event's move. The frame before it lets the controller's
  // reset to the home screen run first.
  FlowScene f;
  f.Step(1);
  for (const auto& c : table) {
    SCOPED_TRACE(game::PhaseName(c.phase));
    f.area->SetPhase(c.phase);
    EXPECT_EQ(f.area->phase(), c.phase);
    EXPECT_EQ(f.area->IS_gameStart, c.start);
    EXPECT_EQ(f.area->IS_gameWin, c.win);
    EXPECT_EQ(f.area->IS_WIN_Dialog, c.dialog);
    EXPECT_EQ(f.area->Home_Click, c.home);
  }
}

// The flow on its own: every event from every phase, where it moves and whether it says so.
TEST(RaceFlowTable, EachEventMovesOnlyFromItsOwnPhases) {
  using Event = bool (*)(game::RaceFlow&);
  // Lists only the moves that are allowed. Leaving win goes back to Racing, and a result can be
  // decided from Racing or Won, so a finish does not need the win marker first.
  const struct {
    const char* name;
    Event fire;
    std::vector<std::pair<RacePhase, RacePhase>> moves;  // from -> to; every other phase stays
  } events[] = {
      {"go",
       [](game::RaceFlow& f) { return f.Go(10.0); },
       {{RacePhase::Countdown, RacePhase::Racing}}},
      {"reached win",
       [](game::RaceFlow& f) { return f.ReachedWin(); },
       {{RacePhase::Racing, RacePhase::Won}}},
      {"left win",
       [](game::RaceFlow& f) { return f.LeftWin(); },
       {{RacePhase::Won, RacePhase::Racing}}},
      {"decide result",
       [](game::RaceFlow& f) { return f.DecideResult(); },
       {{RacePhase::Racing, RacePhase::Finished}, {RacePhase::Won, RacePhase::Finished}}},
      {"results shown",
       [](game::RaceFlow& f) { return f.ResultsShown(); },
       {{RacePhase::Finished, RacePhase::ResultsShown}}},
      {"fell",
       [](game::RaceFlow& f) { return f.Fell(); },
       {{RacePhase::Racing, RacePhase::Failed}}},
      {"revived",
       [](game::RaceFlow& f) { return f.Revived(); },
       {{RacePhase::Failed, RacePhase::Racing}}},
  };
  // Seven events against these seven phases make 49 pairs. The list is kept by hand, so a new
  // phase is covered only once it is added here.
  const RacePhase all[] = {RacePhase::Home,  RacePhase::Countdown, RacePhase::Racing,
                           RacePhase::Won,   RacePhase::Finished,  RacePhase::ResultsShown,
                           RacePhase::Failed};
  for (const auto& e : events) {
    for (RacePhase from : all) {
      SCOPED_TRACE(std::string(e.name) + " from " + game::PhaseName(from));
      // Starts as "no move" and changes only if the table lists this phase. No listed move leads
      // back to its own phase, so want != from is also the value the event must return.
      RacePhase want = from;
      for (const auto& [a, b] : e.moves) {
        if (a == from) want = b;
      }
      // A new flow for each pair, put straight into the phase, so nothing left by an earlier event
      // can affect the result.
      game::RaceFlow flow;
      flow.Set(from);
      EXPECT_EQ(e.fire(flow), want != from);
      EXPECT_EQ(game::PhaseName(flow.phase()), std::string(game::PhaseName(want)));
      // The flow's own answers must agree with the free functions that derive the same facts from
      // a phase, after refused events as well as accepted ones.
      EXPECT_EQ(flow.started(), game::GameStarted(want));
      EXPECT_EQ(flow.won(), game::GameWon(want));
      EXPECT_EQ(flow.decided(), game::ResultDecided(want));
      EXPECT_EQ(flow.onHome(), want == RacePhase::Home);
    }
  }
}

// The race's clock starts at "GO !" only: a "GO !" that does not start a race leaves it alone.
TEST(RaceFlowTable, TheRaceClockStartsWhenTheRaceDoes) {
  game::RaceFlow flow;
  // Before a first start the clock reads 0 whatever time is passed in, and the refused "GO !"
  // below must not change that.
  EXPECT_EQ(flow.raceSeconds(5.0), 0.0f);
  EXPECT_FALSE(flow.Go(1.0));  // on the home screen
  EXPECT_EQ(flow.raceSeconds(5.0), 0.0f);
  flow.Set(RacePhase::Countdown);
  EXPECT_TRUE(flow.Go(2.0));
  // The argument is the current time, so the result is 9.5 - 2.0 = 7.5.
  EXPECT_FLOAT_EQ(flow.raceSeconds(9.5), 7.5f);
  // Neither setting the phase nor the refused "GO !" at 4.0 may touch the stored start; if that
  // one had counted, the last line would read 5.5.
  flow.Set(RacePhase::Countdown);
  flow.Set(RacePhase::Home);
  EXPECT_FALSE(flow.Go(4.0));
  EXPECT_FLOAT_EQ(flow.raceSeconds(9.5), 7.5f);  // the last race's start is kept
}

// Steps the flow through `events`, checking the phase after each.
struct Step {
  const char* event;
  RacePhase want;
};

// Turns an event name into the call the game would make, or into waiting. A name that matches no
// line does nothing, so a new event in the flows needs its own line here.
void Apply(FlowScene& f, const std::string& e) {
  game::playArea& a = *f.area;
  if (e == "play") a.Play_BTN();
  // 1.6 s is 80 frames, enough to carry a started countdown past "GO !". With no countdown running
  // it is only a wait.
  if (e == "countdown") f.Seconds(1.6);
  if (e == "win marker") game::links::SetGameWon(true);
  if (e == "auto restart") game::links::SetGameWon(false);
  if (e == "finish") {  // as the controller's finish does
    game::links::SetWinDialog(true);
    game::links::LevelComplete();
  }
  // 3.1 s is 155 frames; the results come up by themselves during this wait, with no call from
  // outside.
  if (e == "results") f.Seconds(3.1);
  if (e == "collect") a.BT_Balloon_Collect_Reward();
  if (e == "fall") a.LevelFailed_Dialog();
  if (e == "revive") a.Bt_Revive_TO_ContinueGame();
  if (e == "home") a.BT_Balloon_HomeScreen();
  if (e == "tracker at the end") game::flow::ReachedWin();
}

// Each step starts from the phase the previous one left, so the order within a flow matters.
// Repeating a phase in a row states that the event was ignored there, such as a fall after the
// finish or a win marker after a fall.
TEST(RacePhaseFlow, EventsMoveThePhaseOnlyWhereTheyMeanSomething) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } flows[] = {
      {"win in first place with gas, then the finish line",
       {{"play", RacePhase::Countdown},
        {"countdown", RacePhase::Racing},
        {"win marker", RacePhase::Won},
        {"finish", RacePhase::Finished},
        {"results", RacePhase::ResultsShown},
        {"collect", RacePhase::Home}}},
      {"a win marker without gas finishes at once",
       {{"play", RacePhase::Countdown},
        {"countdown", RacePhase::Racing},
        {"finish", RacePhase::Finished},
        {"win marker", RacePhase::Finished},
        {"fall", RacePhase::Finished}}},
      {"fall, revive, fall again, retry",
       {{"play", RacePhase::Countdown},
        {"countdown", RacePhase::Racing},
        {"fall", RacePhase::Failed},
        {"win marker", RacePhase::Failed},
        {"revive", RacePhase::Racing},
        {"fall", RacePhase::Failed},
        {"home", RacePhase::Home}}},
      {"home during the countdown: the race never starts",
       {{"play", RacePhase::Countdown}, {"home", RacePhase::Home}, {"countdown", RacePhase::Home}}},
      {"the auto-restart volume after a win",
       {{"play", RacePhase::Countdown},
        {"countdown", RacePhase::Racing},
        {"tracker at the end", RacePhase::Won},
        {"auto restart", RacePhase::Racing}}},
      {"race events on the home screen change nothing",
       {{"win marker", RacePhase::Home},
        {"finish", RacePhase::Home},
        {"fall", RacePhase::Home},
        {"revive", RacePhase::Home},
        {"tracker at the end", RacePhase::Home}}},
  };
  for (const auto& flow : flows) {
    SCOPED_TRACE(flow.name);
    FlowScene f;
    // 25 frames let the reset to the home screen settle, including the opponents' return 0.3 s
    // later, before the first event.
    f.Seconds(0.5);
    ASSERT_EQ(f.area->phase(), RacePhase::Home);
    for (const Step& s : flow.steps) {
      Apply(f, s.event);
      EXPECT_EQ(game::PhaseName(f.area->phase()), std::string(game::PhaseName(s.want)))
          << "after " << s.event;
    }
  }
}

// No scene is built here, so the links have no controller to ask and fall back to fixed answers.
// This relies on the earlier tests' scenes being destroyed along with them.
TEST(RacePhaseFlow, WithoutARaceControllerTheLinksReadAsNoRace) {
  EXPECT_EQ(game::flow::Phase(), RacePhase::Home);
  EXPECT_FALSE(game::flow::RaceStarted());
  EXPECT_FALSE(game::flow::GameWon());
  EXPECT_FALSE(game::flow::ResultDecided());
  // -1 keeps "no controller" apart from a results table with 0 rows.
  EXPECT_EQ(game::flow::FinisherRows(), -1);
  EXPECT_TRUE(game::flow::OpponentNamePool().empty());
  game::flow::ReachedWin();  // skipped, no crash
  // With no controller to hold the flag, the set is dropped and the read below stays false.
  game::links::SetWinDialog(true);
  EXPECT_FALSE(game::links::WinDialog());
}

}  // namespace
