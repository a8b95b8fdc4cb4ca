// How long simple players last in the scrolling shooter, and what they
// score: headless runs to their first game over, ten seeds each, run side by
// side. The scripted players stand for a new player's first tries; the
// autopilot for a practised one. Figures, not pass marks: the first minute
// should be learnable and the later game should wear everyone down. Of the
// arcade run: the stage reached, the bosses beaten and the pickups taken,
// and how EASY and HARD move the lives of the idle player and the autopilot.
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
  const char* difficulty = "normal";
};

// Bullets the enemies fired in a run (--stats counts spawns by template).
double enemyShots(const std::string& stats) {
  double n = 0;
  for (const char* t : {"bullet1", "bullet2", "laser_bolt"}) n += std::max(0.0, statField(stats, t));
  return n;
}

struct Runs {
  std::vector<double> lives, scores, shotsPerMinute, stages, bosses, pickups;
};

// Runs the program with `args` on seeds 1..seeds at once, each with a data
// folder of its own (they write their best scores at the same time); the
// --stats line of every run that ended well.
std::vector<std::string> runSeeds(const std::string& args, int seeds, const std::string& dir,
                                  const std::string& name) {
  std::vector<FILE*> runs;
  for (int seed = 1; seed <= seeds; ++seed) {
    const std::string data = dir + "/" + name + "_" + std::to_string(seed);
    std::filesystem::create_directories(data);
    const std::string cmd = programPath() + args + " --seed " + std::to_string(seed) + " --data-dir " + data;
    runs.push_back(popen((cmd + " 2>/dev/null").c_str(), "r"));
  }
  std::vector<std::string> stats;
  for (FILE* run : runs) {
    if (!run) continue;
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, run)) out += buf;
    if (pclose(run) == 0 && !out.empty()) stats.push_back(out);
  }
  return stats;
}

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
  args += " --frames " + std::to_string(p.frames) + " --difficulty " + p.difficulty;
  Runs r;
  for (const std::string& out : runSeeds(args, kSeeds, dir, p.name)) {
    // A run that outlives the cap counts as its whole length.
    const double over = statField(out, "first_game_over");
    const double life = over >= 0 ? over : statField(out, "game_time");
    r.lives.push_back(life);
    r.scores.push_back(statField(out, "score"));
    r.shotsPerMinute.push_back(life > 0 ? enemyShots(out) * 60.0 / life : 0.0);
    r.stages.push_back(statField(out, "stage"));
    r.bosses.push_back(statField(out, "bosses_defeated"));
    r.pickups.push_back(statField(out, "pickups"));
  }
  return r;
}

bool complete(const Runs& r, const std::string& name) {
  if (r.lives.size() == static_cast<size_t>(kSeeds)) return true;
  printFigure("play_" + name + "_failed", 1, "");
  return false;
}

// The ages of the enemy shots that hit, in seconds: --stats counts hits by
// the frames a shot had flown ("hit_after_frames_NNN", 60 frames a second).
void addHitAges(const std::string& stats, std::vector<double>& ages) {
  const std::string key = "\"hit_after_frames_";
  for (size_t at = stats.find(key); at != std::string::npos; at = stats.find(key, at + 1)) {
    const size_t digits = at + key.size();
    const int frames = std::stoi(stats.substr(digits));
    const double count = std::stod(stats.substr(stats.find(':', digits) + 1));
    ages.insert(ages.end(), static_cast<size_t>(count), frames / 60.0);
  }
}

// The sweeping novice (bench/sweeping_novice.txt) on eight seeds on NORMAL:
// what it scores in its first minute, and how long the shots that hit it
// had been in the air over its runs to their game over. A shot under a
// quarter of a second old could not have been dodged.
void benchNovice(const std::string& dir) {
  constexpr int kNoviceSeeds = 8;
  const std::string args = std::string(" --headless --scene scroller_1 --stats --input ") + RS_BENCH_DIR +
                           "/sweeping_novice.txt";
  const std::vector<std::string> minute =
      runSeeds(args + " --frames " + std::to_string(kMinute), kNoviceSeeds, dir, "novice_minute");
  const std::vector<std::string> runs = runSeeds(
      args + " --until-game-over --frames " + std::to_string(kScriptedFrames), kNoviceSeeds, dir, "novice");
  if (minute.size() != kNoviceSeeds || runs.size() != kNoviceSeeds) {
    printFigure("play_novice_failed", 1, "");
    return;
  }
  std::vector<double> scores, ages;
  for (const std::string& out : minute) scores.push_back(statField(out, "score"));
  for (const std::string& out : runs) addHitAges(out, ages);
  const double young = static_cast<double>(std::count_if(ages.begin(), ages.end(), [](double a) { return a < 0.25; }));
  printFigure("play_novice_first_minute_score_median", median(scores), "points");
  printFigure("play_novice_hits", static_cast<double>(ages.size()), "hits");
  printFigure("play_novice_hit_shot_age_median", median(ages), "s");
  printFigure("play_novice_hits_from_shots_under_0.25s", ages.empty() ? 0.0 : 100.0 * young / ages.size(), "%");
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
  double idleNormal = -1;
  for (const Player& p : players) {
    const Runs r = play(p, dir);
    if (!complete(r, p.name)) continue;
    const std::string name = std::string("play_") + p.name;
    printFigure(name + "_life_median", median(r.lives), "s");
    printFigure(name + "_score_median", median(r.scores), "points");
    printFigure(name + "_pickups_median", median(r.pickups), "pickups");
    if (p.script == idle) idleNormal = median(r.lives);
    if (p.script) continue;
    printFigure(name + "_stage_median", median(r.stages), "stage");
    printFigure(name + "_runs_beating_a_boss",
                static_cast<double>(std::count_if(r.bosses.begin(), r.bosses.end(), [](double b) { return b >= 1; })),
                "of 10");
    // How much busier the game gets: the autopilot's first minute against its whole run.
    const Runs first = play({"autopilot_first_minute", nullptr, kMinute}, dir);
    if (!complete(first, "autopilot_first_minute")) continue;
    printFigure("play_autopilot_enemy_shots_per_minute_first_minute", median(first.shotsPerMinute), "shots");
    printFigure("play_autopilot_enemy_shots_per_minute_whole_run", median(r.shotsPerMinute), "shots");
  }
  // The difficulty's reach: an idle player lives longer on EASY, the autopilot less on HARD.
  const Runs easyIdle = play({"idle_easy", idle, kScriptedFrames, "easy"}, dir);
  if (complete(easyIdle, "idle_easy")) {
    printFigure("play_idle_easy_life_median", median(easyIdle.lives), "s");
    if (idleNormal > 0) printFigure("play_idle_easy_over_normal_life", median(easyIdle.lives) / idleNormal, "x");
  }
  const Runs hardBot = play({"autopilot_hard", nullptr, kBotFrames, "hard"}, dir);
  if (complete(hardBot, "autopilot_hard")) {
    printFigure("play_autopilot_hard_life_median", median(hardBot.lives), "s");
    printFigure("play_autopilot_hard_stage_median", median(hardBot.stages), "stage");
  }
  benchNovice(dir);
  std::filesystem::remove_all(dir);
}
