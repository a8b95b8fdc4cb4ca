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
  const std::string path = testing::TempDir() + "options_test_" + name + ".txt";
  std::remove(path.c_str());
  std::remove((path + ".corrupt").c_str());
  return path;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(OptionsFile, MissingMeansDefaultsAndChangesComeBack) {
  const std::string path = freshPath("round_trip");
  SettingsFile f;
  f.open(path);
  EXPECT_EQ(f.get(), Settings{});
  EXPECT_FALSE(f.get().showFrameRate) << "the frame-rate counter is off at first";
  EXPECT_TRUE(f.get().screenShake);

  Settings s;
  s.soundVolume = 30;
  s.musicVolume = 0;
  s.fullscreen = true;
  s.showFrameRate = true;
  s.screenShake = false;
  s.leftHanded = true;
  f.set(s);
  ASSERT_TRUE(f.flush());
  SettingsFile again;
  again.open(path);
  EXPECT_EQ(again.get(), s);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << "written by replacing, nothing left over";
}

TEST(OptionsFile, CorruptFileIsKeptAsideAndBadSettingsDefault) {
  const std::string corrupt = freshPath("corrupt");
  writeFile(corrupt, "rotorstorm-store 1\nsound_volume 2x\n");
  SettingsFile f;
  testing::internal::CaptureStderr();
  f.open(corrupt);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.get(), Settings{});
  EXPECT_TRUE(std::filesystem::exists(corrupt + ".corrupt"));
  EXPECT_NE(said.find("options " + corrupt + ": line 2: bad value"), std::string::npos) << "the options file's: " << said;
  EXPECT_EQ(said.find("store"), std::string::npos) << said;

  const std::string bad = freshPath("bad");
  writeFile(bad, "rotorstorm-store 1\nsound_volume 250\nmusic_volume 20\nleft_handed 7\nscreen_shake 0\nend\n");
  SettingsFile g;
  g.open(bad);
  Settings want;
  want.musicVolume = 20;
  want.screenShake = false;
  EXPECT_EQ(g.get(), want) << "out of range: default; the rest as saved";

  Settings over = g.get();
  over.soundVolume = 1000;
  g.set(over);
  EXPECT_EQ(g.get().soundVolume, 100) << "kept in range";
}

// The screen's buttons by the keys; each change is in force and saved at once.
TEST(OptionsScreen, ButtonsChangeTheSettingsAtOnce) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  // The shown button `name` in the row (or panel) `in`.
  auto press = [&](const std::string& in, const std::string& name) {
    rs::Object* o = nullptr;
    for (rs::Object* c : h.world().objects())
      if (c->name() == name && c->inPlay() && c->get<rs::UIButton>() && c->parent()->name() == in) o = c;
    ASSERT_NE(o, nullptr) << in << "/" << name;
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
  EXPECT_FLOAT_EQ(rs::soundVolume(), 0.9f);
  EXPECT_EQ(h.find("sound")->findChild("value")->get<rs::UIText>()->text, "90%");
  press("music", "down");
  press("music", "down");
  EXPECT_EQ(rs::settings().musicVolume, 80);
  EXPECT_FLOAT_EQ(rs::musicVolume(), 0.8f);
  press("frame_rate", "toggle");
  EXPECT_TRUE(rs::settings().showFrameRate);
  EXPECT_EQ(h.find("frame_rate")->findChild("toggle")->findChild("label")->get<rs::UIText>()->text, "ON");
  EXPECT_FALSE(h.findAny("fullscreen")->inPlay()) << "no window here to fill the screen with";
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
  h.scene(R"({"objects": [{"name": "c", "components": [{"type": "Canvas"}], "children": [
    {"name": "stick", "components": [{"type": "VirtualJoystick", "spanFrom": [0, 0], "spanTo": [0, 0], "position": [150, 150], "size": [200, 200]}]},
    {"name": "label", "components": [{"type": "UIText", "spanFrom": [0, 0], "spanTo": [0, 0], "position": [150, 400], "size": [200, 50]}]}]}]})");
  const vec2 screen = h.engine().screenSize();
  const auto rectOf = [&](const char* name) { return h.find(name)->get<rs::UIElement>()->screenRect(screen); };
  EXPECT_FLOAT_EQ(rectOf("stick").center().x, 150.0f);
  Settings s;
  s.leftHanded = true;
  h.engine().changeSettings(s);
  EXPECT_FLOAT_EQ(rectOf("stick").center().x, 1280.0f - 150.0f);
  EXPECT_FLOAT_EQ(rectOf("label").center().x, 150.0f) << "only the controls move";
}

// A new engine starts from the defaults again: one run's switches do not
// leak into the next.
TEST(OptionsScreen, ANewEngineStartsFromTheDefaults) {
  {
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
  h.step(1);
  EXPECT_TRUE(h.findAny("FPS_text")->inPlay());
  EXPECT_TRUE(h.findAny("fps_caption")->inPlay());
}

}  // namespace
