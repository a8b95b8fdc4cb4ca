/*
 * Saves the local pose once in start(), so Recentre() restores it relative to the parent, wherever
 * that has moved since.
 */
#include "game/controls/recentre.h"

static const rs::Method kMethods[] = {RS_METHOD(recentre, Recentre)};
RS_REGISTER(recentre, rs::Behaviour, rs::kNoFields, kMethods)

void recentre::start() {
  home_ = object().localPosition();
  homeRotation_ = object().localRotation();
}

void recentre::Recentre() {
  object().setLocalPosition(home_);
  object().setLocalRotation(homeRotation_);
}
