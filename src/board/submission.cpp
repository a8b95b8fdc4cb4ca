/*
 * Turns an uploaded body into a checked submission, and holds the rules for ids, names and keys.
 * readSubmission() sends the text, unpacked piece by piece if it is gzip, through a SHA-256 and a
 * header reader at once, so a wrong header stops the work early and the id covers the whole text.
 * Only the header is judged here, not what the run claims.
 */
#include "board/submission.h"

#include <openssl/evp.h>

#include <memory>
#include <string_view>

#include "engine/base/files.h"
#include "engine/base/gzip.h"
#include "engine/runtime/replay_reader.h"
#include "engine/store/settings.h"

namespace board {

namespace {

// The header is a few lines; one that runs on past this is no replay of ours.
constexpr size_t kMaxHeader = 64u << 10;

// The high four bits come first: the byte 0xaf gives 10 and then 15, so "af".
std::string hexOf(const unsigned char* bytes, size_t n) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Good for one digest: hex() finishes the context, so it is called once, after the last add().
class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) { EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr); }
  void add(std::string_view piece) { EVP_DigestUpdate(ctx_.get(), piece.data(), piece.size()); }
  std::string hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_.get(), digest, &n);
    return hexOf(digest, n);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx_;
};

// The header's lines, up to "frames": which version and game data it names.
class HeaderReader {
 public:
  // A piece of the text; false once the header is wrong.
  bool feed(std::string_view piece) {
    // True although nothing more is parsed: false would stop the unpacking, and the frames must
    // still reach the hash.
    if (done_) return true;
    for (char c : piece) {
      if (c != '\n') {
        line_ += c;
        // A line may span several pieces, so it is gathered in line_; this bound keeps a text
        // without line breaks from filling memory. It holds for each line, not for the header as a
        // whole.
        if (line_.size() > kMaxHeader) return fail("not a replay (a line of its header runs on)");
        continue;
      }
      if (!take(line_)) return false;
      line_.clear();
      if (done_) return true;
    }
    return true;
  }
  bool done() const { return done_; }
  const std::string& why() const { return why_; }
  std::string program, assets;

 private:
  bool take(const std::string& line) {
    if (lines_++ == 0) return line == rs::kReplayHeader || fail("not a replay (it does not start as one)");
    if (line == "frames") return (done_ = true);
    const size_t blank = line.find(' ');
    // Splits at the first blank only: "program a b" gives the value "a b". A line with no blank is
    // all key with an empty value, and unknown keys are passed over.
    const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "program") program = value;
    if (key == "assets") assets = value;
    return true;
  }
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }

  std::string line_, why_;
  size_t lines_ = 0;
  bool done_ = false;
};

}  // namespace

std::string sha256Hex(const std::string& text) {
  Sha256 h;
  h.add(text);
  return h.hex();
}

Replayed readSubmission(const std::string& body, const std::string& assetsDigest) {
  Replayed out;
  auto fault = [&](Replayed::Fault f, const std::string& why) {
    out.fault = f;
    out.why = why;
    return out;
  };
  if (body.size() > kMaxBody) return fault(Replayed::TooLarge, "larger than a replay may be (1 MB)");
  Sha256 hash;
  HeaderReader header;
  // Hashes and parses the same bytes, so the id and the header cannot come from different texts.
  // Its false comes back from gunzipEach() as Refused, with the reason in header.why().
  auto take = [&](std::string_view piece) {
    hash.add(piece);
    return header.feed(piece);
  };
  const std::string_view start(rs::kReplayHeader);
  // Plain text is known by its first bytes and goes through as a single piece; anything else has
  // to be gzip.
  if (body.compare(0, start.size(), start) == 0) {
    if (!take(body)) return fault(Replayed::NotReplay, header.why());
  } else {
    switch (rs::gunzipEach(body, kMaxText, take)) {
      case rs::Unpacked::Whole: break;
      case rs::Unpacked::CutShort: return fault(Replayed::NotReplay, "not a replay (its gzip data is damaged or cut short)");
      case rs::Unpacked::NotGzip: return fault(Replayed::NotReplay, "not a replay (neither gzip nor a replay's text)");
      case rs::Unpacked::TooLarge: return fault(Replayed::TooLarge, "unpacks to more than a replay may be (32 MB)");
      case rs::Unpacked::Refused: return fault(Replayed::NotReplay, header.why());
    }
  }
  if (!header.done()) return fault(Replayed::NotReplay, "not a replay (its header has no end)");
  if (header.assets != assetsDigest)
    return fault(Replayed::OtherData, "recorded on other game data (assets " + rs::printable(header.assets, 32) +
                                          "; this board has " + assetsDigest + ")");
  out.program = rs::printable(header.program, 32);
  // The first 128 of the 256 bits, as 32 hex digits: the form that isRunId() and the server's
  // routes expect. A replay sent as gzip and again as text gets the same id.
  out.id = hash.hex().substr(0, 32);
  return out;
}

// Takes the unpacked text; the gzip bytes would give a different id from the one readSubmission()
// found.
std::string replayId(const std::string& text) { return sha256Hex(text).substr(0, 32); }

bool isRunId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string nameFault(const std::string& name) {
  if (name.empty()) return "a player's name is needed (header Rotorstorm-Player)";
  return rs::boardNameFault(name);  // the game's own rule, which its screens hold names to
}

bool isPlayerKey(const std::string& key) {
  if (key.size() < 32 || key.size() > 128) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Folds the case first, since isPlayerKey() accepts both and one key must always mean one player.
// The schema stores this hash with the player, so a change here would cut existing players off
// from their names.
std::string keyHash(const std::string& key) {
  std::string lower = key;
  for (char& c : lower)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return sha256Hex(lower);
}

}  // namespace board
