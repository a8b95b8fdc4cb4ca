// The title's table of best runs: up to ten rows of score, length and date,
// best first, each a button that shows that run's replay. Rows are the
// children "row0".."row9" of its object, each with a "text" child; rows
// beyond the table are switched off, and `caption` says when there are none.
#pragma once

#include "engine/api.h"

class best_runs_table : public rs::Behaviour {
  RS_CLASS(best_runs_table)
 public:
  rs::CompRef<rs::UIText> caption;

  void start() override;
  // A row's button: `row` is its number, "0" for the best.
  void Watch(const std::string& row);
};

// One row's text: "1. 3100  1:05  23 Dec".
std::string bestRunRow(int rank, const rs::RunSummary& run);
