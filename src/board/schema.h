// The board's schema, as numbered migrations of our own: a database notes
// the versions it has (table schema_versions), and opening it applies the
// ones it lacks, in order, each in a transaction of its own. Servers and
// verifiers starting at once against one PostgreSQL take turns (an
// advisory lock); a database newer than this program is refused, never
// written to.
//
// A new version is one more entry at the end of the list in schema.cpp,
// in both dialects; an entry once released never changes.
#pragma once

#include <string>

#include "board/sql.h"

namespace board {

// The newest version this program knows.
int schemaVersion();

// Brings the database up to schemaVersion(); false with what is wrong.
bool migrate(Connection& c, std::string* error);

}  // namespace board
