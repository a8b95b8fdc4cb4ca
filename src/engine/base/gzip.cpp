/*
 * Packs a string into one gzip member in a single call, and unpacks data of one or more members
 * piece by piece through a fixed 32 KiB buffer. gunzip() is gunzipEach() with a callback that
 * gathers the pieces.
 */
#include "engine/base/gzip.h"

#include <zlib.h>

namespace rs {

std::string gzip(const std::string& text) {
  z_stream z{};
  // Window bits 15 is the largest window; adding 16 selects the gzip wrapper.
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // Sized for the worst case, so a single deflate with Z_FINISH can complete; the excess is
  // trimmed afterwards.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Unpacked gunzipEach(const std::string& data, size_t maxText,
                    const std::function<bool(std::string_view)>& take) {
  if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1f ||
      static_cast<unsigned char>(data[1]) != 0x8b)
    return Unpacked::NotGzip;
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return Unpacked::NotGzip;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[1 << 15];
  size_t total = 0;
  Unpacked result = Unpacked::Whole;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    const int r = inflate(&z, Z_NO_FLUSH);
    const size_t got = sizeof buf - z.avail_out;
    total += got;
    // Checked before take, so the piece that crosses the limit is never delivered. The total spans
    // all members.
    if (total > maxText) {
      result = Unpacked::TooLarge;
      break;
    }
    // Delivered before the status is examined, so text decoded ahead of a torn end still arrives.
    if (got > 0 && !take(std::string_view(buf, got))) {
      result = Unpacked::Refused;
      break;
    }
    if (r == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      // The reset keeps the input position, so reading goes on right after the finished member.
      inflateReset(&z);  // the next appended member
      continue;
    }
    if (r == Z_OK) continue;
    // Z_BUF_ERROR with nothing left to read: a member torn by a kill.
    result = r == Z_BUF_ERROR || r == Z_DATA_ERROR ? Unpacked::CutShort : Unpacked::NotGzip;
    break;
  }
  inflateEnd(&z);
  return result;
}

// A cut-short file also returns true; only cutShort tells it apart. On false, text may hold the
// pieces unpacked so far.
bool gunzip(const std::string& data, std::string& text, bool* cutShort, size_t maxText) {
  text.clear();
  const Unpacked r = gunzipEach(data, maxText, [&](std::string_view piece) {
    text.append(piece);
    return true;
  });
  if (cutShort) *cutShort = r == Unpacked::CutShort;
  return r == Unpacked::Whole || r == Unpacked::CutShort;
}

}  // namespace rs
