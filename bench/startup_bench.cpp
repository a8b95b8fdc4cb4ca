// Time from start to the title's first frame, and that run's peak memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "bench.h"

// Runs the program once; its own peak resident memory in MB (-1 on failure).
static double runOnce() {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string prog = programPath();
    execl(prog.c_str(), prog.c_str(), "--headless", "--frames", "1", "--data-dir",
          "/tmp/rs_bench_data", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage u{};
  if (pid < 0 || wait4(pid, &status, 0, &u) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return u.ru_maxrss / 1024.0;
}

void benchStartup() {
  double peak = 0;
  const double t = medianSeconds(7, [&] { peak = runOnce(); });
  if (peak < 0) {
    printFigure("startup_failed", 1, "");
    return;
  }
  printFigure("startup_to_title_first_frame", t * 1e3, "ms");
  printFigure("startup_peak_memory", peak, "MB");
}
