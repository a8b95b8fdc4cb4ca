#include "game/ui/best_runs_table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "game/ui/show_text.h"

static const rs::Field kFields[] = {RS_FIELD(best_runs_table, caption, rs::Scene)};
static const rs::Method kMethods[] = {RS_METHOD_TEXT(best_runs_table, Watch)};
RS_REGISTER(best_runs_table, rs::Behaviour, kFields, kMethods)

static constexpr int kRows = 10;
// The panel behind the rows: its top stays put, it grows with the rows.
static constexpr float kPanelTop = 100.0f, kPanelHead = 70.0f, kRowHeight = 34.0f;

std::string bestRunRow(int rank, const rs::RunSummary& run) {
  const long seconds = static_cast<long>(run.seconds);
  const std::time_t when = static_cast<std::time_t>(run.date);
  std::tm local{};
  char date[16] = "";
  if (localtime_r(&when, &local)) std::strftime(date, sizeof date, "%d %b", &local);
  char row[96];
  std::snprintf(row, sizeof row, "%d. %d  %ld:%02ld  %s", rank, static_cast<int>(run.score),
                seconds / 60, seconds % 60, date);
  return row;
}

void best_runs_table::start() {
  const std::vector<rs::RunSummary> runs = rs::bestRuns();
  showText(caption, runs.empty() ? "NO RUNS YET" : "BEST RUNS");
  if (auto* panel = object().get<rs::UIImage>()) {
    const int shown = std::max(1, std::min(kRows, static_cast<int>(runs.size())));
    panel->size.y = kPanelHead + kRowHeight * static_cast<float>(shown);
    panel->position.y = -kPanelTop - panel->size.y * 0.5f;
  }
  for (int i = 0; i < kRows; ++i) {
    rs::Object* row = object().findChild("row" + std::to_string(i));
    if (!row) continue;
    const bool shown = i < static_cast<int>(runs.size());
    row->setOn(shown);
    rs::Object* text = row->findChild("text");
    if (shown && text)
      if (auto* t = text->get<rs::UIText>()) t->text = bestRunRow(i + 1, runs[i]);
  }
}

void best_runs_table::Watch(const std::string& row) {
  int index = -1;
  if (std::sscanf(row.c_str(), "%d", &index) == 1) rs::watchRun(index);
}
