// The player's options: the file beside the best score (defaults, a round
// trip, a corrupt file kept aside, bad settings), and the options screen
// changing them with effect at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/api.h"
#include "engine/input/input_script.h"
#include "engine/store/settings_file.h"
#include "fixture.h"

using rs::Settings;
using rs::SettingsFile;
using rs::test::Headless;
using rs::vec2;

namespace {

std::string freshPath(const std::string& name) {
  // A file set aside by an earlier run is removed too, or the check that a corrupt file was kept
  // could pass on an old one. Removing a file that is not there fails quietly, which is fine here.
  const std::string path = testing::TempDir() + "options_test_" + name + ".txt";
  std::remove(path.c_str());
  std::remove((path + ".corrupt").c_str());
  return path;
}

void writeFile(const std::string& path, const std::string& text) {
  // Binary mode keeps "\n" as one byte on Windows as well. The stream is a temporary, closed at
  // the end of the statement, so the file is complete on disk before a test opens it.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(OptionsFile, MissingMeansDefaultsAndChangesComeBack) {
  const std::string path = freshPath("round_trip");
  // The board's address and name are texts and live in a second file, beside the one that holds
  // the numbers and switches.
  const std::string words = freshPath("round_trip_words");
  SettingsFile f;
  f.open(path, "", words);
  EXPECT_EQ(f.get(), Settings{});
  EXPECT_FALSE(f.get().showFrameRate) << "the frame-rate counter is off at first";
  EXPECT_TRUE(f.get().screenShake);

  Settings s;
  // Values away from the defaults, so that one which was not saved or not read back would show:
  // the screen shake, for example, is on at first and is turned off here. The name has blanks in
  // it to prove that a text is read to the end of its line.
  s.soundVolume = 30;
  s.musicVolume = 0;
  s.fullscreen = true;
  s.showFrameRate = true;
  s.screenShake = false;
  s.leftHanded = true;
  s.onlineBoard = true;
  s.boardServer = "http://192.168.1.5:8000";
  s.boardName = "Bob the 2nd";
  f.set(s);
  // flush() is what the test waits on before reading the files again, and its result says whether
  // the writing worked.
  ASSERT_TRUE(f.flush());
  // A second object has nothing in memory from the first, so being equal to `s` means that the
  // values came from the files.
  SettingsFile again;
  again.open(path, "", words);
  EXPECT_EQ(again.get(), s);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "written by replacing, nothing left over";
}

TEST(OptionsFile, CorruptFileIsKeptAsideAndBadSettingsDefault) {
  const std::string corrupt = freshPath("corrupt");
  writeFile(corrupt, "rotorstorm-store 1\nsound_volume 2x\n");
  SettingsFile f;
  // stderr is captured around open() alone, so the text looked at below is what the loading said
  // and nothing else.
  testing::internal::CaptureStderr();
  f.open(corrupt);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.get(), Settings{});
  EXPECT_TRUE(std::filesystem::exists(corrupt + ".corrupt"));
  EXPECT_NE(said.find("options " + corrupt + ": line 2: bad value"), std::string::npos) << "the options file's: " << said;
  EXPECT_EQ(said.find("store"), std::string::npos) << said;

  const std::string bad = freshPath("bad");
  // This file is well formed, so it is read and not put aside. 250 is above the highest volume and
  // 7 is no switch value, and those two fall back one by one without taking the good ones with
  // them.
  writeFile(bad, "rotorstorm-store 1\nsound_volume 250\nmusic_volume 20\nleft_handed 7\nscreen_shake 0\nend\n");
  SettingsFile g;
  g.open(bad);
  Settings want;
  want.musicVolume = 20;
  want.screenShake = false;
  EXPECT_EQ(g.get(), want) << "out of range: default; the rest as saved";

  // set() treats a value out of range in another way than loading does: 1000 is brought to the
  // nearest limit, 100, where a bad number in the file is replaced by the default.
  Settings over = g.get();
  over.soundVolume = 1000;
  g.set(over);
  EXPECT_EQ(g.get().soundVolume, 100) << "kept in range";

  // The words beside them: one that is no address or name is not used.
  const std::string words = freshPath("bad_words");
  // The name has two blanks before it. The first parts it from its key and the second belongs to
  // the value, making it " ACE", which is refused for the blank at its start.
  writeFile(words, "rotorstorm-texts 1\nboard_server ftp://x\nboard_name  ACE\nend\n");
  SettingsFile w;
  w.open(bad, "", words);
  EXPECT_EQ(w.get().boardServer, "");
  EXPECT_EQ(w.get().boardName, "");
}

// What a player types for a board: an address is made whole, a name is
// held to what every board shows.
TEST(OptionsFile, BoardAddressesAndNames) {
  const std::pair<const char*, const char*> addresses[] = {
      {"192.168.1.5:8000", "http://192.168.1.5:8000"}, {" HTTP://Board.Example.org/ ", "http://board.example.org"},
      {"https://board.example.org/rotorstorm", "https://board.example.org/rotorstorm"},
      {"ftp://x", ""}, {"a b", ""}, {"host:0", ""}, {"host:99999", ""}, {"-host", ""}, {"", ""}};
  for (const auto& [typed, whole] : addresses) {
    std::string out, why;
    EXPECT_EQ(rs::boardAddress(typed, out, why), *whole != 0) << typed << ": " << why;
    // What `out` holds after a refusal is not checked, so callers should go by the returned flag.
    if (*whole) {
      EXPECT_EQ(out, whole) << typed;
    }
  }
  // boardNameFault() answers with the reason a name is refused, and with nothing for a good one.
  // The limit is 16 characters: the last name here has exactly that many, and the list below has
  // one of 17. That list also has a letter outside ASCII and a doubled blank, though single blanks
  // inside a name are allowed.
  for (const char* good : {"ACE", "Bob the 2nd", "a-b_c.d", "1234567890123456"}) EXPECT_EQ(rs::boardNameFault(good), "") << good;
  for (const char* bad : {"", " ACE", "ACE ", "A  B", "12345678901234567", "A\xc3\xa9", "<b>"})
    EXPECT_NE(rs::boardNameFault(bad), "") << bad;
}

// The screen's buttons by the keys; each change is in force and saved at once.
TEST(OptionsScreen, ButtonsChangeTheSettingsAtOnce) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  // The shown button `name` in the row (or panel) `in`.
  auto press = [&](const std::string& in, const std::string& name) {
    // The parent's name is needed because the rows use the same names for their buttons: "down" is
    // in both the sound and the music row. The assertion below leaves this lambda and not the
    // test, so later checks still run after a button was not found.
    rs::Object* o = nullptr;
    for (rs::Object* c : h.world().objects())
      if (c->name() == name && c->inPlay() && c->get<rs::UIButton>() && c->parent()->name() == in) o = c;
    ASSERT_NE(o, nullptr) << in << "/" << name;
    // click() goes straight to the button, with no pointer, key or focus involved, so there is no
    // need to wait until a new menu takes keys.
    o->get<rs::UIButton>()->click();
    h.step(1);
  };
  h.step(2);
  press("Canvas", "options_button");
  ASSERT_TRUE(h.find("options"));
  press("sound", "up");
  EXPECT_EQ(rs::settings().soundVolume, 100) << "full is as loud as it goes";
  press("sound", "down");
  EXPECT_EQ(rs::settings().soundVolume, 90);
  // The settings hold whole percents and the engine a fraction of 1, so 90 has to arrive as 0.9.
  EXPECT_FLOAT_EQ(rs::soundVolume(), 0.9f);
  EXPECT_EQ(h.find("sound")->findChild("value")->get<rs::UIText>()->text, "90%");
  press("music", "down");
  press("music", "down");
  // A press is a step of 10, so two of them take the music from 100 to 80.
  EXPECT_EQ(rs::settings().musicVolume, 80);
  EXPECT_FLOAT_EQ(rs::musicVolume(), 0.8f);
  press("frame_rate", "toggle");
  EXPECT_TRUE(rs::settings().showFrameRate);
  EXPECT_EQ(h.find("frame_rate")->findChild("toggle")->findChild("label")->get<rs::UIText>()->text, "ON");
  EXPECT_FALSE(h.findAny("fullscreen")->inPlay()) << "no window here to fill the screen with";
  // The shake is on by default, so one press turns it off, whereas the frame rate above went from
  // off to on.
  press("shake", "toggle");
  EXPECT_FALSE(rs::settings().screenShake);
  press("handed", "toggle");
  EXPECT_TRUE(rs::screenTraits().leftHanded);
  press("box", "back_button");
  EXPECT_FALSE(h.findAny("options")->inPlay());
}

// In the left-handed layout the on-screen controls change sides.
TEST(OptionsScreen, LeftHandedMirrorsTheOnScreenControls) {
  Headless h;
  // Both are anchored to the left edge with the same x and width, so whatever differs between them
  // after the switch comes from the kind of control and not from where it was placed.
  h.scene(R"({"objects": [{"name": "c", "components": [{"type": "Canvas"}], "children": [
    {"name": "stick", "components": [{"type": "VirtualJoystick", "spanFrom": [0, 0], "spanTo": [0, 0], "position": [150, 150], "size": [200, 200]}]},
    {"name": "label", "components": [{"type": "UIText", "spanFrom": [0, 0], "spanTo": [0, 0], "position": [150, 400], "size": [200, 50]}]}]}]})");
  const vec2 screen = h.engine().screenSize();
  const auto rectOf = [&](const char* name) { return h.find(name)->get<rs::UIElement>()->screenRect(screen); };
  EXPECT_FLOAT_EQ(rectOf("stick").center().x, 150.0f);
  Settings s;
  s.leftHanded = true;
  h.engine().changeSettings(s);
  // The screen is 1280 wide, so a centre 150 from the left edge goes to 150 from the right one, at
  // 1130.
  EXPECT_FLOAT_EQ(rectOf("stick").center().x, 1280.0f - 150.0f);
  EXPECT_FLOAT_EQ(rectOf("label").center().x, 150.0f) << "only the controls move";
}

// A new engine starts from the defaults again: one run's switches do not
// leak into the next.
TEST(OptionsScreen, ANewEngineStartsFromTheDefaults) {
  {
    // The inner block ends this engine before the next one is made, so the two are never alive
    // together and a value that outlived the first would be caught below.
    Headless h;
    Settings s;
    s.screenShake = false;
    s.leftHanded = true;
    h.engine().changeSettings(s);
    EXPECT_TRUE(h.engine().screenTraits().leftHanded);
  }
  Headless h;
  EXPECT_TRUE(h.engine().settings().screenShake);
  EXPECT_FALSE(h.engine().screenTraits().leftHanded);
}

// The HUD shows the frame-rate counter only when the option asks.
TEST(OptionsScreen, FrameRateCounterFollowsTheOption) {
  Headless h(rs::test::gameAssets());
  h.scene(R"({"objects": [{"template": "hud", "name": "HUD"}]})");
  h.step(1);
  EXPECT_FALSE(h.findAny("FPS_text")->inPlay()) << "off by default";
  Settings s;
  s.showFrameRate = true;
  h.engine().changeSettings(s);
  // The HUD takes up the changed option while it is stepped, so a frame has to pass before the
  // counter is looked for.
  h.step(1);
  EXPECT_TRUE(h.findAny("FPS_text")->inPlay());
  EXPECT_TRUE(h.findAny("fps_caption")->inPlay());
}

}  // namespace

namespace {

// The options' online board on the title, with its name or address entry open.
struct BoardScreen {
  Headless h{rs::test::gameAssets()};
  explicit BoardScreen(const char* field) {
    // EXPECT and not ASSERT, because a fatal assertion returns from the function it is in and that
    // does not compile in a constructor.
    EXPECT_TRUE(h.loadScene("title"));
    h.step(2);
    // The way in is the title's options, then the board's panel, then the entry for `field`, and
    // each button exists in play once the one before it has been pressed.
    press("Canvas", "options_button");
    press("board_name", "button");
    press(field, "button");
    h.step(12);  // its keys are made; its menu settles
  }
  rs::Object* shown(const std::string& in, const std::string& name) {
    // Objects out of play and those without a parent are passed over, and the first match is
    // returned, or null if there is none.
    for (rs::Object* c : h.world().objects())
      if (c->name() == name && c->inPlay() && c->parent() && c->parent()->name() == in) return c;
    return nullptr;
  }
  void press(const std::string& in, const std::string& name) {
    rs::Object* o = shown(in, name);
    ASSERT_NE(o, nullptr) << in << "/" << name;
    // Clicked without any input, then given two frames to open or close what the button leads to.
    // That is less than a new menu's wait, so tests that go on with keys step further themselves.
    o->get<rs::UIButton>()->click();
    h.step(2);
  }
  void type(const std::string& keys) {
    std::string script;
    int f = 0;
    for (char c : keys) {
      // Characters are turned into the keys of a US keyboard: ':' is Shift with ';' and '_' is
      // Shift with '-'. Each character takes two frames, and Shift goes down before its key and up
      // after it in the script, so the key is never seen without it. For "a:" that is a down at 0
      // and up at 1, then Shift and ';' down at 2 and up at 3.
      const std::string k = c == ' ' ? "space" : c == ':' ? ";" : std::string(1, c);
      const bool shift = c == ':' || c == '_';
      if (shift) script += std::to_string(f) + " key left_shift down\n";
      script += std::to_string(f) + " key " + (c == '_' ? std::string("-") : k) + " down\n" + std::to_string(f + 1) + " key " +
                (c == '_' ? std::string("-") : k) + " up\n";
      if (shift) script += std::to_string(f + 1) + " key left_shift up\n";
      f += 2;
    }
    play(h, script, f + 1);
  }
  // The text as shown, which has the cursor "_" at its end: typing ACE gives "ACE_".
  std::string field() { return h.findAny("field")->findChild("text")->get<rs::UIText>()->text; }
};

TEST(BoardEntry, TheKeyboardTypesAndReturnKeepsIt) {
  BoardScreen b("name");
  b.type("ace_1 2");
  EXPECT_EQ(b.field(), "ACE_1 2_") << "the name typed over the one made for the player";
  // Backspace takes the 2 away and leaves "ACE_1 " with a blank at the end. The saved name has no
  // such blank, so keeping a name trims it.
  play(b.h, "0 key backspace down\n1 key backspace up\n2 key return down\n3 key return up\n", 4);
  EXPECT_EQ(rs::settings().boardName, "ACE_1");
  EXPECT_FALSE(b.h.findAny("entry")->inPlay());
  EXPECT_TRUE(b.h.findAny("board")->inPlay()) << "back on the board's panel";

  b.press("server", "button");
  b.h.step(12);
  b.type("192.168.1.5:8000");
  b.press("box", "ok");
  EXPECT_EQ(rs::settings().boardServer, "http://192.168.1.5:8000");
  b.press("server", "button");
  b.h.step(12);
  // Too many colons to be a host and a port. OK closes the entry even so, which is why the saved
  // address and the panel's status are both looked at.
  b.type("a::b:c");
  b.press("box", "ok");
  EXPECT_EQ(rs::settings().boardServer, "http://192.168.1.5:8000") << "no address: nothing changes";
  EXPECT_NE(b.h.findAny("status")->get<rs::UIText>()->text.find("NOT TAKEN"), std::string::npos)
      << "and the panel says why";

  // A fast typist's keys can share a frame: they type in the order they went down.
  b.press("name", "button");
  b.h.step(12);
  // Z goes down, up and down again within frame 0, so looking at which keys are held at the end of
  // a frame would lose a letter. The result also shows that the first key typed replaces the saved
  // name and does not add to it.
  play(b.h, "0 key z down\n0 key e down\n0 key d down\n0 key z up\n0 key z down\n0 key keypad_7 down\n"
            "1 key z up\n1 key e up\n1 key d up\n1 key keypad_7 up\n", 3);
  EXPECT_EQ(b.field(), "ZEDZ7_");
}

TEST(BoardEntry, APadAndAFingerTypeOnTheKeys) {
  BoardScreen b("name");
  // The entry starts with its A key in focus. The pad's A types it at frame 1, the d-pad moves one
  // key to the right at 4, and the A button at 7 types the B.
  play(b.h, "0 pad added\n1 pad a down\n2 pad a up\n4 pad dpright down\n5 pad dpright up\n7 pad a down\n8 pad a up\n", 10);
  EXPECT_EQ(b.field(), "AB_") << "A pressed the key in focus, not a blank";
  // The keys are numbered from 0, so key2 is the third one, C. Its parent is named as well, to be
  // sure it is the key of this entry.
  const vec2 at = b.shown("keys", "key2")->get<rs::UIElement>()->screenRect(b.h.engine().screenSize()).center();
  const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
  play(b.h, "0 touch 3 began " + xy + "\n1 touch 3 ended " + xy + "\n", 3);
  EXPECT_EQ(b.field(), "ABC_");
  // B leaves without keeping anything, so ABC is dropped although the field was showing it.
  play(b.h, "0 pad b down\n1 pad b up\n", 3);
  EXPECT_FALSE(b.h.findAny("entry")->inPlay()) << "B leaves it";
  EXPECT_NE(rs::settings().boardName, "ABC") << "as it was";
}

// Letters type while the entry is up, even those that are a shortcut of
// the screen under it: the pause menu's P does not end the pause.
TEST(BoardEntry, TypingPressesNoShortcutUnderIt) {
  Headless h(rs::test::gameAssets());
  h.scene(R"({"objects": [{"template": "hud", "name": "HUD"}]})");
  h.step(2);
  // Each name is clicked at its first match in play, and one with no match is passed over. The
  // loop is left right after the step, because a click can change the list of objects it is going
  // through.
  for (const char* path : {"pause_button", "options_button", "menu_options"})
    for (rs::Object* o : h.world().objects())
      if (o->name() == path && o->inPlay()) {
        o->get<rs::UIButton>()->click();
        h.step(2);
        break;
      }
  // The rows of the board's panel have their buttons all named "button", so the parent's name
  // picks the right one. The 12 frames let each new menu settle before the next click or key.
  for (const char* path : {"board_name", "name"})
    for (rs::Object* o : h.world().objects())
      if (o->name() == "button" && o->inPlay() && o->parent()->name() == path) {
        o->get<rs::UIButton>()->click();
        h.step(12);
        break;
      }
  // The loops above say nothing if a button was not found, so this is the check that the whole way
  // to the entry was walked.
  ASSERT_TRUE(h.findAny("entry")->inPlay());
  play(h, "0 key p down\n1 key p up\n", 3);
  EXPECT_EQ(h.findAny("field")->findChild("text")->get<rs::UIText>()->text, "P_");
  EXPECT_EQ(h.engine().clock().gameSpeed, 0.0f) << "still paused";
}

}  // namespace
