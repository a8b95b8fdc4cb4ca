// Proving a submitted run: its replay played again, headless, in this
// process (a child of the server that the verifier limits in memory and
// time), with the game's own rules for a replay that plays as recorded.
//
// A submission ranks one run: the last run of the replay that ended in a
// game over. The session is played from its first frame to that run's end
// (what the file holds after it is not needed: a client sends the file cut
// there); every checksum on the way must agree, every run before it and
// the run itself must play as recorded. Only the score, difficulty, stage
// and length that the game plays are kept, never those the file states.
#pragma once

#include <string>

#include "board/board_db.h"

namespace board {

// The longest session the board plays again (two hours of frames).
inline constexpr long kMaxProofFrames = 2L * 60 * 60 * 60;

// The verdict on a replay file's bytes, played on the assets in `assetsDir`.
Verdict proveReplay(const std::string& body, const std::string& assetsDir);

// The child's side of a verification: a replay on standard input, its
// verdict as one JSON line on standard output. Exit 0 whatever the verdict.
int verifyChildMain(const std::string& assetsDir);

// A verdict as that line, and back (false for anything else).
std::string verdictJson(const Verdict& v);
bool parseVerdict(const std::string& line, Verdict& out);

}  // namespace board
