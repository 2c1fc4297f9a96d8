/*
 * Checks the platform host from the outside: how command lines become HostOptions, what the usage
 * text and the JSON summary contain, which exit codes come back, and how headless runs count
 * frames. The option tests go through Parse, with RecordingGame standing in for a game that brings
 * options of its own. The headless tests skip parsing: they fill HostOptions by hand, pass hooks
 * to RunHost, and judge the run by its exit code, captured output and counters the hooks update by
 * reference. The last tests drive a TestHost step by step, where input set beforehand is read
 * after a Step.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/host.h"
#include "engine/platform/test_host.h"
#include "engine/render/renderer.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/joystick.h"
#include "support/scratch_path.h"

namespace {

using eng::platform::GameHooks;
using eng::platform::GameOption;
using eng::platform::HostOptions;

// Takes the arguments by value because it puts a program name in front of them. With the default
// empty hooks only the host's own options are known, so a game option is an error.
bool Parse(std::vector<const char*> args, HostOptions* o, std::string* err,
           const GameHooks& hooks = {}) {
  // Index 0 of an argument vector is the program name, not an option: {"--at", "3"} goes in as
  // three entries.
  args.insert(args.begin(), "game");
  return eng::platform::ParseOptions(static_cast<int>(args.size()), args.data(), hooks, o, err);
}

// A game with one option of each shape; what each was given is recorded.
struct RecordingGame {
  // One "name=value" entry per accepted option, in command-line order. An option without a value
  // ends at the equals sign, as in "--flag=".
  std::vector<std::string> taken;
  GameHooks hooks;
  // The callbacks stored in hooks capture this, so a copied RecordingGame would still record into
  // the original. Keep the object in place while its hooks are in use.
  RecordingGame() {
    // Builds one callback per option. The inner lambda keeps only the pointer to the name, which
    // is fine because the names passed below are string literals.
    auto take = [this](const char* name) {
      return [this, name](const std::string& v, std::string* error) {
        // The value "bad" plays the game refusing an argument: it returns the reason through error
        // and records nothing.
        if (v == "bad") {
          *error = std::string(name) + ": 'bad' is not a value";
          return false;
        }
        taken.push_back(std::string(name) + "=" + v);
        return true;
      };
    };
    // The bool says whether the value may be left out: --mode takes one or none, --count must have
    // one. The empty value name makes --flag a plain switch that consumes no argument.
    hooks.options = {{"--mode", "MODE", true, "a word, or nothing", take("--mode")},
                     {"--count", "N", false, "a number", take("--count")},
                     {"--flag", "", false, "on or off", take("--flag")}};
  }
};

TEST(HostOptionsTest, ParsesEveryHostOption) {
  HostOptions o;
  std::string err;
  ASSERT_TRUE(Parse({"--headless", "--seconds", "12.5", "--seed", "42", "--data-dir", "/tmp/x",
                     "--screenshot", "a.png", "--at", "3", "--size", "720x1280"},
                    &o, &err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.seconds, 12.5);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_DOUBLE_EQ(o.at, 3.0);
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_FALSE(o.scripted) << "only the game marks a run as scripted";
  // The same struct is parsed into again while it still holds 720x1280, so a width of 0 also shows
  // that a successful parse starts from the defaults instead of adding to earlier results.
  ASSERT_TRUE(Parse({}, &o, &err));
  EXPECT_EQ(o.width, 0) << "no --size: the window fits the screen";
}

TEST(HostOptionsTest, HandsTheGamesOptionsToItsHooks) {
  RecordingGame game;
  HostOptions o;
  std::string err;
  // "fail" and "7" are consumed as values, while --flag leaves --headless to the host, so host and
  // game options can be mixed in one command line.
  ASSERT_TRUE(
      Parse({"--mode", "fail", "--count", "7", "--flag", "--headless"}, &o, &err, game.hooks))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(game.taken, (std::vector<std::string>{"--mode=fail", "--count=7", "--flag="}));
  // An optional value left out leaves the next option alone, also at the end.
  game.taken.clear();
  ASSERT_TRUE(Parse({"--mode", "--headless", "--mode"}, &o, &err, game.hooks)) << err;
  EXPECT_EQ(game.taken, (std::vector<std::string>{"--mode=", "--mode="}));
  // The host's own options are unknown to a parse without the game.
  EXPECT_FALSE(Parse({"--count", "7"}, &o, &err));
}

TEST(HostOptionsTest, RejectsBadInputWithAMessageNamingTheOption) {
  RecordingGame game;
  struct Case {
    std::vector<const char*> args;
    const char* named;  // the message names this
  };
  // The rows cover unknown names, missing values, malformed numbers and values out of range.
  // "10x10" has the right form and is refused for its numbers, while "540x960x2" is refused for
  // its form.
  const std::vector<Case> bad = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"--seconds"}, "--seconds"},
      {{"--seconds", "abc"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seed", "-3"}, "--seed"},
      {{"--seed", "12x"}, "--seed"},
      {{"--at", "inf", "--screenshot", "a.png"}, "--at"},
      {{"--at", "3"}, "--screenshot"},  // a time for a screenshot that is never taken
      {{"--screenshot"}, "--screenshot"},
      {{"--size", "100"}, "--size"},
      {{"--size", "10x10"}, "--size"},
      {{"--size", "540x960x2"}, "--size"},
      {{"--data-dir"}, "--data-dir"},
      {{"headless"}, "headless"},
      {{"--count"}, "--count"},  // a game option's required value
      {{"--count", "bad"}, "'bad'"},
      {{"--mode", "bad"}, "'bad'"},
  };
  for (const Case& c : bad) {
    HostOptions o;
    // A marker value: it would be lost if a failing parse wrote either defaults or half-parsed
    // results into the caller's struct.
    o.seconds = 99;
    std::string err;
    EXPECT_FALSE(Parse(c.args, &o, &err, game.hooks)) << c.args[0];
    EXPECT_NE(err.find(c.named), std::string::npos) << c.args[0] << ": " << err;
    EXPECT_EQ(o.seconds, 99) << "options untouched on error";
  }
}

TEST(HostOptionsTest, UsageDescribesTheHostsAndTheGamesOptions) {
  RecordingGame game;
  game.hooks.app.executable = "my_game";
  const std::string usage = eng::platform::Usage(game.hooks);
  for (const char* expected :
       {"usage: my_game", "--headless", "--seconds N", "--seed N", "--data-dir DIR",
        "--screenshot FILE", "--at SECONDS", "--size WxH", "--help", "--mode [MODE]",
        "a word, or nothing", "--count N", "--flag"}) {
    EXPECT_NE(usage.find(expected), std::string::npos) << expected << "\n" << usage;
  }
  // Fits a terminal: long help texts go on to lines of their own.
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

TEST(HostOptionsTest, MainExitsWithTwoOnBadOptionsAndZeroAfterHelp) {
  const char* argv[] = {"balloon_race", "--nope"};
  testing::internal::CaptureStderr();
  // The cast is there to match the signature of main; the strings are literals, so they must not
  // be written to. The array has no closing null pointer, so the count of 2 is its only bound.
  int code = eng::platform::Main(2, const_cast<char**>(argv), {});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("--nope"), std::string::npos);

  // The game's own checks after parsing exit 2 too, before anything runs.
  GameHooks refusing;
  bool ran = false;
  refusing.configure = [](HostOptions&, std::string* e) {
    *e = "--thing needs --other";
    return false;
  };
  // Stays unset if configure's refusal ends the program before setup is reached.
  refusing.setup = [&](eng::Engine&, const HostOptions&) { ran = true; };
  const char* plain[] = {"game", "--headless"};
  testing::internal::CaptureStderr();
  code = eng::platform::Main(2, const_cast<char**>(plain), refusing);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("--thing needs --other"), std::string::npos) << err;
  EXPECT_FALSE(ran);

  // Uses the refusing hooks again on purpose: exit code 0 shows that --help is answered before
  // configure gets a say.
  const char* help[] = {"game", "--help"};
  testing::internal::CaptureStdout();
  code = eng::platform::Main(2, const_cast<char**>(help), refusing);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("--seconds"), std::string::npos);
}

TEST(SummaryTest, OneLineOfValidJson) {
  eng::platform::Summary s;
  s.Add("frames", 120);
  s.Add("ok", true);
  s.Add("name", std::string("a \"quoted\"\nline\\"));
  // JSON has no NaN, so the value is written as null to keep the line parseable.
  s.Add("bad", std::nan(""));
  s.Add("frames", 121);  // replaces
  // The replaced "frames" keeps its first position with the new value 121. The newline in the name
  // is escaped, which is what keeps the output on one line.
  EXPECT_EQ(s.ToJson(),
            "{\"frames\":121,\"ok\":true,\"name\":\"a \\\"quoted\\\"\\nline\\\\\",\"bad\":null}");
}

TEST(HeadlessHostTest, RunsFixedFramesAndPrintsTheSummary) {
  HostOptions o;
  o.headless = true;
  o.seconds = 0.5;
  const testrun::ScratchDir scratch("br_host_test");
  o.dataDir = scratch.path();
  int frames = 0;
  bool exited = false;
  eng::platform::GameHooks hooks;
  hooks.setup = [](eng::Engine& e, const HostOptions&) {
    e.RegisterScene(0, "Empty", [] { eng::CreateGameObject("Thing"); });
  };
  hooks.onFrame = [&](eng::Engine& e) {
    ++frames;
    EXPECT_NE(e.Find("Thing"), nullptr);
  };
  // Runs before the summary is printed, so what the game adds here appears in the same JSON
  // object.
  hooks.onExit = [&](eng::Engine&, eng::platform::Summary& s) {
    exited = true;
    s.Add("custom", 7);
  };
  testing::internal::CaptureStdout();
  int code = eng::platform::RunHost(o, hooks);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  // A headless run steps 1/60 s per frame: 0.5 s * 60 = 30 frames, however fast the machine is.
  EXPECT_EQ(frames, 30);
  EXPECT_TRUE(exited);
  EXPECT_NE(out.find("\"frames\":30"), std::string::npos) << out;
  EXPECT_NE(out.find("\"sim_seconds\":0.5"), std::string::npos) << out;
  EXPECT_NE(out.find("\"peak_rss_mb\":"), std::string::npos);
  EXPECT_NE(out.find("\"custom\":7"), std::string::npos);
  // Exactly one newline means that the summary line is all the run wrote to stdout.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(HeadlessHostTest, APausedGameStillEndsOnTime) {
  // Time scale 0 freezes game time; the run's length is counted in frames, so it still ends.
  HostOptions o;
  o.headless = true;
  o.seconds = 0.5;
  const testrun::ScratchDir scratch("br_host_pause_test");
  o.dataDir = scratch.path();
  int frames = 0;
  eng::platform::GameHooks hooks;
  hooks.setup = [](eng::Engine& e, const HostOptions&) {
    e.RegisterScene(0, "Paused", [] { eng::time().timeScale = 0.0f; });
  };
  hooks.onFrame = [&](eng::Engine&) { ++frames; };
  testing::internal::CaptureStdout();
  int code = eng::platform::RunHost(o, hooks);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(frames, 30);
  EXPECT_NE(out.find("\"sim_seconds\":0.5"), std::string::npos) << out;
}

// A screenshot that was asked for but never taken fails the run and says why.
TEST(HeadlessHostTest, AScreenshotThatNeverHappensExitsOneNamingWhy) {
  struct Case {
    const char* name;
    double seconds, at;
    int quitAtFrame;  // 0: never
    const char* why;
  };
  // At 60 frames per second the shot is due around frame 120. The first run ends after 30 frames;
  // the second has no time limit (seconds is 0) and ends when the game quits at frame 12.
  const Case cases[] = {
      {"--at past --seconds", 0.5, 2.0, 0, "--seconds ran out"},
      {"the game quits first", 0, 2.0, 12, "the game quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions o;
    o.headless = true;
    o.seconds = c.seconds;
    o.at = c.at;
    const testrun::ScratchDir scratch("br_host_shot_test");
    o.screenshot = scratch.File("never_shot.png");
    o.dataDir = scratch.path();
    int frames = 0;
    eng::platform::GameHooks hooks;
    hooks.setup = [](eng::Engine& e, const HostOptions&) {
      e.RegisterScene(0, "Empty", [] { eng::CreateGameObject("Thing"); });
    };
    hooks.onFrame = [&](eng::Engine& e) {
      // The count is raised before the comparison and so starts at 1, which is why a quitAtFrame
      // of 0 never matches.
      if (++frames == c.quitAtFrame) e.Quit();
    };
    std::vector<std::string> errors;
    eng::log::SetSink([&](eng::log::Level l, std::string_view m) {
      if (l == eng::log::Level::Error) errors.emplace_back(m);
    });
    testing::internal::CaptureStdout();
    int code = eng::platform::RunHost(o, hooks);
    testing::internal::GetCapturedStdout();
    // The sink refers to the local errors vector, so it is removed before that goes out of scope,
    // and ahead of the ASSERT below, which may leave the test early.
    eng::log::SetSink({});
    EXPECT_EQ(code, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(o.screenshot), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
  }
}

// --- The test host ---------------------------------------------------------------------------

TEST(TestHostTest, ClicksButtonsByNameAndFeedsTheJoystickAndBackKey) {
  // Declared before the host, as is stick, because the scene's lambdas write to both by reference
  // and must not outlive them.
  int clicks = 0;
  eng::ui::FixedJoystick* stick = nullptr;
  eng::platform::TestHost host([&](eng::Engine& e) {
    e.RegisterScene(0, "Menu", [&] {
      eng::GameObject* canvas = eng::ui::CreateCanvas("Canvas");
      eng::GameObject* b = eng::ui::CreateUIObject("Play_BTN", canvas->transform());
      b->AddComponent<eng::ui::Button>()->onClick.AddListener([&] { ++clicks; });
      eng::GameObject* j = eng::ui::CreateUIObject("Joystick", canvas->transform());
      stick = j->AddComponent<eng::ui::FixedJoystick>();
    });
  });
  EXPECT_EQ(host.engine().activeSceneName(), "Menu");
  EXPECT_TRUE(host.ClickByName("Play_BTN"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(host.ClickByName("NoSuchButton"));
  EXPECT_FALSE(host.ClickByName("Joystick")) << "not a button";
  host.engine().Find("Play_BTN")->SetActive(false);
  EXPECT_FALSE(host.ClickByName("Play_BTN")) << "inactive objects are not found";
  EXPECT_EQ(clicks, 1);

  host.SetJoystick(0.5f, -0.25f);
  host.Step(1);
  ASSERT_NE(stick, nullptr);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-6f);

  host.PressBack();
  host.Step(1);
  // The release is visible for one step only; the next step clears it, so one press is not handled
  // twice.
  EXPECT_TRUE(eng::input::BackKeyUp());
  host.Step(1);
  EXPECT_FALSE(eng::input::BackKeyUp());
}

TEST(TestHostTest, HeadlessSubsystemsAndAnInMemoryStore) {
  {
    // The inner scope destroys this host before the next is made, so a 9 read later could only
    // come from state shared between hosts.
    eng::platform::TestHost first;
    first.store().SetInt("GAME_LEVEL", 9);
  }
  eng::platform::TestHost host;
  EXPECT_EQ(host.store().GetInt("GAME_LEVEL"), 0) << "each host starts clean";
  EXPECT_FALSE(host.renderer().drawsPixels());
  EXPECT_NE(host.engine().GetSubsystem<eng::Input>(), nullptr);
  EXPECT_FALSE(host.store().persistent());
  host.store().SetInt("GAME_LEVEL", 3);
  // The global accessor reaches the store of the current host, so code under test and the test
  // itself see the same values.
  EXPECT_EQ(eng::store().GetInt("GAME_LEVEL"), 3);
  host.AdvanceSeconds(1.0);
  EXPECT_NEAR(host.engine().time.time, 1.0, 1e-6);
}

}  // namespace
