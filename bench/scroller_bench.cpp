// Ten minutes of the scrolling shooter with the autopilot, headless: how many
// frames a second of wall time it simulates, how many objects it keeps
// alive, and the run's peak memory.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench.h"

namespace {

constexpr long kFrames = 36000;      // ten minutes at 60 frames a second
constexpr long kFirstMinute = 3600;  // the same run's start, to see that nothing piles up

// A number field of the one-line JSON that --stats prints.
double statField(const std::string& json, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const size_t at = json.find(k);
  return at == std::string::npos ? -1.0 : std::stod(json.substr(at + k.size()));
}

std::string runStats(long frames) {
  const std::string cmd = programPath() + " --headless --scene scroller_1 --bot --frames " +
                          std::to_string(frames) +
                          " --stats --data-dir /tmp/rs_bench_scroller 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

}  // namespace

void benchScroller() {
  const std::string first = runStats(kFirstMinute);
  const std::string stats = runStats(kFrames);
  if (stats.empty() || first.empty()) {
    printFigure("scroller_failed", 1, "");
    return;
  }
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  printFigure("scroller_sim_fps", statField(stats, "sim_fps"), "frames/s");
  printFigure("scroller_objects_alive_max_first_minute", statField(first, "objects_alive_max"), "objects");
  printFigure("scroller_objects_alive_max", statField(stats, "objects_alive_max"), "objects");
  printFigure("scroller_objects_alive_end", statField(stats, "objects_alive_end"), "objects");
  printFigure("scroller_tile_wraps", statField(stats, "tile_wraps"), "wraps");
  printFigure("scroller_score", statField(stats, "score"), "points");
  printFigure("scroller_peak_memory", u.ru_maxrss / 1024.0, "MB");
}
