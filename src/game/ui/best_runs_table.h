// The title's table of best runs: score, stage reached and difficulty,
// length and date of each, best first, each row a button that shows that
// run's replay. Rows are the children "row0".."row9" of its object, each
// with a "text" child, and are stacked under `caption` in the object's own
// rectangle (its area, placed for landscape and, with a PortraitLayout, for
// portrait); `panel` is drawn behind the rows shown. On a touch screen every row is a fingertip tall, so
// a small screen shows the best few that fit; rows beyond the table or the
// area are switched off, and `caption` says when there are none.
#pragma once

#include "engine/api.h"

class best_runs_table : public rs::Role {
  RS_CLASS(best_runs_table)
 public:
  rs::CompRef<rs::UIImage> panel;
  rs::CompRef<rs::UIText> caption;

  void start() override;
  // The screen can turn or change its size: the rows are laid out again.
  void frame() override;
  // A row's button: `row` is its number, "0" for the best.
  void Watch(const std::string& row);

 private:
  void layOut();
  std::vector<rs::RunSummary> runs_;
};

// One row's text: "1. 3100  S3 HARD  1:05  23 Dec" (the stage reached and
// the difficulty; a run from before stages: "1. 3100  1:05  23 Dec").
std::string bestRunRow(int rank, const rs::RunSummary& run);
