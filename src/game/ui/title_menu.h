// The title's two panels: a question before quitting by the back key
// (Escape, a phone's back, B), which reaches the hidden button that calls
// AskQuit (where the game cannot close itself there is nothing to ask), and
// the ARENAS menu of the other ways to play, each with a line saying what
// it is.
#pragma once

#include "engine/api.h"

class title_menu : public rs::Role {
  RS_CLASS(title_menu)
 public:
  rs::ObjRef quit_panel;  // "QUIT ROTORSTORM?" with QUIT and STAY
  rs::ObjRef arenas;      // the ARENAS menu, with BACK

  void AskQuit();
  void StayHere();
  void ShowArenas();
  void HideArenas();
};
