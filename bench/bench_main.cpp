/*
 * Runs the benchmarks named on the command line, or the whole table when no argument is given. It
 * also holds the helpers the benchmarks share for timing, printing figures and finding the program
 * and its assets. Game classes are registered before the first benchmark starts.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench.h"
#include "engine/base/log.h"
#include "engine/platform/data_dir.h"
#include "game/game.h"

void printFigure(const std::string& name, double value, const std::string& unit) {
  std::printf("%s: %.4g %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

double medianSeconds(int runs, const std::function<void()>& body) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = std::chrono::steady_clock::now();
    body();
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  // For an even count this is the upper of the two middle values. `runs` must be at least 1,
  // because an empty vector has no element to return.
  return t[t.size() / 2];
}

std::string programPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "rotorstorm";
  std::string self(buf, n);
  // The slash is kept, so /a/bench becomes /a/rotorstorm.
  return self.substr(0, self.rfind('/') + 1) + "rotorstorm";
}

rs::EngineConfig gameConfig() {
  rs::EngineConfig config;
  std::string error;
  config.assetsDir = rs::programAssetsDir(&error);
  if (config.assetsDir.empty()) std::fprintf(stderr, "bench: %s\n", error.c_str());
  return config;
}

// Benchmarks of areas still being built report so instead of failing to link.
__attribute__((weak)) void benchPhysics() { std::puts("physics: not built yet"); }
__attribute__((weak)) void benchScroller() { std::puts("scroller: not built yet"); }
__attribute__((weak)) void benchRender() { std::puts("render: not built yet"); }

int main(int argc, char** argv) {
  rs::log::setQuiet(true);
  registerGameClasses();
  const std::pair<const char*, void (*)()> all[] = {
      {"engine", benchEngine}, {"physics", benchPhysics}, {"scroller", benchScroller},
      {"render", benchRender}, {"peers", benchPeers}, {"startup", benchStartup},
      {"play", benchPlay}, {"replay", benchReplay}, {"board", benchBoard},
  };
  for (auto [name, fn] : all) {
    bool wanted = argc < 2;
    // The outer loop follows the table, so argument order has no effect and a name given twice
    // still runs once.
    for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], name) == 0;
    if (wanted) fn();
  }
  return 0;
}
