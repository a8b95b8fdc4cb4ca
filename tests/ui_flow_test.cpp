// Title, loading, HUD, pause and game over: the behaviours of src/game/ui
// driven through the game's own scenes and templates, with clicks on their
// buttons where a player would click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/api.h"
#include "engine/store/store.h"
#include "fixture.h"
#include "game/player/player_heli.h"
#include "game/state/Global.h"
#include "game/ui/UI_heli3.h"
#include "game/ui/UI_ingame.h"
#include "game/ui/UI_loading.h"
#include "game/ui/on_off_window.h"

using rs::Object;
using rs::test::Headless;

namespace {

// A folder with a scene list of its own: a title, a bare loading scene and a
// tiny "scroller_1" to switch to.
std::string uiFixture() { return std::string(RS_TEST_FIXTURES) + "/ui"; }

// A store file holding `best` under "highscore" (none when best < 0).
std::string storeWith(const std::string& name, int best) {
  const std::string path = testing::TempDir() + "ui_flow_" + name + ".txt";
  std::remove(path.c_str());
  if (best >= 0) {
    rs::Store s;
    s.open(path);
    s.setInt("highscore", best);
    EXPECT_TRUE(s.flush());
  }
  return path;
}

// An object by path of names from a root ("HUD/pause_panel/continue_button"),
// active or not.
Object* at(Headless& h, const std::string& path) {
  Object* o = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!o) {
      for (Object* r : h.world().objects())
        if (!r->parent() && r->name() == name) o = r;
    } else {
      o = o->findChild(name);
    }
    if (!o || slash == std::string::npos) break;
    start = slash + 1;
  }
  EXPECT_NE(o, nullptr) << "no object " << path;
  return o;
}

std::string textOf(Headless& h, const std::string& path) {
  Object* o = at(h, path);
  auto* t = o ? o->get<rs::UIText>() : nullptr;
  return t ? t->text : "<no text at " + path + ">";
}

bool activeAt(Headless& h, const std::string& path) {
  Object* o = at(h, path);
  return o && o->inPlay();
}

// Presses and releases the mouse over the middle of a button, a frame each;
// the click lands at the start of the second frame. A button whose click
// changes the scene is gone after it: the caller checks the new scene.
void click(Headless& h, const std::string& path) {
  Object* o = at(h, path);
  ASSERT_NE(o, nullptr);
  auto* b = o->get<rs::UIButton>();
  ASSERT_NE(b, nullptr) << path << " is no button";
  ASSERT_TRUE(o->inPlay()) << path << " is not shown";
  const rs::ObjRef ref = o->ref();
  const int before = b->clicks;
  h.input().setPointer(b->screenRect(h.engine().screenSize()).center());
  h.input().setMouseButton(0, true);
  h.step(1);
  h.input().setMouseButton(0, false);
  h.step(1);
  if (Object* still = ref.get()) {
    EXPECT_EQ(still->get<rs::UIButton>()->clicks, before + 1) << path << " took no click";
  }
}

float shownNumber(const std::string& text) { return text == "Infinity" ? INFINITY : std::stof(text); }

const char* kHudScene = R"({"objects": [{"template": "hud", "name": "HUD"}]})";
const char* kIngameScene = R"({"objects": [{"template": "hud_ingame", "name": "HUD"}]})";

// A run of the shooter with its HUD: the helicopter pointed at the HUD's
// game-over panel and pause control, as the game scenes do.
std::string gameScene(const std::string& hud) {
  return R"({"objects": [
    {"name": "Main Camera", "position": [0, 30, -20], "rotation": [50, 0, 0], "components": [{"type": "Camera", "main": true}]},
    {"template": ")" + hud + R"(", "name": "HUD"},
    {"template": "player_heli", "name": "heli", "position": [0, 5, 0],
     "set": {"player_heli": {"UI_gameover": "HUD/gameover_panel", "UI_pause": "HUD/pause_button"}}}
  ]})";
}

}  // namespace

TEST(UiNumbers, IntegersAndFloatsAsText) {
  struct Case {
    float value;
    const char* text;
  };
  const Case floats[] = {{100.0f, "100"},        {-10.0f, "-10"},   {60.0f, "60"},
                         {0.25f, "0.25"},        {1.0f / 3.0f, "0.3333333"},
                         {1234567.0f, "1234567"}, {-0.0f, "0"},     {INFINITY, "Infinity"},
                         {-INFINITY, "-Infinity"}};
  for (const Case& c : floats) EXPECT_EQ(rs::floatText(c.value), c.text) << c.value;
  EXPECT_EQ(rs::intText(0), "0");
  EXPECT_EQ(rs::intText(1200), "1200");
  EXPECT_EQ(rs::intText(-35), "-35");
  EXPECT_EQ(rs::intText(2147483647), "2147483647");
}

// The captions and the load, frame by frame at 60 frames a second. Captions
// are written in the frame step, which runs before the schedules, so each
// Launch's caption shows from the next frame on.
TEST(UiLoading, TimelineStartsTheLoadOnTheFifthLaunch) {
  Headless h(uiFixture());
  ASSERT_TRUE(h.loadScene("loading"));
  struct Step {
    int frame, state, wait;
    const char* caption;
  };
  const Step steps[] = {
      {0, 0, 0, "LOADING "},     {5, 0, 0, "LOADING "},     {6, 1, 1, "LOADING "},
      {7, 1, 1, "LOADING >"},    {23, 1, 1, "LOADING >"},   {24, 2, 2, "LOADING >"},
      {25, 2, 2, "LOADING >>"},  {42, 3, 3, "LOADING >>"},  {43, 3, 3, "LOADING >>>"},
      {60, 4, 4, "LOADING >>>"}, {61, 4, 4, "LOADING >>>>"}, {77, 4, 4, "LOADING >>>>"},
  };
  int frame = 0;
  double startedAt = 0;
  for (const Step& s : steps) {
    for (; frame <= s.frame; ++frame) {
      h.step(1);
      if (frame == 0) startedAt = h.clock().time;
    }
    auto* l = at(h, "Canvas")->get<UI_loading>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->state, s.state) << "frame " << s.frame;
    EXPECT_EQ(l->wait, s.wait) << "frame " << s.frame;
    EXPECT_EQ(textOf(h, "Canvas/loading_text"), s.caption) << "frame " << s.frame;
    EXPECT_EQ(h.engine().sceneName(), "loading") << "frame " << s.frame;
  }
  // Frame 78: the fifth Launch, 1.3 s after the start-up, starts the load;
  // the scene switches at the end of that frame.
  h.step(1);
  EXPECT_NEAR(h.clock().time - startedAt, 1.3, 1e-5);
  EXPECT_EQ(h.engine().sceneName(), "scroller_1");
  EXPECT_NE(h.find("game_marker"), nullptr);
  EXPECT_EQ(h.findAny("Canvas"), nullptr);
}

// Without a game scene to switch to, the loading screen stays and shows the
// cycle after the fifth call: the four arrows twice, then one again.
TEST(UiLoading, CaptionCyclesWhileTheScreenStays) {
  Headless h;  // its scene list has no "scroller_1": the load fails
  h.scene(R"({"objects": [{"name": "Canvas",
    "components": [{"type": "Canvas"}, {"type": "UI_loading", "loading_text": "Canvas/loading_text"}],
    "children": [{"name": "loading_text", "components": [{"type": "UIText"}]}]}]})",
          "loading");
  h.step(79);  // frames 0..78: five calls
  auto* l = at(h, "Canvas")->get<UI_loading>();
  EXPECT_EQ(l->state, 5);
  EXPECT_EQ(l->wait, -1000);
  h.step(1);
  EXPECT_EQ(textOf(h, "Canvas/loading_text"), "LOADING >>>>");
  h.step(17);  // frame 96: the sixth call
  EXPECT_EQ(l->state, 1);
  EXPECT_EQ(l->wait, -999);
  h.step(1);
  EXPECT_EQ(textOf(h, "Canvas/loading_text"), "LOADING >");
  EXPECT_EQ(h.engine().sceneName(), "loading");
}

TEST(UiTitle, ShowsTheStoredBestAndStartsTime) {
  struct Case {
    int stored;  // < 0: no entry
    const char* shown;
  };
  for (const Case c : {Case{-1, "0"}, Case{4321, "4321"}}) {
    Headless h(rs::test::gameAssets(), 1, storeWith("title", c.stored));
    ASSERT_TRUE(h.loadScene("title"));
    rs::setGameSpeed(0);  // as a game over leaves it
    h.step(1);
    EXPECT_EQ(textOf(h, "Canvas/best_score"), c.shown);
    EXPECT_EQ(rs::gameSpeed(), 1.0f);
  }
}

TEST(UiTitle, ButtonsStartTheLoadingSceneAndQuit) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(1);
  click(h, "Canvas/start_button");
  EXPECT_EQ(h.engine().sceneName(), "loading");

  ASSERT_TRUE(h.loadScene("title"));
  h.step(1);
  click(h, "Canvas/exit_button");
  EXPECT_TRUE(h.engine().quitRequested());
}

// Where a program cannot quit (a browser page) the exit button is not shown,
// and neither it nor Escape on the title ends the run.
TEST(UiTitle, NothingQuitsWhereQuittingDoesNotExist) {
  Headless h(rs::test::gameAssets(), 1, "", [](rs::EngineConfig& c) { c.canQuit = false; });
  ASSERT_TRUE(h.loadScene("title"));
  h.step(1);
  Object* exitButton = h.findAny("exit_button");
  ASSERT_NE(exitButton, nullptr);
  EXPECT_FALSE(exitButton->inPlay());
  EXPECT_TRUE(h.find("start_button")->inPlay());
  h.key("escape", true);
  h.step(1);
  h.key("escape", false);
  rs::quit();
  h.step(1);
  EXPECT_FALSE(h.engine().quitRequested());
  EXPECT_EQ(h.engine().sceneName(), "title");
  // Elsewhere Escape still backs out of a scene to the title.
  ASSERT_TRUE(h.loadScene("loading"));
  h.key("escape", true);
  h.step(1);
  EXPECT_EQ(h.engine().sceneName(), "title");
  EXPECT_FALSE(h.findAny("exit_button")->inPlay()) << "switched off in every build of the title";
}

// Without threads the loading scene's background load runs inline, at once,
// and still ends in the game scene.
TEST(UiLoading, WithoutThreadsTheLoadRunsInlineAndIsTimed) {
  Headless h(rs::test::gameAssets(), 1, "", [](rs::EngineConfig& c) { c.threads = false; });
  ASSERT_TRUE(h.loadScene("loading"));
  for (int i = 0; i < 600 && h.engine().sceneName() != "scroller_1"; ++i) h.step(1);
  EXPECT_EQ(h.engine().sceneName(), "scroller_1");
  EXPECT_GT(h.engine().inlineLoadSeconds, 0.0);
}

// Every button of the menus and HUDs calls a method its target has, with a
// text exactly when the method takes one, and scene names that are listed.
TEST(UiScenes, EveryButtonIsWired) {
  Headless h(rs::test::gameAssets());
  const auto& list = h.engine().assets().sceneList();
  const std::string hudsScene = R"({"objects": [{"template": "hud", "name": "HUD"},
                                                {"template": "hud_ingame", "name": "HUD2"}]})";
  for (const std::string scene : {"title", "huds"}) {
    if (scene == "huds")
      h.scene(hudsScene, "huds");
    else
      ASSERT_TRUE(h.loadScene(scene)) << scene;
    int buttons = 0;
    for (Object* o : h.world().objects()) {
      auto* b = o->get<rs::UIButton>();
      if (!b) continue;
      ++buttons;
      const std::string where = scene + ": " + o->name();
      Object* t = b->target.get();
      ASSERT_NE(t, nullptr) << where;
      rs::Component* c = t->getByClass(b->component);
      ASSERT_NE(c, nullptr) << where << ": no " << b->component;
      const rs::Method* m = c->classInfo().findMethod(b->method);
      ASSERT_NE(m, nullptr) << where << ": no " << b->method;
      EXPECT_EQ(m->takesText, !b->arg.empty()) << where;
      if (b->method == "StartGame") {
        EXPECT_NE(std::find(list.begin(), list.end(), b->arg), list.end()) << where << ": " << b->arg;
      }
    }
    EXPECT_GT(buttons, 0) << scene;
  }
  ASSERT_TRUE(h.loadScene("loading"));
  auto* loading = at(h, "Canvas")->get<UI_loading>();
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->loading_text);
}

// The game scene with the second HUD: the helicopter shows that HUD's
// game-over panel and hides its pause control.
TEST(UiScenes, IngameGameSceneUsesItsHud) {
  Headless h(rs::test::gameAssets());
  std::string error;
  ASSERT_TRUE(h.loadScene("scroller_ingame", &error)) << error;
  Object* hud = at(h, "HUD");
  ASSERT_NE(hud, nullptr);
  EXPECT_NE(hud->get<UI_ingame>(), nullptr);
  EXPECT_EQ(hud->get<UI_heli3>(), nullptr);
  Object* heli = h.findAny("player_heli");
  ASSERT_NE(heli, nullptr);
  auto* p = heli->get<player_heli>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->UI_gameover.get(), at(h, "HUD/gameover_panel"));
  EXPECT_EQ(p->UI_pause.get(), at(h, "HUD/pause_button"));
}

TEST(UiHeli3, ResetsTheScoreAndShowsTheRun) {
  Headless h(rs::test::gameAssets(), 1, storeWith("hud", 500));
  Global::highscore = 900;  // a run before, in the same process
  h.scene(kHudScene);
  h.step(1);
  EXPECT_EQ(Global::highscore, 0);
  EXPECT_EQ(textOf(h, "HUD/SCORE_text"), "0");
  EXPECT_EQ(textOf(h, "HUD/gameover_panel/SCOREf_text"), "0");
  EXPECT_EQ(textOf(h, "HUD/SCOREin_memory_text"), "500");
  // The average starts from 0, so the first frame shows ten times the rate.
  EXPECT_NEAR(shownNumber(textOf(h, "HUD/FPS_text")), 600, 1);

  UI_heli3::Addscore(200);
  UI_heli3::Addscore(1000);
  rs::storeSetInt("highscore", 2000);  // a new best does not show during the run
  h.step(1);
  EXPECT_EQ(textOf(h, "HUD/SCORE_text"), "1200");
  EXPECT_EQ(textOf(h, "HUD/gameover_panel/SCOREf_text"), "1200");
  EXPECT_EQ(textOf(h, "HUD/SCOREin_memory_text"), "500");

  h.step(300);
  EXPECT_NEAR(shownNumber(textOf(h, "HUD/FPS_text")), 60, 1);
  // While time stands still frames are still drawn: the counter keeps
  // counting them.
  rs::setGameSpeed(0);
  h.step(2000);
  EXPECT_NEAR(shownNumber(textOf(h, "HUD/FPS_text")), 60, 1);
}

TEST(UiIngame, CaptionsShowHealthAndScore) {
  Headless h(rs::test::gameAssets());
  Global::highscore = 1200;
  h.scene(kIngameScene);
  struct Case {
    float hp;
    const char* caption;
  };
  for (const Case c : {Case{100, "HP: 100"}, Case{-10, "HP: -10"}, Case{1000, "HP: 1000"}}) {
    Global::heli_HP = c.hp;
    h.step(1);
    EXPECT_EQ(textOf(h, "HUD/player_HP_text"), c.caption);
  }
  EXPECT_EQ(textOf(h, "HUD/score_text"), "SCORE: 1200");
  // Nothing here resets the score: a reloaded run counts on from it.
  click(h, "HUD/restart_button");
  h.step(1);
  EXPECT_EQ(textOf(h, "HUD/score_text"), "SCORE: 1200");
}

// UI_ingame's pause stops time only; the scroll step stays as it was.
TEST(UiPause, IngamePauseStopsTimeButNotTheScroll) {
  Headless h(rs::test::gameAssets());
  h.scene(kIngameScene);
  h.step(1);
  EXPECT_FALSE(activeAt(h, "HUD/continue_button"));
  click(h, "HUD/pause_button");
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
  EXPECT_TRUE(activeAt(h, "HUD/continue_button"));
  const double stoppedAt = h.clock().time;
  h.step(30);
  EXPECT_EQ(h.clock().time, stoppedAt);

  click(h, "HUD/continue_button");
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  h.step(1);
  EXPECT_FALSE(activeAt(h, "HUD/continue_button"));
  EXPECT_GT(h.clock().time, stoppedAt);
}

// The window panel's pause stops time and the scroll; closing it restarts
// both, the scroll at the start value whatever it was before.
TEST(UiPause, WindowPauseStopsTimeAndTheScroll) {
  Headless h(rs::test::gameAssets());
  h.scene(kHudScene);
  h.step(1);
  Global::world_scroll = -0.5f;
  EXPECT_FALSE(activeAt(h, "HUD/pause_panel"));
  click(h, "HUD/pause_button");
  EXPECT_TRUE(activeAt(h, "HUD/pause_panel"));
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f);
  const double stoppedAt = h.clock().time;
  h.step(30);
  EXPECT_EQ(h.clock().time, stoppedAt);

  click(h, "HUD/pause_panel/continue_button");
  EXPECT_FALSE(activeAt(h, "HUD/pause_panel"));
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
}

// Pausing through one behaviour and continuing through the other.
TEST(UiPause, MixedPauseAndContinue) {
  Headless h;
  h.scene(R"({"objects": [{"name": "ui", "components": [{"type": "UI_ingame"},
                                                        {"type": "on_off_window", "Window_panel": "ui/panel"}],
                           "children": [{"name": "panel", "on": false}]}]})");
  h.step(1);
  auto* ingame = at(h, "ui")->get<UI_ingame>();
  auto* window = at(h, "ui")->get<on_off_window>();

  window->PanelActivePlusPause();
  ingame->ContinueGame();  // time again, but the scroll stays stopped
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f);
  EXPECT_TRUE(activeAt(h, "ui/panel"));

  Global::world_scroll = -0.2f;
  ingame->PauseGame();
  window->PanelDeActiveMinusPause();  // both again
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
  EXPECT_FALSE(activeAt(h, "ui/panel"));
}

// Game over through the helicopter, restart from the panel: the new run
// begins at time scale 1 with full health, a fresh score and its HUD reset.
TEST(UiGameOver, RestartBeginsANewRun) {
  Headless h(rs::test::gameAssets(), 1, storeWith("restart", 100));
  h.scene(gameScene("hud"));
  h.step(1);
  EXPECT_FALSE(activeAt(h, "HUD/gameover_panel"));
  UI_heli3::Addscore(300);
  Global::heli_HP = 0;
  h.step(1);
  EXPECT_TRUE(activeAt(h, "HUD/gameover_panel"));
  EXPECT_FALSE(activeAt(h, "HUD/pause_button"));
  h.step(70);  // "Dead", a second later, stops time and the scroll
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f);
  EXPECT_EQ(textOf(h, "HUD/gameover_panel/SCOREf_text"), "300");

  click(h, "HUD/gameover_panel/restart_button");
  h.step(1);
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_EQ(Global::heli_HP, 100.0f);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
  EXPECT_EQ(Global::highscore, 0);
  EXPECT_FALSE(activeAt(h, "HUD/gameover_panel"));
  EXPECT_TRUE(activeAt(h, "HUD/pause_button"));
  EXPECT_EQ(textOf(h, "HUD/SCOREin_memory_text"), "300");  // the run before stored its best
}

// The UI_ingame variant: restart while paused starts the new run at time
// scale 1 (set by the new helicopter), and its game-over panel restarts too.
TEST(UiGameOver, IngameRestartWhilePausedAndAfterGameOver) {
  Headless h(rs::test::gameAssets());
  h.scene(gameScene("hud_ingame"));
  h.step(1);
  click(h, "HUD/pause_button");
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  click(h, "HUD/restart_button");
  h.step(1);
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_FALSE(activeAt(h, "HUD/continue_button"));

  Global::heli_HP = -10;
  h.step(70);
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  click(h, "HUD/gameover_panel/restart_button");
  h.step(1);
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_EQ(Global::heli_HP, 100.0f);
}

// Back to the title after a game over: time runs again there, the scroll
// stays stopped until a game scene starts.
TEST(UiGameOver, TitleButtonLeavesTheScrollStopped) {
  Headless h(rs::test::gameAssets());
  h.scene(gameScene("hud"));
  h.step(1);
  Global::heli_HP = 0;
  h.step(70);
  click(h, "HUD/gameover_panel/title_button");
  EXPECT_EQ(h.engine().sceneName(), "title");
  h.step(1);
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f);
}

TEST(UiTest, TintsItsOwnObjectRed) {
  Headless h;
  h.scene(R"({"objects": [{"name": "marker", "components": [
    {"type": "MeshPart", "color": [1, 1, 1, 1]}, {"type": "test"}]}]})");
  h.step(1);
  EXPECT_EQ(at(h, "marker")->get<rs::MeshPart>()->material.getColor("_Color"), rs::kRed);
}

// A gamepad's start button (the virtual button "pause") pauses and continues
// through the HUD's own buttons.
TEST(UiShortcut, PauseButtonTogglesThePauseWindow) {
  rs::test::Headless h(rs::test::gameAssets());
  h.scene(kHudScene);
  h.step(2);
  auto press = [&] {
    h.input().setVirtualButton("pause", true);
    h.step(1);
    h.input().setVirtualButton("pause", false);
    h.step(1);
  };
  press();
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f);
  press();
  EXPECT_EQ(rs::gameSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
}
