// Replays: the file, a played session given again, what verification
// catches, a killed recording, and replays shown in the game's window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "app/session.h"
#include "app/show.h"
#include "engine/base/log.h"
#include "engine/input/gamepad.h"
#include "engine/objects/registry.h"
#include "engine/base/gzip.h"
#include "engine/runtime/checksums.h"
#include "engine/runtime/replay.h"
#include "engine/runtime/replay_player.h"
#include "engine/store/files.h"
#include "engine/store/settings_file.h"
#include "fixture.h"
#include "game/game.h"
#include "game/state/Global.h"

namespace {

namespace fs = std::filesystem;

// mkdtemp overwrites the six X's in place, so the template is a writable array and not a string
// literal. Each call makes a folder of its own, which keeps the stores, run tables and replays of
// two tests apart.
std::string tempDir() {
  char tmpl[] = "/tmp/rs_replay_XXXXXX";
  return mkdtemp(tmpl);
}

// Options for a session inside this process, with its files in dataDir. The static's initialiser
// runs on the first call only, so the classes are registered once however many sessions the tests
// open.
app::Options optionsIn(const std::string& dataDir) {
  static const bool registered = [] {
    registerGameClasses();
    return true;
  }();
  (void)registered;
  rs::log::setQuiet(true);
  app::Options o;
  o.dataDir = dataDir;
  o.assetsDir = rs::test::gameAssets();
  return o;
}

// Plays a session to its end; true if every checksum agreed.
struct Played {
  // differs takes the player's firstDifference(): -1 means that no checksum disagreed.
  long frames = 0, differs = -1;
  int32_t score = 0;
  float health = 0.0f;
  uint64_t end = 0;
};

// The session must come from Session::replay, since player() is dereferenced unchecked. Score and
// health are read from Global, which sessions in this process share, so the result is taken before
// another session or a reset changes them.
Played playAll(app::Session& s) {
  while (s.driver().frame(rs::FrameTimes{})) continue;
  return {s.driver().frames(), s.player()->firstDifference(), Global::highscore, Global::heli_HP,
          rs::stateChecksum(s.engine())};
}

TEST(ReplayFile, EveryVerbAndNumberReadsBackExactly) {
  rs::Replay r;
  r.program = "1.2.3";
  r.assets = "0123456789abcdef";
  r.seed = 18446744073709551615ull;
  r.scene = "title";
  r.size = {1920, 1080};
  r.store = {{"highscore", -7}};
  r.settings.screenShake = false;
  r.settings.leftHanded = true;
  r.traitsKnown = true;
  r.traits = rs::phoneTraits(420, r.size);
  r.portableMath = true;
  r.platformKnown = true;
  r.platform.canQuit = false;
  r.platformAt[0].windowed = true;
  rs::BestRun b;
  b.score = 40;
  b.date = 1798000000;
  b.seconds = 0.1 + 0.2;
  b.replay = "x.replay";
  b.end = 5;
  r.best = {b};
  auto event = [](rs::InputEvent::Verb verb, std::string name, float value, rs::vec2 at = {}) {
    rs::InputEvent e;
    e.verb = verb;
    e.name = std::move(name);
    e.value = value;
    e.down = value > 0;
    e.number = 2;
    e.phase = rs::FingerState::Cancelled;
    e.position = at;
    return e;
  };
  r.frames.resize(9);
  r.frames[0].step = 1.0f / 60.0f;
  // Names an input script would not split: a blank, '%' and '#'.
  r.frames[1].events = {event(rs::InputEvent::VButton, "left shift", 1), event(rs::InputEvent::VButton, "%#", 0),
                        event(rs::InputEvent::Axis, "Horizontal", -0.1f),
                        event(rs::InputEvent::Stick, "", 1e-7f)};
  r.frames[4].step = 0.1f;
  r.frames[4].size = {800, 600};
  r.traitsAt[4] = rs::phoneTraits(1.0f / 3.0f, r.frames[4].size);
  r.frames[4].events = {event(rs::InputEvent::Mouse, "", 1, {0.5f, 719.25f}),
                        event(rs::InputEvent::Pointer, "", 0, {-3.0f, 1e6f}),
                        event(rs::InputEvent::Touch, "", 0, {1.0f / 3.0f, 2.0f}),
                        event(rs::InputEvent::VAxis, "stick x", 0.75f),
                        event(rs::InputEvent::VButton, "fire1", 1),
                        event(rs::InputEvent::Pad, "a", 1), event(rs::InputEvent::Pad, "", 0),
                        event(rs::InputEvent::PadAxis, "lefty", -0.5f), event(rs::InputEvent::Key, "left_shift", 1),
                        event(rs::InputEvent::Release, "", 0), event(rs::InputEvent::News, "row 900 3 61.5 Bob the 2nd", 0),
                        event(rs::InputEvent::Quit, "", 0)};
  for (auto& f : r.frames)
    if (&f != &r.frames[0] && &f != &r.frames[4]) f.step = (&f < &r.frames[4]) ? 1.0f / 60.0f : 0.1f;
  r.checks = {{3, 0xfedcba9876543210ull}};
  rs::ReplayRun run;
  run.start = 2;
  run.end = 6;
  run.score = 100;
  run.health = -20.5f;
  run.seconds = 1.0 / 3.0;
  run.date = 1798000001;
  r.runs = {run};
  r.ends[6] = {100, -20.5f, 0x1234};  // the session went on after the run's end
  r.frames[7].events = {event(rs::InputEvent::Key, "x", 1)};
  r.finished = true;
  r.score = 100;
  r.health = 0.3f;
  r.endCheck = 42;

  const std::string text = rs::formatReplay(r);
  rs::Replay back;
  std::string error;
  ASSERT_TRUE(rs::parseReplay(text, back, &error)) << error << "\n" << text;
  EXPECT_EQ(rs::formatReplay(back), text);
  ASSERT_EQ(back.frames.size(), 9u);
  EXPECT_EQ(back.frames[1].events[0].name, "left shift");
  EXPECT_EQ(back.frames[1].events[1].name, "%#");
  EXPECT_EQ(back.frames[1].events[3].value, 1e-7f);
  EXPECT_EQ(back.frames[4].events[2].position.x, 1.0f / 3.0f);
  EXPECT_EQ(back.frames[4].events[5].verb, rs::InputEvent::Pad);
  EXPECT_EQ(back.frames[4].events[6].name, "") << "a pad unplugged has no name";
  EXPECT_EQ(back.frames[4].events[7].verb, rs::InputEvent::PadAxis);
  EXPECT_EQ(back.frames[7].step, 0.1f);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.runs[0].seconds, 1.0 / 3.0);
  EXPECT_EQ(back.best[0].seconds, 0.1 + 0.2);
  EXPECT_EQ(back.endCheck, 42u);
  EXPECT_EQ(back.ends, r.ends);
  EXPECT_EQ(back.store.at("highscore"), -7);
  EXPECT_EQ(back.settings, rs::withPlayedSettings(rs::Settings{}, r.settings));
  EXPECT_TRUE(back.traitsKnown);
  EXPECT_EQ(back.traits.safeTop, r.traits.safeTop);
  ASSERT_EQ(back.traitsAt.size(), 1u);
  EXPECT_EQ(back.traitsAt.at(4).dpi, 1.0f / 3.0f);
  EXPECT_TRUE(back.traitsAt.at(4).touch);
  EXPECT_TRUE(back.portableMath);
  EXPECT_TRUE(back.platformKnown);
  EXPECT_EQ(back.platform, r.platform);
  EXPECT_EQ(back.platformAt, r.platformAt);

  // Cut inside its last line (a kill): read up to the line before.
  rs::Replay cut;
  ASSERT_TRUE(rs::parseReplay(text.substr(0, text.size() - 5), cut, &error)) << error;
  EXPECT_FALSE(cut.finished);
  EXPECT_EQ(cut.runs.size(), 1u);
  EXPECT_EQ(cut.ends, r.ends) << "the end it went on from is still there";
}

TEST(ReplayFile, AFaultNamesItsLine) {
  const std::string head =
      "rotorstorm-replay 1\nprogram 1\nassets 0123456789abcdef\nseed 1\nscene title\nsize 10 10\nframes\n";
  std::string bomb;  // one event more than a frame takes
  for (size_t i = 0; i <= rs::kMaxFrameEvents; ++i) bomb += "3 key a 1\n";
  const std::pair<std::string, std::string> cases[] = {
      {"rotorstorm-replay 2\n", "line 1: not a replay"},
      {head + "5 key space 1\n2 key space 0\n", "line 9: frame 2 goes back"},
      {head + "0 fly away\n", "line 8: unknown verb \"fly\""},
      {head + "0 key space 2\n", "line 8: bad state"},
      {head + "0 mouse 3 1 0 0\n", "line 8: bad button"},
      {head + "0 touch 0 pressed 1 1\n", "line 8: bad phase"},
      {head + "0 pointer 1 nan\n", "line 8: bad position"},
      {head + "0 dt -1\n", "line 8: bad frame time"},
      {head + "0 check 12\n", "line 8: bad check"},
      {head + "9 end 1 1 0000000000000000\n8 key a 1\n", "line 9: frame 8 goes back"},
      {"rotorstorm-replay 1\nprogram 1\nframes\n", "lacks its program, assets or scene"},
      {"rotorstorm-replay 1\ntraits 160 1 0 0 -1 0\n", "line 2: bad traits"},
      {head + "0 traits 160 2 0 0 0 0\n", "line 8: bad traits"},
      {"rotorstorm-replay 1\nsetting screen_shake 2\n", "line 2: bad value of setting \"screen_shake\""},
      {"rotorstorm-replay 1\nsetting sound_volume 50\n", "line 2: unknown setting \"sound_volume\""},
      {"rotorstorm-replay 1\nprogram 1\n", "cut short before its first frame"},
      // Bounded before anything grows: frames, events, runs, sizes, lines.
      {head + "2592001 key a 1\n", "line 8: frame 2592001 is past the longest replay (2592000 frames)"},
      {head + "2592001 end 0 1 0000000000000000\n", "line 8: frame 2592001 is past the longest replay"},
      {head + bomb, "line 4104: frame 3 has more than 4096 input events"},
      {head + "0 run 0 0 1 0 0\n", "line 8: bad run line"},
      {head + "9 run 0 0 1 0 0\n9 run 5 0 1 0 0\n", "line 9: the run starts before the one before it ended (frame 9)"},
      {head + "0 size 16385 10\n", "line 8: bad size (W H, each 1 to 16384)"},
      {"rotorstorm-replay 1\nsize 30000 30000\n", "line 2: bad size"},
      {head + "0 vbutton " + std::string(1100, 'x') + " 1\n", "line 8: longer than 1024 bytes"},
      {"rotorstorm-replay 1\nstore high%20score 1\n", "line 2: bad store key"},
      // Names input scripts refuse.
      {head + "0 key leftshift 1\n", "line 8: unknown name \"leftshift\" in \"key\""},
      {head + "0 pad z 1\n", "line 8: unknown name \"z\" in \"pad\""},
      {head + "0 padaxis leftz 0.5\n", "line 8: unknown name \"leftz\" in \"padaxis\""},
      // What the board says: only news that the game takes.
      {head + "0 news status%20lost%200%200%200\n", "line 8: bad state in \"status\" news"},
      {head + "0 news status lost 0 0 0\n", "line 8: \"news\" takes 1 argument(s), got 5"},
      {head + "0 news row%20900%201%202%20" + std::string(17, 'W') + "\n", "line 8: bad player in \"row\" news"},
      {head + "0 news list%20year%201%20shown\n", "line 8: bad period in \"list\" news"},
  };
  for (const auto& [text, want] : cases) {
    rs::Replay r;
    std::string error;
    EXPECT_FALSE(rs::parseReplay(text, r, &error)) << text;
    EXPECT_NE(error.find(want), std::string::npos) << error << " / wanted: " << want;
  }
}

TEST(ReplayFile, AppendedMembersReadAsOneAndATornOneGivesWhatItHolds) {
  const std::string a = rs::gzip("first\n"), b = rs::gzip("second\n"), c = rs::gzip("third line\n");
  std::string text;
  bool cut = true;
  ASSERT_TRUE(rs::gunzip(a + b, text, &cut, rs::kReplayMaxText));
  EXPECT_EQ(text, "first\nsecond\n");
  EXPECT_FALSE(cut);
  ASSERT_TRUE(rs::gunzip(a + b + c.substr(0, c.size() - 9), text, &cut, rs::kReplayMaxText));
  EXPECT_TRUE(cut);
  EXPECT_EQ(text.substr(0, 13), "first\nsecond\n");
  EXPECT_FALSE(rs::gunzip("plain text", text, &cut, rs::kReplayMaxText));
}

// A window's session: frame times that vary as a slow machine's catch-up
// would have them, a window resized in the middle, a finger on the screen
// and the autopilot; from the title through the loading scene's background
// load into the game and a run or more.
TEST(ReplaySession, AWindowStyleRunReplaysToTheSameScoreAndChecksums) {
  const std::string dir = tempDir();
  app::Options o = optionsIn(dir);
  o.scene = "loading";
  o.bot = true;
  o.record = dir + "/replays/window.replay";
  fs::create_directories(dir + "/replays");
  std::string error;
  int32_t score = 0;
  float health = 0.0f;
  uint64_t end = 0;
  long frames = 0;
  {
    auto s = app::Session::game(o, false, &error);
    ASSERT_TRUE(s) << error;
    const float steps[] = {1.0f / 60, 1.0f / 60, 1.0f / 30, 1.0f / 60, 1.0f / 45, 0.05f, 1.0f / 60};
    for (int i = 0; i < 2400; ++i) {
      rs::InputEvents events;
      if (i == 700) s->engine().setScreenSize({1024, 600});
      if (i % 400 == 100) events.touch(3, rs::FingerState::Down, {300.0f + i * 0.25f, 200.0f});
      if (i % 400 == 160) events.touch(3, rs::FingerState::Up, {310.0f, 190.5f});
      s->driver().frame({steps[i % 7], 0.016f + 0.001f * (i % 5)}, events);
    }
    s->finish();
    frames = s->driver().frames();
    score = Global::highscore;
    health = Global::heli_HP;
    end = rs::stateChecksum(s->engine());
  }
  auto r = app::Session::replay(optionsIn(dir), o.record, rs::Settings{}, &error);
  ASSERT_TRUE(r) << error;
  EXPECT_FALSE(r->recorded()->runs.empty()) << "the game scene's life is a run";
  EXPECT_GE(r->recorded()->checks.size(), 39u);
  const Played p = playAll(*r);
  EXPECT_EQ(p.differs, -1);
  EXPECT_EQ(p.frames, frames);
  EXPECT_EQ(p.score, score);
  EXPECT_EQ(p.health, health);
  EXPECT_EQ(p.end, end);
  EXPECT_TRUE(r->recorded()->finished);
  EXPECT_EQ(r->recorded()->score, score);
}

struct Cli {
  int status;
  std::string err, out;
};

// `shell`: what the shell runs before the program (limits, a trap).
Cli cli(const std::string& args, const std::string& shell = "") {
  const std::string dir = tempDir();
  const std::string cmd = shell + std::string(RS_BINARY) + " " + args + " 2>" + dir + "/err >" + dir + "/out";
  const int raw = std::system(cmd.c_str());
  auto text = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(dir + "/err"), text(dir + "/out")};
}

TEST(ReplayVerify, ProvesARunAndFindsTheFrameOfATamperedOne) {
  const std::string dir = tempDir();
  const std::string file = dir + "/run.replay";
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --frames 900 --data-dir " + dir + " --record " + file).status, 0);
  EXPECT_EQ(cli("--headless --verify --replay " + file).status, 0);

  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  struct Tamper {
    const char* what;
    std::function<void(rs::Replay&)> change;
    std::string frame;  // the frame verification names
  };
  const Tamper cases[] = {
      {"a longer frame", [](rs::Replay& t) { t.frames[300].step = 0.2f; }, "frame 360 on"},
      {"a frame time from the start", [](rs::Replay& t) { t.frames[0].step = 0.02f; }, "frame 60 on"},
      {"a key more", [](rs::Replay& t) {
         rs::InputEvent e;
         e.verb = rs::InputEvent::Key;
         e.name = "left";
         e.down = true;
         t.frames[500].events.push_back(e);
       }, "frame 540 on"},
      {"another score at the end", [](rs::Replay& t) { t.score += 100; }, "at its end, frame 900"},
      // The table takes its rows from the run lines: each is proven too.
      {"a run's score raised", [](rs::Replay& t) { t.runs.at(0).score = 999999; },
       "run 1 of 1 (frames 0 to 900) differs from the recording: score"},
      {"a run's length", [](rs::Replay& t) { t.runs.at(0).seconds += 1; }, "run 1 of 1 (frames 0 to 900) differs"},
      {"a run's stage", [](rs::Replay& t) { t.runs.at(0).stage += 2; }, "differs from the recording: stage"},
      {"a run's difficulty", [](rs::Replay& t) { t.runs.at(0).difficulty = 2; },
       "differs from the recording: difficulty"},
      {"a run left out", [](rs::Replay& t) { t.runs.clear(); }, "the game played a run more than recorded (frames 0 to 900)"},
  };
  for (const Tamper& c : cases) {
    rs::Replay t = r;
    c.change(t);
    const std::string tampered = dir + "/tampered.replay";
    ASSERT_TRUE(rs::saveReplay(tampered, t, &error)) << error;
    const Cli v = cli("--headless --verify --replay " + tampered);
    EXPECT_EQ(v.status, 2) << c.what;
    EXPECT_NE(v.err.find(c.frame), std::string::npos) << c.what << ": " << v.err;
    EXPECT_EQ(std::count(v.err.begin(), v.err.end(), '\n'), 1) << v.err;
  }
}

// A replay says it was played with the portable math; one from before
// (no such line) plays with the C library's, as it was recorded, and the
// game's own session after it is back on the portable math.
TEST(ReplayVerify, AReplayFromBeforeThePortableMathPlaysWithTheCLibrarys) {
  const std::string dir = tempDir();
  const std::string file = dir + "/run.replay";
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --frames 1200 --data-dir " + dir + " --record " + file).status, 0);
  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  EXPECT_TRUE(r.portableMath);
  r.portableMath = false;
  const std::string old = dir + "/old.replay";
  ASSERT_TRUE(rs::saveReplay(old, r, &error)) << error;
  // The two maths differ in last bits, which the turning enemies show soon.
  EXPECT_EQ(cli("--headless --verify --replay " + old).status, 2);

  const app::Options o = optionsIn(dir);
  auto replay = app::Session::replay(o, old, rs::Settings{}, &error);
  ASSERT_TRUE(replay) << error;
  EXPECT_TRUE(rs::math::usesCLibrary());
  auto game = app::Session::game(o, false, &error);
  ASSERT_TRUE(game) << error;
  EXPECT_FALSE(rs::math::usesCLibrary());
}

// Where a shown button sits on a 640x360 window once `open` is done, from a
// headless twin of that window (a window, as far as the menus can tell): the
// middle of the button `name` in the row or panel `in`.
struct ButtonPlaces {
  rs::test::Headless twin{rs::test::gameAssets(), 1, "", [](rs::EngineConfig& c) { c.screenSize = {640, 360}; }};
  ButtonPlaces() {
    twin.engine().setPlatform({true, true});
    EXPECT_TRUE(twin.loadScene("scroller_1"));
    twin.step(3);
  }
  rs::UIButton* find(const std::string& in, const std::string& name) {
    for (rs::Object* o : twin.world().objects())
      if (o->name() == name && o->inPlay() && o->get<rs::UIButton>() && o->parent()->name() == in)
        return o->get<rs::UIButton>();
    ADD_FAILURE() << "no button " << in << "/" << name;
    return nullptr;
  }
  std::string at(const std::string& in, const std::string& name) {
    rs::UIButton* b = find(in, name);
    if (!b) return "0 0";
    const rs::vec2 c = b->screenRect(twin.engine().screenSize()).center();
    return std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y));
  }
};

// A window session that pauses, opens the options with the mouse, changes
// every one of them (the full-screen switch, which only a window shows,
// last: the window grows) and goes back and on by the keys proves itself
// headless.
TEST(ReplayVerify, AWindowSessionThatChangesEveryOptionVerifies) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::string dir = tempDir();
  std::string script;
  long f = 200;
  auto key = [&](const char* k) {
    script += std::to_string(f) + " key " + k + " down\n" + std::to_string(f + 1) + " key " + k + " up\n";
    f += 12;
  };
  auto click = [&](const std::string& at) {
    script += std::to_string(f) + " mouse 0 down " + at + "\n" + std::to_string(f + 2) + " mouse 0 up " + at + "\n";
    f += 12;
  };
  ButtonPlaces places;
  key("p");
  rs::test::play(places.twin, "0 key p down\n1 key p up", 3);
  click(places.at("pause_panel", "options_button"));
  if (rs::UIButton* b = places.find("pause_panel", "options_button")) b->click();
  places.twin.step(2);
  for (auto [row, button] : {std::pair{"sound", "down"}, {"music", "down"}, {"frame_rate", "toggle"},
                             {"shake", "toggle"}, {"handed", "toggle"}, {"fullscreen", "toggle"}})
    click(places.at(row, button));
  f += 20;  // the menu takes keys once it has been up for ten frames
  key("escape");  // back to the pause menu
  key("p");       // and on
  std::ofstream(dir + "/in.txt") << script;
  const std::string file = dir + "/run.replay";
  // A counted run: it never pauses when another test's window takes the focus.
  const Cli w = cli("--scene scroller_1 --size 640x360 --no-pace --frames " + std::to_string(f + 300) +
                    " --data-dir " + dir + " --input " + dir + "/in.txt --record " + file);
  if (w.status == 2 && w.err.find("cannot open the window") != std::string::npos) GTEST_SKIP() << w.err;
  ASSERT_EQ(w.status, 0) << w.err;
  rs::SettingsFile options;
  options.open(dir + "/options.txt");
  const rs::Settings s = options.get(), defaults;
  EXPECT_NE(s.soundVolume, defaults.soundVolume);
  EXPECT_NE(s.musicVolume, defaults.musicVolume);
  EXPECT_NE(s.fullscreen, defaults.fullscreen);
  EXPECT_NE(s.showFrameRate, defaults.showFrameRate);
  EXPECT_NE(s.screenShake, defaults.screenShake);
  EXPECT_NE(s.leftHanded, defaults.leftHanded);
  const Cli v = cli("--headless --verify --replay " + file);
  EXPECT_EQ(v.status, 0) << v.err;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a process started next reads it whole.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that can't be opened reads as an empty string, so comparing with the expected text fails
// instead of the helper.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A disk that fills up under a recording (a file size limit: writes past
// it fail as on a full disk): said once, and the run ends with exit 2.
TEST(ReplayVerify, ARecordingThatCannotBeWrittenEndsWithExit2) {
  const std::string dir = tempDir();
  const std::string file = dir + "/run.replay";
  const Cli c = cli("--headless --scene scroller_1 --bot --frames 900 --data-dir " + dir + " --record " + file,
                    "trap '' XFSZ; ulimit -f 8; exec ");
  EXPECT_EQ(c.status, 2) << c.err;
  EXPECT_NE(c.err.find("replay " + file + ": cannot append to " + file + ": File too large"), std::string::npos)
      << c.err;
  EXPECT_EQ(std::count(c.err.begin(), c.err.end(), '\n'), 1) << c.err;
}

// The table cannot be written (a folder stands where this process's
// temporary file goes) while the best score can: the game over's row is
// kept in memory, said once, and the run ends with exit 2 as the score's would.
TEST(ReplayVerify, ATableThatCannotBeWrittenEndsWithExit2) {
  const std::string dir = tempDir();
  const Cli c = cli("--headless --scene scroller_1 --bot --difficulty hard --until-game-over --frames 108000"
                    " --data-dir " + dir + " --record " + dir + "/over.replay",
                    "mkdir -p " + dir + "/runs.txt.tmp.$$/in-the-way; exec ");
  EXPECT_EQ(c.status, 2) << c.err;
  EXPECT_NE(c.err.find("best runs " + dir + "/runs.txt: cannot create"), std::string::npos) << c.err;
  EXPECT_NE(c.err.find("keeping the table in memory"), std::string::npos) << c.err;
  EXPECT_NE(readText(dir + "/store.txt").find("highscore"), std::string::npos) << "the best score was kept";
}

// Hand-made and hostile files (tests/fixtures/replays): each is refused at
// its line, at once and in little memory, with exit 2 and one line.
TEST(ReplayVerify, HostileFilesEndWithExit2NamingTheirLine) {
  const std::string dir = std::string(RS_TEST_FIXTURES) + "/replays/";
  const std::pair<const char*, const char*> cases[] = {
      {"frame_far.replay", "line 9: frame 100000000 is past the longest replay"},
      {"frame_huge.replay", "line 8: frame 9223372036854775806 is past the longest replay"},
      {"end_far.replay", "line 8: frame 50000000 is past the longest replay"},
      {"event_bomb.replay", "line 4104: frame 0 has more than 4096 input events"},  // gzip
      {"runs_in_no_frame.replay", "line 8: bad run line"},
      {"size_huge.replay", "line 6: bad size"},
      {"line_long.replay", "line 8: longer than 1024 bytes"},
      {"key_unknown.replay", "line 9: unknown name \"left shift\" in \"key\""},
  };
  for (const auto& [file, message] : cases) {
    for (const char* mode : {"--headless --verify", "--headless"}) {
      const Cli v = cli(std::string(mode) + " --replay " + dir + file);
      EXPECT_EQ(v.status, 2) << file;
      EXPECT_NE(v.err.find(std::string(file) + ": " + message), std::string::npos) << v.err;
      EXPECT_EQ(std::count(v.err.begin(), v.err.end(), '\n'), 1) << v.err;
    }
  }
}


// Shake, the left-handed layout and the frame-rate counter change play: a
// replay carries them, and plays with them whatever the watcher's are.
TEST(ReplayVerify, ARunPlaysWithTheOptionsItWasRecordedWithAndLeavesTheWatchersAlone) {
  // Two data folders with opposite options: the recording is made in one and verified in the
  // other. If the watcher's options leaked into play, the checksums would differ.
  const std::string player = tempDir(), watcher = tempDir();
  writeText(player + "/options.txt", "rotorstorm-store 1\nscreen_shake 0\nleft_handed 1\nshow_frame_rate 1\nend\n");
  const std::string theirs = "rotorstorm-store 1\nsound_volume 30\nscreen_shake 1\nleft_handed 0\nend\n";
  writeText(watcher + "/options.txt", theirs);
  const std::string file = player + "/run.replay";
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --frames 900 --data-dir " + player + " --record " + file).status, 0);
  const Cli v = cli("--headless --verify --replay " + file + " --data-dir " + watcher);
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(readText(watcher + "/options.txt"), theirs) << "the watcher's options as they were";

  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  EXPECT_FALSE(r.settings.screenShake);
  EXPECT_TRUE(r.settings.leftHanded);
  r.settings = rs::Settings{};  // as a replay from before it carried them reads
  ASSERT_TRUE(rs::saveReplay(file, r, &error)) << error;
  // The counterpart of the check above: with the settings taken out of the file the same frames no
  // longer agree, so the first pass was not a matter of options that have no effect.
  EXPECT_EQ(cli("--headless --verify --replay " + file).status, 2) << "played with the defaults it drifts";
}

// Where a touch lands follows the layout, and the layout the screen's
// density and safe area: a session recorded on a phone proves itself on a
// desktop.
TEST(ReplayVerify, ARunRecordedOnAPhoneVerifiesOnADesktop) {
  const std::string dir = tempDir();
  const std::string file = dir + "/phone.replay";
  // The autopilot taps the arena's controls, and goes where they lead.
  ASSERT_EQ(cli("--headless --scene placement --size 1080x2340 --phone 400 --bot --frames 3000 --data-dir " + dir +
                " --record " + file).status, 0);
  const Cli v = cli("--headless --verify --replay " + file);
  EXPECT_EQ(v.status, 0) << v.err;

  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  EXPECT_TRUE(r.traitsKnown && r.traits.touch);
  r.traitsKnown = false;  // as a replay from before they were recorded reads
  ASSERT_TRUE(rs::saveReplay(file, r, &error)) << error;
  EXPECT_EQ(cli("--headless --verify --replay " + file).status, 2) << "on a desktop's screen it drifts";
}

// The autopilot's game, to its game over (minutes of game time on HARD).
TEST(ReplayVerify, AGameToItsGameOverEntersTheTableAsTheBestScoreAndItsReplayProvesIt) {
  const std::string dir = tempDir();
  const std::string file = dir + "/replays/over.replay";
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --difficulty hard --until-game-over --frames 108000"
                " --data-dir " + dir +
                " --record " + file).status, 0);
  rs::BestRuns table;
  table.open(dir + "/runs.txt");
  ASSERT_EQ(table.runs().size(), 1u) << "the run ended in a game over";
  const std::string text = readText(dir + "/store.txt");
  EXPECT_NE(text.find("highscore " + std::to_string(table.runs()[0].score) + "\n"), std::string::npos)
      << "the table's best is the best score: " << text;
  EXPECT_GT(table.runs()[0].score, 0);
  EXPECT_EQ(table.runs()[0].replay, "over.replay");
  EXPECT_EQ(cli("--headless --verify --replay " + file).status, 0);
}

// The arcade run, quickly: the game's assets with a scene that is the
// shooter with stages of two seconds and the four pickups put on the
// helicopter, which takes them at once; the autopilot then meets a boss.
std::string arcadeProofAssets(const std::string& dir) {
  const std::string assets = dir + "/assets";
  fs::copy(fs::canonical(rs::test::gameAssets()), assets, fs::copy_options::recursive);
  nlohmann::json scene = nlohmann::json::parse(readText(assets + "/scenes/scroller_1.json"));
  for (auto& o : scene["objects"]) {
    if (o.value("name", "") != "stages") continue;
    for (auto& stage : o["children"]) stage["components"][0]["duration"] = 2;
  }
  for (const char* p : {"pickup_weapon", "pickup_repair", "pickup_shield", "pickup_bomb"})
    scene["objects"].push_back({{"template", p}, {"name", p}, {"position", {0, 5, -8}}});
  writeText(assets + "/scenes/arcade_proof.json", scene.dump());
  return assets;
}

TEST(ReplayVerify, AnArcadeRunWithEveryPickupAndABossProvesItself) {
  const std::string dir = tempDir();
  const std::string assets = arcadeProofAssets(dir);
  const std::string file = dir + "/arcade.replay";
  const std::string stats = dir + "/stats.json";
  const std::string cmd = std::string(RS_BINARY) + " --headless --assets " + assets +
                          " --scene arcade_proof --bot --frames 12000 --stats --difficulty easy --data-dir " + dir +
                          " --record " + file + " >" + stats + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string out = readText(stats);
  EXPECT_NE(out.find("\"difficulty\":\"easy\""), std::string::npos) << out;
  const auto number = [&](const std::string& key) {
    const size_t at = out.find("\"" + key + "\":");
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + key.size() + 3));
  };
  EXPECT_GE(number("pickups"), 4) << out;
  EXPECT_GE(number("bosses_defeated"), 1) << out;
  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  EXPECT_EQ(r.settings.difficulty, 0) << "the difficulty is in the header";
  EXPECT_EQ(cli("--headless --verify --assets " + assets + " --replay " + file).status, 0);
}

TEST(ReplayVerify, AReplayOfOtherAssetsIsRefusedSayingSo) {
  const std::string dir = tempDir();
  const std::string file = dir + "/run.replay";
  ASSERT_EQ(cli("--headless --scene scroller_1 --frames 60 --data-dir " + dir + " --record " + file).status, 0);
  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  r.assets = "0000000000000000";
  ASSERT_TRUE(rs::saveReplay(file, r, &error)) << error;
  for (const char* mode : {"--headless --verify", "--headless"}) {
    const Cli v = cli(std::string(mode) + " --replay " + file);
    EXPECT_EQ(v.status, 2) << mode;
    EXPECT_NE(v.err.find(file + ": recorded on other assets (digest 0000000000000000"), std::string::npos) << v.err;
  }
  // A replay of an earlier browser build (its digest counted sizes in 4 bytes) still plays.
  std::string earlier;
  ASSERT_FALSE(rs::assetsDigest(rs::test::gameAssets(), &error, &earlier).empty()) << error;
  r.assets = earlier;
  ASSERT_TRUE(rs::saveReplay(file, r, &error)) << error;
  EXPECT_EQ(cli("--headless --verify --replay " + file).status, 0);

  std::ofstream(dir + "/junk.replay") << "not a replay";
  const Cli junk = cli("--headless --replay " + dir + "/junk.replay");
  EXPECT_EQ(junk.status, 2);
  EXPECT_NE(junk.err.find("junk.replay: not a replay"), std::string::npos) << junk.err;
}

// The digest's bytes are defined (names in byte order, sizes as 8 bytes), so
// every platform computes the same one: here as worked out by hand.
TEST(ReplayFile, TheAssetsDigestIsTheSameOnEveryPlatform) {
  const std::string dir = tempDir();
  fs::create_directory(dir + "/sub");
  std::ofstream(dir + "/sub/b.json") << "{}";
  std::ofstream(dir + "/a.txt") << "hi";
  std::string error, earlier;
  EXPECT_EQ(rs::assetsDigest(dir, &error, &earlier), "528e37af75ad4cfa") << error;
  EXPECT_EQ(earlier, "97094efbe8fd8b7a");
  fs::remove_all(dir);
}

// The autopilot recorded headless in a process of its own (--stats into
// DIR/stats), running until a few seconds of play are in `file`.
pid_t startRecording(const std::string& dir, const std::string& file) {
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen((dir + "/stats").c_str(), "w", stdout)) _exit(127);
    execl(RS_BINARY, RS_BINARY, "--headless", "--scene", "scroller_1", "--bot", "--fps", "60", "--stats",
          "--data-dir", dir.c_str(), "--record", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  rs::Replay r;
  for (int i = 0; i < 400 && r.frames.size() < 600; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rs::loadReplay(file, r, nullptr);
  }
  return child;
}

TEST(ReplayVerify, AKilledRecordingKeepsWhatWasPlayed) {
  const std::string dir = tempDir();
  const std::string file = dir + "/killed.replay";
  const pid_t child = startRecording(dir, file);
  ASSERT_GE(child, 0);
  kill(child, SIGKILL);  // no warning at all
  rs::Replay r;
  waitpid(child, nullptr, 0);
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  EXPECT_FALSE(r.finished);
  ASSERT_GE(r.frames.size(), 600u);

  auto s = app::Session::replay(optionsIn(dir), file, rs::Settings{}, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(playAll(*s).differs, -1) << "what was kept plays as it was played";
  const Cli v = cli("--headless --verify --replay " + file);
  EXPECT_EQ(v.status, 2);
  EXPECT_NE(v.err.find("cut short at frame"), std::string::npos) << v.err;
}

// Stopped by SIGINT or SIGTERM, a headless recording ends as if its frames
// had run out: the end line (the replay proves itself), the store, --stats,
// and the signal in the exit status.
TEST(ReplayVerify, AStopSignalEndsAHeadlessRunCleanly) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string dir = tempDir();
    const std::string file = dir + "/stopped.replay";
    const pid_t child = startRecording(dir, file);
    ASSERT_GE(child, 0);
    kill(child, signal);
    rs::Replay r;
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << signal << " itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    std::string error;
    ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
    EXPECT_TRUE(r.finished) << "the end line";
    EXPECT_NE(readText(dir + "/stats").find("\"frames\":"), std::string::npos) << readText(dir + "/stats");
    const Cli v = cli("--headless --verify --replay " + file);
    EXPECT_EQ(v.status, 0) << v.err;
  }
}

// Each run's end is an end of the recording so far: a session cut short in
// the run after it (a page closed, a game killed) still proves the runs
// before, and says that the one going on did not end.
TEST(ReplayVerify, ARunProvesItselfThoughTheSessionGoesOnAndIsCutShort) {
  const std::string dir = tempDir();
  const std::string file = dir + "/run.replay";
  // A run left for the title by the pause menu, then a second one from START.
  std::ofstream(dir + "/in.txt") << "200 key p down\n201 key p up\n"
                                 << "214 key down down\n215 key down up\n216 key down down\n217 key down up\n"
                                 << "218 key down down\n219 key down up\n220 key return down\n221 key return up\n"
                                 << "400 key return down\n401 key return up\n";
  ASSERT_EQ(cli("--headless --scene scroller_1 --frames 1600 --input " + dir + "/in.txt --data-dir " + dir +
                " --record " + file).status, 0);
  rs::Replay r;
  std::string error;
  ASSERT_TRUE(rs::loadReplay(file, r, &error)) << error;
  ASSERT_EQ(r.runs.size(), 2u) << "the first run and the one after it";
  ASSERT_TRUE(r.finished);
  const long runEnd = r.runs.front().end;
  ASSERT_EQ(r.ends.count(runEnd), 1u) << "the run's end is an end of the recording";
  EXPECT_EQ(r.ends.at(runEnd).score, r.runs.front().score);

  // Cut well after it, in the next run.
  const std::string text = rs::formatReplay(r);
  const std::string at = "\n" + std::to_string(runEnd + 600) + " ";
  size_t cut = text.find(at);
  for (long f = runEnd + 600; cut == std::string::npos && f < runEnd + 700; ++f)
    cut = text.find("\n" + std::to_string(f) + " ");
  ASSERT_NE(cut, std::string::npos);
  rs::Replay cutShort;
  ASSERT_TRUE(rs::parseReplay(text.substr(0, cut + 1), cutShort, &error)) << error;
  EXPECT_FALSE(cutShort.finished);
  ASSERT_TRUE(rs::saveReplay(file, cutShort, &error)) << error;
  const Cli v = cli("--headless --verify --replay " + file);
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_NE(v.out.find("verified to frame " + std::to_string(runEnd) + ", its last end"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("cut short at frame"), std::string::npos) << v.out;
  EXPECT_EQ(cutShort.runs.size(), 1u) << "the run going on is no run of the table";
}

// A recording in the data folder and a table whose one run is frames
// [600, 900) of it: a run well after the session's start.
void recordBestRun(const std::string& dir) {
  // ASSERT returns from the function it stands in, which is why this helper returns void.
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --frames 1200 --record " + dir + "/replays/best.replay").status, 0);
  // A run's fields are score, date, seconds, file, first frame and the frame after its last. The
  // numbers fit together: 900 - 600 = 300 frames, 5 s at 60 a second.
  std::ofstream(dir + "/runs.txt") << "rotorstorm-runs 1\n1700 1798000000 5 best.replay 600 900\nend\n";
}

// The window's show, without a window: the drivers it hands out, turn by turn.
struct ShowTurns {
  app::Show& show;
  // Asks the show who is on, then gives that driver one frame. The driver returned is the one that
  // took the events, even if they ended it; what comes after shows only at the next show.driver().
  rs::FrameDriver* turn(rs::InputEvents events = {}) {
    rs::FrameDriver* d = show.driver();
    if (d) d->frame({1.0f / 60.0f, 1.0f / 60.0f}, events);
    return d;
  }
  // Turns while `from` still runs (a replay catching up with its run's
  // start takes a few turns on a slow machine); the driver shown next.
  rs::FrameDriver* past(rs::FrameDriver* from) {
    rs::FrameDriver* d = show.driver();
    // The loop leaves as soon as the driver changes, before giving the new one a frame, so its
    // frames() is still the frame it was handed over at. The bound of 2000 turns keeps a show that
    // never changes from hanging the test.
    for (int i = 0; i < 2000 && d == from; ++i, d = show.driver()) d->frame({1.0f / 60.0f, 1.0f / 60.0f});
    return d;
  }
};

// A sound device that only says whether it is paused and what music it plays.
struct PauseSpy : rs::Audio {
  // A reference, so the test can go on reading the flag once the engine owns the device.
  bool& paused;
  int track = -1;
  explicit PauseSpy(bool& p) : paused(p) {}
  void play(int, float, float) override {}
  void playMusic(int t) override { track = t; }
  void setLevels(float, float) override {}
  void setPaused(bool p) override { paused = p; }
  bool silent() const override { return false; }
};

TEST(ReplayShow, TheIdleTitlePlaysTheBestRunBehindItAndAnyInputBringsItBack) {
  const std::string dir = tempDir();
  recordBestRun(dir);
  app::Options o = optionsIn(dir);
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  bool titleSoundPaused = false;
  show.game()->engine().setAudio(std::make_unique<PauseSpy>(titleSoundPaused));
  ShowTurns t{show};
  rs::FrameDriver* title = t.turn();
  ASSERT_TRUE(title);
  EXPECT_EQ(show.game()->engine().bestRuns().runs().size(), 1u);
  for (int i = 1; i < 20 * 60; ++i) ASSERT_EQ(t.turn(), title) << "not yet at frame " << i;
  // The title as it is when the replay takes over (the turns that ready it
  // are still the title's).
  uint64_t before = rs::stateChecksum(show.game()->engine());
  rs::FrameDriver* behind = title;
  for (int i = 0; i < 2000 && (behind = show.driver()) == title; ++i) {
    title->frame({1.0f / 60.0f, 1.0f / 60.0f});
    before = rs::stateChecksum(show.game()->engine());
  }
  ASSERT_NE(behind, title) << "20 s idle: the replay";
  const long titleFrames = title->frames();
  t.turn();
  EXPECT_EQ(show.overlay(), &show.game()->engine()) << "the title over it";
  EXPECT_TRUE(show.silent());
  EXPECT_TRUE(titleSoundPaused) << "the title's music waits too";
  EXPECT_EQ(show.label(), "REPLAY");
  const rs::BestRun best = show.game()->engine().bestRuns().runs()[0];
  EXPECT_GT(behind->frames(), best.start) << "from the run's start";
  for (int i = 0; i < 100; ++i) ASSERT_EQ(t.turn(), behind);
  EXPECT_EQ(title->frames(), titleFrames) << "the title stands still behind it";

  rs::InputEvents tap;
  tap.touch(0, rs::FingerState::Down, {10.0f, 10.0f});
  t.turn(tap);
  EXPECT_EQ(show.driver(), title) << "any input: the title at once";
  EXPECT_FALSE(titleSoundPaused);
  EXPECT_EQ(show.overlay(), nullptr);
  EXPECT_EQ(rs::stateChecksum(show.game()->engine()), before) << "as it was left";
}

// Behind the title a run plays with the options it was recorded with; the
// title looks and sounds as the player set it while it readies and after.
TEST(ReplayShow, ARunBehindTheTitlePlaysWithItsOptionsAndTheTitleKeepsThePlayers) {
  const std::string dir = tempDir();
  writeText(dir + "/options.txt", "rotorstorm-store 1\nscreen_shake 0\nleft_handed 1\nend\n");
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --frames 1200 --data-dir " + dir + " --record " + dir +
                "/replays/best.replay").status, 0);
  writeText(dir + "/runs.txt", "rotorstorm-runs 1\n1700 1798000000 5 best.replay 600 900\nend\n");
  const std::string own = "rotorstorm-store 1\nsound_volume 40\nmusic_volume 60\nscreen_shake 1\nleft_handed 0\nend\n";
  writeText(dir + "/options.txt", own);

  app::Options o = optionsIn(dir);
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  ShowTurns t{show};
  rs::FrameDriver* title = t.turn();
  auto asThePlayerSetIt = [&](const char* when) {
    const rs::Engine& e = show.game()->engine();
    EXPECT_TRUE(e.settings().screenShake) << when;
    EXPECT_FALSE(e.screenTraits().leftHanded) << when;
    EXPECT_FLOAT_EQ(e.soundLevel(), 0.4f) << when;
    EXPECT_FLOAT_EQ(e.musicLevel(), 0.6f) << when;
  };
  asThePlayerSetIt("the title");
  for (int i = 1; i < 20 * 60; ++i) t.turn();
  rs::FrameDriver* behind = title;
  for (int i = 0; i < 2000 && (behind = show.driver()) == title; ++i) {
    title->frame({1.0f / 60.0f, 1.0f / 60.0f});
    asThePlayerSetIt("while the replay readies");
  }
  ASSERT_NE(behind, title);
  for (int i = 0; i < 120; ++i) t.turn();
  EXPECT_FALSE(show.guest()->engine().settings().screenShake) << "the run's own";
  EXPECT_TRUE(show.guest()->engine().screenTraits().leftHanded) << "the run's own";
  EXPECT_EQ(show.guest()->player()->firstDifference(), -1) << "played as it was played";

  rs::InputEvents key;
  key.key("a", true);
  t.turn(key);
  ASSERT_EQ(show.driver(), title);
  asThePlayerSetIt("back on the title");
  EXPECT_EQ(show.game()->engine().settings().soundVolume, 40);
  show.finish();
  EXPECT_EQ(readText(dir + "/options.txt"), own) << "the player's options file untouched";
}

TEST(ReplayShow, ARowOfTheTableShowsItsRunAndTheTitleComesBack) {
  const std::string dir = tempDir();
  recordBestRun(dir);
  app::Options o = optionsIn(dir);
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  bool paused = false;
  auto device = std::make_unique<PauseSpy>(paused);
  // Taken before the device is moved into the engine; the address is then used to follow the one
  // device from the title to the replay and back.
  const PauseSpy* sound = device.get();
  show.game()->engine().setAudio(std::move(device));
  ShowTurns t{show};
  rs::FrameDriver* title = t.turn();
  EXPECT_EQ(sound->track, rs::musicId("title"));
  const rs::BestRun best = show.game()->engine().bestRuns().runs().at(0);
  rs::watchRun(0);  // what the row's button does
  rs::FrameDriver* watched = t.past(title);
  ASSERT_NE(watched, title);
  // Exact here, because past() returns the driver without giving it a frame.
  EXPECT_EQ(watched->frames(), best.start) << "shown from the run's start";
  EXPECT_EQ(show.overlay(), nullptr) << "watched full screen";
  EXPECT_FALSE(show.silent());
  EXPECT_EQ(&watched->engine().audio(), sound) << "played with its sound, on the one device";
  EXPECT_EQ(sound->track, rs::musicId("play"));
  EXPECT_FALSE(paused);
  // Counts the turns the watched run gets. The last one plays nothing: it is the turn in which the
  // driver finds the run over, so frames 600 to 899 take 300 + 1 = 301 turns.
  long turns = 0;
  while (t.turn() == watched) ++turns;
  EXPECT_EQ(turns, best.end - best.start + 1) << "from its start to its end, and the turn that finds it";
  EXPECT_EQ(show.driver(), title);
  EXPECT_EQ(&show.game()->engine().audio(), sound) << "the device back with the title";
  EXPECT_EQ(sound->track, rs::musicId("title"));
}

// Rows whose replay will not play: one gone (recorded elsewhere, or
// deleted), passed over with nothing said; one refused as it is read (a
// frame past the longest replay) and one that ends before its run, each
// said once. The good row plays, then and every time after.
TEST(ReplayShow, TheIdleTitlePassesOverRowsItCannotPlay) {
  const std::string dir = tempDir();
  recordBestRun(dir);
  ASSERT_EQ(cli("--headless --scene scroller_1 --bot --frames 300 --data-dir " + dir + "/other --record " + dir +
                "/replays/short.replay").status, 0);
  fs::copy_file(std::string(RS_TEST_FIXTURES) + "/replays/frame_far.replay", dir + "/replays/far.replay");
  writeText(dir + "/runs.txt",
            "rotorstorm-runs 1\n9500 1798000000 60 gone.replay 0 9\n9000 1798000000 60 far.replay 0 9\n"
            "8000 1798000000 5 short.replay 600 900\n1700 1798000000 5 best.replay 600 900\nend\n");
  app::Options o = optionsIn(dir);
  o.attractSeconds = 1;
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  const int errors = rs::log::errorCount();
  ShowTurns t{show};
  rs::FrameDriver* title = t.turn();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 60; ++i) t.turn();
    rs::FrameDriver* behind = t.past(title);
    ASSERT_NE(behind, title) << round;
    EXPECT_EQ(show.label(), "REPLAY") << round;
    EXPECT_EQ(behind->frames(), 600) << "the good row's run, round " << round;
    EXPECT_EQ(rs::log::errorCount(), errors + 2) << "each bad row said once, round " << round;
    rs::InputEvents key;
    key.key("a", true);
    t.turn(key);
    ASSERT_EQ(show.driver(), title);
  }
}

// A data folder that cannot be written: said once, and the window plays on
// (nothing recorded, the best score and options kept in memory).
TEST(ReplayShow, AnUnwritableDataFolderIsSaidOnceAndPlayGoesOn) {
  const std::string dir = tempDir();
  writeText(dir + "/afile", "a file where the data folder's parent should be");
  app::Options o = optionsIn(dir + "/afile/data");
  const int errors = rs::log::errorCount(), warnings = rs::log::warningCount();
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  ShowTurns t{show};
  rs::FrameDriver* title = t.turn();
  ASSERT_TRUE(title);
  rs::Engine& game = show.game()->engine();
  game.store().raiseInt("highscore", 500);
  rs::Settings s = game.settings();
  s.soundVolume = 10;
  game.changeSettings(s);
  rs::BestRun run;
  run.replay = "x.replay";
  game.bestRuns().add(run);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(t.turn(), title);
  EXPECT_EQ(rs::log::warningCount(), warnings + 1);
  EXPECT_EQ(rs::log::errorCount(), errors);
  EXPECT_EQ(game.store().getInt("highscore", 0), 500) << "in memory";
  EXPECT_TRUE(game.store().unsaved());
}

// A long session rolls over to a new recording at a quiet moment on the
// title (here after 10 s, and 20 s idle): the old file ends with its end
// line and proves itself, and the window goes on with a fresh session.
TEST(ReplayShow, ALongSessionRollsOverToANewRecordingOnTheTitle) {
  const std::string dir = tempDir();
  app::Options o = optionsIn(dir);
  o.attractSeconds = 0;
  app::Show show(o);
  show.setRollAfter(600);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  ShowTurns t{show};
  rs::FrameDriver* first = t.turn();
  const app::Session* session = show.game();
  auto recordings = [&] {
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(dir + "/replays")) files.insert(e.path().string());
    return files;
  };
  const std::set<std::string> before = recordings();
  ASSERT_EQ(before.size(), 1u);
  for (int i = 1; i < 20 * 60; ++i) ASSERT_EQ(t.turn(), first) << "not quiet long enough yet: " << i;
  rs::FrameDriver* next = t.turn();
  ASSERT_NE(next, first);
  EXPECT_NE(show.game(), session);
  EXPECT_EQ(next->engine().sceneName(), "title");
  for (int i = 0; i < 60; ++i) EXPECT_EQ(t.turn(), next);

  EXPECT_EQ(recordings().size(), 2u) << "a new file";

  // With the online board on, a recording that grew large rolls over too,
  // however short: each run sent carries its session up to it.
  rs::Settings on = next->engine().settings();
  on.onlineBoard = true;
  next->engine().changeSettings(on);
  show.setRollAfter(1L << 30);
  show.setRollAfterBytes(1);
  // The session `next` drives goes away as it rolls over: only its serial is kept.
  const auto rolled = next->serial();
  for (int i = 0; i < 20 * 60 + 1 && show.game()->driver().serial() == rolled; ++i) t.turn();
  EXPECT_NE(show.game()->driver().serial(), rolled);
  EXPECT_EQ(recordings().size(), 3u);
  const std::string file = *before.begin();
  rs::Replay old;
  ASSERT_TRUE(rs::loadReplay(file, old, &error)) << error;
  EXPECT_TRUE(old.finished);
  EXPECT_EQ(old.frames.size(), 20u * 60);
  const Cli v = cli("--headless --verify --replay " + file);
  EXPECT_EQ(v.status, 0) << v.err;
}

TEST(ReplayShow, WithNoRunsTheAutopilotFliesBehindTheTitle) {
  app::Options o = optionsIn(tempDir());
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  ShowTurns t{show};
  rs::FrameDriver* title = t.turn();
  for (int i = 1; i < 20 * 60; ++i) t.turn();
  rs::FrameDriver* demo = t.past(title);
  ASSERT_NE(demo, title) << "the demo begins after 20 s";
  EXPECT_EQ(show.label(), "DEMO");
  EXPECT_EQ(demo->engine().sceneName(), "scroller_1");
  for (int i = 0; i < 60; ++i) t.turn();
  EXPECT_EQ(show.driver(), demo);
  rs::InputEvents press;
  press.key("escape", true);  // on the title it would quit
  t.turn(press);
  EXPECT_EQ(show.driver(), title);
  EXPECT_FALSE(title->over()) << "the key that ended the demo is not the title's";
  // A second of turns after the demo stays with the title, so the idle time begins again from the
  // key and isn't still used up.
  for (int i = 0; i < 60; ++i) EXPECT_EQ(t.turn(), title) << "and 20 s more before the next";
}

// The idle time is an option (a page's test waits a second, not twenty);
// 0 never plays one.
TEST(ReplayShow, TheIdleTimeBeforeTheDemoIsAnOption) {
  // With 1 s the title holds for 60 turns and the demo follows. With 0 it is watched for 21 x 60 =
  // 1260 turns, past the 20 s that apply when nothing is set.
  const struct {
    long seconds, turns;  // the title alone for so many turns
    bool demo;            // and then the demo
  } cases[] = {{1, 60, true}, {0, 21 * 60, false}};
  for (const auto& c : cases) {
    app::Options o = optionsIn(tempDir());
    o.attractSeconds = c.seconds;
    app::Show show(o);
    std::string error;
    ASSERT_TRUE(show.open(&error)) << error;
    ShowTurns t{show};
    rs::FrameDriver* title = t.turn();
    for (long i = 1; i < c.turns; ++i) ASSERT_EQ(t.turn(), title) << c.seconds << " s: not yet at turn " << i;
    if (c.demo) {
      EXPECT_NE(t.past(title), title) << c.seconds << " s: the demo";
    }
  }
}

}  // namespace

namespace {

TEST(ReplaySession, RecordingsKeptAreTheNewestTenAndThoseABestRunNames) {
  const std::string dir = tempDir();
  fs::create_directories(dir + "/replays");
  // Fifteen recordings, 10 to 24, whose names sort in order of age. The newest ten are 15 to 24;
  // of the rest 10 is named in the table and 11 to 14 go.
  for (int i = 10; i < 25; ++i) std::ofstream(dir + "/replays/20260101-0000" + std::to_string(i) + ".replay") << "x";
  std::ofstream(dir + "/replays/notes.txt") << "not ours";
  std::ofstream(dir + "/runs.txt") << "rotorstorm-runs 1\n500 1 60 20260101-000010.replay 0 9\nend\n";
  std::string error;
  // No recording path is set in the options; with true the session starts a recording of its own
  // in the folder, and the old ones are cleared by the time it returns.
  auto s = app::Session::game(optionsIn(dir), true, &error);
  ASSERT_TRUE(s) << error;
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir + "/replays")) left.insert(e.path().filename().string());
  EXPECT_EQ(left.size(), 13u);  // ten, the best run's, the new one, the notes
  EXPECT_TRUE(left.count("20260101-000010.replay")) << "a best run's";
  EXPECT_FALSE(left.count("20260101-000011.replay")) << "the oldest other";
  EXPECT_TRUE(left.count("20260101-000015.replay")) << "the tenth newest";
  EXPECT_TRUE(left.count("notes.txt"));
}

// Two windows started in the same second: each name is made as it is
// chosen, so the second never takes the first's.
TEST(ReplaySession, RecordingsStartedInOneSecondHaveTheirOwnFiles) {
  const std::string dir = tempDir();
  rs::HeldFile first, second;
  std::string why;
  const std::string a = app::newRecording(dir, first, why), b = app::newRecording(dir, second, why);
  ASSERT_FALSE(a.empty()) << why;
  ASSERT_FALSE(b.empty()) << why;
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::exists(a) && fs::exists(b));
}

// A copy that started long ago still records into the oldest file; a copy
// started after ten more prunes the old ones, but never a file another copy
// is writing, which goes on to its end.
TEST(ReplaySession, ACopyNeverRemovesAnotherCopysLiveRecording) {
  const std::string dir = tempDir();
  app::Options o = optionsIn(dir);
  o.scene = "scroller_1";
  o.bot = true;
  std::string error;
  auto first = app::Session::game(o, true, &error);
  ASSERT_TRUE(first) << error;
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(dir + "/replays")) before.insert(e.path().string());
  ASSERT_EQ(before.size(), 1u);
  const std::string live = *before.begin();
  for (int i = 10; i < 22; ++i) writeText(dir + "/replays/29990101-0000" + std::to_string(i) + ".replay", "x");
  auto second = app::Session::game(optionsIn(dir), true, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_TRUE(fs::exists(live)) << "the first copy's, still being written";
  EXPECT_FALSE(fs::exists(dir + "/replays/29990101-000010.replay")) << "an old one nobody writes";
  second.reset();

  for (int i = 0; i < 600; ++i) first->driver().frame(rs::FrameTimes{});
  first->finish();
  rs::Replay r;
  ASSERT_TRUE(rs::loadReplay(live, r, &error)) << error;
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.frames.size(), 600u);
}

}  // namespace

namespace {

// One player takes all the steps in order, since each answer depends on the keys before it.
// framesFor says how many frames to play this turn, and 0 is a pause.
TEST(ReplayPlayer, TheWatchersKeysPauseSpeedUpAndEndIt) {
  rs::test::Headless h;
  rs::Replay r;
  r.frames.resize(100);
  rs::ReplayPlayer p(r, h.engine(), "x.replay");
  auto keys = [](const std::vector<const char*>& names) {
    rs::InputEvents e;
    for (const char* n : names) e.key(n, true);
    return e;
  };
  // The speed outlives a pause: after 4 and space the empty turn still gives 0, and p brings back
  // 4, not 1. With 2 and space in one turn the pause wins.
  const std::pair<std::vector<const char*>, int> steps[] = {
      {{}, 1}, {{"2"}, 2}, {{"4"}, 4}, {{"space"}, 0}, {{}, 0}, {{"p"}, 4}, {{"1"}, 1}, {{"2", "space"}, 0},
  };
  for (const auto& [pressed, frames] : steps) EXPECT_EQ(p.framesFor(keys(pressed)), frames);
  rs::FrameTimes t;
  rs::InputEvents events;
  EXPECT_TRUE(p.next(0, t, events));
  // framesFor takes in the key, and the next call of next() answers false, although 99 frames are
  // left.
  p.framesFor(keys({"escape"}));
  EXPECT_FALSE(p.next(1, t, events)) << "Escape ends it";
}

// A pad, the mouse and a finger watch as well as the keys do.
TEST(ReplayPlayer, EveryHandPausesAndEndsIt) {
  rs::test::Headless h;
  rs::Replay r;
  r.frames.resize(100);
  rs::Gamepads pad;
  auto padPress = [&](const char* button) {
    rs::InputEvents e;
    pad.button(e, button, true);
    pad.button(e, button, false);
    return e;
  };
  auto click = [] {
    rs::InputEvents e;
    e.mouse(0, true, {5, 5});
    return e;
  };
  auto tap = [] {
    rs::InputEvents e;
    e.touch(0, rs::FingerState::Down, {5, 5});
    return e;
  };
  const std::pair<const char*, std::function<rs::InputEvents()>> pauses[] = {
      {"pad A", [&] { return padPress("a"); }},
      {"pad start", [&] { return padPress("start"); }},
      {"click", click},
      {"tap", tap},
  };
  for (const auto& [what, press] : pauses) {
    rs::ReplayPlayer p(r, h.engine(), "x.replay");
    EXPECT_EQ(p.framesFor(press()), 0) << what << " pauses";
    EXPECT_EQ(p.framesFor(press()), 1) << what << " goes on";
  }
  {
    rs::ReplayPlayer p(r, h.engine(), "x.replay");
    EXPECT_EQ(p.framesFor(padPress("rightshoulder")), 2);
    EXPECT_EQ(p.framesFor(padPress("rightshoulder")), 4);
    EXPECT_EQ(p.framesFor(padPress("rightshoulder")), 4);
    EXPECT_EQ(p.framesFor(padPress("leftshoulder")), 2);
  }
  for (const char* end : {"b", "back"}) {
    rs::ReplayPlayer p(r, h.engine(), "x.replay");
    p.framesFor(padPress(end));
    rs::FrameTimes t;
    rs::InputEvents events;
    EXPECT_FALSE(p.next(0, t, events)) << "pad " << end << " ends it";
  }
  rs::ReplayPlayer p(r, h.engine(), "x.replay");
  rs::InputEvents back;
  back.key("ac_back", true);
  p.framesFor(back);
  rs::FrameTimes t;
  rs::InputEvents events;
  EXPECT_FALSE(p.next(0, t, events)) << "a phone's back key ends it";
}

TEST(ReplayPlayer, BehindTheTitleAnyPressEndsIt) {
  rs::test::Headless h;
  rs::Replay r;
  r.frames.resize(100);
  const std::pair<const char*, std::function<void(rs::InputEvents&)>> presses[] = {
      {"key", [](rs::InputEvents& e) { e.key("a", true); }},
      {"mouse", [](rs::InputEvents& e) { e.mouse(1, true, {}); }},
      {"touch", [](rs::InputEvents& e) { e.touch(0, rs::FingerState::Down, {}); }},
      {"on-screen button", [](rs::InputEvents& e) { e.virtualButton("fire1", true); }},
  };
  for (const auto& [what, press] : presses) {
    rs::ReplayPlayer p(r, h.engine(), "x.replay");
    p.endOnInput();
    rs::FrameTimes t;
    rs::InputEvents events, loop;
    loop.pointer({5, 5});  // moving the mouse is no press
    loop.key("a", false);
    p.framesFor(loop);
    EXPECT_TRUE(p.next(0, t, events)) << what;
    press(loop);
    p.framesFor(loop);
    EXPECT_FALSE(p.next(1, t, events)) << what;
  }
}

}  // namespace
