// Menus by keys and gamepads: focus moved by arrows, Tab, the d-pad and the
// stick, buttons pressed by Return, Space and A, menus backed out of by
// Escape, the back key and B; then the game's own screens driven the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/input/input_script.h"
#include "engine/objects/registry.h"
#include "fixture.h"
#include "game/state/Global.h"

using rs::Object;
using rs::test::Headless;
using rs::UIButton;
using rs::vec2;

namespace {

// What the test menu's buttons call: the name of the last one pressed.
class MenuTarget : public rs::Role {
  RS_CLASS(MenuTarget)
 public:
  std::string pressed;
  // Counts the calls, so that a button clicked twice can be told from one clicked once; the name
  // in `pressed` would look the same either way.
  int presses = 0;
  void Press(const std::string& name) {
    pressed = name;
    ++presses;
  }
};
// Scenes reach Press by its name in text, so the "method" and "component" strings that
// menuButton() writes have to match the names here.
const rs::Method kMenuTargetMethods[] = {RS_METHOD_TEXT(MenuTarget, Press)};
RS_REGISTER(MenuTarget, rs::Role, rs::kNoFields, kMenuTargetMethods)

// A button of the test menu at (x, y), 200 by 100 unless told.
std::string menuButton(const std::string& name, int x, int y, int w = 200) {
  // The name goes in twice, as the object's name and as the argument of Press, so the text a test
  // reads from `pressed` is the name of the button that was clicked. The target is the object
  // called "menu", which menuOf() makes. Names are pasted into the JSON as they are, so they must
  // not hold quotes or backslashes.
  return R"({"name": ")" + name + R"(", "components": [{"type": "UIButton", "position": [)" + std::to_string(x) +
         ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) +
         R"(, 100], "target": "menu", "component": "MenuTarget", "method": "Press", "arg": ")" + name + R"("}]})";
}

// A menu of those buttons, focus on `first`.
std::string menuOf(const std::string& first, const std::string& buttons) {
  // One object carries the canvas, the MenuTarget that counts the clicks and the UIMenu that moves
  // the focus. "first" and "back" are paths from that object down to its children. The back path
  // is fixed, so `buttons` has to include one named "back" as well as the one named by `first`; it
  // is a comma-separated list with no comma at its end.
  return R"({"objects": [{"name": "menu", "components": [{"type": "Canvas"}, {"type": "MenuTarget"},
      {"type": "UIMenu", "first": "menu/)" + first + R"(", "back": "menu/back"}],
    "children": [)" + buttons + "]}]}";
}

// Four buttons in a square, a fifth (back) below, one menu; focus starts on
// the top right one.
std::string menuScene() {
  // y grows upwards here: 100 is the top row and -200 the lowest. The order in the text matters
  // too, as Tab follows it: from tr the next ones are bl, br, back and then round to tl.
  return menuOf("tr", menuButton("tl", -150, 100) + "," + menuButton("tr", 150, 100) + "," +
                          menuButton("bl", -150, -50) + "," + menuButton("br", 150, -50) + "," +
                          menuButton("back", 0, -200));
}

// The name of the first object in the world whose button has the focus, or an empty string when
// there is none. It does not ask whether the button is in play.
std::string focused(Headless& h) {
  for (Object* o : h.world().objects())
    if (auto* b = o->get<UIButton>(); b && b->focused) return o->name();
  return "";
}

class Menus : public ::testing::Test {
 protected:
  Menus() {
    // The registry is told of MenuTarget before the scene is loaded, because the scene asks for
    // that type by its name.
    rs::registry().add(MenuTarget::staticInfo());
    h.scene(menuScene());
    h.step(12);  // past the moment a new menu ignores keys
  }
  // Looked up afresh on each call, not kept, because the tests load a new scene between cases and
  // that brings a new MenuTarget with its count back at 0.
  MenuTarget& target() { return *h.find("menu")->get<MenuTarget>(); }
  Headless h;
};

TEST_F(Menus, FocusMovesByKeysPadAndStick) {
  struct Case {
    const char* what;
    const char* script;
    const char* focus;
  };
  // A script line is a frame number followed by an input event, and each case starts with the
  // focus on tr. "down twice" goes tr, br, back; "tab wraps" goes bl, br, back, tl in four
  // presses. On the stick, leftx -1 is left and lefty 1 is down. It has to come back to 0 before
  // it can step again, so six frames held over move the focus once, while two pushes with a rest
  // between them move it twice.
  const Case cases[] = {
      {"starts on first", "", "tr"},
      {"left", "0 key left down\n1 key left up", "tl"},
      {"down", "0 key down down\n1 key down up", "br"},
      {"right at the edge stays", "0 key right down\n1 key right up", "tr"},
      {"down twice", "0 key down down\n1 key down up\n2 key down down\n3 key down up", "back"},
      {"tab goes on in order", "0 key tab down\n1 key tab up", "bl"},
      {"tab wraps", "0 key tab down\n1 key tab up\n2 key tab down\n3 key tab up\n4 key tab down\n5 key tab up\n"
                    "6 key tab down\n7 key tab up",
       "tl"},
      {"shift tab goes back", "0 key left_shift down\n1 key tab down\n2 key tab up", "tl"},
      {"d-pad", "0 pad added\n0 pad dpleft down\n1 pad dpleft up\n2 pad dpdown down\n3 pad dpdown up", "bl"},
      {"a held stick steps once", "0 pad added\n0 padaxis leftx -1\n6 padaxis leftx 0", "tl"},
      {"stick twice", "0 pad added\n0 padaxis lefty 1\n3 padaxis lefty 0\n4 padaxis lefty 1\n7 padaxis lefty 0", "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each case puts the focus back on tr and the count of presses back to 0;
    // otherwise a case would start where the one before it ended.
    h.scene(menuScene());
    h.step(12);
    // Ten frames are enough for the longest of the scripts, whose last event comes at frame 7.
    play(h, c.script, 10);
    EXPECT_EQ(focused(h), c.focus);
    EXPECT_EQ(target().presses, 0) << "moving presses nothing";
  }
}

// A row of options whose other button is far off keeps right on the row,
// though a wide button just under it is nearer.
TEST_F(Menus, ArrowsKeepToTheRowBeforeTheNearestButton) {
  // From the position of "on" to that of "back" is 150 across and 130 down, about 198 in a
  // straight line, while "name" is 500 away. Since "back" also lies to the right of "on", choosing
  // by distance alone would send Right to it.
  const std::string scene =
      menuOf("on", menuButton("on", -150, 100) + "," + menuButton("name", 350, 100) + "," +
                       menuButton("back", 0, -30, 300));
  // The second pair is the check on the other side: keeping to the row must not stop Down from
  // leaving it.
  for (const auto& [script, focus] : std::vector<std::pair<std::string, std::string>>{
           {"0 key right down\n1 key right up", "name"}, {"0 key down down\n1 key down up", "back"}}) {
    h.scene(scene);
    h.step(12);
    play(h, script, 10);
    EXPECT_EQ(focused(h), focus) << script;
  }
}

TEST_F(Menus, PressedByReturnSpaceAndAAndBackedOutOf) {
  struct Case {
    const char* what;
    const char* script;
    const char* pressed;
  };
  // The space case moves left first, so getting "tl" shows that the press goes to the button in
  // focus and not to the one the menu started on. The last three press "back" while the focus is
  // still on tr, so backing out needs no focus on that button.
  const Case cases[] = {
      {"return", "0 key return down\n1 key return up", "tr"},
      {"space", "0 key left down\n1 key space down\n2 key space up", "tl"},
      {"gamepad a", "0 pad added\n0 pad a down\n1 pad a up", "tr"},
      {"escape", "0 key escape down\n1 key escape up", "back"},
      {"a phone's back key", "0 key ac_back down\n1 key ac_back up", "back"},
      {"gamepad b", "0 pad added\n0 pad b down\n1 pad b up", "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.scene(menuScene());
    // Without these frames the menu would still be ignoring keys when the script begins, and
    // nothing would be pressed.
    h.step(12);
    play(h, c.script, 4);
    EXPECT_EQ(target().pressed, c.pressed);
    EXPECT_EQ(target().presses, 1) << "one press, one click";
  }
  // One check after the loop will do, because the same Headless ran the cases: Escape, the back
  // key and B have all been played by now.
  EXPECT_TRUE(!h.engine().quitRequested()) << "the menu took Escape";
}

// A fire button still held, or pressed again at once, when a menu comes up
// does not press the button it starts on.
TEST_F(Menus, KeysWaitUntilTheMenuHasBeenShownAMoment) {
  // The fixture has already waited out its own menu, so the scene is loaded again to get a new
  // one, this time with no steps after it.
  h.scene(menuScene());
  play(h, "1 key space down\n2 key space up", 4);
  EXPECT_EQ(target().presses, 0);
  // Frames in a script count from the start of its own play() call. Four have passed already, so
  // Space goes down 12 frames after the menu came up, the same wait the other tests make with
  // step(12).
  play(h, "8 key space down\n9 key space up", 10);
  EXPECT_EQ(target().presses, 1);
}

TEST_F(Menus, PointerShowsHoverAndAPressMovesTheFocus) {
  UIButton* bl = h.find("bl")->get<UIButton>();
  // The centre is worked out from the layout for the screen's present size, so the test keeps
  // working if the button or the screen changes size.
  const vec2 p = bl->screenRect(h.engine().screenSize()).center();
  // The pointer is set straight on the input, without a script. Resting on a button marks it
  // hovered and leaves the focus alone; it takes the mouse button going down to bring the focus
  // along.
  h.input().setPointer(p);
  h.step(1);
  EXPECT_TRUE(bl->hovered);
  EXPECT_FALSE(bl->focused);
  h.input().setMouseButton(0, true);
  h.step(1);
  EXPECT_TRUE(bl->pressed);
  EXPECT_EQ(focused(h), "bl");
  // The click is looked for after the release, once the button has gone down and up over the same
  // place.
  h.input().setMouseButton(0, false);
  h.step(1);
  EXPECT_EQ(target().pressed, "bl");
}

// --- the game's screens ---

std::string gameScene() {
  // The helicopter is given the HUD's game-over panel and pause button by path, so the HUD object
  // has to keep the name "HUD" for these paths to lead anywhere.
  return R"({"objects": [
    {"name": "Main Camera", "position": [0, 30, -20], "rotation": [50, 0, 0], "components": [{"type": "Camera", "main": true}]},
    {"template": "hud", "name": "HUD"},
    {"template": "player_heli", "name": "heli", "position": [0, 5, 0],
     "set": {"player_heli": {"UI_gameover": "HUD/gameover_panel", "UI_pause": "HUD/pause_button"}}}
  ]})";
}

bool shown(Headless& h, const char* name) {
  // findAny() also returns objects that are out of play, so a hidden panel and one that does not
  // exist both come out as false here, the first by inPlay() and the second by the null test.
  Object* o = h.findAny(name);
  return o && o->inPlay();
}

Object* pausePanel(Headless& h) {
  // Goes through the whole world, so the panel is found while it is hidden too. The tests use the
  // result without a null check, so they need a scene with the HUD in it.
  for (Object* o : h.world().objects())
    if (o->name() == "pause_panel") return o;
  return nullptr;
}

// The key presses that open the pause menu and pick its n-th entry.
std::string pick(int downs) {
  std::string s = "0 key p down\n1 key p up\n";
  // P is pressed at frame 0 and the first move waits until 14, past the 12 frames in which a new
  // menu ignores keys. Each Down then takes two frames, one down and one up. For pick(2) the Downs
  // are at 14 and 16 and Return goes down at 18 and up at 19, within the 25 frames the callers
  // play.
  int f = 14;
  for (int i = 0; i < downs; ++i, f += 2)
    s += std::to_string(f) + " key down down\n" + std::to_string(f + 1) + " key down up\n";
  return s + std::to_string(f) + " key return down\n" + std::to_string(f + 1) + " key return up\n";
}

TEST(PauseMenu, PAndEscapeAndStartPauseInsteadOfLeaving) {
  for (const char* opener : {"0 key p down\n1 key p up", "0 key escape down\n1 key escape up",
                             "0 key ac_back down\n1 key ac_back up", "0 pad added\n0 pad start down\n1 pad start up"}) {
    SCOPED_TRACE(opener);
    // A new game for each opener, so a pause left by one cannot make the next one pass.
    Headless h(rs::test::gameAssets());
    h.scene(gameScene(), "scroller_1");
    h.step(3);
    play(h, opener, 3);
    EXPECT_EQ(h.engine().sceneName(), "scroller_1") << "Escape no longer leaves the run";
    ASSERT_TRUE(pausePanel(h)->inPlay());
    // The pause is a game speed of 0. The engine goes on stepping, which is how the menu can still
    // take keys.
    EXPECT_EQ(rs::gameSpeed(), 0.0f);
    EXPECT_EQ(focused(h), "continue_button");
  }
}

TEST(PauseMenu, ContinueRestartOptionsAndTitle) {
  // One game runs through the whole test and each part starts from the state the one before left,
  // so the order of the parts matters: each pick() needs a running game with no menu open.
  Headless h(rs::test::gameAssets());
  h.scene(gameScene(), "scroller_1");
  h.step(3);

  play(h, pick(0), 25);  // CONTINUE
  EXPECT_FALSE(pausePanel(h)->inPlay());
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  // Continuing has to set the world scrolling again as well as bring the game speed back.
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);

  // Damage taken before the restart makes the check below mean something: with full health from
  // the start, 100 would prove nothing.
  Global::heli_HP = 40;
  play(h, pick(1), 25);  // RESTART
  EXPECT_EQ(h.engine().sceneName(), "scroller_1");
  EXPECT_FALSE(pausePanel(h)->inPlay());
  EXPECT_EQ(Global::heli_HP, 100.0f) << "a new run";
  EXPECT_EQ(rs::gameSpeed(), 1.0f);

  play(h, pick(2), 25);  // OPTIONS, over the pause menu
  EXPECT_TRUE(shown(h, "options"));
  EXPECT_TRUE(pausePanel(h)->inPlay());
  EXPECT_EQ(focused(h), "down") << "its first control, the sound volume's -";
  {
    // Nothing of the pause menu shows through: its box is opaque over the PAUSED title.
    const rs::UIImage* box = h.findAny("options")->child(0)->get<rs::UIImage>();
    // Both panels are read by position: the first child of the options is their box, and the first
    // child of the pause panel is its title. Putting another child in front of either would make
    // this compare the wrong things.
    const rs::UIElement* paused = pausePanel(h)->child(0)->get<rs::UIElement>();
    const rs::vec2 screen = h.engine().screenSize();
    EXPECT_TRUE(paused->screenRect(screen).inside(box->screenRect(screen)));
    EXPECT_EQ(box->color.a, 1.0f);
  }
  // Escape closes the topmost menu and no more, so leaving the game from here takes one press for
  // the options and another for the pause menu.
  play(h, "0 key escape down\n1 key escape up", 3);
  EXPECT_FALSE(shown(h, "options")) << "back to the pause menu";
  EXPECT_TRUE(pausePanel(h)->inPlay());
  EXPECT_EQ(focused(h), "options_button") << "where it was";
  play(h, "0 pad added\n0 pad b down\n1 pad b up", 3);
  EXPECT_FALSE(pausePanel(h)->inPlay()) << "B on the pause menu continues";
  EXPECT_EQ(rs::gameSpeed(), 1.0f);

  // The options are opened again to show how P differs from Escape: it ends the pause from any
  // depth and takes both menus down in one press.
  play(h, pick(2), 25);
  ASSERT_TRUE(shown(h, "options"));
  play(h, "0 key p down\n1 key p up", 3);
  EXPECT_FALSE(pausePanel(h)->inPlay()) << "P continues from the options too";
  EXPECT_FALSE(shown(h, "options")) << "and the options go with the pause menu";

  play(h, pick(3), 25);  // TITLE
  EXPECT_EQ(h.engine().sceneName(), "title");
  // The pause set the speed to 0, and it must not follow the player out to the title.
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
}

TEST(PauseMenu, GameOverMenuStartsOnRestart) {
  Headless h(rs::test::gameAssets());
  h.scene(gameScene(), "scroller_1");
  h.step(3);
  Global::heli_HP = 0;
  // The buttons of the game-over screen do not come at once; 65 frames are enough to have them up
  // and the focus on one.
  h.step(65);
  EXPECT_EQ(focused(h), "restart_button");
  play(h, "0 key p down\n1 key p up", 3);
  EXPECT_FALSE(pausePanel(h)->inPlay()) << "no pause once the run is over";
  play(h, "0 key return down\n1 key return up", 3);
  EXPECT_EQ(Global::heli_HP, 100.0f) << "restarted";
}

// --- the game-over screen: up a second whatever the player keeps doing,
// then a new run only on a deliberate press ---

struct GameOver {
  GameOver() {
    h.scene(gameScene(), "scroller_1");
    h.step(3);
    Global::heli_HP = 0;
    // One frame for the game to see that the health is gone. The frame counts in the tests below
    // start from here.
    h.step(1);
  }
  // The health is a static of Global, not part of this game object, so a restart shows up here as
  // soon as the new run has filled it again.
  bool over() { return Global::heli_HP <= 0; }
  // Found through the panel with findAny(), so it works before the panel or the button is in play,
  // which the tests need to aim at a button that is not there yet.
  Object* restart() { return h.findAny("gameover_panel")->findChild("restart_button"); }
  // A click where RESTART is (or will be), from frame `at` of a script.
  std::string clickRestart(int at = 0) {
    // The place comes from the layout, which can be worked out while the button is still hidden.
    // The mouse goes down at `at` and up two frames later, and both lines end in a newline so that
    // more script can be added after them.
    const rs::vec2 p = restart()->get<UIButton>()->screenRect(h.engine().screenSize()).center();
    const std::string xy = std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    return std::to_string(at) + " mouse 0 down " + xy + std::to_string(at + 2) + " mouse 0 up " + xy;
  }
  // A member initialised here is ready before the constructor's body runs, so the body can load
  // the scene straight away.
  Headless h{rs::test::gameAssets()};
};

TEST(GameOverScreen, HoldsASecondAgainstFireSteeringAndTaps) {
  GameOver g;
  // Together with the frame in the constructor this makes 20 frames since the health ran out.
  g.h.step(19);
  // Fire mashed and held, the stick, Return, and taps where RESTART will be.
  play(g.h, "0 key space down\n2 key space up\n4 key space down\n6 axis Horizontal 1\n"
            "8 key return down\n9 key return up\n" + g.clickRestart(10), 12);
  // 32 frames in: 1 from the constructor, 19 stepped and 12 played. Space went down at frame 4 of
  // that script and stays held into the next one, which lets it go at frame 10.
  EXPECT_FALSE(g.restart()->inPlay()) << "no buttons yet";
  // Another 40 frames make 72, by which time the buttons are up. The click at the start of this
  // script still comes before them.
  play(g.h, g.clickRestart() + "10 key space up\n12 key space down\n", 40);
  EXPECT_TRUE(g.over()) << "still the game over, a second after the last hit";
  EXPECT_TRUE(g.h.findAny("gameover_panel")->inPlay());
  EXPECT_TRUE(g.restart()->inPlay()) << "the buttons once it has been up a second";
  // Space is down from the script before, so it is let go first and then pressed anew. In an
  // ordinary menu Space presses the button in focus; here it is also the fire key, so it must do
  // nothing even with the buttons showing.
  play(g.h, "0 key space up\n2 key space down\n4 key space up\n", 12);
  EXPECT_TRUE(g.over()) << "fire, the fire key, never restarts";
}

TEST(GameOverScreen, ThenItsButtonReturnOrAStartANewRun) {
  const std::string presses[] = {"0 key return down\n1 key return up\n",
                                 "0 pad added\n0 pad a down\n1 pad a up\n", ""};
  for (const std::string& press : presses) {
    GameOver g;
    g.h.step(70);
    ASSERT_TRUE(g.over());
    // The script for the click is made here and not in the list above, since its coordinates come
    // from the layout of a running game.
    play(g.h, press.empty() ? g.clickRestart() : press, 4);
    EXPECT_EQ(Global::heli_HP, 100.0f) << (press.empty() ? "a click on RESTART" : press);
  }
}

TEST(TitleMenu, EscapeAsksBeforeQuitting) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(12);
  EXPECT_EQ(focused(h), "start_button");

  play(h, "0 key escape down\n1 key escape up", 3);
  EXPECT_FALSE(h.engine().quitRequested());
  EXPECT_TRUE(shown(h, "quit_panel"));
  // The focus starts on staying, so a player who hits Return by habit does not quit.
  EXPECT_EQ(focused(h), "stay_button");
  play(h, "0 key escape down\n1 key escape up", 3);
  EXPECT_FALSE(shown(h, "quit_panel")) << "a second Escape stays";
  EXPECT_FALSE(h.engine().quitRequested());
  EXPECT_EQ(focused(h), "start_button");

  // Escape brings the question up at frame 0, and Left waits until 14 for the new menu to listen.
  // It moves from the stay button to the one that quits, and Return presses that at 16.
  play(h, "0 key escape down\n1 key escape up\n14 key left down\n15 key left up\n16 key return down\n17 key return up", 20);
  EXPECT_TRUE(h.engine().quitRequested()) << "QUIT";
}

TEST(TitleMenu, WhereTheGameCannotQuitEscapeAsksNothing) {
  // The configuration is changed before the engine starts. With canQuit off the title hides its
  // exit button, and Escape has no question to ask.
  Headless h(rs::test::gameAssets(), 1, "", [](rs::EngineConfig& c) { c.canQuit = false; });
  ASSERT_TRUE(h.loadScene("title"));
  h.step(12);
  EXPECT_FALSE(shown(h, "exit_button"));
  play(h, "0 key escape down\n1 key escape up", 3);
  EXPECT_FALSE(shown(h, "quit_panel"));
  EXPECT_FALSE(h.engine().quitRequested());
  EXPECT_EQ(h.engine().sceneName(), "title");
}

TEST(TitleMenu, ReturnStartsAndTheOtherButtonsAreBelowIt) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(12);
  // Under START: the difficulty's row, then OPTIONS and ARENAS.
  play(h, "0 key down down\n1 key down up", 3);
  // Which of the three gets the focus is left open, so the test does not depend on the chosen
  // difficulty or on the exact layout of the row.
  EXPECT_TRUE(focused(h) == "easy" || focused(h) == "normal" || focused(h) == "hard") << focused(h);
  play(h, "0 key down down\n1 key down up", 3);
  EXPECT_TRUE(focused(h) == "options_button" || focused(h) == "arenas_button") << focused(h);
  // Two presses of Up undo the two of Down and reach START from either button of the lower row;
  // Return then goes to the loading scene, not straight into the run.
  play(h, "0 key up down\n1 key up up\n2 key up down\n3 key up up\n4 key return down\n5 key return up", 7);
  EXPECT_EQ(h.engine().sceneName(), "loading");
}

// The seven arenas sit in one ARENAS menu; each is reached by the keys, a
// pad, the mouse and a finger.
TEST(TitleMenu, EveryArenaIsReachableByKeysPadMouseAndFinger) {
  // The order has to match the list in the ARENAS menu, because the index i is also the number of
  // steps the keys and the pad take to get there.
  const char* arenas[] = {"gunship_arena", "gunship2_arena", "gunship3_arena", "heli_arena",
                          "camera_touch_arena", "placement", "scroller_ingame"};
  enum Hand { Keys, Pad, Mouse, Finger };
  for (int i = 0; i < 7; ++i) {
    for (Hand hand : {Keys, Pad, Mouse, Finger}) {
      SCOPED_TRACE(std::string(arenas[i]) + " by hand " + std::to_string(hand));
      // A new game for each arena and each way of input, 28 in all, since choosing an arena leaves
      // the title.
      Headless h(rs::test::gameAssets());
      ASSERT_TRUE(h.loadScene("title"));
      h.step(12);
      auto centre = [&](const std::string& name) {
        // Names can occur more than once in a scene, so objects out of play are passed over and
        // the last match in play is taken. When there is none the test is marked as failed, and
        // the point falls back to 0, 0 so that nothing is read through a null pointer.
        Object* o = nullptr;
        for (Object* c : h.world().objects())
          if (c->name() == name && c->inPlay()) o = c;
        EXPECT_TRUE(o) << name;
        const vec2 p = o ? o->get<UIButton>()->screenRect(h.engine().screenSize()).center() : vec2(0);
        return std::to_string(p.x) + " " + std::to_string(p.y);
      };
      auto tap = [&](const std::string& name) {
        const std::string at = centre(name);
        // 14 frames cover the tap itself and then the wait of the menu it opens, so the next tap
        // finds that menu listening.
        play(h, hand == Finger ? "0 touch 0 began " + at + "\n2 touch 0 ended " + at + "\n"
                               : "0 mouse 0 down " + at + "\n2 mouse 0 up " + at + "\n", 14);
      };
      const std::string name = std::string(arenas[i]) == "placement" ? "placement_button" : std::string(arenas[i]) + "_button";
      if (hand == Keys || hand == Pad) {
        const bool pad = hand == Pad;
        const std::string press = pad ? "pad a" : "key return";
        // To ARENAS: down from START past the difficulty's row (then right,
        // if that came to OPTIONS: further right is the table's tabs);
        // there, Tab along the list, or the d-pad through the grid of two columns.
        auto key = [&](int f, const std::string& k) {
          // The pad's directions are the keys' names with "dp" in front, so "down" becomes "pad
          // dpdown" or "key down".
          const std::string word = pad ? "pad dp" + k : "key " + k;
          return std::to_string(f) + " " + word + " down\n" + std::to_string(f + 1) + " " + word + " up\n";
        };
        // The moves start at frame 1 because the pad has to be added at frame 0 before it can send
        // anything.
        play(h, (pad ? "0 pad added\n" : "") + key(1, "down") + key(3, "down"), 6);
        if (focused(h) == "options_button") play(h, key(0, "right"), 3);
        play(h, "0 " + press + " down\n1 " + press + " up\n", 16);
        ASSERT_TRUE(shown(h, "arenas")) << focused(h);
        std::string walk;
        int f = 0;
        // The grid is filled row by row, two to a row, so i / 2 is the row and i % 2 the column.
        // For i = 5 that is two steps down and one to the right; for i = 0 nothing is pressed, as
        // the focus already starts on the first arena.
        if (pad) {
          for (int k = 0; k < i / 2; ++k, f += 2) walk += key(f, "down");
          if (i % 2) walk += key(f, "right"), f += 2;
        } else {
          // Tab goes through the same list one at a time, so arena i takes i presses of two frames
          // each.
          for (int k = 0; k < i; ++k, f += 2)
            walk += std::to_string(f) + " key tab down\n" + std::to_string(f + 1) + " key tab up\n";
        }
        play(h, walk, f + 2);
        EXPECT_EQ(focused(h), name);
        play(h, "0 " + press + " down\n1 " + press + " up\n", 3);
      } else {
        tap("arenas_button");
        ASSERT_TRUE(shown(h, "arenas"));
        tap(name);
      }
      // A little more time for the change of scene to take place before its name is read.
      h.step(2);
      EXPECT_EQ(h.engine().sceneName(), arenas[i]);
    }
  }
}

TEST(TitleMenu, TheArenasMenuBacksOutToTheTitle) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(12);
  play(h, "0 key down down\n1 key down up\n3 key down down\n4 key down up", 6);
  if (focused(h) == "options_button") play(h, "0 key right down\n1 key right up", 3);
  play(h, "0 key return down\n1 key return up", 16);
  ASSERT_TRUE(shown(h, "arenas"));
  play(h, "0 key escape down\n1 key escape up", 3);
  EXPECT_FALSE(shown(h, "arenas"));
  EXPECT_FALSE(shown(h, "quit_panel")) << "Escape on the arenas only closes them";
  // Closing the arenas gives the focus back to the button that opened them, not to START.
  EXPECT_EQ(focused(h), "arenas_button") << "where it was";
}

}  // namespace
