// Checksums that say whether two runs are the same game: a digest of the
// assets a game is played on, and a checksum of the game's state. A replay
// carries both (replay.h).
#pragma once

#include <cstdint>
#include <string>

namespace rs {

class Engine;

// A digest of every file under the assets folder (its name, its size as 8
// bytes and its contents, in the byte order of the names), as 16 hex
// digits, the same on every platform; "" with a message when the folder
// cannot be read. `earlierBrowser`, if given, gets the digest that earlier
// browser builds recorded (they counted sizes in 4 bytes; desktops always
// used 8), so that their replays are still recognised.
std::string assetsDigest(const std::string& assetsDir, std::string* error,
                         std::string* earlierBrowser = nullptr);

// A checksum of what the game is: game time, the shared game state, and
// every object's place, rotation and whether it is in play.
uint64_t stateChecksum(Engine& engine);

// A checksum as it is written: 16 hex digits, and back (exactly 16).
std::string hex16(uint64_t v);
bool parseHex16(const std::string& s, uint64_t& out);

}  // namespace rs
