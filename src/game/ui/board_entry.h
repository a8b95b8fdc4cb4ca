// The entry of the player's name on the board, or of the board's address:
// the text typed so far, keys on the screen (a key a letter, digit or sign
// the field takes, and one to erase), and the keyboard's own keys, which
// type as they are pressed. The keys are laid out to the screen, as many
// a row as fit at a finger's size where the screen is touched, on a
// desktop up to 13. Its menu takes the typing (UIMenu::typing): the
// arrows, the d-pad and the stick move among the keys and A presses one;
// Return or the OK button keep what was typed, Escape, B or the cancel
// button leave the option as it was.
//
// The text to change is shown as chosen: the first key typed starts it
// afresh, erase takes its last character as ever.
//
// A name is kept trimmed of blanks at its ends and between words to one,
// and an empty one changes nothing. An address that is none changes
// nothing either: the board's panel says why (BoardEntryNote); an empty
// one is no board (in a page: the page's own server).
//
// `key` is the first key; the others are made as copies of it in `keys`,
// the area they are laid out in, when the entry is first shown.
#pragma once

#include <string>
#include <vector>

#include "engine/api.h"

class board_entry : public rs::Role {
  RS_CLASS(board_entry)
 public:
  rs::CompRef<rs::UIText> title_text, field_text, hint_text;
  rs::Color typed_color{1.0f, 1.0f, 1.0f, 1.0f}, chosen_color{1.0f, 0.86f, 0.25f, 1.0f};
  rs::ObjRef keys;
  rs::ObjRef key;

  void start() override;
  void frame() override;
  void EditName();
  void EditServer();
  // A key of the screen's: `index` is its place, "0" for the first.
  void Type(const std::string& index);
  void Done();
  void Cancel();

 private:
  enum class Field { Name, Server };
  void open(Field field, const std::string& text);
  void typeFromKeyboard();
  void add(char c);
  void layOut();

  Field field_ = Field::Name;
  std::string text_;
  bool fresh_ = false;  // nothing typed yet: a key replaces the whole text
  std::vector<rs::ObjRef> keys_;
  long openedAt_ = -1;  // the frame it was shown in, whose keys opened it
};
