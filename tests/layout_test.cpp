// The game's screens laid out at phone, tablet and desktop sizes: no two
// controls a player can reach at once overlap, each is big enough for a
// finger on a phone, every text fits its box at a size that reads, and
// everything shown stays inside the safe area. The title is shown with a
// full table of best runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/platform/render/font.h"
#include "engine/platform/render/text_cache.h"
#include "fixture.h"
#include "game/state/Global.h"

using rs::Object;
using rs::Rect;
using rs::test::Headless;
using rs::vec2;

namespace {

struct Screen {
  const char* name;
  vec2 size;
  float phoneDpi;  // 0: a desktop window
};

const Screen kScreens[] = {
    {"small phone, landscape", {800, 360}, 160},
    {"desktop 720p", {1280, 720}, 0},
    {"desktop 1080p", {1920, 1080}, 0},
    {"phone, portrait", {720, 1280}, 320},
    {"tall phone, portrait", {1080, 2340}, 420},
    {"3x phone, portrait", {1170, 2532}, 480},
    {"3x phone, landscape", {2532, 1170}, 480},
    {"tablet, portrait", {1536, 2048}, 320},
};

// The search starts at the object itself and the nearest menu wins. It ends at the Canvas, but
// only after looking for a menu there, so a menu on the canvas object still counts. Null means the
// object belongs to no menu.
const rs::UIMenu* menuOf(const Object& obj) {
  for (const Object* o = &obj; o; o = o->parent()) {
    if (const auto* m = o->get<rs::UIMenu>()) return m;
    if (o->get<rs::Canvas>()) break;
  }
  return nullptr;
}

// A disabled or unclickable button is no control, even if the object also has a virtual button or
// joystick.
bool isControl(const Object& o) {
  if (const auto* b = o.get<rs::UIButton>()) return b->enabled && b->clickable;
  return o.get<rs::VirtualButton>() || o.get<rs::VirtualJoystick>();
}

// The controls a player can reach now: the focused menu's buttons, or with
// no menu up, every control shown.
std::vector<Object*> reachable(Headless& h) {
  // A focused button in play tells which menu is up. If several have focus, the last one in world
  // order decides.
  const rs::UIMenu* menu = nullptr;
  for (Object* o : h.world().objects())
    if (auto* b = o->get<rs::UIButton>(); b && b->focused && o->inPlay()) menu = menuOf(*o);
  std::vector<Object*> out;
  // With a menu up, controls outside it are left out, so a panel lying over the buttons of the HUD
  // is not reported as an overlap.
  for (Object* o : h.world().objects())
    if (o->inPlay() && isControl(*o) && (!menu || menuOf(*o) == menu)) out.push_back(o);
  return out;
}

std::string str(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f,%.1f)-(%.1f,%.1f)", double(r.min.x), double(r.min.y), double(r.max.x),
                double(r.max.y));
  return buf;
}

const rs::Font& font() {
  static rs::Font f;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string error;
    const std::string path = rs::findFontFile();
    if (!path.empty() && !f.load(path, &error)) ADD_FAILURE() << error;
  }
  return f;
}

// Every text shown fits its box (wrapped or shrunk, font.h) at no less than
// two thirds of the size it asks for: a layout that squeezes a caption
// further has no room for it.
void checkTexts(Headless& h, const std::string& where) {
  if (!font().loaded()) return;
  const vec2 screen = h.engine().screenSize();
  for (rs::UIText* t : h.world().each<rs::UIText>()) {
    if (t->text.empty() || t->color.a <= 0.0f) continue;
    const rs::Canvas* c = t->canvas();
    const int asked = static_cast<int>(std::lround(t->fontSize * (c ? c->scale(screen) : 1.0f)));
    const rs::TextLines fitted = font().fit(t->text, asked, t->screenRect(screen).size());
    EXPECT_GE(3 * fitted.pixelSize, 2 * asked)
        << where << ": '" << t->text << "' (" << t->object().name() << ") asks for " << asked
        << " pixels and fits its box only at " << fitted.pixelSize;
  }
}

void checkLayout(Headless& h, const std::string& where) {
  const vec2 screen = h.engine().screenSize();
  const rs::ScreenTraits& traits = h.engine().screenTraits();
  const Rect safe = traits.safeRect(screen);
  const float minSize = traits.minTargetPixels();
  const std::vector<Object*> controls = reachable(h);
  EXPECT_FALSE(controls.empty()) << where;
  for (size_t i = 0; i < controls.size(); ++i) {
    const Rect a = controls[i]->get<rs::UIElement>()->screenRect(screen);
    EXPECT_GE(a.size().x, minSize - 0.5f) << where << ": " << controls[i]->name() << " too narrow";
    EXPECT_GE(a.size().y, minSize - 0.5f) << where << ": " << controls[i]->name() << " too low";
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Rect b = controls[j]->get<rs::UIElement>()->screenRect(screen);
      EXPECT_FALSE(a.overlaps(b)) << where << ": " << controls[i]->name() << " " << str(a) << " overlaps "
                                  << controls[j]->name() << " " << str(b);
    }
  }
  checkTexts(h, where);
  // Everything shown (a full-bleed backdrop aside) keeps off the unsafe edges.
  for (rs::Component* c : h.world().componentsOf(rs::UIElement::staticInfo())) {
    auto* e = static_cast<rs::UIElement*>(c);
    if (!e->object().inPlay() || e->fullBleed) continue;
    const Rect r = e->screenRect(screen);
    EXPECT_TRUE(r.inside(Rect{safe.min - vec2(0.5f), safe.max + vec2(0.5f)}))
        << where << ": " << e->object().name() << " " << str(r) << " outside the safe area " << str(safe);
  }
}

// The tests call this before they load a scene, so that its first layout already uses this screen.
void open(Headless& h, const Screen& s) {
  h.engine().setScreenSize(s.size);
  h.engine().setScreenTraits(s.phoneDpi > 0 ? rs::phoneTraits(s.phoneDpi, s.size) : rs::ScreenTraits{});
}

// The direct parent's name is part of the search because a button's name alone may not be unique.
// Two steps let the click take effect before the caller measures. A missing button fails the test
// but does not stop it.
void click(Headless& h, const std::string& parent, const std::string& name) {
  for (Object* o : h.world().objects())
    if (o->name() == name && o->inPlay() && o->parent() && o->parent()->name() == parent)
      if (auto* b = o->get<rs::UIButton>()) {
        b->click();
        h.step(2);
        return;
      }
  ADD_FAILURE() << "no button " << parent << "/" << name;
}

// Either HUD template is placed under the name "HUD", so the paths to the game over panel and the
// pause button are the same for both.
std::string game(const std::string& hud) {
  return R"({"objects": [
    {"name": "Main Camera", "position": [0, 30, -20], "rotation": [50, 0, 0], "components": [{"type": "Camera", "main": true}]},
    {"template": ")" + hud + R"(", "name": "HUD"},
    {"template": "player_heli", "name": "heli", "position": [0, 5, 0],
     "set": {"player_heli": {"UI_gameover": "HUD/gameover_panel", "UI_pause": "HUD/pause_button"}}}]})";
}

// A table of ten best runs, as a player who has played a while has it.
std::string tenRunsFile() {
  // mkdtemp writes the directory's name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/rs_layout_XXXXXX";
  const std::string path = std::string(mkdtemp(dir)) + "/runs.txt";
  std::string text = "rotorstorm-runs 1\n";
  // The first number falls from 98000 to 35000 in steps of 7000, so the rows are written in
  // descending order.
  for (int i = 0; i < 10; ++i)
    text += std::to_string(98000 - i * 7000) + " " + std::to_string(1798000000 + i) + " " +
            std::to_string(3000 + i * 13) + " run" + std::to_string(i) + ".replay 0 100\n";
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path) << text << "end\n";
  return path;
}

Rect rectOf(Headless& h, const std::string& name) {
  return h.findAny(name)->get<rs::UIElement>()->screenRect(h.engine().screenSize());
}

// An object counts as under itself.
bool under(const Object* o, const Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The table of best runs keeps to its own place: its panel covers neither
// the logo and the best score nor another control, and it shows rows.
void checkBestRuns(Headless& h, const std::string& where) {
  const Object* table = h.findAny("BestRuns");
  const Rect panel = table->findChild("panel")->get<rs::UIElement>()->screenRect(h.engine().screenSize());
  for (const char* other : {"title", "tagline", "best_panel"})
    EXPECT_FALSE(panel.overlaps(rectOf(h, other))) << where << ": the table " << str(panel) << " overlaps "
                                                  << other << " " << str(rectOf(h, other));
  for (Object* c : reachable(h)) {
    // The table's own controls lie in its panel by design, so they are not compared with it.
    if (under(c, table)) continue;
    const Rect r = c->get<rs::UIElement>()->screenRect(h.engine().screenSize());
    EXPECT_FALSE(panel.overlaps(r)) << where << ": the table " << str(panel) << " overlaps " << c->name() << " "
                                    << str(r);
  }
  // A table that shows no rows could pass the overlap checks, so the first row has to be in play.
  EXPECT_TRUE(table->findChild("row0")->inPlay()) << where << ": not even the best run fits";
}

TEST(Layout, TitleAndItsPanelsAtEverySize) {
  const std::string runs = tenRunsFile();
  for (const Screen& s : kScreens) {
    Headless h(rs::test::gameAssets(), 1, "", [&](rs::EngineConfig& c) { c.runsFile = runs; });
    open(h, s);
    ASSERT_TRUE(h.loadScene("title"));
    h.step(2);
    checkLayout(h, std::string(s.name) + ", title");
    checkBestRuns(h, std::string(s.name) + ", title");
    h.key("escape", true);
    h.step(2);
    h.key("escape", false);
    checkLayout(h, std::string(s.name) + ", quit question");
    click(h, "quit_panel", "stay_button");
    click(h, "Canvas", "arenas_button");
    checkLayout(h, std::string(s.name) + ", arenas");
    click(h, "arenas", "back_button");
    click(h, "Canvas", "options_button");
    checkLayout(h, std::string(s.name) + ", options");
    click(h, "board_name", "button");
    checkLayout(h, std::string(s.name) + ", online board");
    for (const char* field : {"name", "server"}) {
      click(h, field, "button");
      h.step(2);  // its keys are made as it is first shown
      checkLayout(h, std::string(s.name) + ", " + field + " entry");
      click(h, "box", "cancel");
    }
  }
}

bool openTitleWithTheBoardOn(Headless& h, const Screen& s) {
  open(h, s);
  rs::Settings on = h.engine().settings();
  on.onlineBoard = true;
  h.engine().changeSettings(on);
  return h.loadScene("title");
}

// The WORLD view with a full list whose names are as long as a board
// allows, and with what it says while it waits.
TEST(Layout, TheWorldViewAtEverySize) {
  for (const Screen& s : kScreens) {
    Headless h(rs::test::gameAssets());
    ASSERT_TRUE(openTitleWithTheBoardOn(h, s));
    h.step(2);
    click(h, "BestRuns", "world_tab");
    checkLayout(h, std::string(s.name) + ", world view loading");
    h.input().takeNews("list day 1 shown");
    for (int i = 0; i < 10; ++i) h.input().takeNews("row " + std::to_string(9999990 - i) + " 12 3599 WWWWWWWWWWWWWWW" + std::to_string(i % 10));
    h.step(2);
    checkLayout(h, std::string(s.name) + ", world view");
    checkBestRuns(h, std::string(s.name) + ", world view");
  }
}

// The title's line about the board keeps to one line in its place at
// every size, whatever the board's client says, with the largest numbers.
TEST(Layout, TheBoardsLineTakesOneLine) {
  if (!font().loaded()) GTEST_SKIP() << "no font";
  for (const Screen& s : kScreens) {
    Headless h(rs::test::gameAssets());
    ASSERT_TRUE(openTitleWithTheBoardOn(h, s));
    for (int state = static_cast<int>(rs::BoardState::On); state <= static_cast<int>(rs::BoardState::NoReplay);
         ++state) {
      h.input().takeNews(rs::statusNews(static_cast<rs::BoardState>(state), 999, 20, 9999999));
      h.step(1);
      const rs::UIText* t = h.findAny("board_line")->findChild("text")->get<rs::UIText>();
      const vec2 screen = h.engine().screenSize();
      const int asked = static_cast<int>(std::lround(t->fontSize * t->canvas()->scale(screen)));
      const rs::TextLines fitted = font().fit(t->text, asked, t->screenRect(screen).size());
      EXPECT_EQ(fitted.lines.size(), 1u) << s.name << ": '" << t->text << "' wraps";
      EXPECT_EQ(fitted.pixelSize, asked) << s.name << ": '" << t->text << "' is shrunk";
    }
  }
}

TEST(Layout, HudsPauseMenusAndGameOverAtEverySize) {
  for (const Screen& s : kScreens) {
    for (const char* hud : {"hud", "hud_ingame"}) {
      const std::string where = std::string(s.name) + ", " + hud;
      Headless h(rs::test::gameAssets());
      open(h, s);
      h.scene(game(hud));
      h.step(2);
      checkLayout(h, where + ", playing");
      click(h, "HUD", "pause_button");
      checkLayout(h, where + ", paused");
      for (const char* options : {"options_button", "menu_options"})
        for (Object* o : h.world().objects())
          if (o->name() == options && o->inPlay()) {
            o->get<rs::UIButton>()->click();
            h.step(2);
            checkLayout(h, where + ", options");
          }
      Headless g(rs::test::gameAssets());
      open(g, s);
      g.scene(game(hud));
      g.step(2);
      Global::heli_HP = 0;
      g.step(65);  // its buttons show after a second
      checkLayout(g, where + ", game over");
    }
  }
}

// What the HUD shows in play: its panels (tagged "hud") and its numbers.
std::vector<Rect> hudBoxes(Headless& h) {
  std::vector<Rect> out;
  for (Object* o : h.world().findAllTagged("hud")) out.push_back(o->get<rs::UIElement>()->screenRect(h.engine().screenSize()));
  for (const char* text : {"SCORE_text", "SCOREin_memory_text"})
    out.push_back(rectOf(h, text));
  return out;
}

// The top centre is where threats come on screen: the HUD keeps to the
// corners, score on the left, best on the right, in every shape and for
// either hand (the health ring mirrors in the left-handed layout).
TEST(Layout, TheHudLeavesTheTopCentreClear) {
  for (const Screen& s : kScreens) {
    for (bool leftHanded : {false, true}) {
      const std::string where = std::string(s.name) + (leftHanded ? ", left-handed" : "");
      Headless h(rs::test::gameAssets());
      open(h, s);
      rs::Settings settings = h.engine().settings();
      settings.leftHanded = leftHanded;
      h.engine().changeSettings(settings);
      h.scene(game("hud"));
      h.step(2);
      const vec2 screen = h.engine().screenSize();
      const Rect topCentre{{screen.x / 3, screen.y * 0.8f}, {screen.x * 2 / 3, screen.y}};
      for (const Rect& r : hudBoxes(h))
        EXPECT_FALSE(r.overlaps(topCentre)) << where << ": " << str(r) << " in the top centre";
      EXPECT_LT(rectOf(h, "SCORE_text").max.x, screen.x / 2) << where;
      EXPECT_GT(rectOf(h, "SCOREin_memory_text").min.x, screen.x / 2) << where;
      const float ring = rectOf(h, "health_ring").center().x;
      EXPECT_EQ(ring > screen.x / 2, leftHanded) << where << ": the ring at x " << ring;
    }
  }
}

// A "+200" where an enemy died under a HUD panel is moved off it.
TEST(Layout, ScoreLabelsKeepOffTheHud) {
  for (const Screen& s : kScreens) {
    Headless h(rs::test::gameAssets());
    open(h, s);
    h.scene(game("hud"));
    h.step(2);
    const vec2 screen = h.engine().screenSize();
    for (const char* panel : {"score_panel", "best_panel", "health_back"}) {
      const std::string where = std::string(s.name) + ", under " + panel;
      // A point of the world seen through the middle of the panel.
      const rs::Ray ray = rs::Camera::mainCamera()->screenRay(rectOf(h, panel).center(), screen);
      Object* label = rs::spawn(h.engine().assets().findTemplate("score_label", nullptr),
                                ray.origin + ray.direction * 40.0f, rs::kIdentity);
      ASSERT_TRUE(label);
      for (int f = 0; f < 60; ++f) {
        h.step(1);
        if (!label->isOn()) break;
        const Rect text = label->child(0)->get<rs::UIText>()->screenRect(screen);
        for (const Rect& r : hudBoxes(h))
          ASSERT_FALSE(text.overlaps(r)) << where << ", frame " << f << ": the label " << str(text) << " on " << str(r);
      }
      rs::destroy(label);
    }
  }
}

TEST(Layout, ArenasAtEverySize) {
  for (const Screen& s : kScreens) {
    for (const char* arena : {"gunship_arena", "gunship2_arena", "gunship3_arena", "heli_arena",
                              "camera_touch_arena", "placement"}) {
      Headless h(rs::test::gameAssets());
      open(h, s);
      ASSERT_TRUE(h.loadScene(arena));
      h.step(2);
      checkLayout(h, std::string(s.name) + ", " + arena);
    }
  }
}

}  // namespace
