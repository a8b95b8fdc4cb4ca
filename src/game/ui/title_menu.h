// A question before quitting by the back key (Escape, a phone's back, B),
// which reaches the hidden button that calls AskQuit; where the game cannot
// close itself there is nothing to ask.
#pragma once

#include "engine/api.h"

class title_menu : public rs::Role {
  RS_CLASS(title_menu)
 public:
  rs::ObjRef quit_panel;  // "QUIT ROTORSTORM?" with QUIT and STAY

  void AskQuit();
  void StayHere();
};
