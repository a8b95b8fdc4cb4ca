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
constexpr long kMinute = 3600;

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
  long frames;              // the cap of a run
};

// Bullets the enemies fired in a run (--stats counts spawns by template).
double enemyShots(const std::string& stats) {
  double n = 0;
  for (const char* t : {"bullet1", "bullet2", "laser_bolt"}) n += std::max(0.0, statField(stats, t));
  return n;
}

struct Runs {
  std::vector<double> lives, scores, shotsPerMinute;
};

// Runs one player on every seed at once, each to its game over or the cap.
Runs play(const Player& p, const std::string& dir) {
  std::string args = " --headless --scene scroller_1 --stats --until-game-over";
  if (p.script) {
    const std::string file = dir + "/" + p.name + ".txt";
    std::ofstream(file) << p.script();
    args += " --input " + file;
  } else {
    args += " --bot";
  }
  args += " --frames " + std::to_string(p.frames);
  std::vector<FILE*> runs;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    // Each run keeps its best score apart: they write at the same time.
    const std::string data = dir + "/" + p.name + "_" + std::to_string(seed);
    std::filesystem::create_directories(data);
    const std::string cmd = programPath() + args + " --seed " + std::to_string(seed) + " --data-dir " + data;
    runs.push_back(popen((cmd + " 2>/dev/null").c_str(), "r"));
  }
  Runs r;
  for (FILE* run : runs) {
    if (!run) continue;
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, run)) out += buf;
    if (pclose(run) != 0 || out.empty()) continue;
    // A run that outlives the cap counts as its whole length.
    const double over = statField(out, "first_game_over");
    const double life = over >= 0 ? over : statField(out, "game_time");
    r.lives.push_back(life);
    r.scores.push_back(statField(out, "score"));
    r.shotsPerMinute.push_back(life > 0 ? enemyShots(out) * 60.0 / life : 0.0);
  }
  return r;
}

bool complete(const Runs& r, const std::string& name) {
  if (r.lives.size() == static_cast<size_t>(kSeeds)) return true;
  printFigure("play_" + name + "_failed", 1, "");
  return false;
}

}  // namespace

void benchPlay() {
  char tmpl[] = "/tmp/rs_bench_play_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) {
    printFigure("play_failed", 1, "");
    return;
  }
  const Player players[] = {{"idle", idle, kScriptedFrames},
                            {"fire_and_sweep", fireAndSweep, kScriptedFrames},
                            {"finger_on_the_ground", fingerOnTheGround, kScriptedFrames},
                            {"steer_both_axes", steerBothAxes, kScriptedFrames},
                            {"autopilot", nullptr, kBotFrames}};
  for (const Player& p : players) {
    const Runs r = play(p, dir);
    if (!complete(r, p.name)) continue;
    printFigure(std::string("play_") + p.name + "_life_median", median(r.lives), "s");
    printFigure(std::string("play_") + p.name + "_score_median", median(r.scores), "points");
    if (p.script) continue;
    // How much busier the game gets: the autopilot's first minute against its whole run.
    const Runs first = play({"autopilot_first_minute", nullptr, kMinute}, dir);
    if (!complete(first, "autopilot_first_minute")) continue;
    printFigure("play_autopilot_enemy_shots_per_minute_first_minute", median(first.shotsPerMinute), "shots");
    printFigure("play_autopilot_enemy_shots_per_minute_whole_run", median(r.shotsPerMinute), "shots");
  }
  std::filesystem::remove_all(dir);
}
