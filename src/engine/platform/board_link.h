// The platform's link to a board of runs (online/board_link.h): on the
// desktop cpp-httplib, each request on a thread of its own (at most a few
// at once: the client sends one request of each kind at a time), with
// short timeouts so that a board that went away costs seconds, not
// minutes; in a page the browser's fetch, where a path alone goes to the
// server that served the page.
#pragma once

#include <memory>

#include "engine/online/board_link.h"

namespace rs {

std::unique_ptr<BoardLink> platformBoardLink();

}  // namespace rs
