#include "board/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace board {

namespace {

void limit(int resource, rlim_t value) {
  const rlimit r{value, value};
  setrlimit(resource, &r);
}

// In the child, between fork and exec: only calls that are safe there.
// `failed` is closed by a successful exec; if exec fails, errno is written to it.
[[noreturn]] void becomeChild(char* const* argv, int in, int out, int failed, const ChildLimits& l) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int moved = fcntl(failed, F_DUPFD_CLOEXEC, 3);  // above 0 to 2, where the pipes go
  if (moved < 0) {
    const int error = errno;
    (void)!write(failed, &error, sizeof error);
    _exit(127);
  }
  failed = moved;
  dup2(in, 0);
  dup2(out, 1);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 2);
  // The server's sockets and files are none of its business.
  if (failed > 3) close_range(3, static_cast<unsigned>(failed) - 1, 0);
  close_range(static_cast<unsigned>(failed) + 1, ~0u, 0);
  const rlim_t cpu = static_cast<rlim_t>(std::ceil(l.cpuSeconds));
  const rlimit soft{cpu, cpu + 1};  // SIGXCPU, then SIGKILL a second later
  setrlimit(RLIMIT_CPU, &soft);
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer reserves terabytes of address space
  limit(RLIMIT_AS, l.memoryBytes);
#endif
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_FSIZE, 0);
  execv(argv[0], argv);
  const int error = errno;
  (void)!write(failed, &error, sizeof error);
  _exit(127);
}

// A write to a child that stopped reading fails with EPIPE rather than
// raising SIGPIPE in whatever program runs children (the board ignores it,
// a test or a benchmark need not): SIGPIPE is held back in this thread for
// the write, and one it raised is taken before it is let through.
ssize_t writeToChild(int fd, const char* data, size_t size) {
  sigset_t pipeSignal, before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const ssize_t n = write(fd, data, size);
  const int error = errno;
  if (n < 0 && error == EPIPE) {
    const timespec now{};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) continue;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

std::string selfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

ChildResult runChild(const std::vector<std::string>& args, const std::string& input, const ChildLimits& limits,
                     const std::function<bool()>& tick) {
  ChildResult result;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2], out[2], failed[2];
  if (pipe2(in, O_CLOEXEC) != 0) return result;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return result;
  }
  if (pipe2(failed, O_CLOEXEC) != 0) {
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) becomeChild(argv.data(), in[0], out[1], failed[1], limits);
  close(in[0]);
  close(out[1]);
  close(failed[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    close(failed[0]);
    return result;
  }
  // A program that could not be started is the server's fault, never the
  // input's: the pipe stays empty once exec has closed it.
  int execError = 0;
  ssize_t got;
  while ((got = read(failed[0], &execError, sizeof execError)) < 0 && errno == EINTR) continue;
  close(failed[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    close(in[1]);
    close(out[0]);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) continue;
    result.code = execError;
    return result;  // NotStarted
  }
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const auto started = std::chrono::steady_clock::now();
  auto lastTick = started;
  size_t written = 0;
  int toChild = in[1];
  if (input.empty()) {
    close(toChild);
    toChild = -1;
  }
  bool timedOut = false, stopped = false;
  int fromChild = out[0];
  while (fromChild >= 0) {
    if (since(started) > limits.wallSeconds) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (since(lastTick) >= 1.0) {
      lastTick = std::chrono::steady_clock::now();
      if (tick && !tick()) {
        stopped = true;
        kill(pid, SIGKILL);
        break;
      }
    }
    pollfd fds[2] = {{fromChild, POLLIN, 0}, {toChild, POLLOUT, 0}};
    if (poll(fds, toChild >= 0 ? 2 : 1, 200) < 0 && errno != EINTR) break;
    if (toChild >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = writeToChild(toChild, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN) || written == input.size()) {
        close(toChild);  // all given, or the child stopped reading
        toChild = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      const ssize_t n = read(fromChild, buf, sizeof buf);
      if (n > 0 && result.output.size() < limits.outputBytes)
        result.output.append(buf, std::min(static_cast<size_t>(n), limits.outputBytes - result.output.size()));
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        close(fromChild);
        fromChild = -1;
      }
    }
  }
  if (toChild >= 0) close(toChild);
  if (fromChild >= 0) close(fromChild);
  // A child that closed its output may still run: it gets the rest of its time.
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (!timedOut && since(started) > limits.wallSeconds) {
      timedOut = true;
      kill(pid, SIGKILL);
    }
    if (done == 0) usleep(2000);
  }
  if (stopped) {
    result.how = ChildResult::Stopped;
  } else if (timedOut) {
    result.how = ChildResult::TimedOut;
  } else if (WIFEXITED(status)) {
    result.how = ChildResult::Exited;
    result.code = WEXITSTATUS(status);
  } else {
    result.how = ChildResult::Signalled;
    result.code = WTERMSIG(status);
  }
  return result;
}

}  // namespace board
