#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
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

static void write(const char* prefix, const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::fprintf(stderr, "rotorstorm: %s%s\n", prefix, line.c_str());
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
  if (g_debug) write("debug: ", line);
}

}  // namespace rs::log
