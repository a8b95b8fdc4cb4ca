// gzip, for replay files and the members a recording appends to them.
//
// A file may hold several members one after the other (gzip's own rule:
// they read as one text); a recording killed while writing one leaves it
// torn, and what it holds up to there still reads.
#pragma once

#include <cstddef>
#include <string>

namespace rs {

// One member holding `text`.
std::string gzip(const std::string& text);

// Unpacks every member of `data` into `text`. A torn (or damaged) member
// gives what it holds up to there and sets *cutShort. False when the data
// is not gzip at all, or unpacks to more than `maxText` bytes.
bool gunzip(const std::string& data, std::string& text, bool* cutShort, size_t maxText);

}  // namespace rs
