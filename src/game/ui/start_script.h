// The title screen: time runs again (the last game may have stopped it) and
// the best score kept on the device is shown.
#pragma once

#include "engine/api.h"

class start_script : public rs::Role {
  RS_CLASS(start_script)
 public:
  rs::CompRef<rs::UIText> HighSCORE_text;
  int score_in_memory = 0;  // the stored best, read before the first frame

  void start() override;
};
