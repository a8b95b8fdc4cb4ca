// A placeholder turret behaviour: it holds nothing and does nothing.
#pragma once

#include "engine/api.h"

class turret2 : public rs::Role {
  RS_CLASS(turret2)
 public:
  void start() override {}
  void frame() override {}
};
