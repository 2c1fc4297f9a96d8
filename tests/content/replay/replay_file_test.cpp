// The replay file: every operation survives the round trip bit for bit, a damaged or cut file is
// refused, and a replay that does not fit this game names what differs.
#include "content/replay/replay_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_path.h"

namespace {

using content::replay::Decode;
using content::replay::Encode;
using content::replay::LevelHash;
using content::replay::Mismatch;
using content::replay::Op;
using content::replay::OpReader;
using content::replay::OpWriter;
using content::replay::ReplayFile;
using IK = eng::InputEvent::Kind;

// The defaults let a caller give just the fields its kind of event uses. The text is taken by
// value and moved into the event.
eng::InputEvent In(IK kind, int code = 0, int state = 0, eng::Vec2 pos = eng::Vec2(0.0f),
                   float value = 0.0f, std::string text = {}) {
  eng::InputEvent e;
  e.kind = kind;
  e.code = code;
  e.state = state;
  e.position = pos;
  e.value = value;
  e.text = std::move(text);
  return e;
}

Op Event(IK kind, int code = 0, int state = 0, eng::Vec2 pos = eng::Vec2(0.0f), float value = 0,
         std::string text = {}) {
  Op op;
  op.kind = Op::Kind::Input;
  op.input = In(kind, code, state, pos, value, std::move(text));
  return op;
}

// Declared ahead because Sample takes its operations from here, above the definition.
OpWriter SampleStream();

// Fields hold distinctive values, so that one dropped or swapped in coding shows up in a
// comparison. Tests that change a level hash rely on level 2 being the second entry of the list.
ReplayFile Sample() {
  ReplayFile f;
  f.version = content::replay::kGameVersion;
  // The top and bottom bits are both set, so the seed needs all 64 bits: passing it through a
  // double or a 32-bit integer would change it.
  f.seed = 0xfeedfacecafebeefull;
  f.width = 1080;
  f.height = 2400;
  f.level = 2;
  f.raceSeconds = 47.35;
  f.levels = {{"level_01.json", 11}, {"level_02.json", 22}, {"level_03.json", 33}};
  // One entry for each of an integer, a float and a string, the string with quotes and a newline
  // that an encoder must not confuse with its own marks.
  f.store = {{"GAME_LEVEL", std::int32_t{2}},
             {"UPG_BALLOON", 1.04f},
             {"Player_NAME", std::string("A \"name\"\n")}};
  f.summary = "{\"result\":\"win\"}";
  f.track = {{0.0f, 1.0f, 3.0f, -2.5f, 359.5f}, {0.1f, 1.1f, 3.0f, -1.5f, 2.0f}};
  f.ops = SampleStream().ops();
  return f;
}

// Four frames: the first follows 11 input events, the second none, the third a press and a stick
// move, the fourth a stick release, a leave and a resize. It ends on a Frame call with no event
// after it, so the last run is still open when the writer is returned. The frame test counts these
// events, so a change here must be made there too.
OpWriter SampleStream() {
  OpWriter w;
  // Every kind of event, with the awkward values: negative codes, huge and tiny floats.
  for (Op op :
       {Event(IK::Key, 37, 1), Event(IK::KeyRepeat, 37), Event(IK::MouseMove, 0, 0, {-3.5f, 1e9f}),
        Event(IK::MouseButton, 2, 0, {10, 20}), Event(IK::MouseWheel, 0, 0, {}, -0.25f),
        Event(IK::Touch, -1, 3, {5.5f, 6.5f}), Event(IK::PadAxis, 4, 0, {}, 1e-30f),
        Event(IK::PadButton, 13, 1), Event(IK::PadConnected, 0, 1),
        Event(IK::Text, 0, 0, {}, 0, "Zoë"), Event(IK::ReleaseAll)}) {
    w.Event(op);
  }
  // Two frames at an equal step with no event between them can share one run.
  w.Frame(1.0 / 60.0);
  w.Frame(1.0 / 60.0);
  Op press;
  press.kind = Op::Kind::Press;
  press.name = "BT_Play";
  w.Event(press);
  Op stick;
  stick.kind = Op::Kind::Stick;
  stick.h = -0.3333333f;
  stick.v = 0.0f;
  w.Event(stick);
  w.Frame(0.016923076923);
  Op free;
  free.kind = Op::Kind::StickFree;
  w.Event(free);
  Op leave;
  leave.kind = Op::Kind::Leave;
  w.Event(leave);
  Op resize;
  resize.kind = Op::Kind::Resize;
  resize.w = 1280;
  resize.hPixels = 720;
  w.Event(resize);
  w.Frame(0.25);
  return w;
}

TEST(ReplayFileTest, EveryOperationSurvivesTheRoundTrip) {
  const ReplayFile f = Sample();
  ReplayFile back;
  std::string why;
  // Decode must succeed before the fields of back are worth comparing, so this stops the test and
  // prints the reason.
  ASSERT_TRUE(Decode(Encode(f), &back, &why)) << why;
  EXPECT_EQ(back.version, f.version);
  EXPECT_EQ(back.seed, f.seed);
  EXPECT_EQ(back.width, f.width);
  EXPECT_EQ(back.height, f.height);
  EXPECT_EQ(back.level, f.level);
  EXPECT_EQ(back.raceSeconds, f.raceSeconds);
  EXPECT_EQ(back.levels, f.levels);
  // Asserted, since the loop indexes both stores by the size of the first.
  ASSERT_EQ(back.store.size(), f.store.size());
  for (size_t i = 0; i < f.store.size(); ++i) {
    EXPECT_EQ(back.store[i].key, f.store[i].key);
    EXPECT_EQ(back.store[i].value, f.store[i].value);
  }
  EXPECT_EQ(back.summary, f.summary);
  EXPECT_EQ(back.track, f.track);
  EXPECT_EQ(back.ops, f.ops);
  // Counts frames played, one for each Frame call in SampleStream, not the operations that encode
  // them.
  EXPECT_EQ(back.FrameCount(), 4u);
}

TEST(ReplayFileTest, FramesComeBackWithTheirEventsAndSteps) {
  const ReplayFile f = Sample();
  // The reader is given a pointer to the operations, so f has to outlive it.
  OpReader r(&f.ops);
  struct Expect {
    size_t events;
    double step;
  };
  // The steps are compared exactly: a replay has to advance by the same double that was recorded,
  // not by a rounded one.
  const Expect frames[] = {{11, 1.0 / 60.0}, {0, 1.0 / 60.0}, {2, 0.016923076923}, {3, 0.25}};
  for (const Expect& x : frames) {
    ASSERT_FALSE(r.Done());
    std::vector<const Op*> events;
    double step = 0;
    ASSERT_TRUE(r.Next(&events, &step));
    EXPECT_EQ(events.size(), x.events);
    EXPECT_EQ(step, x.step);
  }
  EXPECT_TRUE(r.Done());
  std::vector<const Op*> events;
  double step = 0;
  EXPECT_FALSE(r.Next(&events, &step));
}

TEST(ReplayFileTest, RepeatedStepsAreKeptAsOneRun) {
  OpWriter w;
  // A minute at 60 frames a second: 3600 calls leave two operations. The size is asserted first
  // because the next check reads the second one.
  for (int i = 0; i < 3600; ++i) w.Frame(1.0 / 60.0);
  ASSERT_EQ(w.ops().size(), 2u);  // the step once, then one run of frames
  EXPECT_EQ(w.ops()[1].frames, 3600u);
}

TEST(ReplayFileTest, TheStreamKeptAsItGoesIsTheFileOfItsOperations) {
  const ReplayFile f = Sample();
  ReplayFile head = f;
  // With its own operations gone, head supplies just the other fields, so equal bytes can only
  // come from the stream held by w.
  head.ops.clear();
  OpWriter w = SampleStream();
  EXPECT_EQ(Encode(head, w), Encode(f));  // the last run of frames still under way
  Op leave;
  leave.kind = Op::Kind::Leave;
  w.Event(leave);  // a run of frames closed by an event ...
  w.Frame(0.25);   // ... and one more frame at the same step
  ReplayFile more = f;
  more.ops = w.ops();
  // The leave is one operation and the frame after it opens a new run, which makes two. The step
  // is still 0.25, so it is not written again.
  ASSERT_EQ(more.ops.size(), f.ops.size() + 2);
  EXPECT_EQ(Encode(head, w), Encode(more));
  ReplayFile back;
  std::string why;
  ASSERT_TRUE(Decode(Encode(head, w), &back, &why)) << why;
  EXPECT_EQ(back.ops, more.ops);
}

TEST(ReplayFileTest, ADroppedStreamHoldsNothingAndTakesNothingMore) {
  OpWriter w = SampleStream();
  // Shows that the stream really held bytes before the drop, which gives the small bound at the
  // end its meaning.
  ASSERT_GT(w.encodedBytes(), 20u);
  w.Drop();
  Op leave;
  leave.kind = Op::Kind::Leave;
  // Both calls come after Drop and must be ignored, not start a new stream.
  w.Event(leave);
  w.Frame(1.0 / 60.0);
  EXPECT_TRUE(w.dropped());
  EXPECT_TRUE(w.ops().empty());
  EXPECT_LE(w.encodedBytes(), 11u);
}

TEST(ReplayFileTest, AFileReadWithoutItsOperationsIsStillCheckedWhole) {
  const testrun::ScratchDir dir("br_replay_file");
  const ReplayFile f = Sample();
  const std::string path = dir.File("best.replay");
  std::string why;
  // The operations are written from the stream, and the full read below must give back those of f.
  ASSERT_TRUE(content::replay::WriteFile(path, f, SampleStream(), &why)) << why;
  ReplayFile head;
  ASSERT_TRUE(content::replay::ReadFileWithoutOps(path, &head, &why)) << why;
  EXPECT_EQ(head.track, f.track);
  EXPECT_EQ(head.raceSeconds, f.raceSeconds);
  EXPECT_EQ(head.level, f.level);
  EXPECT_TRUE(head.ops.empty());
  ReplayFile whole;
  ASSERT_TRUE(content::replay::ReadFile(path, &whole, &why)) << why;
  EXPECT_EQ(whole.ops, f.ops);
  // A byte of the operations damaged: refused though they are not read.
  std::string bytes = Encode(f);
  // Flips a single bit and leaves the length as it was, so the size of the file cannot give the
  // damage away.
  bytes[bytes.size() - 12] ^= 0x10;
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // next line reads them.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_FALSE(content::replay::ReadFileWithoutOps(path, &head, &why));
  EXPECT_NE(why.find("checksum"), std::string::npos) << why;
}

TEST(ReplayFileTest, DamagedFilesAreRefused) {
  const std::string good = Encode(Sample());
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Damaged copies keep whatever checksum the good file had. The newer format must still be
  // reported as a version problem, so that the player is not told the file is damaged.
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string newer = good;
  newer[8] = 9;  // the format number, the byte after the magic
  const Case cases[] = {
      {"a flipped byte", flipped, "checksum"},
      {"cut in half", good.substr(0, good.size() / 2), "checksum"},
      {"cut to its magic", good.substr(0, 10), "not a race replay"},
      {"empty", "", "not a race replay"},
      {"another file", "{\"level\": 1}", "not a race replay"},
      {"a newer format", newer, "newer version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayFile out;
    std::string why;
    EXPECT_FALSE(Decode(c.bytes, &out, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(ReplayFileTest, AReplayThatDoesNotFitNamesWhatDiffers) {
  const ReplayFile f = Sample();
  struct Case {
    const char* name;
    std::string version;
    std::vector<LevelHash> levels;
    const char* says;  // "" when it fits
  };
  const std::vector<LevelHash> same = f.levels;
  std::vector<LevelHash> raced = same, other = same, fewer = same, more = same;
  // The replay was raced on level 2, and levels count from 1, so index 1 is its own level file and
  // index 2 is another one. The two get different messages.
  raced[1].hash = 99;
  other[2].hash = 99;
  // The lists can differ in either direction: here the replay knows a file the game lacks, and in
  // the next line the game has one the replay never saw. Both must name the file.
  fewer.pop_back();
  more.push_back({"level_04.json", 44});
  const Case cases[] = {
      {"the same game", content::replay::kGameVersion, same, ""},
      {"another version", "0.9.1", same, "recorded by version 0.9.1"},
      {"its level changed", content::replay::kGameVersion, raced,
       "its level 2 (level_02.json) has changed"},
      {"another level changed", content::replay::kGameVersion, other,
       "level file level_03.json is not the one"},
      {"a level file gone", content::replay::kGameVersion, fewer, "level_03.json"},
      {"a level file more", content::replay::kGameVersion, more, "level_04.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the version is changed in the copy. The hashes under test go in as the game's present
    // levels, while the replay keeps those it was recorded with.
    ReplayFile g = f;
    g.version = c.version;
    const std::string why = Mismatch(g, c.levels);
    // An empty answer means that the replay fits, so it is compared whole: searching for "" would
    // succeed in any message.
    if (*c.says == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
      // The reason has to stay on one line.
      EXPECT_EQ(why.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
