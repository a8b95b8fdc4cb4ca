// What drawing costs, from the game's own --profile in windows of its own
// (under Xvfb when there is no display), paced at 60 as a player sees it:
// cores per 60 frames of scroller_1 with the autopilot and of demo at three
// sizes, the title's over play's, scroller_1 at render scales below 1 over
// full scale, frame steps and drawn frames a second on two cores unpaced,
// and the window's resident memory above that of an empty window, and above
// that of a window that draws only its view's background.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"

namespace {

using Profile = std::map<std::string, double>;

constexpr int kTitleRounds = 3;

// Runs the program with --profile and reads its `profile_NAME: value` lines;
// empty when it failed.
Profile run(const std::string& prefix, const std::string& args) {
  const std::string cmd = prefix + " " + programPath() +
                          " --profile --data-dir /tmp/rs_bench_render " + args + " 2>/dev/null";
  Profile out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::istringstream line(buf);
    std::string name;
    double value;
    if (line >> name >> value && name.rfind("profile_", 0) == 0 && name.back() == ':')
      out[name.substr(8, name.size() - 9)] = value;
  }
  if (pclose(p) != 0) out.clear();
  return out;
}

// An assets folder in `dir` whose one scene holds `objects`.
std::string oneSceneAssets(const std::string& dir, const char* objects) {
  std::error_code ec;
  std::filesystem::create_directories(dir + "/scenes", ec);
  std::ofstream(dir + "/scenes.json") << R"({"scenes": ["empty"]})";
  std::ofstream(dir + "/layers.json") << R"({"layers": ["Default"]})";
  std::ofstream(dir + "/scenes/empty.json") << R"({"objects": )" << objects << "}";
  return dir;
}

// A scene with nothing in it: the window's own memory and cost, drawing
// nothing (only cleared).
std::string emptyAssets() { return oneSceneAssets("/tmp/rs_bench_empty_assets", "[]"); }

// A scene with only a camera: the view's background is drawn, so the
// driver's shader compiler has run once (llvmpipe pages in much of LLVM for
// its first shader, whatever the shader), and nothing else of ours is drawn.
std::string blankViewAssets() {
  return oneSceneAssets("/tmp/rs_bench_blank_view_assets",
                        R"([{"name": "Main Camera", "components": [{"type": "Camera", "main": true}]}])");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

void benchRender() {
  if (std::getenv("DISPLAY") == nullptr) {
    std::puts("render: skipped, no display (make bench runs it under Xvfb)");
    return;
  }
  struct Size {
    const char* name;
    const char* size;
    int frames;
  };
  const Size sizes[] = {{"720p", "1280x720", 600}, {"360p", "640x360", 300}, {"1080p", "1920x1080", 300}};
  for (const Size& s : sizes) {
    const std::string common = std::string("--size ") + s.size + " --frames " + std::to_string(s.frames);
    const Profile game = run("", "--scene scroller_1 --bot " + common);
    const Profile demo = run("", "--scene demo " + common);
    if (game.empty() || demo.empty()) {
      std::printf("render: %s failed\n", s.size);
      continue;
    }
    const std::string n = std::string("render_") + s.name;
    const double g = game.at("cores_per_60_frames"), d = demo.at("cores_per_60_frames");
    printFigure(n + "_scroller_1_cores_per_60_frames", g, "core-s");
    printFigure(n + "_demo_cores_per_60_frames", d, "core-s");
    printFigure(n + "_scroller_1_over_demo", d > 0 ? g / d : 0.0, "x");
    if (s.frames == 600) {
      for (const char* pass : {"simulation", "collect", "scene", "ui", "present"})
        printFigure(n + "_scroller_1_" + pass, game.at(std::string(pass) + "_ms"), "ms");
      printFigure(n + "_scroller_1_draw_calls",
                  game.at("scene_draw_calls") + game.at("ui_draw_calls"), "calls");
      printFigure(n + "_scroller_1_triangles", game.at("scene_triangles"), "triangles");
    }
  }

  // The title at most the cost of play: rounds interleaved, medians.
  std::vector<double> titles, plays;
  for (int round = 0; round < kTitleRounds; ++round) {
    const Profile title = run("", "--attract-after 0 --frames 600");
    const Profile play = run("", "--scene scroller_1 --bot --frames 600");
    if (title.empty() || play.empty()) continue;
    titles.push_back(title.at("cores_per_60_frames"));
    plays.push_back(play.at("cores_per_60_frames"));
  }
  if (!titles.empty()) {
    printFigure("render_720p_title_cores_per_60_frames", median(titles), "core-s");
    printFigure("render_720p_title_over_scroller_1", median(titles) / median(plays), "x");
  }

  // A scale below 1 must cost less than full scale, or it only makes a slow
  // machine slower.
  const Profile full = run("", "--scene scroller_1 --bot --frames 600 --render-scale 1");
  for (const char* scale : {"0.75", "0.5"}) {
    const Profile scaled = run("", std::string("--scene scroller_1 --bot --frames 600 --render-scale ") + scale);
    if (full.empty() || scaled.empty()) continue;
    std::string name = std::string("render_720p_scale_") + scale + "_over_1";
    std::replace(name.begin(), name.end(), '.', '_');
    printFigure(name, scaled.at("cores_per_60_frames") / full.at("cores_per_60_frames"), "x");
  }

  const Profile two = run("taskset -c 0,1", "--scene scroller_1 --bot --frames 600 --no-pace --no-vsync");
  if (!two.empty()) {
    printFigure("render_two_cores_steps_per_second", two.at("steps_per_second"), "steps/s");
    printFigure("render_two_cores_drawn_per_second", two.at("drawn_per_second"), "frames/s");
    printFigure("render_two_cores_scene_scale", two.at("scene_scale"), "of the window");
  }

  // Memory at a fixed render scale: a scene drawn scaled has an off-screen
  // target of its own, and whether the automatic scale goes down depends on
  // how busy the machine is. What a scaled scene adds is its own figure.
  const Profile empty = run("", "--assets " + emptyAssets() + " --frames 120 --render-scale 1");
  const Profile blank = run("", "--assets " + blankViewAssets() + " --frames 120 --render-scale 1");
  const Profile game = run("", "--scene scroller_1 --bot --frames 600 --render-scale 1");
  const Profile scaled = run("", "--scene scroller_1 --bot --frames 600 --render-scale 0.75");
  if (!empty.empty() && !game.empty()) {
    printFigure("render_resident_memory_over_empty_window",
                game.at("resident_memory") - empty.at("resident_memory"), "MB");
    printFigure("render_anonymous_memory_over_empty_window",
                game.at("resident_anonymous_memory") - empty.at("resident_anonymous_memory"), "MB");
    printFigure("render_resident_memory_of_game", game.at("resident_memory"), "MB");
    if (!scaled.empty())
      printFigure("render_resident_memory_scaled_0_75_over_full_size",
                  scaled.at("resident_memory") - game.at("resident_memory"), "MB");
  }
  if (!blank.empty() && !game.empty()) {
    printFigure("render_resident_memory_over_blank_view",
                game.at("resident_memory") - blank.at("resident_memory"), "MB");
    if (!empty.empty())
      printFigure("render_resident_memory_blank_view_over_empty_window",
                  blank.at("resident_memory") - empty.at("resident_memory"), "MB");
  }
}
