// What drawing costs beside another game of the genre from Debian, measured
// the same way for both: each program in a 1280x720 window of the same X
// display, in play, its processor time (every thread) from /proc and its
// frames from Mesa's HUD dump over the same stretch after a warm-up; rounds
// interleaved, medians. Skipped with a note when the peer (torus-trooper,
// started with xdotool) is not installed. The title is measured by the
// render benchmark: a picture kept and shown in parts is no swap, which is
// what the HUD counts.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench.h"

namespace {

constexpr int kRounds = 3;
constexpr double kSeconds = 8.0;      // measured, after the warm-up
constexpr double kHudPeriod = 0.5;    // seconds a line of the HUD's dump covers
constexpr const char* kPeer = "/usr/games/torus-trooper";

struct Program {
  std::string name;
  std::vector<std::string> argv;
  double warmUp;                   // seconds before measuring
  std::function<void()> intoPlay;  // input that starts play, if any (runs in the warm-up)
  std::function<void()> after;     // undoes it (a key left held)
};

bool onPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

void xdotool(const std::string& args) {
  [[maybe_unused]] const int status = std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// utime + stime of every thread of `pid`, in seconds; -1 when it is gone.
double cpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The frames a second of each period the HUD wrote so far (the last number of each line).
std::vector<double> hudLines(const std::string& dir) {
  std::vector<double> out;
  std::ifstream f(dir + "/fps");
  std::string line;
  while (std::getline(f, line)) {
    const size_t at = line.find_last_of(" \t");
    try {
      out.push_back(std::stod(at == std::string::npos ? line : line.substr(at + 1)));
    } catch (...) {
    }
  }
  return out;
}

// Core-seconds per 60 frames of one run of `p`; -1 when it did not run.
double measure(const Program& p, const std::string& home) {
  const std::string hud = home + "/hud";
  std::error_code ec;
  std::filesystem::remove_all(hud, ec);
  std::filesystem::create_directories(hud, ec);
  const pid_t pid = fork();
  if (pid < 0) return -1.0;
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("GALLIUM_HUD", "fps", 1);
    setenv("GALLIUM_HUD_VISIBLE", "false", 1);
    setenv("GALLIUM_HUD_PERIOD", "0.5", 1);
    setenv("GALLIUM_HUD_DUMP_DIR", hud.c_str(), 1);
    if (chdir(home.c_str()) != 0) _exit(127);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : p.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto started = std::chrono::steady_clock::now();
  if (p.intoPlay) p.intoPlay();
  sleepFor(p.warmUp - std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  const double cpu0 = cpuSeconds(pid);
  const size_t lines0 = hudLines(hud).size();
  sleepFor(kSeconds);
  const double cpu1 = cpuSeconds(pid);
  const std::vector<double> lines = hudLines(hud);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (p.after) p.after();
  double frames = 0;
  for (size_t i = lines0; i < lines.size(); ++i) frames += lines[i] * kHudPeriod;
  return cpu0 < 0 || cpu1 < 0 || frames <= 0 ? -1.0 : 60.0 * (cpu1 - cpu0) / frames;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

}  // namespace

void benchPeers() {
  if (std::getenv("DISPLAY") == nullptr) {
    std::puts("peers: skipped, no display (make bench runs it under Xvfb)");
    return;
  }
  const std::string home = "/tmp/rs_bench_peers";
  const std::string game = programPath();
  const std::vector<std::string> ours = {game, "--size", "1280x720", "--data-dir", home + "/data"};
  std::vector<Program> programs = {
      {"scroller_1", ours, 4.0, nullptr, nullptr},
  };
  for (const char* a : {"--scene", "scroller_1", "--bot"}) programs[0].argv.push_back(a);
  const bool peer = access(kPeer, X_OK) == 0 && onPath("xdotool");
  if (peer) {
    // Its title waits for the shot key; held, the ship fires all the time.
    programs.push_back({"torus_trooper",
                        {kPeer, "-window", "-res", "1280", "720", "-nosound"},
                        9.0,
                        [] {
                          sleepFor(5.0);
                          xdotool("key z");
                          sleepFor(2.0);
                          xdotool("keydown z");
                        },
                        [] { xdotool("keyup z"); }});
  }
  std::map<std::string, std::vector<double>> costs;
  for (int round = 0; round < kRounds; ++round)
    for (const Program& p : programs) {
      const double c = measure(p, home);
      if (c >= 0) costs[p.name].push_back(c);
    }
  auto figure = [&](const std::string& name) { return median(costs[name]); };
  const double play = figure("scroller_1");
  if (play <= 0) {
    std::puts("peers: the game did not run in a window");
    return;
  }
  printFigure("peers_scroller_1_cores_per_60_frames", play, "core-s");
  if (!peer) {
    std::puts("peers: torus-trooper skipped (apt-get install torus-trooper xdotool to compare)");
    return;
  }
  const double tt = figure("torus_trooper");
  if (tt <= 0) {
    std::puts("peers: torus-trooper did not run");
    return;
  }
  printFigure("peers_torus_trooper_cores_per_60_frames", tt, "core-s");
  printFigure("peers_scroller_1_over_torus_trooper", play / tt, "x");
}
