// The board's two databases behind one small interface: statements with
// bound parameters only (no value is ever put into SQL text), rows read
// back as bytes.
//
// Statements are written once, with $1, $2... for their parameters, in the
// SQL both SQLite and PostgreSQL take; where the two differ (the schema's
// types, row locks) the caller asks which one it has.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

enum class Dialect { Sqlite, Postgres };

// A parameter: null, a whole number, a real, a text or bytes (a blob).
struct Param {
  enum Kind { Null, Int, Real, Text, Bytes } kind = Null;
  int64_t i = 0;
  double r = 0.0;
  std::string s;

  Param() = default;
  Param(int64_t v) : kind(Int), i(v) {}
  Param(int v) : kind(Int), i(v) {}
  Param(double v) : kind(Real), r(v) {}
  Param(std::string v) : kind(Text), s(std::move(v)) {}
  Param(const char* v) : kind(Text), s(v) {}
  static Param bytes(std::string v) {
    Param p(std::move(v));
    p.kind = Bytes;
    return p;
  }
};

// A result: rows of columns, each a value's text (numbers in decimal) or
// bytes, or nothing for NULL.
struct Rows {
  std::vector<std::vector<std::optional<std::string>>> rows;
  long changed = 0;  // rows an INSERT, UPDATE or DELETE changed

  bool empty() const { return rows.empty(); }
  const std::string& text(size_t row, size_t column) const;  // "" for NULL
  int64_t number(size_t row, size_t column) const;            // 0 for NULL
  bool isNull(size_t row, size_t column) const { return !rows[row][column]; }
};

// One connection; not for two threads at once.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  // Runs one statement; false with the database's message. `rows` may be
  // null. A statement whose only column is bytes may ask for them raw.
  virtual bool run(const std::string& sql, const std::vector<Param>& params, Rows* rows,
                   std::string* error) = 0;
  // A transaction; `write` takes the write lock at once where the database
  // would otherwise find out at the first write (SQLite's BEGIN IMMEDIATE).
  virtual bool begin(bool write, std::string* error) = 0;
  bool commit(std::string* error) { return run("COMMIT", {}, nullptr, error); }
  void rollback() { run("ROLLBACK", {}, nullptr, nullptr); }
  // Whether the connection still works (after a server restart it may not).
  virtual bool healthy() = 0;
};

// "sqlite:PATH" or "postgresql://..." (libpq's URI; "postgres://" too).
// False with a message that never holds the address's password.
std::unique_ptr<Connection> connect(const std::string& url, std::string* error);
// Which database an address names, for messages: "SQLite PATH" or
// "PostgreSQL database NAME on HOST", never a user or password.
std::string describeDatabase(const std::string& url);
// Whether an address is one this program understands.
bool knownDatabase(const std::string& url);

std::unique_ptr<Connection> connectSqlite(const std::string& path, std::string* error);
std::unique_ptr<Connection> connectPostgres(const std::string& url, std::string* error);

}  // namespace board
