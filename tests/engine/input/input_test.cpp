/*
 * Checks the path from device events to the per-frame state that callers read. Events fed to the
 * Input object or given to the Inject functions are read after the next Step, and edges such as
 * down, up and typed text last for that one frame. Axis overrides differ, as they show without a
 * step. The order feed, step, read therefore matters, and a further step shows that an edge has
 * gone.
 */
#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/input/input.h"

namespace {

using namespace eng;

class InputTest : public ::testing::Test {
 protected:
  // Runs after h is built and before the test body, so in is set by the time a test feeds events.
  void SetUp() override { in = input::Install(h.engine()); }
  Harness h;
  Input* in = nullptr;
};

// Space also drives the "Jump" button, so key and button must agree when pressed, held and
// released.
TEST_F(InputTest, DownAndUpLastOneFrame) {
  in->FeedKey(Key::Space, true);
  h.Step(1);
  EXPECT_TRUE(input::GetKeyDown(Key::Space));
  EXPECT_TRUE(input::GetKey(Key::Space));
  EXPECT_TRUE(input::GetButtonDown("Jump"));
  h.Step(1);
  EXPECT_FALSE(input::GetKeyDown(Key::Space));
  EXPECT_TRUE(input::GetButton("Jump"));
  in->FeedKey(Key::Space, false);
  h.Step(1);
  EXPECT_TRUE(input::GetKeyUp(Key::Space));
  EXPECT_TRUE(input::GetButtonUp("Jump"));
  EXPECT_FALSE(input::GetKey(Key::Space));
  h.Step(1);
  EXPECT_FALSE(input::GetKeyUp(Key::Space));
}

// At the Step the key is already up again, so looking at the final state alone would miss the
// press. Both edges are kept, and down and up are true in the same frame.
TEST_F(InputTest, PressAndReleaseBetweenFramesIsNotLost) {
  in->FeedKey(Key::LeftControl, true);
  in->FeedKey(Key::LeftControl, false);
  h.Step(1);
  EXPECT_TRUE(input::GetKeyDown(Key::LeftControl));
  EXPECT_TRUE(input::GetKeyUp(Key::LeftControl));
  h.Step(1);
  EXPECT_FALSE(input::GetKey(Key::LeftControl));
  // The back key the same way, as the game reads it.
  input::InjectBack();
  h.Step(1);
  EXPECT_TRUE(input::BackKeyUp());
  h.Step(1);
  EXPECT_FALSE(input::BackKeyUp());
}

TEST_F(InputTest, HorizontalAxisEasesAndRawSnaps) {
  in->FeedKey(Key::RightArrow, true);
  h.Step(1);
  EXPECT_EQ(input::GetAxisRaw("Horizontal"), 1.0f);
  // The axis eases by 3 per second: one frame of 1/60 s gives 0.05, and the full 1 is reached
  // after 1/3 s, well within the 0.5 s below.
  EXPECT_NEAR(input::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-4f);
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(input::GetAxis("Horizontal"), 1.0f);
  // Pressing the other way snaps through zero.
  in->FeedKey(Key::RightArrow, false);
  in->FeedKey(Key::A, true);
  h.Step(1);
  // Easing down from 1 would still leave 0.95 after one frame. A negative value this soon needs
  // the reset to zero first.
  EXPECT_LT(input::GetAxis("Horizontal"), 0.0f);
  in->FeedKey(Key::A, false);
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(input::GetAxis("Horizontal"), 0.0f);
  // A pad stick beyond the dead zone drives it too.
  in->FeedPadAxis(PadAxis::LeftX, -0.6f);
  h.Step(1);
  EXPECT_NEAR(input::GetAxisRaw("Horizontal"), -0.6f, 1e-6f);
  // 0.1 lies inside the dead zone and reads as exactly 0, while -0.6 above came through without
  // being rescaled.
  in->FeedPadAxis(PadAxis::LeftX, 0.1f);
  h.Step(1);
  EXPECT_EQ(input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, OverridesWinUntilCleared) {
  input::SetAxisOverride("Horizontal", 0.4f);
  in->FeedKey(Key::LeftArrow, true);
  h.Step(1);
  EXPECT_EQ(input::GetAxis("Horizontal"), 0.4f);
  EXPECT_EQ(input::GetAxisRaw("Horizontal"), 0.4f);
  input::SetAxisOverride("Horizontal", 7.0f);
  EXPECT_EQ(input::GetAxis("Horizontal"), 1.0f) << "clamped";
  input::ClearAxisOverride("Horizontal");
  // The left arrow has been held since the last Step, so clearing the override uncovers its -1
  // without a new frame.
  EXPECT_EQ(input::GetAxisRaw("Horizontal"), -1.0f);
  // Unknown names read as neutral values and not as errors, so a misspelt name goes unnoticed by
  // the caller.
  EXPECT_EQ(input::GetAxis("NoSuchAxis"), 0.0f);
  EXPECT_FALSE(input::GetButton("NoSuchButton"));
}

TEST_F(InputTest, MouseActsAsOneTouch) {
  input::InjectPointer(Vec2(100, 200), true);
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input::GetTouch(0).position, Vec2(100, 200));
  EXPECT_TRUE(input::GetMouseButtonDown(0));
  in->FeedMouseMove(Vec2(130, 180));
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is taken against the previous frame: (130 - 100, 180 - 200).
  EXPECT_EQ(input::GetTouch(0).deltaPosition, Vec2(30, -20));
  EXPECT_EQ(input::mousePosition(), Vec2(130, 180));
  h.Step(1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Stationary);
  input::InjectPointer(Vec2(130, 180), false);
  h.Step(1);
  // An ended touch is still listed for one frame, so that its Ended phase can be read; it is gone
  // in the next.
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input::GetMouseButtonUp(0));
  h.Step(1);
  EXPECT_EQ(input::touchCount(), 0);
}

// A touch has one phase per frame, so a tap inside a single frame is spread over two: Began, then
// Ended. The mouse button has separate down and up flags and shows both in the first frame.
TEST_F(InputTest, TapWithinOneFrameIsAPressThenARelease) {
  input::InjectTap(Vec2(10, 10));
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input::GetMouseButtonDown(0));
  EXPECT_TRUE(input::GetMouseButtonUp(0));
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Ended);
  h.Step(1);
  EXPECT_EQ(input::touchCount(), 0);
  // A real finger the same way.
  in->FeedTouch(3, TouchPhase::Began, Vec2(5, 5));
  in->FeedTouch(3, TouchPhase::Ended, Vec2(5, 5));
  h.Step(1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Began);
  h.Step(1);
  EXPECT_EQ(input::GetTouch(0).phase, TouchPhase::Ended);
}

// A repeat raises the down edge again while the key is held. Without one, a held key gives a
// single down.
TEST_F(InputTest, HeldEditingKeysRepeatAsDown) {
  in->FeedKey(Key::Backspace, true);
  h.Step(1);
  EXPECT_TRUE(input::GetKeyDown(Key::Backspace));
  h.Step(1);
  EXPECT_FALSE(input::GetKeyDown(Key::Backspace));
  in->FeedKeyRepeat(Key::Backspace);
  h.Step(1);
  EXPECT_TRUE(input::GetKeyDown(Key::Backspace));
  in->FeedKey(Key::Backspace, false);
  in->FeedKeyRepeat(Key::Backspace);  // a stray repeat after release is ignored
  h.Step(1);
  EXPECT_FALSE(input::GetKeyDown(Key::Backspace));
}

TEST_F(InputTest, RealFingersAreSeparateTouches) {
  in->FeedTouch(0, TouchPhase::Began, Vec2(50, 50));
  in->FeedTouch(1, TouchPhase::Began, Vec2(400, 800));
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 2);
  EXPECT_NE(input::GetTouch(0).fingerId, input::GetTouch(1).fingerId);
  EXPECT_EQ(input::mousePosition(), Vec2(50, 50)) << "the first finger drives the pointer";
  in->FeedTouch(1, TouchPhase::Ended, Vec2(400, 800));
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 2);
  h.Step(1);
  ASSERT_EQ(input::touchCount(), 1);
  EXPECT_EQ(input::GetTouch(0).position, Vec2(50, 50));
  // Losing focus lets go of everything.
  in->ReleaseAll();
  // Two steps, because released touches may still be listed as ended in the first.
  h.Step(1);
  h.Step(1);
  EXPECT_EQ(input::touchCount(), 0);
  // An index past the end gives no error, so callers have to check touchCount themselves.
  EXPECT_EQ(input::GetTouch(5).fingerId, 0) << "out of range reads as an empty touch";
}

// Text injected between two steps is joined in order and lasts one frame. Non-finite positions and
// axis values, and a key code out of range, must not reach the state that is read back.
TEST_F(InputTest, TextAndBadValues) {
  input::InjectText("Ab");
  input::InjectText("c");
  h.Step(1);
  EXPECT_EQ(input::inputString(), "Abc");
  h.Step(1);
  EXPECT_EQ(input::inputString(), "");
  in->FeedMouseMove(Vec2(NAN, 3));
  in->FeedPadAxis(PadAxis::LeftX, INFINITY);
  in->FeedKey(static_cast<Key>(9999), true);
  h.Step(1);
  EXPECT_TRUE(math::IsFinite(Vec3(input::mousePosition(), 0)));
  EXPECT_EQ(input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(input::GetKey(static_cast<Key>(9999)));
}

// Uses plain TEST, so Install is not called and the free functions have no Input behind them.
TEST(InputWithoutSubsystem, ReadsAsNothingPressed) {
  Harness h;
  EXPECT_EQ(input::Current(), nullptr);
  EXPECT_FALSE(input::GetKey(Key::Space));
  EXPECT_EQ(input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input::touchCount(), 0);
  input::InjectBack();  // no crash
  EXPECT_FALSE(input::BackKeyUp());
}

}  // namespace
