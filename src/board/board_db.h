// The board's records: players, submitted runs, the verification queue and
// the replays, in SQLite or PostgreSQL (sql.h), the same statements for
// both.
//
// The queue is the runs table itself. A verifier claims the oldest run
// that is queued, or whose claim has lapsed (its verifier died), with a
// token of its own and a lease; only the holder of the current claim can
// settle the run, once. So a run is never settled twice, and a run whose
// verifier was killed is claimed again when the lease lapses. On
// PostgreSQL the claim skips rows other verifiers are claiming (FOR UPDATE
// SKIP LOCKED); SQLite has one writer at a time anyway.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/sql.h"

namespace board {

// What the board knows of a run. Until it is verified, what its replay
// proves (score, difficulty, stage, length) is unknown (`proven` false).
struct RunInfo {
  std::string id, status, reason, player, program;
  bool proven = false;
  int64_t score = 0;
  int difficulty = 1, stage = 0;
  double seconds = 0.0;
  int64_t frames = 0;
  int64_t submitted = 0, verified = 0;  // seconds since 1970 (UTC)
};

struct NewRun {
  std::string id;       // replayId() of its text
  std::string program;  // the version that recorded it
  std::string body;     // the replay file as sent
  std::string playerName, keyHash;
  int64_t now = 0;
};

// A run a verifier holds, until its lease ends.
struct Claim {
  std::string id, token;
  int attempts = 0;  // claims so far, this one included
  std::string body;
};

// What re-playing a run found: the score, difficulty, stage and length it
// proves, or why it was refused.
struct Verdict {
  bool verified = false;
  std::string reason;
  int64_t score = 0;
  int difficulty = 1, stage = 0;
  double seconds = 0.0;
  int64_t frames = 0;
};

struct BoardQuery {
  int64_t since = 0;  // runs submitted at or after this time
  int difficulty = 1;
  int limit = 10;
};

class BoardDb {
 public:
  // Connects and brings the schema up to date; null with a message that
  // never shows the address's password.
  static std::unique_ptr<BoardDb> open(const std::string& url, std::string* error);
  Dialect dialect() const { return dialect_; }
  const std::string& description() const { return description_; }

  enum class Added { Queued, Known, NameTaken, Failed };
  // A new run, queued; a run already known (the same replay sent again)
  // is left as it is and `known` gets it. A name is its first player's:
  // another key asking for it gets NameTaken.
  Added submit(const NewRun& run, RunInfo* known, std::string* error);
  // False when there is no such run (or the database failed: *error).
  bool find(const std::string& id, RunInfo& out, std::string* error);
  bool board(const BoardQuery& q, std::vector<RunInfo>& out, std::string* error);
  // The replay file of a run that is not refused; false when there is none.
  bool replay(const std::string& id, std::string& body, std::string* error);
  // Runs waiting for a verdict (queued or being verified).
  bool waiting(int64_t& count, std::string* error);

  // The oldest run to verify, if any: `got` says. The lease lasts `lease` seconds.
  bool claim(const std::string& token, int64_t now, int64_t lease, Claim& out, bool& got, std::string* error);
  // Keeps a claim for `lease` seconds more; `kept` is false when it lapsed and another took it.
  bool renew(const Claim& claim, int64_t now, int64_t lease, bool& kept, std::string* error);
  // Settles a claimed run with its verdict; `written` is false when the
  // claim was no longer this one's (it lapsed and another verifier took it).
  // A refused run keeps no replay.
  bool settle(const Claim& claim, const Verdict& verdict, int64_t now, bool& written, std::string* error);

 private:
  // A connection of the pool, for one piece of work.
  class Lease {
   public:
    Lease(BoardDb& db, std::unique_ptr<Connection> c) : db_(db), c_(std::move(c)) {}
    ~Lease();
    Connection* operator->() { return c_.get(); }
    Connection& operator*() { return *c_; }
    explicit operator bool() const { return c_ != nullptr; }

   private:
    BoardDb& db_;
    std::unique_ptr<Connection> c_;
  };
  Lease connection(std::string* error);
  // SQLite takes one writer at a time: this process's writers queue here
  // rather than in SQLite's busy wait.
  std::unique_lock<std::mutex> writing();

  std::string url_, description_;
  Dialect dialect_ = Dialect::Sqlite;
  std::mutex poolLock_, writeLock_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

// The difficulty's name in requests and answers ("easy", "normal", "hard"),
// and back (-1 for none of them).
const char* difficultyName(int difficulty);
int difficultyOf(const std::string& name);

}  // namespace board
