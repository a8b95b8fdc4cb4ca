// Ten minutes of the scrolling shooter with the autopilot, headless: how many
// frames a second of wall time it simulates (and so the time of a frame),
// how many objects it keeps alive, and the run's peak memory; then the same
// with flocks 100 times as dense, over the first two minutes and over all ten.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench.h"

namespace {

constexpr long kFrames = 36000;      // ten minutes at 60 frames a second
constexpr long kFirstMinute = 3600;  // the same run's start, to see that nothing piles up
constexpr double kDenser = 100.0;    // flocks this many times as often
// The crowded sky's figure is taken over the run's first two minutes: the
// stretch it was first measured on, so that it follows the simulation's cost
// and not the later stages' flocks, which ten minutes add as the game grows.
constexpr long kDenseFrames = 7200;

// A number field of the one-line JSON that --stats prints.
double statField(const std::string& json, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const size_t at = json.find(k);
  return at == std::string::npos ? -1.0 : std::stod(json.substr(at + k.size()));
}

std::string runStats(long frames, const std::string& assets = "") {
  const std::string cmd = programPath() + " --headless --scene scroller_1 --bot --frames " +
                          std::to_string(frames) + (assets.empty() ? "" : " --assets " + assets) +
                          " --stats --data-dir /tmp/rs_bench_scroller 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

// The game's assets with every flock 100 times as dense (as many times the
// members, as many times as often, so over the same span of time): what the
// simulation costs when the sky is crowded.
std::string denseFlockAssets() {
  namespace fs = std::filesystem;
  const std::string from = gameConfig().assetsDir, to = "/tmp/rs_bench_dense_assets";
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return "";
  for (const auto& entry : fs::directory_iterator(to + "/templates", ec)) {
    std::ifstream in(entry.path());
    nlohmann::json t = nlohmann::json::parse(in, nullptr, false);
    if (t.is_discarded() || !t.contains("object") || !t["object"].contains("components")) continue;
    bool changed = false;
    for (auto& c : t["object"]["components"])
      if (c.value("type", "") == "flock_script" && c.contains("repeat_time")) {
        c["repeat_time"] = c["repeat_time"].get<double>() / kDenser;
        c["counter"] = c.value("counter", 1) * static_cast<int>(kDenser);
        changed = true;
      }
    if (!changed) continue;
    std::ofstream(entry.path()) << t.dump(1);
  }
  return to;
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
  printFigure("scroller_sim_frame", 1e6 / statField(stats, "sim_fps"), "us");
  printFigure("scroller_objects_alive_max_first_minute", statField(first, "objects_alive_max"), "objects");
  printFigure("scroller_objects_alive_max", statField(stats, "objects_alive_max"), "objects");
  printFigure("scroller_objects_alive_end", statField(stats, "objects_alive_end"), "objects");
  printFigure("scroller_tile_wraps", statField(stats, "tile_wraps"), "wraps");
  printFigure("scroller_score", statField(stats, "score"), "points");
  printFigure("scroller_peak_memory", u.ru_maxrss / 1024.0, "MB");

  const std::string dense = denseFlockAssets();
  const std::string crowded = dense.empty() ? "" : runStats(kDenseFrames, dense);
  const std::string crowdedLong = dense.empty() ? "" : runStats(kFrames, dense);
  if (crowded.empty() || crowdedLong.empty()) {
    printFigure("scroller_dense_flocks_failed", 1, "");
    return;
  }
  printFigure("scroller_dense_flocks_sim_frame", 1e6 / statField(crowded, "sim_fps"), "us");
  printFigure("scroller_dense_flocks_objects_alive_max", statField(crowded, "objects_alive_max"), "objects");
  printFigure("scroller_dense_flocks_ten_minutes_sim_frame", 1e6 / statField(crowdedLong, "sim_fps"), "us");
  printFigure("scroller_dense_flocks_ten_minutes_objects_alive_max", statField(crowdedLong, "objects_alive_max"),
              "objects");
}
