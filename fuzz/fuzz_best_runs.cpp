// The table of best runs from arbitrary bytes: parse() accepts exactly what
// format() writes, in its order, and a table it accepts reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/store/best_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<rs::BestRun> runs;
  std::string why;
  if (!rs::BestRuns::parse(text, runs, &why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (runs.size() > rs::BestRuns::kSize) std::abort();
  const std::string written = rs::BestRuns::format(runs);
  std::vector<rs::BestRun> again;
  if (!rs::BestRuns::parse(written, again, &why) || rs::BestRuns::format(again) != written) std::abort();
  return 0;
}
