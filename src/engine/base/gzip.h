// gzip, for replay files and the members a recording appends to them.
//
// A file may hold several members one after the other (gzip's own rule:
// they read as one text); a recording killed while writing one leaves it
// torn, and what it holds up to there still reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rs {

// One member holding `text`.
std::string gzip(const std::string& text);

// How unpacking went: every member whole; the last one torn or damaged
// (what it held up to there was given); not gzip at all; more than the
// limit; the reader refused a piece.
enum class Unpacked { Whole, CutShort, NotGzip, TooLarge, Refused };

// Unpacks every member of `data`, handing the text to `take` a piece at a
// time (pieces split lines anywhere) as it comes, so that nothing larger
// than a piece is held here; at most `maxText` bytes in all. `take`
// returns false to stop.
Unpacked gunzipEach(const std::string& data, size_t maxText,
                    const std::function<bool(std::string_view)>& take);

// The whole text; a torn or damaged member sets *cutShort. False when the
// data is not gzip, or unpacks to more than `maxText` bytes.
bool gunzip(const std::string& data, std::string& text, bool* cutShort, size_t maxText);

}  // namespace rs
