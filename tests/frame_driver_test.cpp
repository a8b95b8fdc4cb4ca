// The frame driver, the one frame sequence of every run: where a frame's
// input comes from and in what order, who sees it, when a run ends; and,
// with the window's pacer on a made-up clock, a machine that draws slowly:
// 60 frame steps a second all the same, and a frame-rate counter that reads
// the frames drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/platform/pacer.h"
#include "engine/runtime/frame_driver.h"
#include "fixture.h"

using rs::FrameDriver;
using rs::FrameTimes;
using rs::InputEvent;
using rs::InputEvents;

namespace {

struct Seen {
  long frame;
  float step, draw;
  std::vector<std::string> events;  // "verb name" per event
};

// The verb is used as an index, so the table must keep the order of InputEvent's verbs. Events
// without a name give the verb alone, as in "pointer"; a key gives "key x".
std::string describe(const InputEvent& e) {
  static const char* const kVerbs[] = {"axis",  "key",   "mouse", "pointer", "touch",
                                       "vaxis", "vbutton", "stick", "release", "quit"};
  return std::string(kVerbs[e.verb]) + (e.name.empty() ? "" : " " + e.name);
}

class Recorder : public rs::FrameObserver {
 public:
  // Keeps a copy of each frame's times and events as text, so the record outlives the frame's own
  // list. It shows what was sent in, where InputWatch shows what the game made of it.
  void frameInput(long frame, const FrameTimes& times, const InputEvents& events) override {
    Seen s{frame, times.step, times.draw, {}};
    for (const InputEvent& e : events.list()) s.events.push_back(describe(e));
    seen.push_back(std::move(s));
  }
  std::vector<Seen> seen;
};

// What the game sees of Input in each frame.
class InputWatch : public rs::Role {
  RS_CLASS(InputWatch)
 public:
  struct Frame {
    bool spaceDown, space, xDown, x;
    rs::vec2 pointer;
    float horizontal;
  };
  std::vector<Frame> frames;
  // Runs as part of the engine's frame, so each entry is the input after all of that frame's
  // events were applied, and the entry's index is the frame's number.
  void frame() override {
    const rs::Input& in = rs::input();
    frames.push_back({in.keyDown("space"), in.key("space"), in.keyDown("x"), in.key("x"), in.pointer(),
                      in.axis("Horizontal")});
  }
};

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + "frame_driver_" + name;
  // The stream is a temporary, gone at the end of the statement, so the file is written and closed
  // before anyone gets its path.
  std::ofstream(path) << text;
  return path;
}

// Counts line ends, so a last line that lacks one is not counted.
long lines(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  const std::string t = s.str();
  return std::count(t.begin(), t.end(), '\n');
}

const char* kEmpty = R"({"objects": [{"name": "thing"}]})";

}  // namespace

RS_REGISTER(InputWatch, rs::Role, rs::kNoFields, rs::kNoMethods)

TEST(FrameDriver, AFramesInputIsTheLoopsThenTheScriptsThenTheBotsAndIsSeenOnce) {
  rs::test::Headless h;
  h.scene(kEmpty);
  auto* watch = h.world().add<InputWatch>(*h.find("thing"));
  // A second driver on the fixture's engine, counting its own frames from 0; the fixture's step is
  // not used here. It is held by pointer so that it can be destroyed before the trace is read.
  auto driver = std::make_unique<FrameDriver>(h.engine());
  rs::DriverSetup setup;
  // The script's first number is the frame, counted from 0, so x goes down in the second frame and
  // up in the fourth.
  setup.input = writeFile("order.txt", "1 key x down\n1 axis Horizontal -1\n3 key x up\n");
  setup.trace = testing::TempDir() + "frame_driver_order.jsonl";
  ASSERT_TRUE(driver->open(setup, nullptr));
  Recorder recorder;
  driver->setObserver(&recorder);
  // Sets the axis in every frame. In frame 1 the script asks for -1 as well, and the later event
  // wins, which leaves 0.5.
  driver->setBot([](rs::Engine&, InputEvents& in) { in.axis("Horizontal", 0.5f); });

  InputEvents devices;
  // An empty list, and step and draw times that differ, to see that both reach the observer
  // unmixed.
  ASSERT_TRUE(driver->frame(FrameTimes{0.02f, 0.05f}, devices));
  devices.key("space", true);
  devices.pointer(rs::vec2(3, 4));
  ASSERT_TRUE(driver->frame(FrameTimes{}, devices));
  EXPECT_TRUE(devices.empty()) << "the loop's events are taken";
  ASSERT_TRUE(driver->frame(FrameTimes{}));
  ASSERT_TRUE(driver->frame(FrameTimes{}));
  ASSERT_EQ(watch->frames.size(), 4u);
  const InputWatch::Frame& second = watch->frames[1];
  EXPECT_TRUE(second.spaceDown);
  EXPECT_TRUE(second.xDown);
  EXPECT_EQ(second.pointer, rs::vec2(3, 4));
  EXPECT_FLOAT_EQ(second.horizontal, 0.5f) << "the bot comes last";
  EXPECT_TRUE(watch->frames[2].space);
  EXPECT_FALSE(watch->frames[2].spaceDown) << "a key goes down in one frame only";
  EXPECT_FALSE(watch->frames[3].x);

  ASSERT_EQ(recorder.seen.size(), 4u);
  EXPECT_EQ(recorder.seen[0].frame, 0);
  EXPECT_FLOAT_EQ(recorder.seen[0].step, 0.02f);
  EXPECT_FLOAT_EQ(recorder.seen[0].draw, 0.05f);
  EXPECT_EQ(recorder.seen[0].events, (std::vector<std::string>{"axis Horizontal"}));
  // Order matters here: the loop's two events, the script's two, then the bot's. The axis is
  // listed twice because the overridden event is still passed on, not dropped.
  EXPECT_EQ(recorder.seen[1].events, (std::vector<std::string>{"key space", "pointer", "key x",
                                                               "axis Horizontal", "axis Horizontal"}));
  EXPECT_EQ(recorder.seen[2].events, (std::vector<std::string>{"axis Horizontal"}));
  EXPECT_EQ(recorder.seen[3].frame, 3);
  EXPECT_EQ(recorder.seen[3].events, (std::vector<std::string>{"key x", "axis Horizontal"}));
  EXPECT_FLOAT_EQ(h.clock().drawInterval, 1.0f / 60.0f) << "no draw time given: the step";
  EXPECT_EQ(h.clock().frame, 3);
  driver.reset();  // closes the trace
  EXPECT_EQ(lines(setup.trace), 4) << "a trace line a frame";
}

TEST(FrameDriver, TheRunEndsAfterAQuitOrTheLastFrameAndNothingRunsAfter) {
  struct Case {
    const char* what;
    std::string script;
    long frames;
    bool gameQuits;
    long framesRun;
  };
  // A quit lets its own frame finish: one in frame 2 gives frames 0, 1 and 2, so three. The game's
  // quit is asked for before the first frame, and still one frame runs. A count of 0 runs none,
  // and -1 sets no limit.
  const Case cases[] = {
      {"a quit in the script", "2 quit\n", -1, false, 3},
      {"the frame count", "", 5, false, 5},
      {"no frames at all", "", 0, false, 0},
      {"the game quits", "", 10, true, 1},
  };
  for (const Case& c : cases) {
    rs::test::Headless h;
    h.scene(kEmpty);
    FrameDriver driver(h.engine());
    rs::DriverSetup setup;
    if (!c.script.empty()) setup.input = writeFile("end.txt", c.script);
    setup.frames = c.frames;
    std::string error;
    ASSERT_TRUE(driver.open(setup, &error)) << error;
    if (c.gameQuits) h.engine().requestQuit();
    // The limit of 20 is above every expected count; it keeps a driver that fails to stop from
    // hanging the test.
    for (int i = 0; i < 20 && driver.frame(FrameTimes{}); ++i) {
    }
    EXPECT_TRUE(driver.over()) << c.what;
    EXPECT_EQ(driver.frames(), c.framesRun) << c.what;
    EXPECT_FALSE(driver.frame(FrameTimes{})) << c.what;
    // The clock holds the number of the last frame, counted from 0, so one more is the count of
    // frames run; with none run it stands at -1. Checked after the refused call, it shows that the
    // engine didn't move either.
    EXPECT_EQ(h.clock().frame + 1, c.framesRun) << c.what << ": no frame after the end";
  }
}

TEST(FrameDriver, AMissingScriptOrAnUnwritableTraceIsNamed) {
  rs::test::Headless h;
  FrameDriver driver(h.engine());
  std::string error;
  rs::DriverSetup script;
  script.input = "no/such/script.txt";
  EXPECT_FALSE(driver.open(script, &error));
  // Only the path is looked for, so the wording of the message is free to change.
  EXPECT_NE(error.find("no/such/script.txt"), std::string::npos) << error;
  rs::DriverSetup trace;
  trace.trace = "no/such/dir/trace.jsonl";
  EXPECT_FALSE(driver.open(trace, &error));
  EXPECT_NE(error.find("no/such/dir/trace.jsonl"), std::string::npos) << error;
}

namespace {

// The window loop's timing on a made-up clock: sleep as the pacer says,
// run the steps due through the driver, then draw for `drawSeconds`. The
// draw interval handed to the steps is the time between the last two draws.
struct SlowWindow {
  explicit SlowWindow(FrameDriver& d) : driver(d) {}

  // Runs the loop until the made-up time has passed and returns the draws made. Time moves by the
  // pacer's waits and the draws alone, so the steps count as taking none. The last draw may run
  // past the end, and the next call goes on from there.
  long drawsIn(double seconds, double drawSeconds) {
    const double end = t + seconds;
    long draws = 0;
    while (t < end) {
      t += pacer.wait(t);
      const int steps = pacer.stepsDue(t);
      for (int i = 0; i < steps; ++i) driver.frame(FrameTimes{rs::FramePacer::stepSeconds(), interval});
      // With no step due there is nothing new to draw, so the loop only waits again.
      if (steps == 0) continue;
      t += drawSeconds;
      // Measured from the end of one draw to the end of the next, so it takes in the waiting as
      // well. The first draw has none before it, and interval stays 0 until the second.
      if (lastDraw >= 0) interval = static_cast<float>(t - lastDraw);
      lastDraw = t;
      ++draws;
    }
    return draws;
  }

  FrameDriver& driver;
  rs::FramePacer pacer;
  // The clock starts well above 0 and only grows, so a negative lastDraw can stand for no draw
  // yet.
  double t = 50.0, lastDraw = -1.0;
  float interval = 0.0f;
};

}  // namespace

TEST(FrameDriver, ASlowWindowTakesSixtyStepsASecondAndTheCounterReadsTheDraws) {
  // A draw of 0.05 seconds leaves three steps due each time, which still makes 60 a second. At 0.1
  // seconds six would be due but at most four are run, so 10 draws give 40 steps and the game runs
  // slower than the clock.
  struct Case {
    const char* what;
    double drawSeconds;
    double drawsPerSecond;  // and what the counter reads
    double stepsPerSecond;
  };
  const Case cases[] = {
      {"drawing keeps up", 0.004, 60.0, 60.0},
      {"30 drawn a second", 1.0 / 30.0, 30.0, 60.0},
      {"20 drawn a second", 0.05, 20.0, 60.0},
      {"10 drawn a second: four steps a draw at most", 0.1, 10.0, 40.0},
  };
  for (const Case& c : cases) {
    rs::test::Headless h(rs::test::gameAssets());
    h.scene(R"({"objects": [{"template": "hud", "name": "HUD"}]})");
    rs::Object* text = h.find("FPS_text");
    ASSERT_NE(text, nullptr);
    FrameDriver driver(h.engine());
    ASSERT_TRUE(driver.open(rs::DriverSetup{}, nullptr));
    SlowWindow window(driver);
    // The same window and driver go on into the second round, so the counts below are differences
    // from its start.
    for (const float scale : {1.0f, 0.0f}) {  // in play, then paused or over
      rs::setGameSpeed(scale);
      const long before = driver.frames();
      const double gameTime = h.clock().time;
      const long draws = window.drawsIn(10.0, c.drawSeconds);
      const std::string when = std::string(c.what) + (scale > 0 ? ", in play" : ", paused");
      EXPECT_NEAR(static_cast<double>(draws), 10.0 * c.drawsPerSecond, 2.0) << when;
      // Within the steps of one draw: where the ten seconds end cuts a draw.
      EXPECT_NEAR(static_cast<double>(driver.frames() - before), 10.0 * c.stepsPerSecond, 5.0) << when;
      // Game time follows the steps, not the window's clock: 600 steps in play make ten seconds,
      // 400 make 6.67, and at speed 0 it stands still however many steps run.
      EXPECT_NEAR(h.clock().time - gameTime, scale * (driver.frames() - before) / 60.0, 1e-3) << when;
      const float shown = std::stof(text->get<rs::UIText>()->text);
      // Checked when paused too: the counter has to go on reading draws while game time stands
      // still.
      EXPECT_NEAR(shown, c.drawsPerSecond, 1.0) << when;
    }
  }
}
