// The desktop's link to a board: every request on a thread of its own, with
// cpp-httplib (http and https, the system's certificates). The client has
// at most one request of each kind in flight, so a few threads at most.
#ifndef __EMSCRIPTEN__
#include "engine/platform/board_link.h"

#include <httplib.h>

#include <deque>
#include <list>
#include <mutex>
#include <thread>

namespace rs {

namespace {

// A board that is away costs this long to find out; a 1 MiB replay on a
// slow line takes well under the rest.
constexpr time_t kConnectSeconds = 3, kTransferSeconds = 20;

class ThreadLink : public BoardLink {
 public:
  ~ThreadLink() override {
    std::list<Job> jobs;
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      for (Job& j : jobs_)
        if (j.client) j.client->stop();  // a request under way ends at once
      jobs.swap(jobs_);
    }
    for (Job& j : jobs) j.thread.join();
  }

  void send(BoardRequest request) override {
    std::lock_guard<std::mutex> hold(lock_);
    reap();
    Job& job = jobs_.emplace_back();
    job.thread = std::thread([this, &job, r = std::move(request)] { answer(job, perform(job, r)); });
  }

  bool take(BoardAnswer& out) override {
    std::lock_guard<std::mutex> hold(lock_);
    reap();
    if (answers_.empty()) return false;
    out = std::move(answers_.front());
    answers_.pop_front();
    return true;
  }

 private:
  struct Job {
    std::thread thread;
    httplib::Client* client = nullptr;  // while its request is under way
    bool done = false;
  };

  // Threads whose answer is in are joined (under the lock).
  void reap() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (!it->done) {
        ++it;
        continue;
      }
      it->thread.join();
      it = jobs_.erase(it);
    }
  }

  void answer(Job& job, BoardAnswer a) {
    std::lock_guard<std::mutex> hold(lock_);
    answers_.push_back(std::move(a));
    job.done = true;
  }

  BoardAnswer perform(Job& job, const BoardRequest& r) {
    BoardAnswer a;
    a.id = r.id;
    const size_t scheme = r.url.find("://");
    const size_t slash = scheme == std::string::npos ? std::string::npos : r.url.find('/', scheme + 3);
    if (scheme == std::string::npos) {
      a.error = "no board's address";
      return a;
    }
    httplib::Client client(r.url.substr(0, slash));
    if (!client.is_valid()) {
      a.error = "not an address this game can reach: " + r.url.substr(0, slash);
      return a;
    }
    client.set_connection_timeout(kConnectSeconds);
    client.set_read_timeout(kTransferSeconds);
    client.set_write_timeout(kTransferSeconds);
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stopping_) {
        a.error = "the game is closing";
        return a;
      }
      job.client = &client;
    }
    httplib::Request req;
    req.method = r.post ? "POST" : "GET";
    req.path = slash == std::string::npos ? "/" : r.url.substr(slash);
    for (const auto& [name, value] : r.headers) req.headers.emplace(name, value);
    if (r.post) {
      req.body = r.body;
      req.headers.emplace("Content-Type", "application/octet-stream");
    }
    bool tooLong = false;
    req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
      if (a.body.size() + n > r.maxAnswer) {
        tooLong = true;
        return false;
      }
      a.body.append(data, n);
      return true;
    };
    const httplib::Result res = client.send(req);
    {
      std::lock_guard<std::mutex> hold(lock_);
      job.client = nullptr;
    }
    if (!res || tooLong) {
      a.body.clear();
      a.error = tooLong ? "the answer is longer than " + std::to_string(r.maxAnswer) + " bytes"
                        : httplib::to_string(res.error());
      return a;
    }
    a.status = res->status;
    if (res->has_header("Retry-After")) a.retryAfter = std::atof(res->get_header_value("Retry-After").c_str());
    return a;
  }

  std::mutex lock_;
  bool stopping_ = false;
  std::list<Job> jobs_;
  std::deque<BoardAnswer> answers_;
};

}  // namespace

std::unique_ptr<BoardLink> platformBoardLink() { return std::make_unique<ThreadLink>(); }

}  // namespace rs
#endif
