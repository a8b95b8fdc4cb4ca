/*
 * Turns the command line into a BoardOptions and holds the help text. getopt_long walks the
 * arguments, and a value that has a required form is checked before it is stored. The first bad
 * argument ends the parse with false and a message in error, which must not be null; fields set
 * before it keep their new values. Rules that span options are checked once the whole line is
 * read.
 */
#include "board/board_options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>

#include "board/sql.h"

namespace board {

namespace {

// Starts at 256, above any character, so that a long option's code can't be taken for the 'h', ':'
// or '?' that getopt_long also returns.
enum Code { Listen = 256, Db, Web, Assets, Verifiers, VerifyOnly, RateLimit, Debug, Version, Help };

const option kOptions[] = {
    {"listen", required_argument, nullptr, Listen},   {"db", required_argument, nullptr, Db},
    {"web", required_argument, nullptr, Web},         {"assets", required_argument, nullptr, Assets},
    {"verifiers", required_argument, nullptr, Verifiers}, {"verify-only", no_argument, nullptr, VerifyOnly},
    {"rate-limit", required_argument, nullptr, RateLimit}, {"debug", no_argument, nullptr, Debug},
    {"version", no_argument, nullptr, Version},       {"help", no_argument, nullptr, Help},
    {nullptr, 0, nullptr, 0},
};

// Takes the entire string or nothing: "12" passes, while "", "12x" and numbers outside lo to hi
// fail and leave out untouched.
bool whole(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would refuse a good number.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (errno || !*s || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// HOST:PORT, the host a name or an IPv4 address, or [IPv6]:PORT.
bool listenAddress(const std::string& s, BoardOptions& o) {
  // The last colon, since an IPv6 host has its own: "[::1]:8000" splits into "[::1]" and "8000".
  const size_t colon = s.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = s.substr(0, colon);
  if (host.front() == '[') {
    if (host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  }
  long port = 0;
  // Catches "[]:8000", whose host is empty only once its brackets are gone.
  if (host.empty() || !whole(s.c_str() + colon + 1, 0, 65535, port)) return false;
  o.host = host;
  o.port = static_cast<int>(port);
  return true;
}

}  // namespace

std::string boardUsage() {
  return "usage: rotorstorm-board [options]\n"
         "  --listen HOST:PORT  take requests there (default 127.0.0.1:8000; 0.0.0.0:8000\n"
         "                      for the whole network, port 0 for any free one)\n"
         "  --db URL            sqlite:PATH (default sqlite:board.db) or\n"
         "                      postgresql://[USER@]HOST[:PORT]/NAME (the password in\n"
         "                      ~/.pgpass or PGPASSWORD)\n"
         "  --web DIR           serve the browser build in DIR too, on the same address\n"
         "  --assets DIR        the game's assets, which runs must be recorded on\n"
         "  --verifiers N       verify with N processes at once (default: one a core;\n"
         "                      0 leaves it to --verify-only processes)\n"
         "  --verify-only       no requests: verify the runs queued in the database\n"
         "  --rate-limit N      submissions a minute from one address (default 30; 0 none)\n"
         "  --debug             debug log lines\n"
         "  --version           the name and version\n"
         "  -h, --help          this text\n";
}

bool parseBoardOptions(int argc, char** argv, BoardOptions& o, std::string* error) {
  opterr = 0;
  // Zero makes glibc start its scan afresh, so a second call in one process works.
  optind = 0;
  for (;;) {
    // The leading ':' has a missing value reported as ':' rather than as an unknown option.
    const int got = getopt_long(argc, argv, ":h", kOptions, nullptr);
    if (got == -1) break;
    // optarg is null for options without a value, and a std::string can't be built from null.
    const std::string value = optarg ? optarg : "";
    long n = 0;
    switch (got) {
      case Listen:
        if (!listenAddress(value, o)) {
          *error = "option --listen: expected HOST:PORT, got '" + value + "'";
          return false;
        }
        break;
      case Db:
        // The message describes the database rather than quoting it, since a URL may hold a
        // password.
        if (!knownDatabase(value)) {
          *error = "option --db: expected sqlite:PATH or postgresql://..., got " + describeDatabase(value);
          return false;
        }
        o.db = value;
        break;
      case Web: o.webDir = value; break;
      case Assets: o.assetsDir = value; break;
      case Verifiers:
        if (!whole(optarg, 0, 256, n)) {
          *error = "option --verifiers: expected a count from 0 to 256, got '" + value + "'";
          return false;
        }
        o.verifiers = static_cast<int>(n);
        break;
      case VerifyOnly: o.verifyOnly = true; break;
      case RateLimit:
        if (!whole(optarg, 0, 1000000, n)) {
          *error = "option --rate-limit: expected a count a minute, got '" + value + "'";
          return false;
        }
        o.submissionsPerMinute = static_cast<double>(n);
        break;
      case Debug: o.debug = true; break;
      case Version: o.version = true; break;
      case Help:
      case 'h': o.help = true; break;
      case ':': *error = "option " + std::string(argv[optind - 1]) + " needs a value"; return false;
      default: *error = "unknown option '" + std::string(argv[optind - 1]) + "' (see --help)"; return false;
    }
  }
  // getopt_long leaves whatever is not an option from optind on.
  if (optind < argc) {
    *error = "unexpected argument '" + std::string(argv[optind]) + "' (see --help)";
    return false;
  }
  // Checked after the loop so that the order of the two options doesn't matter; the default of -1
  // passes.
  if (o.verifyOnly && o.verifiers == 0) {
    *error = "option --verify-only needs at least one verifier (--verifiers N)";
    return false;
  }
  return true;
}

}  // namespace board
