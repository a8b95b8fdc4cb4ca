/*
 * Reads and writes whole files through POSIX descriptors, and escapes text for messages. Reading
 * and writing both retry calls interrupted by a signal and close the descriptor on every path once
 * it is open. Failures come back as a result plus a reason in `why`, which is left untouched on
 * success and for a missing file.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rs {

ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::string& out,
                           std::string& why) {
  out.clear();
  // Non-blocking, so that opening a FIFO returns at once and is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a part of the path before the last is not a folder, so the file cannot
    // exist either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    why = std::string("cannot open: ") + std::strerror(errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the file checked is the very one read,
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a directory, not a file" : "not a regular file";
    ::close(fd);
    return ReadStatus::Failed;
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  // Refuses before reading anything; a file of exactly maxBytes passes.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    why = tooLarge;
    ::close(fd);
    return ReadStatus::Failed;
  }
  char buf[65536];
  ReadStatus result = ReadStatus::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot read: ") + std::strerror(errno);
      result = ReadStatus::Failed;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // Tested after each append, so `out` exceeds the limit by at most one buffer.
    if (out.size() > maxBytes) {  // it grew while we read
      why = tooLarge;
      result = ReadStatus::Failed;
      break;
    }
  }
  ::close(fd);
  if (result != ReadStatus::Ok) out.clear();
  return result;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // write() may take only part of the data, so `done` marks where the next call resumes. Empty
  // input skips the loop and leaves an empty file.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so a full disk is reported in its place.
      why = std::string("cannot write: ") + std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    why = std::string("cannot write: ") + std::strerror(errno);
    return false;
  }
  return true;
}

std::string printable(std::string_view text, size_t max) {
  std::string out;
  const size_t n = text.size() < max ? text.size() : max;
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, byte 0xe9 would be negative and print as \xffffffe9.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (n < text.size()) out += "...";
  return out;
}

}  // namespace rs
