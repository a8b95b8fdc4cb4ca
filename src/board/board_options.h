// The command line of `rotorstorm-board`: GNU long options ("--listen
// 127.0.0.1:8000" or "--listen=..."), "--" ending them. Its manual page
// (dist/rotorstorm-board.6.in) lists the same options as usage().
#pragma once

#include <string>

namespace board {

struct BoardOptions {
  std::string host = "127.0.0.1";  // --listen HOST:PORT
  int port = 8000;
  std::string db = "sqlite:board.db";  // --db URL
  std::string webDir;                  // --web DIR
  std::string assetsDir;               // --assets DIR
  int verifiers = -1;                  // --verifiers N (-1: one a core)
  bool verifyOnly = false;             // --verify-only
  double submissionsPerMinute = 30;    // --rate-limit N
  bool debug = false;                  // --debug
  bool help = false, version = false;
};

// False with a one-line message.
bool parseBoardOptions(int argc, char** argv, BoardOptions& out, std::string* error);
std::string boardUsage();

}  // namespace board
