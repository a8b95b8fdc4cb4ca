/*
 * Keeps the three buttons' faces lit to match the difficulty in force, and writes a new choice
 * into the settings. The lighting is read afresh each frame and not remembered here, so it follows
 * a change made elsewhere.
 */
#include "game/ui/difficulty_choice.h"

#include "game/state/difficulty.h"

void difficulty_choice::start() { frame(); }

void difficulty_choice::frame() {
  const int chosen = static_cast<int>(currentDifficulty());
  // The order must match the values of Difficulty, since the place in this list is compared with
  // the chosen value: 1 lights `normal`.
  const rs::CompRef<rs::UIButton>* buttons[] = {&easy, &normal, &hard};
  for (int i = 0; i < 3; ++i)
    if (rs::UIButton* b = buttons[i]->get())
      if (rs::Object* face = b->object().findChild("face"))
        if (auto* image = face->get<rs::UIImage>()) image->color = i == chosen ? chosen_color : other_color;
}

void difficulty_choice::Choose(const std::string& word) {
  Difficulty d;
  // `d` has no value until the word is recognised, so an unknown word has to leave here, with the
  // settings untouched.
  if (!difficultyNamed(word, d)) {
    rs::log::error("difficulty_choice on '" + object().name() + "': no difficulty \"" + word +
                   "\" (easy, normal or hard)");
    return;
  }
  // The whole set is copied and handed back, so the other options keep their values.
  rs::Settings s = rs::settings();
  s.difficulty = static_cast<int>(d);
  rs::changeSettings(s);
  frame();
}

static const rs::Field kFields[] = {
    RS_FIELD(difficulty_choice, easy, rs::Scene),
    RS_FIELD(difficulty_choice, normal, rs::Scene),
    RS_FIELD(difficulty_choice, hard, rs::Scene),
    RS_FIELD(difficulty_choice, chosen_color, rs::Scene),
    RS_FIELD(difficulty_choice, other_color, rs::Scene),
};
static const rs::Method kMethods[] = {RS_METHOD_TEXT(difficulty_choice, Choose)};
RS_REGISTER(difficulty_choice, rs::Role, kFields, kMethods)
