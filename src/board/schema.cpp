#include "board/schema.h"

#include <ctime>
#include <vector>

namespace board {

namespace {

struct Migration {
  int version;
  // Statements for each dialect, run in order.
  std::vector<const char*> sqlite, postgres;
};

// Players are a name and the hash of a key their client keeps; a name is
// one player's whatever its case (folded). A run is one submitted replay,
// known by its id (from the replay's text), with its place in the
// verification queue (status, the claim of the verifier holding it and
// until when, the attempts) and what its replay proved. The replay's
// bytes are a table of their own, so that the board's queries never read
// past them.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> all = {
      {1,
       {
           "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
           " folded TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL UNIQUE, joined BIGINT NOT NULL)",
           "CREATE TABLE runs (id TEXT PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id),"
           " status TEXT NOT NULL CHECK (status IN ('queued', 'verifying', 'verified', 'refused')),"
           " reason TEXT NOT NULL DEFAULT '', program TEXT NOT NULL, submitted BIGINT NOT NULL,"
           " claim TEXT, lease_until BIGINT, attempts INTEGER NOT NULL DEFAULT 0,"
           " score BIGINT, difficulty INTEGER, stage INTEGER, seconds REAL, frames BIGINT, verified BIGINT)",
           "CREATE TABLE replays (run TEXT PRIMARY KEY REFERENCES runs(id) ON DELETE CASCADE, body BLOB NOT NULL)",
           "CREATE INDEX runs_queue ON runs (submitted, id) WHERE status IN ('queued', 'verifying')",
           "CREATE INDEX runs_best ON runs (difficulty, score DESC, submitted) WHERE status = 'verified'",
           "CREATE INDEX runs_recent ON runs (difficulty, submitted) WHERE status = 'verified'",
           "CREATE INDEX runs_player ON runs (player)",
       },
       {
           "CREATE TABLE players (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, name TEXT NOT NULL,"
           " folded TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL UNIQUE, joined BIGINT NOT NULL)",
           "CREATE TABLE runs (id TEXT PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id),"
           " status TEXT NOT NULL CHECK (status IN ('queued', 'verifying', 'verified', 'refused')),"
           " reason TEXT NOT NULL DEFAULT '', program TEXT NOT NULL, submitted BIGINT NOT NULL,"
           " claim TEXT, lease_until BIGINT, attempts INTEGER NOT NULL DEFAULT 0,"
           " score BIGINT, difficulty INTEGER, stage INTEGER, seconds DOUBLE PRECISION, frames BIGINT,"
           " verified BIGINT)",
           "CREATE TABLE replays (run TEXT PRIMARY KEY REFERENCES runs(id) ON DELETE CASCADE, body BYTEA NOT NULL)",
           "CREATE INDEX runs_queue ON runs (submitted, id) WHERE status IN ('queued', 'verifying')",
           "CREATE INDEX runs_best ON runs (difficulty, score DESC, submitted) WHERE status = 'verified'",
           "CREATE INDEX runs_recent ON runs (difficulty, submitted) WHERE status = 'verified'",
           "CREATE INDEX runs_player ON runs (player)",
       }},
  };
  return all;
}

// Any number, the same for every program that migrates this board.
constexpr int64_t kMigrationLock = 0x726f746f72;

}  // namespace

int schemaVersion() { return migrations().back().version; }

bool migrate(Connection& c, std::string* error) {
  const bool pg = c.dialect() == Dialect::Postgres;
  std::string why;
  auto fail = [&](const std::string& what) {
    c.rollback();
    if (error) *error = "the schema: " + what;
    return false;
  };
  if (!c.begin(true, &why)) return fail(why);
  if (pg && !c.run("SELECT pg_advisory_xact_lock($1)", {kMigrationLock}, nullptr, &why)) return fail(why);
  Rows at;
  if (!c.run("CREATE TABLE IF NOT EXISTS schema_versions (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)",
             {}, nullptr, &why) ||
      !c.run("SELECT COALESCE(MAX(version), 0) FROM schema_versions", {}, &at, &why))
    return fail(why);
  const int64_t current = at.number(0, 0);
  if (current > schemaVersion())
    return fail("the database is at version " + std::to_string(current) + ", this program knows up to " +
                std::to_string(schemaVersion()) + ": use a newer rotorstorm-board");
  for (const Migration& m : migrations()) {
    if (m.version <= current) continue;
    for (const char* sql : pg ? m.postgres : m.sqlite)
      if (!c.run(sql, {}, nullptr, &why)) return fail("version " + std::to_string(m.version) + ": " + why);
    if (!c.run("INSERT INTO schema_versions (version, applied) VALUES ($1, $2)",
               {m.version, static_cast<int64_t>(std::time(nullptr))}, nullptr, &why))
      return fail(why);
  }
  if (!c.commit(&why)) return fail(why);
  return true;
}

}  // namespace board
