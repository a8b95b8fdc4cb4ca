// Files the game keeps in the user's data folder (the store, the table of
// best runs, replays): written by atomic replace, a damaged one kept aside.
// They are read with readRegularFile (engine/base/files.h).
#pragma once

#include <string>

namespace rs {

// Writes `text` to `path` by atomic replace: a temporary file in the same
// folder (made if missing), synced, renamed over the old one, the folder
// synced. A crash leaves the old or the new contents, never garbage. On
// failure `why` names the step and the path.
bool replaceFile(const std::string& path, const std::string& text, std::string& why);

// Adds `data` at the end of the file at `path`, which must exist. On
// failure `why` names the path and what went wrong.
bool appendToFile(const std::string& path, const std::string& data, std::string& why);

// What this process changed in its files so far: files replaced (or kept
// aside) and appends. A browser copies the data folder on to lasting
// storage when these move.
struct FileChanges {
  long replaced = 0, appended = 0;
};
FileChanges fileChanges();

// The start of the names of replaceFile's temporary files for `path`
// ("<name>.tmp."), which a writer killed before its rename leaves behind.
std::string replaceTempPrefix(const std::string& path);

// Moves a damaged file out of the way, as "<path>.corrupt" (then
// ".corrupt.2", ".corrupt.3", ...: an earlier one is never overwritten);
// says where it went, or why it could not, for the log line.
std::string keepAside(const std::string& path);

std::string errnoText(int err);

}  // namespace rs
