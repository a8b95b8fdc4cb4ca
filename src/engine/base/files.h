// Whole files by name, for every file the program reads or writes in one go.
//
// Only regular files are read: a directory, a FIFO or a device given where a
// file belongs is refused with a reason (a FIFO would block start-up), and so
// is a file larger than the caller's limit. Writes report every failure,
// including those that only show when the data reaches the disk (a full disk
// fails at write or close, never silently).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rs {

enum class ReadStatus { Ok, Missing, Failed };

// Reads `path` into `out`. Missing: no such file (or folder on the way);
// Failed: `why` says what is wrong ("not a regular file", "larger than ...").
ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                           std::string& why);

// Creates or truncates `path` and writes `bytes`; false with the reason.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& why);

// `text` made safe to echo inside a one-line message: control and non-ASCII
// bytes as \xNN, cut after `max` bytes with "...".
std::string printable(std::string_view text, size_t max = 60);

}  // namespace rs
