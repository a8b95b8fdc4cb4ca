// Sets a UI text that the scene links by reference. A text the scene left
// unset is a fault of the scene data: it is skipped rather than crashed on.
#pragma once

#include <string>

#include "engine/api.h"

inline void showText(const rs::CompRef<rs::UIText>& text, const std::string& value) {
  if (auto* t = text.get()) t->text = value;
}
