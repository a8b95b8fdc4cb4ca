/*
 * Stores the object's place and rotation relative to its parent in start(); Recentre() writes them
 * back, so movement of the parent itself is not undone.
 */
#include "game/controls/recentre.h"

static const rs::Method kMethods[] = {RS_METHOD(recentre, Recentre)};
RS_REGISTER(recentre, rs::Role, rs::kNoFields, kMethods)

void recentre::start() {
  home_ = object().posInParent();
  homeRotation_ = object().rotInParent();
}

void recentre::Recentre() {
  object().setPosInParent(home_);
  object().setRotInParent(homeRotation_);
}
