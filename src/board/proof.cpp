#include "board/proof.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "app/verify.h"
#include "board/submission.h"
#include "engine/base/log.h"
#include "game/game.h"

namespace board {

namespace {

// The frames before the run's end; those no line names ran with no events,
// at the frame time before them.
void keepFramesTo(rs::Replay& r, long end) {
  const float step = r.frames.empty() ? 1.0f / 60.0f : r.frames.back().step;
  r.frames.resize(static_cast<size_t>(end), rs::ReplayFrame{step, rs::vec2(0.0f), {}});
}

}  // namespace

Verdict proveReplay(const std::string& body, const std::string& assetsDir) {
  Verdict v;
  auto refuse = [&](const std::string& why) {
    v.verified = false;
    v.reason = why;
    return v;
  };
  auto replay = std::make_unique<rs::Replay>();
  std::string error;
  if (!rs::readReplay(body, *replay, &error)) return refuse("not a replay: " + error);
  const rs::ReplayRun* run = rs::lastGameOver(*replay);
  if (!run) return refuse("it holds no run that ended in a game over");
  if (run->end >= kMaxProofFrames) return refuse("its run ends later than the board plays a session (two hours)");
  const std::string& digest = app::assetsDigestOf(assetsDir, &error);
  if (digest.empty()) return refuse("the board cannot read its game data: " + error);
  if (replay->assets != digest)
    return refuse("recorded on other game data (assets " + replay->assets + "; this board has " + digest + ")");
  const std::vector<rs::ReplayRun> recorded(replay->runs.cbegin(), replay->runs.cbegin() + (run - replay->runs.data()) + 1);
  const rs::ReplayRun claimed = *run;
  keepFramesTo(*replay, claimed.end);

  app::Options o;
  o.assetsDir = assetsDir;
  auto session = app::Session::replay(o, std::move(replay), "submitted.replay", rs::Settings{}, &error);
  if (!session) return refuse(error);
  rs::FrameDriver& driver = session->driver();
  const rs::FrameTimes times{1.0f / 60.0f};
  // A replay that goes astray is refused there, not played to its end.
  while (session->player()->firstDifference() < 0 && driver.frame(times)) continue;
  // The session ends where the run did: the run ends with it, as it did
  // when it was recorded (3 s after its game over, or at a session's end).
  session->finish();
  if (const long differs = session->player()->firstDifference(); differs >= 0)
    return refuse("the game differs from the recording from frame " + std::to_string(differs) +
                  " on (its checksum there does not match)");
  const std::vector<rs::ReplayRun>& played = session->playedRuns();
  if (const std::string wrong = app::differentRun(recorded, played); !wrong.empty()) return refuse(wrong);
  const rs::ReplayRun& proven = played.back();
  v.verified = true;
  v.score = proven.score;
  v.seconds = proven.seconds;
  v.frames = proven.end - proven.start;
  v.difficulty = proven.difficulty;
  v.stage = std::max(proven.stage, 0);  // a line from before stages has none
  return v;
}

int verifyChildMain(const std::string& assetsDir) {
  rs::log::setQuiet(true);
  // A frame's large blocks come and go: without these, the heap is given back
  // to the system and taken again every frame, which cost more than the play.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  std::string body;
  char buf[1 << 16];
  for (ssize_t n; (n = read(0, buf, sizeof buf)) > 0;) {
    body.append(buf, static_cast<size_t>(n));
    if (body.size() > kMaxBody) break;
  }
  Verdict v;
  try {
    if (body.size() > kMaxBody) {
      v.reason = "larger than a replay may be (1 MB)";
    } else {
      registerGameClasses();
      v = proveReplay(body, assetsDir);
    }
  } catch (const std::bad_alloc&) {
    v = Verdict{};
    v.reason = "it needs more memory than the board gives a verification";
  }
  std::puts(verdictJson(v).c_str());
  std::fflush(stdout);
  return 0;
}

std::string verdictJson(const Verdict& v) {
  nlohmann::json j;
  j["verified"] = v.verified;
  if (v.verified) {
    j["score"] = v.score;
    j["difficulty"] = v.difficulty;
    j["stage"] = v.stage;
    j["seconds"] = v.seconds;
    j["frames"] = v.frames;
  } else {
    j["reason"] = v.reason;
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool parseVerdict(const std::string& line, Verdict& out) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("verified") || !j["verified"].is_boolean()) return false;
  Verdict v;
  v.verified = j["verified"];
  try {
    if (v.verified) {
      v.score = j.at("score");
      v.difficulty = j.at("difficulty");
      v.stage = j.at("stage");
      v.seconds = j.at("seconds");
      v.frames = j.at("frames");
    } else {
      v.reason = j.at("reason");
    }
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  out = v;
  return true;
}

}  // namespace board
