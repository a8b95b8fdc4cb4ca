// How long simple players last in the scrolling shooter, and what they
// score: headless runs to their first game over, ten seeds each, run side by
// side. The scripted players stand for a new player's first tries; the
// autopilot for a practised one. Figures, not pass marks: the first minute
// should be learnable and the later game should wear everyone down.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"

namespace {

constexpr int kSeeds = 10;
constexpr long kScriptedFrames = 36000;  // ten minutes at 60 frames a second
constexpr long kBotFrames = 108000;      // half an hour
constexpr long kScriptLength = kScriptedFrames;

// Input scripts, one event a line (see --input).
std::string idle() { return "0 axis Horizontal 0\n"; }

// Fire held, the stick swept full left and right every two seconds.
std::string fireAndSweep() {
  std::string s = "0 key space down\n";
  for (long f = 0; f < kScriptLength; f += 120)
    s += std::to_string(f) + " axis Horizontal " + ((f / 120) % 2 ? "-1" : "1") + "\n";
  return s;
}

// One finger put down in the middle of the screen and kept there: the
// helicopter flies to that spot and fires.
std::string fingerOnTheGround() { return "0 touch 0 began 640 360\n"; }

// Fire held, both axes wandering on two slow waves of different periods.
std::string steerBothAxes() {
  std::string s = "0 key space down\n";
  char line[96];
  for (long f = 0; f < kScriptLength; f += 30) {
    const double t = f / 60.0;
    std::snprintf(line, sizeof line, "%ld axis Horizontal %.2f\n%ld axis Vertical %.2f\n", f,
                  std::sin(t * 0.9), f, std::sin(t * 0.37 + 1.0));
    s += line;
  }
  return s;
}

double statField(const std::string& json, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const size_t at = json.find(k);
  return at == std::string::npos ? -1.0 : std::stod(json.substr(at + k.size()));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

struct Player {
  const char* name;
  std::string (*script)();  // null: the autopilot
};

// Runs one player on every seed at once; prints its median life and score.
void play(const Player& p, const std::string& dir) {
  std::string args = " --headless --scene scroller_1 --stats --until-game-over";
  if (p.script) {
    const std::string file = dir + "/" + p.name + ".txt";
    std::ofstream(file) << p.script();
    args += " --frames " + std::to_string(kScriptedFrames) + " --input " + file;
  } else {
    args += " --frames " + std::to_string(kBotFrames) + " --bot";
  }
  std::vector<FILE*> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    // Each run keeps its best score apart: they write at the same time.
    const std::string data = dir + "/" + p.name + "_" + std::to_string(seed);
    std::filesystem::create_directories(data);
    const std::string cmd = programPath() + args + " --seed " + std::to_string(seed) + " --data-dir " + data;
    runs.push_back(popen((cmd + " 2>/dev/null").c_str(), "r"));
  }
  std::vector<double> lives, scores;
  for (FILE* run : runs) {
    if (!run) continue;
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, run)) out += buf;
    if (pclose(run) != 0 || out.empty()) continue;
    // A run that outlives the cap counts as its whole length.
    const double over = statField(out, "first_game_over");
    lives.push_back(over >= 0 ? over : statField(out, "game_time"));
    scores.push_back(statField(out, "score"));
  }
  if (lives.size() != static_cast<size_t>(kSeeds)) {
    printFigure(std::string("play_") + p.name + "_failed", 1, "");
    return;
  }
  printFigure(std::string("play_") + p.name + "_life_median", median(lives), "s");
  printFigure(std::string("play_") + p.name + "_score_median", median(scores), "points");
}

}  // namespace

void benchPlay() {
  char tmpl[] = "/tmp/rs_bench_play_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) {
    printFigure("play_failed", 1, "");
    return;
  }
  const Player players[] = {{"idle", idle},
                            {"fire_and_sweep", fireAndSweep},
                            {"finger_on_the_ground", fingerOnTheGround},
                            {"steer_both_axes", steerBothAxes},
                            {"autopilot", nullptr}};
  for (const Player& p : players) play(p, dir);
  std::filesystem::remove_all(dir);
}
