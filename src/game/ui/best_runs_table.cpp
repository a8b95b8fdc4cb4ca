#include "game/ui/best_runs_table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "game/state/difficulty.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(best_runs_table, panel, rs::Scene),        RS_FIELD(best_runs_table, caption, rs::Scene),
    RS_FIELD(best_runs_table, local_tab, rs::Scene),    RS_FIELD(best_runs_table, world_tab, rs::Scene),
    RS_FIELD(best_runs_table, chosen_color, rs::Scene), RS_FIELD(best_runs_table, other_color, rs::Scene),
};
static const rs::Method kMethods[] = {
    RS_METHOD_TEXT(best_runs_table, Watch), RS_METHOD(best_runs_table, ShowLocal),
    RS_METHOD(best_runs_table, ShowWorld)};
RS_REGISTER(best_runs_table, rs::Role, kFields, kMethods)

namespace {

constexpr int kRows = 10;
// In the canvas's reference units: the margin above the tabs, a row on a
// desktop, the gap between rows and the margin under the last.
constexpr float kTop = 6.0f, kRowHeight = 30.0f, kGap = 4.0f, kFoot = 6.0f;
constexpr float kFontSize = 19.0f, kMaxFontSize = 34.0f, kCaptionFontSize = 24.0f;
// A row's text is about this many times its font size wide (a world row
// with a long name shrinks to fit).
constexpr float kRowTextEms = 16.0f;
// A world list shown is asked for again this often (frames), for the runs
// the board has proved meanwhile.
constexpr long kRefreshFrames = 30 * 60;

const char* const kPeriods[] = {"day", "week", "all"};
const char* const kPeriodTabs[] = {"TODAY \u25B6", "THIS WEEK \u25B6", "ALL TIME \u25B6"};

// The view and period chosen last: the engine keeps it across scenes.
struct TableChoice {
  bool world = false;
  int period = 0;
};

void setLabel(rs::UIButton* b, const std::string& text, float fontSize) {
  if (!b) return;
  if (rs::Object* label = b->object().findChild("text"))
    if (auto* t = label->get<rs::UIText>()) {
      t->text = text;
      t->fontSize = fontSize;
    }
}

void placeRow(rs::UIElement* e, float top, float height) {
  if (!e) return;
  e->size.y = height;
  e->position.y = -top - height * 0.5f;
}

}  // namespace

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

std::string worldRunRow(int rank, const rs::WorldRow& run) {
  char row[128];
  if (run.stage > 0)
    std::snprintf(row, sizeof row, "%d. %s  %d  S%d", rank, run.player.c_str(), static_cast<int>(run.score),
                  run.stage);
  else
    std::snprintf(row, sizeof row, "%d. %s  %d", rank, run.player.c_str(), static_cast<int>(run.score));
  return row;
}

bool best_runs_table::world() const { return rs::state<TableChoice>().world; }

void best_runs_table::start() {
  runs_ = rs::bestRuns();
  askedAt_ = -1;
  frame();
}

void best_runs_table::frame() {
  if (world() && rs::settings().onlineBoard) askBoard();
  layOut(writeRows());
}

void best_runs_table::askBoard() {
  const rs::BoardAsk want{kPeriods[rs::state<TableChoice>().period], rs::settings().difficulty};
  if (askedAt_ >= 0 && want == asked_ && rs::frameCount() < askedAt_ + kRefreshFrames) return;
  rs::askBoard(want);
  asked_ = want;
  askedAt_ = rs::frameCount();
}

int best_runs_table::writeRows() {
  const rs::BoardView& board = rs::board();
  const bool worldView = world(), on = rs::settings().onlineBoard;
  // Only the list asked for: one of another period or difficulty is on its way out.
  const bool listed = on && board.listed == asked_ && askedAt_ >= 0;
  const bool shown = listed && board.list == rs::ListState::Shown;
  const int count = std::min(kRows, worldView ? (shown ? static_cast<int>(board.rows.size()) : 0)
                                              : static_cast<int>(runs_.size()));
  for (int i = 0; i < count; ++i)
    if (rs::Object* row = object().findChild("row" + std::to_string(i)))
      if (rs::Object* text = row->findChild("text"))
        if (auto* t = text->get<rs::UIText>())
          t->text = worldView ? worldRunRow(i + 1, board.rows[static_cast<size_t>(i)]) : bestRunRow(i + 1, runs_[static_cast<size_t>(i)]);
  std::string says;
  if (!worldView)
    says = runs_.empty() ? "NO RUNS YET" : "";
  else if (!on)
    says = "TURN ON THE ONLINE BOARD IN OPTIONS";
  else if (listed && board.list == rs::ListState::Away)
    says = "THE BOARD IS AWAY";
  else if (!shown)
    says = "LOADING...";
  else if (count == 0)
    says = "NO RUNS YET";
  showText(caption, says);
  return count;
}

void best_runs_table::layOut(int rows) {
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
  const bool worldView = world();
  const float grow = rowHeight / kRowHeight;
  const float fontSize = std::max(1.0f, std::min({kFontSize * grow, kMaxFontSize, room.x / kRowTextEms}));

  // The tabs, then what the view waits for (two rows tall in the world
  // view, where it is longer), then the rows.
  float top = kTop;
  const TableChoice& choice = rs::state<TableChoice>();
  for (rs::UIButton* tab : {local_tab.get(), world_tab.get()}) {
    if (!tab) continue;
    placeRow(tab, top, rowHeight);
    const bool chosen = (tab == world_tab.get()) == worldView;
    if (rs::Object* face = tab->object().findChild("face"))
      if (auto* image = face->get<rs::UIImage>()) image->color = chosen ? chosen_color : other_color;
  }
  setLabel(local_tab.get(), "LOCAL", fontSize);
  setLabel(world_tab.get(), worldView ? kPeriodTabs[choice.period] : "WORLD", fontSize);
  top += pitch;
  if (rs::UIText* says = caption.get()) {
    const bool saying = !says->text.empty();
    const float height = worldView ? 2 * rowHeight + kGap : rowHeight;
    says->object().setOn(saying);
    says->fontSize = worldView ? fontSize : std::min(kCaptionFontSize * grow, kMaxFontSize);
    placeRow(says, top, height);
    if (saying) top += height + kGap;
  }

  const int fit = static_cast<int>((room.y - top - kFoot + kGap) / pitch);
  const int shown = std::clamp(rows, 0, std::max(0, fit));
  for (int i = 0; i < kRows; ++i) {
    rs::Object* row = object().findChild("row" + std::to_string(i));
    if (!row) continue;
    row->setOn(i < shown);
    placeRow(row->get<rs::UIButton>(), top + pitch * static_cast<float>(i), rowHeight);
    if (rs::Object* text = row->findChild("text"))
      if (auto* t = text->get<rs::UIText>()) t->fontSize = fontSize;
  }
  if (panel) {
    const float height = top + kFoot + (shown > 0 ? pitch * static_cast<float>(shown) - kGap : -kGap);
    panel->size.y = height;
    panel->position.y = -height * 0.5f;
  }
}

void best_runs_table::Watch(const std::string& row) {
  int index = -1;
  if (std::sscanf(row.c_str(), "%d", &index) != 1) return;
  if (world())
    rs::watchWorldRun(index);
  else
    rs::watchRun(index);
}

void best_runs_table::ShowLocal() { rs::state<TableChoice>().world = false; }

void best_runs_table::ShowWorld() {
  TableChoice& choice = rs::state<TableChoice>();
  if (choice.world) choice.period = (choice.period + 1) % 3;
  choice.world = true;
  askedAt_ = -1;  // asked for again as it is shown
}
