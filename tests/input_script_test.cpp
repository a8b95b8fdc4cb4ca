/*
 * Checks that lines of text, each a frame number and a verb, drive an Input as keyboard, mouse,
 * touch and gamepad would, and pass on news of the board. parse() fills the script's events, or
 * fails with a message naming file, line and fault. apply() then hands an Input the events due by
 * the given frame and returns true when a quit is among them. Where presses, pushes or touch
 * phases matter, beginFrame() runs between one apply() and the next, as these are told apart frame
 * by frame.
 */
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

using rs::Input;
using rs::InputScript;
using rs::FingerState;
using rs::vec2;

namespace {

// The whole message is compared, so a new wording in the parser means a new wording here.
TEST(InputScriptParse, BadLinesNameFileLineAndFault) {
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"0 jump", "s.txt:1: unknown verb \"jump\""},
      {"# intro\n\n3 quit\n2 quit", "s.txt:4: frame 2 goes back (the event before is at frame 3)"},
      {"-1 quit", "s.txt:1: negative frame -1"},
      {"x quit", "s.txt:1: bad frame number \"x\""},
      {"1.5 quit", "s.txt:1: bad frame number \"1.5\""},
      {"4", "s.txt:1: missing verb after the frame"},
      {"0 quit now", "s.txt:1: \"quit\" takes 0 argument(s), got 1"},
      {"0 axis Horizontal", "s.txt:1: \"axis\" takes 2 argument(s) (NAME VALUE), got 1"},
      {"0 axis Horizontal fast", "s.txt:1: bad number \"fast\""},
      {"0 axis Horizontal nan", "s.txt:1: bad number \"nan\""},
      {"0 axis Horizontal 1e99", "s.txt:1: bad number \"1e99\""},
      {"0 vaxis Vertical 0.5x", "s.txt:1: bad number \"0.5x\""},
      {"0 key space pressed", "s.txt:1: expected down or up, got \"pressed\""},
      {"0 key Space down", "s.txt:1: unknown key \"Space\""},
      {"0 vbutton fire", "s.txt:1: \"vbutton\" takes 2 argument(s) (NAME down|up), got 1"},
      {"0 mouse 3 down 1 1", "s.txt:1: mouse button 3 is not 0, 1 or 2"},
      {"0 mouse -1 down 1 1", "s.txt:1: mouse button -1 is not 0, 1 or 2"},
      {"0 mouse left down 1 1", "s.txt:1: bad whole number \"left\""},
      {"0 mouse 0 down 1", "s.txt:1: \"mouse\" takes 4 argument(s) (BUTTON down|up X Y), got 3"},
      {"0 pointer 1 y", "s.txt:1: bad number \"y\""},
      {"0 touch 1 tapped 1 1",
       "s.txt:1: bad touch phase \"tapped\" (began, moved, stationary, ended or cancelled)"},
      {"0 touch one began 1 1", "s.txt:1: bad whole number \"one\""},
      {"0 key pp down", "s.txt:1: unknown key \"pp\""},
      {"0 pad start pressed", "s.txt:1: expected down or up, got \"pressed\""},
      {"0 pad A down", "s.txt:1: unknown gamepad button \"A\""},
      {"0 pad", "s.txt:1: \"pad\" takes BUTTON down|up, or added|removed"},
      {"0 pad plugged", "s.txt:1: \"pad\" takes BUTTON down|up, or added|removed"},
      {"0 padaxis leftz 1", "s.txt:1: unknown gamepad axis \"leftz\""},
      {"0 padaxis leftx far", "s.txt:1: bad number \"far\""},
      {"0 news", "s.txt:1: \"news\" takes 1 argument(s) (TEXT), got 0"},
      {"0 news list day 3 shown", "s.txt:1: bad difficulty in \"list\" news"},
      {"0 news status sent -1 0 0", "s.txt:1: bad count in \"status\" news"},
      {"0 news weather sunny", "s.txt:1: unknown news \"weather\""},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, "s.txt", &error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(InputScriptParse, EveryNamedKeyAndPadVerbParses) {
  InputScript script;
  std::string error;
  // Nine events share frame 0, which is allowed: a frame number may repeat but not go back.
  EXPECT_TRUE(script.parse("0 key p down\n0 key tab down\n0 key ac_back down\n0 key left_shift down\n"
                           "0 key f5 down\n0 key keypad_7 up\n0 pad added\n0 pad b down\n"
                           "0 padaxis lefty -0.8\n1 pad removed\n",
                           "s.txt", &error))
      << error;
  EXPECT_EQ(script.events().size(), 10u);
}

// The board's news reaches what the game hears of it: the client's state,
// and a world list of at most ten rows, a new list replacing the last.
TEST(InputScriptApply, NewsIsWhatTheGameHearsOfTheBoard) {
  std::string text = "0 news status away 2 3 900\n0 news list week 2 shown\n";
  // Twelve rows are sent, their first numbers running from 5000 down to 4989, two more than the
  // list keeps. The name runs to the end of the line, spaces included.
  for (int i = 0; i < 12; ++i) text += "0 news row " + std::to_string(5000 - i) + " 4 61.5 Bob the " + std::to_string(i) + "\n";
  text += "1 news list day 1 fetching\n";
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text, "s.txt", &error)) << error;
  Input in;
  script.apply(0, in);
  const rs::BoardView& b = in.board();
  EXPECT_EQ(b.state, rs::BoardState::Away);
  EXPECT_EQ(b.sent, 2);
  EXPECT_EQ(b.waiting, 3);
  EXPECT_EQ(b.proven, 900);
  EXPECT_EQ(b.list, rs::ListState::Shown);
  EXPECT_EQ(b.listed, (rs::BoardAsk{"week", 2}));
  ASSERT_EQ(b.rows.size(), rs::kMaxWorldRows);
  // The last row kept is i = 9, hence 5000 - 9 = 4991; the rows for 10 and 11 are dropped, not the
  // earliest ones.
  EXPECT_EQ(b.rows[9], (rs::WorldRow{4991, 4, 61.5, "Bob the 9"}));
  script.apply(1, in);
  EXPECT_EQ(b.list, rs::ListState::Fetching);
  // The new list empties the rows at once, before any row of its own has come.
  EXPECT_TRUE(b.rows.empty());
}

// A gamepad works the same from a script as from the device: A fires (space),
// the d-pad is the arrows, start the virtual "pause", the stick the axes, and
// unplugging lets go of all of it.
TEST(InputScriptApply, GamepadVerbsDriveWhatThePadDoesInPlay) {
  // Space is held twice here, by pad button a and by the key itself, to see that letting go of one
  // leaves the other.
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("0 pad added\n0 pad a down\n0 pad dpleft down\n0 pad start down\n"
                           "0 padaxis lefty -1\n0 key space down\n"
                           "1 pad a up\n2 pad removed\n",
                           "s.txt", &error))
      << error;
  Input in;
  script.apply(0, in);
  EXPECT_TRUE(in.padConnected());
  EXPECT_TRUE(in.key("space"));
  EXPECT_TRUE(in.key("left"));
  EXPECT_TRUE(in.virtualButtonDown("pause"));
  EXPECT_TRUE(in.padButtonDown("a"));
  // The pad's lefty grows downwards, so -1 must come out as +1 on Vertical.
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1.0f) << "stick pushed up";
  EXPECT_TRUE(in.stickPushed({0, 1}));
  in.beginFrame();
  script.apply(1, in);
  EXPECT_TRUE(in.key("space")) << "the keyboard still holds it";
  EXPECT_FALSE(in.stickPushed({0, 1})) << "one push, one step";
  in.beginFrame();
  script.apply(2, in);
  // The script never released dpleft, start or the stick, so the removal itself must clear them.
  EXPECT_FALSE(in.padConnected());
  EXPECT_FALSE(in.key("left"));
  EXPECT_FALSE(in.virtualButton("pause"));
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.0f);
  EXPECT_TRUE(in.key("space"));
}

TEST(InputScriptParse, FailedParseKeepsTheOldEventsAndMissingFileIsNamed) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("0 quit\n", "a.txt", &error));
  // The first line of this text is good and the second is not. Nothing of it may be added: one
  // event remains, where appending would give two.
  EXPECT_FALSE(script.parse("0 quit\n0 bogus\n", "b.txt", &error));
  EXPECT_EQ(script.events().size(), 1u);

  EXPECT_FALSE(script.load("no/such/dir/input.txt", &error));
  EXPECT_NE(error.find("no/such/dir/input.txt"), std::string::npos) << error;
}

TEST(InputScriptApply, EventsArriveAtTheirFramesInOrder) {
  // Thirteen lines make eleven events: the comment line and the empty one give none, and a comment
  // after an event is cut off.
  const std::string text =
      "# a short run\n"
      "0 axis Horizontal -0.5   # steer left\n"
      "0 key space down\n"
      "\n"
      "2 mouse 0 down 320 40\n"
      "2 touch 9 began 10 20\n"
      "3 touch 9 moved 14 23\n"
      "3 vbutton zoomplus down\n"
      "3 vaxis Vertical 0.25\n"
      "5 pointer 7 8\n"
      "5 key space up\n"
      "6 touch 9 ended 14 23\n"
      "9 quit\n";
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text, "run.txt", &error)) << error;
  ASSERT_EQ(script.events().size(), 11u);

  Input in;
  auto step = [&](long frame) {
    // beginFrame() ends the last frame's presses before new events come; applyTouchToMouse() goes
    // last, as it needs this frame's touches and must give way to a real mouse.
    in.beginFrame();
    const bool quit = script.apply(frame, in);
    in.applyTouchToMouse();
    return quit;
  };

  EXPECT_FALSE(step(0));
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.5f);
  EXPECT_TRUE(in.keyDown("space"));

  EXPECT_FALSE(step(1));
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.5f) << "an axis holds until changed";
  EXPECT_TRUE(in.key("space"));
  EXPECT_FALSE(in.keyDown("space"));

  EXPECT_FALSE(step(2));
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_EQ(in.pointer(), vec2(320, 40)) << "the real mouse wins over the touch";
  ASSERT_EQ(in.fingerCount(), 1);
  EXPECT_EQ(in.touch(0).finger, 9);

  EXPECT_FALSE(step(3));
  EXPECT_EQ(in.touch(0).phase, FingerState::Moved);
  EXPECT_EQ(in.touch(0).deltaPosition, vec2(4, 3));
  EXPECT_TRUE(in.virtualButtonDown("zoomplus"));
  EXPECT_FLOAT_EQ(in.virtualAxis("Vertical"), 0.25f);

  // Frame 4 is skipped: frame 5's events still come, at the next call.
  EXPECT_FALSE(step(6));
  // step(6) delivers the events of frames 5 and 6 together. The pointer stays at the mouse's (7,
  // 8), not at the finger's (14, 23).
  EXPECT_EQ(in.pointer(), vec2(7, 8));
  EXPECT_FALSE(in.key("space"));
  EXPECT_EQ(in.touch(0).phase, FingerState::Up);

  EXPECT_FALSE(step(8));
  EXPECT_EQ(in.fingerCount(), 0);
  EXPECT_TRUE(step(9));
  EXPECT_FALSE(step(10)) << "each event is applied once";
}

}  // namespace
