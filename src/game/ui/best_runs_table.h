// The title's table of best runs, in two views chosen by its tabs: LOCAL,
// the player's own (score, stage reached and difficulty, length and date,
// best first), and WORLD, the board of runs' best (player, score and stage
// reached) of a day, a week or all time at the difficulty chosen on the
// title, fetched in the background while it is shown. Each row is a button
// that shows that run's replay (a world run's once it has come down from
// the board).
//
// Its children: `local_tab` and `world_tab` at the top (the world tab,
// once chosen, names the period and steps it: today, this week, all time),
// `caption` (what the view is waiting for, or that there are no runs), and
// the rows "row0".."row9", each with a "text" child, stacked in the object's own
// rectangle (its area, placed for landscape and, with a PortraitLayout, for
// portrait); `panel` is drawn behind what is shown. On a touch screen every
// row is a fingertip tall, so a small screen shows the best few that fit;
// rows beyond the table or the area are switched off. The view and period
// chosen last stay for the next time the title is shown.
#pragma once

#include "engine/api.h"

class best_runs_table : public rs::Role {
  RS_CLASS(best_runs_table)
 public:
  rs::CompRef<rs::UIImage> panel;
  rs::CompRef<rs::UIText> caption;
  rs::CompRef<rs::UIButton> local_tab, world_tab;
  rs::Color chosen_color{1.0f, 0.62f, 0.2f, 1.0f};
  rs::Color other_color{0.28f, 0.3f, 0.36f, 0.9f};

  void start() override;
  // The screen can turn or change its size, and the board's news come in:
  // the rows are written and laid out again.
  void frame() override;
  // A row's button: `row` is its number, "0" for the best.
  void Watch(const std::string& row);
  // The tabs: the world tab shows the world view, or when it is shown,
  // the next period (day, week, all, day...).
  void ShowLocal();
  void ShowWorld();

 private:
  bool world() const;
  void askBoard();
  int writeRows();  // the rows shown, and their texts; how many there are
  void layOut(int rows);

  std::vector<rs::RunSummary> runs_;
  rs::BoardAsk asked_;
  long askedAt_ = -1;  // the frame the world list was asked for (-1: not yet)
};

// One row's text: "1. 3100  S3 HARD  1:05  23 Dec" (the stage reached and
// the difficulty; a run from before stages: "1. 3100  1:05  23 Dec").
std::string bestRunRow(int rank, const rs::RunSummary& run);
// A world row's: "1. ACE  3100  S3".
std::string worldRunRow(int rank, const rs::WorldRow& run);
