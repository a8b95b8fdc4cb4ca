#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

namespace rs::log {

static std::atomic<bool> g_debug{false}, g_quiet{false};
static std::atomic<int> g_errors{0}, g_warnings{0};
static std::mutex g_mutex;

void setDebug(bool on) { g_debug = on; }
bool debugOn() { return g_debug; }
void setQuiet(bool quiet) { g_quiet = quiet; }
int errorCount() { return g_errors; }
int warningCount() { return g_warnings; }

// Lines shown so far and how many times each came; bounded, so that a
// stream of distinct lines cannot grow it without end.
constexpr size_t kTrackedLines = 512;
static std::map<std::string, long> g_seen;

static void write(const char* prefix, const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string text = std::string(prefix) + line;
  if (const auto it = g_seen.find(text); it != g_seen.end()) {
    ++it->second;
    return;
  }
  if (g_seen.size() < kTrackedLines) g_seen.emplace(text, 1);
  std::fprintf(stderr, "rotorstorm: %s\n", text.c_str());
}

void printRepeats() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& [text, times] : g_seen)
    if (times > 1) {
      std::fprintf(stderr, "rotorstorm: %s (repeated %ld more times)\n", text.c_str(), times - 1);
      times = 1;
    }
}

void error(const std::string& line) {
  ++g_errors;
  if (!g_quiet) write("error: ", line);
}
void warning(const std::string& line) {
  ++g_warnings;
  if (!g_quiet) write("warning: ", line);
}
void info(const std::string& line) {
  if (!g_quiet) write("", line);
}
void debug(const std::string& line) {
  if (!g_debug) return;
  std::lock_guard<std::mutex> lock(g_mutex);  // debug lines repeat by nature: all shown
  std::fprintf(stderr, "rotorstorm: debug: %s\n", line.c_str());
}

}  // namespace rs::log
