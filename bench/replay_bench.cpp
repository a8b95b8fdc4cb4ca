// Replays: how big ten minutes of play are, what recording costs a frame,
// and how fast a replay is proven.
#include <filesystem>

#include "app/session.h"
#include "bench.h"

namespace {

constexpr long kTenMinutes = 10 * 60 * 60;

// Ten minutes of the autopilot in the shooter (a stick, fire and a restart
// after each game over: busier input than a player gives), recorded or not.
double play(const std::string& dir, bool record) {
  app::Options o;
  o.dataDir = dir;
  o.bot = true;
  o.scene = "scroller_1";
  o.frames = kTenMinutes;
  if (record) o.record = dir + "/bench.replay";
  std::string error;
  auto s = app::Session::game(o, false, &error);
  if (!s) return -1;
  return medianSeconds(1, [&] {
    while (s->driver().frame(rs::FrameTimes{})) continue;
    s->finish();
  });
}

}  // namespace

void benchReplay() {
  const std::string dir = "/tmp/rs_bench_replay";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const double plain = play(dir, false);
  std::filesystem::remove(dir + "/store.txt");  // the same game again: the same best to beat
  const double recorded = play(dir, true);
  if (plain < 0 || recorded < 0) {
    printFigure("replay_failed", 1, "");
    return;
  }
  const std::string file = dir + "/bench.replay";
  printFigure("replay_ten_minutes_autopilot", std::filesystem::file_size(file) / 1024.0, "kB");
  printFigure("replay_recording_cost_per_frame", (recorded - plain) / kTenMinutes * 1e6, "us");
  app::Options o;
  o.dataDir = dir;
  std::string error;
  auto r = app::Session::replay(o, file, rs::Settings{}, &error);
  if (!r) {
    printFigure("replay_failed", 1, "");
    return;
  }
  const double proof = medianSeconds(1, [&] { while (r->driver().frame(rs::FrameTimes{})) continue; });
  printFigure("replay_proof_frames_per_second", kTenMinutes / proof, "frames/s");
  std::filesystem::remove_all(dir);
}
