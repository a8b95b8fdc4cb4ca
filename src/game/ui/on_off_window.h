// A pause that stops everything: opening the window panel stops time and the
// world scroll; closing it starts both again, the scroll at its start value
// (not the one from before the pause).
#pragma once

#include "engine/api.h"

class on_off_window : public rs::Role {
  RS_CLASS(on_off_window)
 public:
  rs::ObjRef Window_panel;

  void PanelActivePlusPause();
  void PanelDeActiveMinusPause();
};
