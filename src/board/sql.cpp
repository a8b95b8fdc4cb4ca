/*
 * Chooses a database by the prefix of its address and passes the work to the SQLite or PostgreSQL
 * connector, and reads result cells as text or numbers. knownDatabase() and connect() make the
 * same tests and must change together.
 */
#include "board/sql.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace board {

namespace {

const char* const kSqlite = "sqlite:";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool isPostgres(const std::string& url) {
  return startsWith(url, "postgresql://") || startsWith(url, "postgres://");
}

}  // namespace

// A reference is returned, so NULL needs a string that outlives the call. Row and column are not
// checked: the caller must know that they exist.
const std::string& Rows::text(size_t row, size_t column) const {
  static const std::string none;
  const auto& v = rows[row][column];
  return v ? *v : none;
}

int64_t Rows::number(size_t row, size_t column) const {
  const auto& v = rows[row][column];
  return v ? std::strtoll(v->c_str(), nullptr, 10) : 0;
}

bool knownDatabase(const std::string& url) {
  return (startsWith(url, kSqlite) && url.size() > std::string(kSqlite).size()) || isPostgres(url);
}

std::string describeDatabase(const std::string& url) {
  if (startsWith(url, kSqlite)) return "SQLite " + url.substr(std::string(kSqlite).size());
  if (!isPostgres(url)) return "an unknown database";
  std::string db, host;
  // Only the database's name and host are copied, so a user or password never reaches a message.
  // An address libpq cannot parse gives null, and the fallback words below are used.
  if (PQconninfoOption* options = PQconninfoParse(url.c_str(), nullptr)) {
    for (PQconninfoOption* o = options; o->keyword; ++o) {
      if (!o->val) continue;
      if (std::string(o->keyword) == "dbname") db = o->val;
      if (std::string(o->keyword) == "host") host = o->val;
    }
    PQconninfoFree(options);
  }
  return "PostgreSQL database " + (db.empty() ? std::string("(default)") : db) + " on " +
         (host.empty() ? std::string("the local socket") : host);
}

std::unique_ptr<Connection> connect(const std::string& url, std::string* error) {
  if (startsWith(url, kSqlite) && url.size() > std::string(kSqlite).size())
    return connectSqlite(url.substr(std::string(kSqlite).size()), error);
  if (isPostgres(url)) return connectPostgres(url, error);
  if (error) *error = "unknown database address (expected sqlite:PATH or postgresql://...)";
  return nullptr;
}

}  // namespace board
