// The whole run through the real scenes, by pointer clicks as a player would:
// title, loading, play, game over, restart, game over again, back to the
// title, and quit.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "fixture.h"
#include "game/state/Global.h"
#include "game/ui/UI_heli3.h"

using namespace rs;

namespace {

// The active button called `name`, or null.
UIButton* button(test::Headless& h, const std::string& name) {
  for (Object* o : h.world().objects())
    if (o->name() == name && o->inPlay())
      if (auto* b = o->get<UIButton>()) return b;
  return nullptr;
}

// Presses and releases the mouse over a button, a frame each.
void click(test::Headless& h, const std::string& name) {
  UIButton* b = button(h, name);
  ASSERT_NE(b, nullptr) << name << " is not shown in " << h.engine().sceneName();
  h.input().setPointer(b->screenRect(h.engine().screenSize()).center());
  h.input().setMouseButton(0, true);
  h.step(1);
  h.input().setMouseButton(0, false);
  h.step(1);
}

void runUntilScene(test::Headless& h, const std::string& scene, int maxFrames) {
  for (int i = 0; i < maxFrames && h.engine().sceneName() != scene; ++i) h.step(1);
  ASSERT_EQ(h.engine().sceneName(), scene);
}

}  // namespace

TEST(Flow, TitleToPlayToGameOverToRestartToTitle) {
  test::Headless h(test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(5);

  click(h, "start_button");
  runUntilScene(h, "loading", 5);
  runUntilScene(h, "scroller_1", 120);  // the load starts 1.3 s in
  h.step(2);
  EXPECT_EQ(Global::heli_HP, 100.0f);
  EXPECT_EQ(gameSpeed(), 1.0f);

  // Game over: the panel shows, and a second later time and scroll stop.
  UI_heli3::Addscore(700);
  Global::heli_HP = 0;
  h.step(70);
  EXPECT_EQ(gameSpeed(), 0.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f);
  EXPECT_EQ(storeGetInt("highscore", 0), 700);

  click(h, "restart_button");
  h.step(2);
  EXPECT_EQ(h.engine().sceneName(), "scroller_1");
  EXPECT_EQ(gameSpeed(), 1.0f);
  EXPECT_EQ(Global::heli_HP, 100.0f);
  EXPECT_EQ(Global::highscore, 0);

  Global::heli_HP = -5;
  h.step(70);
  click(h, "title_button");
  h.step(2);
  EXPECT_EQ(h.engine().sceneName(), "title");
  EXPECT_EQ(gameSpeed(), 1.0f);
  EXPECT_EQ(Global::world_scroll, 0.0f) << "the scroll stays stopped until a game scene starts";

  // Escape on the title asks first; QUIT quits.
  h.key("escape", true);
  h.step(1);
  EXPECT_FALSE(h.engine().quitRequested());
  click(h, "quit_button");
  EXPECT_TRUE(h.engine().quitRequested());
}

// Every engine's game starts from the values of a freshly started game, and
// engines never share them: a replay shown beside the game has its own.
TEST(GlobalState, EachEngineStartsFreshAndKeepsItsOwn) {
  test::Headless one;
  Global::world_scroll = 0;
  Global::heli_HP = -30;
  Global::highscore = 4200;
  Global::playerDOmove = Global::touch_unit_DOmove = false;
  {
    test::Headless two;
    EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
    EXPECT_EQ(Global::heli_HP, 1000);
    EXPECT_EQ(Global::highscore, 0);
    EXPECT_TRUE(Global::playerDOmove);
    EXPECT_TRUE(Global::touch_unit_DOmove);
    Global::highscore = 7;
  }
  one.step(1);
  EXPECT_EQ(Global::highscore, 4200);
  EXPECT_EQ(Global::heli_HP, -30);
  EXPECT_EQ(one.engine().state<GlobalState>().world_scroll, 0);
}
