// SQLite: the embedded database, one file. WAL, so readers never wait for
// the writer; FULL sync, so a run answered 202 survives a crash of the
// program and of the machine; a wait for the write lock instead of an
// error when another process (a verifier) holds it.
#include <sqlite3.h>

#include <map>

#include "board/sql.h"

namespace board {

namespace {

// How long a statement waits for another connection's write lock.
constexpr int kBusyMilliseconds = 10000;

// Statements are written with $N; SQLite numbers its parameters ?N.
std::string sqliteText(const std::string& sql) {
  std::string out = sql;
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == '$' && out[i + 1] >= '0' && out[i + 1] <= '9') out[i] = '?';
  return out;
}

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Dialect dialect() const override { return Dialect::Sqlite; }

  bool run(const std::string& sql, const std::vector<Param>& params, Rows* rows,
           std::string* error) override {
    sqlite3_stmt* stmt = prepare(sql, error);
    if (!stmt) return false;
    for (size_t i = 0; i < params.size(); ++i) {
      const Param& p = params[i];
      const int at = static_cast<int>(i + 1);
      switch (p.kind) {
        case Param::Null: sqlite3_bind_null(stmt, at); break;
        case Param::Int: sqlite3_bind_int64(stmt, at, p.i); break;
        case Param::Real: sqlite3_bind_double(stmt, at, p.r); break;
        case Param::Text: sqlite3_bind_text(stmt, at, p.s.data(), static_cast<int>(p.s.size()), SQLITE_STATIC); break;
        case Param::Bytes: sqlite3_bind_blob(stmt, at, p.s.data(), static_cast<int>(p.s.size()), SQLITE_STATIC); break;
      }
    }
    if (rows) *rows = Rows{};
    int status;
    while ((status = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (!rows) continue;
      auto& row = rows->rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back();
          continue;
        }
        const void* data = sqlite3_column_blob(stmt, c);
        const int n = sqlite3_column_bytes(stmt, c);
        row.emplace_back(std::string(static_cast<const char*>(data), static_cast<size_t>(n)));
      }
    }
    const bool ok = status == SQLITE_DONE;
    if (!ok && error) *error = sqlite3_errmsg(db_);
    if (ok && rows) rows->changed = sqlite3_changes(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
  }

  bool begin(bool write, std::string* error) override {
    return run(write ? "BEGIN IMMEDIATE" : "BEGIN", {}, nullptr, error);
  }

  bool healthy() override { return true; }  // a file does not go away as a server does

 private:
  sqlite3_stmt* prepare(const std::string& sql, std::string* error) {
    if (auto it = prepared_.find(sql); it != prepared_.end()) return it->second;
    const std::string text = sqliteText(sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
      if (error) *error = sqlite3_errmsg(db_);
      return nullptr;
    }
    prepared_[sql] = stmt;
    return stmt;
  }

  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*> prepared_;
};

}  // namespace

std::unique_ptr<Connection> connectSqlite(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = "SQLite " + path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  auto c = std::make_unique<SqliteConnection>(db);
  std::string why;
  Rows mode;
  if (!c->run("PRAGMA journal_mode=WAL", {}, &mode, &why) || mode.text(0, 0) != "wal" ||
      !c->run("PRAGMA synchronous=FULL", {}, nullptr, &why) || !c->run("PRAGMA foreign_keys=ON", {}, nullptr, &why)) {
    if (error) *error = "SQLite " + path + ": " + (why.empty() ? "cannot keep a write-ahead log" : why);
    return nullptr;
  }
  return c;
}

}  // namespace board
