#include "game/ui/best_runs_table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "game/state/difficulty.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {RS_FIELD(best_runs_table, panel, rs::Scene),
                                    RS_FIELD(best_runs_table, caption, rs::Scene)};
static const rs::Method kMethods[] = {RS_METHOD_TEXT(best_runs_table, Watch)};
RS_REGISTER(best_runs_table, rs::Role, kFields, kMethods)

static constexpr int kRows = 10;
// In the canvas's reference units: the caption above the first row, a row
// on a desktop, the gap between rows and the margin under the last.
static constexpr float kHead = 46.0f, kRowHeight = 30.0f, kGap = 4.0f, kFoot = 6.0f;
static constexpr float kFontSize = 19.0f, kMaxFontSize = 34.0f;
// A row's text is about this many times its font size wide.
static constexpr float kRowTextEms = 16.0f;
std::string bestRunRow(int rank, const rs::RunSummary& run) {
  const long seconds = static_cast<long>(run.seconds);
  const std::time_t when = static_cast<std::time_t>(run.date);
  std::tm local{};
  char date[16] = "";
  if (localtime_r(&when, &local)) std::strftime(date, sizeof date, "%d %b", &local);
  char row[128];
  const char* level = difficultyCaption(static_cast<Difficulty>(run.difficulty));
  if (run.stage > 0)
    std::snprintf(row, sizeof row, "%d. %d  S%d %s  %ld:%02ld  %s", rank, static_cast<int>(run.score),
                  run.stage, level, seconds / 60, seconds % 60, date);
  else
    std::snprintf(row, sizeof row, "%d. %d  %ld:%02ld  %s", rank, static_cast<int>(run.score), seconds / 60,
                  seconds % 60, date);
  return row;
}

void best_runs_table::start() {
  runs_ = rs::bestRuns();
  showText(caption, runs_.empty() ? "NO RUNS YET" : "BEST RUNS");
  for (int i = 0; i < kRows && i < static_cast<int>(runs_.size()); ++i)
    if (rs::Object* row = object().findChild("row" + std::to_string(i)))
      if (rs::Object* text = row->findChild("text"))
        if (auto* t = text->get<rs::UIText>()) t->text = bestRunRow(i + 1, runs_[i]);
  layOut();
}

void best_runs_table::frame() { layOut(); }

void best_runs_table::layOut() {
  const auto* area = object().get<rs::UIElement>();
  const rs::Canvas* canvas = area ? area->canvas() : nullptr;
  if (!canvas) return;
  const rs::vec2 screen = rs::screenSize();
  const float scale = canvas->scale(screen);
  const rs::vec2 room = area->screenRect(screen).size() / scale;
  // Rows as tall as a finger where the screen is touched (the layout would
  // grow them over each other otherwise).
  const float rowHeight = std::max(kRowHeight, rs::minTargetPixels() / scale);
  const float pitch = rowHeight + kGap;
  const int fit = static_cast<int>((room.y - kHead - kFoot + kGap) / pitch);
  const int shown = std::clamp(std::min(kRows, static_cast<int>(runs_.size())), 0, std::max(0, fit));
  const float fontSize =
      std::min({kFontSize * rowHeight / kRowHeight, kMaxFontSize, room.x / kRowTextEms});
  for (int i = 0; i < kRows; ++i) {
    rs::Object* row = object().findChild("row" + std::to_string(i));
    if (!row) continue;
    row->setOn(i < shown);
    if (auto* b = row->get<rs::UIButton>()) {
      b->size.y = rowHeight;
      b->position.y = -kHead - pitch * static_cast<float>(i) - rowHeight * 0.5f;
    }
    if (rs::Object* text = row->findChild("text"))
      if (auto* t = text->get<rs::UIText>()) t->fontSize = std::max(fontSize, 1.0f);
  }
  if (panel) {
    const float height = kHead + kFoot + (shown > 0 ? pitch * static_cast<float>(shown) - kGap : 0.0f);
    panel->size.y = height;
    panel->position.y = -height * 0.5f;
  }
}

void best_runs_table::Watch(const std::string& row) {
  int index = -1;
  if (std::sscanf(row.c_str(), "%d", &index) == 1) rs::watchRun(index);
}
