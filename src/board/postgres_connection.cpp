// PostgreSQL through libpq: for a board that outgrows one machine, where
// any number of servers and verifiers share one database.
#include <libpq-fe.h>

#include <cstdlib>

#include "board/sql.h"

namespace board {

namespace {

// libpq's messages end with a newline, and may run over several lines.
std::string oneLine(const char* message) {
  std::string s = message ? message : "";
  for (char& c : s)
    if (c == '\n') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(PGconn* c) : c_(c) {}
  ~PostgresConnection() override { PQfinish(c_); }

  Dialect dialect() const override { return Dialect::Postgres; }

  bool run(const std::string& sql, const std::vector<Param>& params, Rows* rows,
           std::string* error) override {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Param& p = params[i];
      switch (p.kind) {
        case Param::Null: values[i] = nullptr; continue;
        case Param::Int: texts[i] = std::to_string(p.i); break;
        case Param::Real: {
          char buf[32];
          std::snprintf(buf, sizeof buf, "%.17g", p.r);
          texts[i] = buf;
          break;
        }
        case Param::Text: texts[i] = p.s; break;
        case Param::Bytes:
          values[i] = p.s.data();
          lengths[i] = static_cast<int>(p.s.size());
          formats[i] = 1;  // bytea, as it is
          continue;
      }
      values[i] = texts[i].c_str();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    // A lone bytea column comes back raw; every other result as text.
    const bool raw = sql.rfind("SELECT body ", 0) == 0;
    PGresult* res = PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 lengths.data(), formats.data(), raw ? 1 : 0);
    const ExecStatusType status = PQresultStatus(res);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error) *error = oneLine(PQresultErrorMessage(res));
    if (ok && rows) {
      *rows = Rows{};
      for (int r = 0; r < PQntuples(res); ++r) {
        auto& row = rows->rows.emplace_back();
        for (int col = 0; col < PQnfields(res); ++col) {
          if (PQgetisnull(res, r, col)) row.emplace_back();
          else row.emplace_back(std::string(PQgetvalue(res, r, col), static_cast<size_t>(PQgetlength(res, r, col))));
        }
      }
      const char* changed = PQcmdTuples(res);
      rows->changed = changed && *changed ? std::atol(changed) : 0;
    }
    PQclear(res);
    return ok;
  }

  bool begin(bool, std::string* error) override { return run("BEGIN", {}, nullptr, error); }

  bool healthy() override { return PQstatus(c_) == CONNECTION_OK; }

 private:
  PGconn* c_;
};

}  // namespace

std::unique_ptr<Connection> connectPostgres(const std::string& url, std::string* error) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // libpq names the host and the reason; never the address as given, which may hold a password.
    if (error) *error = describeDatabase(url) + ": " + oneLine(PQerrorMessage(c));
    PQfinish(c);
    return nullptr;
  }
  auto conn = std::make_unique<PostgresConnection>(c);
  // Our own messages are in the log; the server's notices are not wanted there.
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  std::string why;
  if (!conn->run("SET client_min_messages TO warning", {}, nullptr, &why)) {
    if (error) *error = describeDatabase(url) + ": " + why;
    return nullptr;
  }
  return conn;
}

}  // namespace board
