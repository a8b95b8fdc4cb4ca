// What a submission is checked for before it is queued: a body within its
// bound that unpacks, within its bound, to a replay of this board's game
// data; a player's name and key of the allowed form. These checks are
// cheap and run in the server; playing the replay again is the verifier's.
#pragma once

#include <cstddef>
#include <string>

#include "engine/online/board_client.h"
#include "engine/store/settings.h"

namespace board {

// A body is at most this (a replay file: gzip, or its text as it is)...
inline constexpr size_t kMaxBody = rs::kMaxBoardReplay;
// ...and unpacks to at most this: a gzip bomb is cut off here.
inline constexpr size_t kMaxText = 32u << 20;

// What a body turned out to be.
struct Replayed {
  enum Fault { None, NotReplay, TooLarge, OtherData } fault = None;
  std::string why;      // for the answer
  std::string id;       // replayId() of its text
  std::string program;  // the version that recorded it
};

// Reads a submitted body, as it is unpacked: its id and program, or its fault.
Replayed readSubmission(const std::string& body, const std::string& assetsDigest);

// A run's id: 32 hex digits of the SHA-256 of the replay's text, so the
// same replay, sent gzipped or not, twice or by two players, is one run.
std::string replayId(const std::string& text);
bool isRunId(const std::string& s);

// "" when the name may be used, else what is wrong with it.
std::string nameFault(const std::string& name);
// A player's key: 32 to 128 hex digits, made at random by the client.
bool isPlayerKey(const std::string& key);
// What the board keeps of a key: its SHA-256, in hex.
std::string keyHash(const std::string& key);

// SHA-256 in hex, of a whole text or of one given a piece at a time.
std::string sha256Hex(const std::string& text);

}  // namespace board
