// Time from start to the title's first frame, and a headless run's peak memory.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>

#include "bench.h"

static double peakChildMegabytes() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_maxrss / 1024.0;
}

void benchStartup() {
  const std::string cmd = programPath() + " --headless --frames 1 --data-dir /tmp/rs_bench_data >/dev/null 2>&1";
  const double t = medianSeconds(7, [&] {
    if (std::system(cmd.c_str()) != 0) printFigure("startup_failed", 1, "");
  });
  printFigure("startup_to_title_first_frame", t * 1e3, "ms");
  printFigure("startup_peak_memory", peakChildMegabytes(), "MB");
}
