// rotorstorm-board: a board of runs that it has played again and found true.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "app/session.h"
#include "board/board_options.h"
#include "board/proof.h"
#include "board/server.h"
#include "board/verifier.h"
#include "engine/base/log.h"
#include "engine/platform/data_dir.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "rotorstorm-board: %s\n", message.c_str());
  return 2;
}

// SIGINT and SIGTERM stop the board: a thread waits for them, so that
// stopping runs as ordinary code.
void onStopSignal(const std::function<void()>& stop) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);  // every thread made after this too
  std::thread([set, stop] {
    int got = 0;
    sigwait(&set, &got);
    rs::log::info("stopping (signal " + std::to_string(got) + ")");
    stop();
  }).detach();
}

int serve(const board::BoardOptions& o) {
  rs::log::setDebug(o.debug);
  signal(SIGPIPE, SIG_IGN);  // a verification that stops reading its replay
  std::string error;
  const std::string assets = o.assetsDir.empty() ? rs::programAssetsDir(&error) : o.assetsDir;
  if (assets.empty()) return fail(error);
  const std::string digest = app::assetsDigestOf(assets, &error);
  if (digest.empty()) return fail(error);
  std::unique_ptr<board::BoardDb> db = board::BoardDb::open(o.db, &error);
  if (!db) return fail(error);

  board::VerifierSetup v;
  v.threads = o.verifiers >= 0 ? o.verifiers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  v.assetsDir = assets;
  board::Verifiers verifiers(*db, v);

  if (o.verifyOnly) {
    std::mutex lock;
    std::condition_variable stopped;
    bool stop = false;
    onStopSignal([&] {
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
      stopped.notify_all();
    });
    verifiers.start();
    rs::log::info(std::to_string(v.threads) + " verifiers on " + db->description());
    std::unique_lock<std::mutex> hold(lock);
    stopped.wait(hold, [&] { return stop; });
    verifiers.stop();
    return 0;
  }

  board::ServerSetup s;
  s.host = o.host;
  s.port = o.port;
  s.webDir = o.webDir;
  s.assetsDigest = digest;
  s.submissionsPerMinute = o.submissionsPerMinute;
  board::BoardServer server(*db, s, &verifiers);
  if (!server.bind(&error)) return fail(error);
  onStopSignal([&] { server.stop(); });
  verifiers.start();
  // The port line is what scripts wait for (and read, with port 0).
  std::printf("rotorstorm-board: listening on %s:%d, %s, %d verifiers%s\n", o.host.c_str(), server.port(),
              db->description().c_str(), v.threads, o.webDir.empty() ? "" : (", the page from " + o.webDir).c_str());
  std::fflush(stdout);
  server.run();
  verifiers.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The verifier runs this program again, one replay a process. Once its
  // verdict is written there is nothing to tear down: the process just ends.
  if (argc == 4 && std::strcmp(argv[1], "--verify-child") == 0 && std::strcmp(argv[2], "--assets") == 0) {
    const int status = board::verifyChildMain(argv[3]);
    std::fflush(stdout);
    _exit(status);
  }
  board::BoardOptions o;
  std::string error;
  if (!board::parseBoardOptions(argc, argv, o, &error)) return fail(error);
  if (o.help || o.version) {
    std::fputs(o.help ? board::boardUsage().c_str() : "rotorstorm-board " RS_VERSION "\n", stdout);
    return 0;
  }
  return serve(o);
}
