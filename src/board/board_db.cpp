/*
 * Keeps players, runs and replays through pooled connections, each method leasing one for its own
 * work. A run goes in as 'queued' through submit(), becomes 'verifying' in claim(), and ends as
 * 'verified' or 'refused' in settle(), which acts only for the token that claim() stored. Writers
 * take the lock from writing() after their lease, so it is released before the connection goes
 * back to the pool. Which caller wins a race is decided in the SQL, by conflict clauses and
 * changed-row counts, since other servers may share the database.
 */
#include "board/board_db.h"

#include <cstdlib>

#include "board/schema.h"

namespace board {

namespace {

const char* const kDifficulties[] = {"easy", "normal", "hard"};

// runOf() reads these columns by position, so a column added, removed or moved here must change
// its indexes too. Callers append their own WHERE to the text, which is why it ends in a space.
const char* const kRunColumns =
    "SELECT r.id, r.status, r.reason, p.name, r.program, r.score, r.difficulty, r.stage, r.seconds, r.frames,"
    " r.submitted, r.verified FROM runs r JOIN players p ON p.id = r.player ";

RunInfo runOf(const Rows& rows, size_t i) {
  RunInfo r;
  r.id = rows.text(i, 0);
  r.status = rows.text(i, 1);
  r.reason = rows.text(i, 2);
  r.player = rows.text(i, 3);
  r.program = rows.text(i, 4);
  // The score column tells whether anything is proven: settle() stores a score only with a
  // verified verdict, so a refused run stays unproven, as a queued one does.
  r.proven = !rows.isNull(i, 5);
  r.score = rows.number(i, 5);
  r.difficulty = static_cast<int>(rows.number(i, 6));
  r.stage = static_cast<int>(rows.number(i, 7));
  r.seconds = std::strtod(rows.text(i, 8).c_str(), nullptr);
  r.frames = rows.number(i, 9);
  r.submitted = rows.number(i, 10);
  r.verified = rows.number(i, 11);
  return r;
}

// A name's folded form: names differing only in case are one name.
std::string folded(const std::string& name) {
  // Only A to Z change: "Ann" and "ANN" both fold to "ann", while the bytes of accented letters
  // stay as they are, so names differing in the case of those count as two.
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// Any number outside 0 to 2 reads as "normal", so unlike difficultyOf() this never reports a bad
// value.
const char* difficultyName(int difficulty) {
  return difficulty >= 0 && difficulty < 3 ? kDifficulties[difficulty] : "normal";
}

// The match is exact and case-sensitive: "hard" gives 2, "Hard" gives -1.
int difficultyOf(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (name == kDifficulties[i]) return i;
  return -1;
}

std::unique_ptr<BoardDb> BoardDb::open(const std::string& url, std::string* error) {
  std::unique_ptr<Connection> c = connect(url, error);
  if (!c) return nullptr;
  std::unique_ptr<BoardDb> db(new BoardDb);
  db->url_ = url;
  db->description_ = describeDatabase(url);
  db->dialect_ = c->dialect();
  // The schema is brought up to date once, here, before the pool holds anything; connections made
  // later by connection() rely on that.
  if (!migrate(*c, error)) {
    if (error) *error = db->description_ + ": " + *error;
    return nullptr;
  }
  db->idle_.push_back(std::move(c));
  return db;
}

BoardDb::Lease::~Lease() {
  if (!c_ || !c_->healthy()) return;  // a broken connection is dropped; the next is made anew
  std::lock_guard<std::mutex> hold(db_.poolLock_);
  db_.idle_.push_back(std::move(c_));
}

BoardDb::Lease BoardDb::connection(std::string* error) {
  {
    // The lock covers only the pool itself. Connecting happens after it is released, so a slow
    // connect does not hold up callers who could take or return an idle connection.
    std::lock_guard<std::mutex> hold(poolLock_);
    if (!idle_.empty()) {
      std::unique_ptr<Connection> c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
  }
  std::string why;
  std::unique_ptr<Connection> c = connect(url_, &why);
  if (!c && error) *error = why;
  return Lease(*this, std::move(c));
}

// For PostgreSQL the returned lock owns no mutex, so callers can hold the result in the same way
// for both dialects.
std::unique_lock<std::mutex> BoardDb::writing() {
  if (dialect_ == Dialect::Sqlite) return std::unique_lock<std::mutex>(writeLock_);
  return std::unique_lock<std::mutex>();
}

BoardDb::Added BoardDb::submit(const NewRun& run, RunInfo* known, std::string* error) {
  Lease c = connection(error);
  if (!c) return Added::Failed;
  // Known already: nothing to write.
  if (RunInfo info; find(run.id, info, error)) {
    if (known) *known = info;
    return Added::Known;
  }
  auto writer = writing();
  std::string why;
  // Every failure after this point leaves through here, so no open transaction goes back to the
  // pool with the connection.
  auto failed = [&] {
    c->rollback();
    if (error) *error = why;
    return Added::Failed;
  };
  if (!c->begin(true, &why)) return failed();
  Rows player;
  // A player is identified by the key's hash, not by the name; the name is only an attribute that
  // the same key may change.
  if (!c->run("SELECT id, name FROM players WHERE key_hash = $1", {run.keyHash}, &player, &why)) return failed();
  const std::string fold = folded(run.playerName);
  int64_t playerId = 0;
  if (!player.empty()) {
    playerId = player.number(0, 0);
    if (player.text(0, 1) != run.playerName) {
      // A new name for the same player, if nobody else has it.
      Rows taken;
      // The player's own row is left out, so changing just the case, "Ann" to "ANN", is not
      // refused as taken.
      if (!c->run("SELECT id FROM players WHERE folded = $1 AND id <> $2", {fold, playerId}, &taken, &why))
        return failed();
      if (!taken.empty()) {
        c->rollback();
        return Added::NameTaken;
      }
      if (!c->run("UPDATE players SET name = $1, folded = $2 WHERE id = $3", {run.playerName, fold, playerId},
                  nullptr, &why))
        return failed();
    }
  } else {
    Rows made;
    // On a conflict the insert returns no row instead of failing, which keeps the transaction
    // usable for the lookup that tells the two causes apart.
    if (!c->run("INSERT INTO players (name, folded, key_hash, joined) VALUES ($1, $2, $3, $4)"
                " ON CONFLICT DO NOTHING RETURNING id",
                {run.playerName, fold, run.keyHash, run.now}, &made, &why))
      return failed();
    if (made.empty()) {
      // The name is another key's, or this key's player was made a moment
      // before by another server.
      if (!c->run("SELECT id FROM players WHERE key_hash = $1", {run.keyHash}, &made, &why)) return failed();
      if (made.empty()) {
        c->rollback();
        return Added::NameTaken;
      }
    }
    playerId = made.number(0, 0);
  }
  Rows added;
  if (!c->run("INSERT INTO runs (id, player, status, program, submitted) VALUES ($1, $2, 'queued', $3, $4)"
              " ON CONFLICT (id) DO NOTHING",
              {run.id, playerId, run.program, run.now}, &added, &why))
    return failed();
  // The body is stored only when this call inserted the run, in the same transaction, so a queued
  // run is not seen without its replay. If the run was already there, the commit still keeps a new
  // player or a changed name.
  if (added.changed == 1 &&
      !c->run("INSERT INTO replays (run, body) VALUES ($1, $2)", {run.id, Param::bytes(run.body)}, nullptr, &why))
    return failed();
  if (!c->commit(&why)) return failed();
  if (added.changed == 1) return Added::Queued;
  // Another server took the same replay a moment before.
  if (known && !find(run.id, *known, error)) return Added::Failed;
  return Added::Known;
}

bool BoardDb::find(const std::string& id, RunInfo& out, std::string* error) {
  Lease c = connection(error);
  if (!c) return false;
  Rows rows;
  // With no such run, *error is left as the caller passed it, so a caller who starts with an empty
  // string can tell a missing run from a failed query.
  if (!c->run(std::string(kRunColumns) + "WHERE r.id = $1", {id}, &rows, error) || rows.empty()) return false;
  if (error) error->clear();
  out = runOf(rows, 0);
  return true;
}

bool BoardDb::board(const BoardQuery& q, std::vector<RunInfo>& out, std::string* error) {
  Lease c = connection(error);
  if (!c) return false;
  Rows rows;
  // Equal scores go to the earlier submission. The caller's list is replaced only once the query
  // has succeeded.
  if (!c->run(std::string(kRunColumns) +
                  "WHERE r.status = 'verified' AND r.difficulty = $1 AND r.submitted >= $2"
                  " ORDER BY r.score DESC, r.submitted LIMIT $3",
              {q.difficulty, q.since, q.limit}, &rows, error))
    return false;
  out.clear();
  for (size_t i = 0; i < rows.rows.size(); ++i) out.push_back(runOf(rows, i));
  return true;
}

bool BoardDb::replay(const std::string& id, std::string& body, std::string* error) {
  Lease c = connection(error);
  if (!c) return false;
  Rows rows;
  if (!c->run("SELECT body FROM replays WHERE run = $1", {id}, &rows, error) || rows.empty()) return false;
  body = rows.text(0, 0);
  return true;
}

bool BoardDb::waiting(int64_t& count, std::string* error) {
  Lease c = connection(error);
  if (!c) return false;
  Rows rows;
  // A run whose claim has lapsed still has status 'verifying', so it stays in this count.
  if (!c->run("SELECT COUNT(*) FROM runs WHERE status IN ('queued', 'verifying')", {}, &rows, error)) return false;
  count = rows.number(0, 0);
  return true;
}

bool BoardDb::claim(const std::string& token, int64_t now, int64_t lease, Claim& out, bool& got,
                    std::string* error) {
  got = false;
  Lease c = connection(error);
  if (!c) return false;
  // A claim made at 1000 with a lease of 60 runs until 1060. The comparison is strict, so another
  // verifier can take the run from 1061 on, not at 1060.
  const std::string pick =
      "SELECT id FROM runs WHERE status IN ('queued', 'verifying') AND (status = 'queued' OR lease_until < $3)"
      " ORDER BY submitted, id LIMIT 1";
  // Picking and marking are one statement, so no other verifier can come between them. The
  // attempts it returns already include this claim.
  const std::string sql =
      "UPDATE runs SET status = 'verifying', claim = $1, lease_until = $2, attempts = attempts + 1"
      " WHERE id = (" + pick + (dialect_ == Dialect::Postgres ? " FOR UPDATE SKIP LOCKED" : "") +
      ") RETURNING id, attempts";
  Rows claimed;
  {
    auto writer = writing();
    if (!c->run(sql, {token, now + lease, now}, &claimed, error)) return false;
  }
  // An empty queue is a success with `got` false; a false return means that the database failed.
  if (claimed.empty()) return true;
  out.id = claimed.text(0, 0);
  out.token = token;
  out.attempts = static_cast<int>(claimed.number(0, 1));
  Rows body;
  // If this read fails the run is already marked, so it stays claimed until the lease lapses, and
  // the attempt counts.
  if (!c->run("SELECT body FROM replays WHERE run = $1", {out.id}, &body, error)) return false;
  out.body = body.empty() ? std::string() : body.text(0, 0);
  got = true;
  return true;
}

bool BoardDb::renew(const Claim& claim, int64_t now, int64_t lease, bool& kept, std::string* error) {
  kept = false;
  Lease c = connection(error);
  if (!c) return false;
  Rows done;
  auto writer = writing();
  // The lease's end is not checked, only the token: a claim that lapsed but was not taken by
  // another verifier can still be renewed.
  if (!c->run("UPDATE runs SET lease_until = $3 WHERE id = $1 AND claim = $2 AND status = 'verifying'",
              {claim.id, claim.token, now + lease}, &done, error))
    return false;
  kept = done.changed == 1;
  return true;
}

bool BoardDb::settle(const Claim& claim, const Verdict& v, int64_t now, bool& written, std::string* error) {
  written = false;
  Lease c = connection(error);
  if (!c) return false;
  auto writer = writing();
  std::string why;
  auto failed = [&] {
    c->rollback();
    if (error) *error = why;
    return false;
  };
  if (!c->begin(true, &why)) return failed();
  Rows done;
  const Param none;
  // The token in the WHERE makes a late verdict change no rows. Clearing the claim and leaving
  // 'verifying' means that a second settle with the same claim matches nothing either.
  if (!c->run("UPDATE runs SET status = $3, reason = $4, score = $5, difficulty = $6, stage = $7, seconds = $8,"
              " frames = $9, verified = $10, claim = NULL, lease_until = NULL"
              " WHERE id = $1 AND claim = $2 AND status = 'verifying'",
              {claim.id, claim.token, v.verified ? "verified" : "refused", v.reason,
               v.verified ? Param(v.score) : none, v.verified ? Param(v.difficulty) : none,
               v.verified ? Param(v.stage) : none, v.verified ? Param(v.seconds) : none,
               v.verified ? Param(v.frames) : none, now},
              &done, &why))
    return failed();
  // The changed count guards the delete: a verifier that lost its claim must not remove the replay
  // that the current holder's run still needs.
  if (done.changed == 1 && !v.verified &&
      !c->run("DELETE FROM replays WHERE run = $1", {claim.id}, nullptr, &why))
    return failed();
  if (!c->commit(&why)) return failed();
  // Set only after the commit, so `written` is not true for a verdict that was rolled back.
  written = done.changed == 1;
  return true;
}

}  // namespace board
