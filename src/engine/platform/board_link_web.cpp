// The page's link to a board: the browser's fetch, answered between two
// animation frames on the game's own thread. A path alone goes to the
// server that served the page; an answer longer than asked for is cut off
// as it streams in.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <deque>

#include <nlohmann/json.hpp>

#include "engine/platform/board_link.h"

namespace rs {
namespace {

std::deque<BoardAnswer> g_answers;

// clang-format off
EM_JS(void, rs_board_fetch, (int id, int post, const char* url, const char* headers, const char* body,
                             int bodyLength, int maxAnswer), {
  const init = {method: post ? 'POST' : 'GET', headers: JSON.parse(UTF8ToString(headers)), cache: 'no-store'};
  if (post) init.body = HEAPU8.slice(body, body + bodyLength);
  // With no answer (status 0) the bytes say what went wrong.
  const answer = (status, bytes, retryAfter) => {
    const n = bytes.length;
    const ptr = n ? _malloc(n) : 0;
    if (n) HEAPU8.set(bytes, ptr);
    _rs_web_board_answer(id, status, ptr, n, retryAfter);
    if (ptr) _free(ptr);
  };
  const failed = (why) => answer(0, new TextEncoder().encode(why), 0);
  fetch(UTF8ToString(url), init).then(async (r) => {
    const reader = r.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      length += value.length;
      if (length > maxAnswer) {
        reader.cancel();
        return failed('the answer is longer than ' + maxAnswer + ' bytes');
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    answer(r.status, bytes, Number(r.headers.get('Retry-After')) || 0);
  }).catch((e) => failed(String((e && e.message) || e)));
});
// clang-format on

class PageLink : public BoardLink {
 public:
  void send(BoardRequest r) override {
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : r.headers) headers[name] = value;
    if (r.post) headers["Content-Type"] = "application/octet-stream";
    rs_board_fetch(static_cast<int>(r.id), r.post ? 1 : 0, r.url.c_str(), headers.dump().c_str(), r.body.data(),
                   static_cast<int>(r.body.size()), static_cast<int>(r.maxAnswer));
  }

  bool take(BoardAnswer& out) override {
    if (g_answers.empty()) return false;
    out = std::move(g_answers.front());
    g_answers.pop_front();
    return true;
  }
};

}  // namespace

std::unique_ptr<BoardLink> platformBoardLink() { return std::make_unique<PageLink>(); }

}  // namespace rs

extern "C" EMSCRIPTEN_KEEPALIVE void rs_web_board_answer(int id, int status, const char* data, int n,
                                                         double retryAfter) {
  rs::BoardAnswer a;
  a.id = id;
  a.status = status;
  (status ? a.body : a.error).assign(data ? data : "", n > 0 ? static_cast<size_t>(n) : 0);
  a.retryAfter = retryAfter;
  rs::g_answers.push_back(std::move(a));
}
#endif
