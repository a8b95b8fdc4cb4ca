// Tints its own object red: a marker for checking materials in a scene.
#pragma once

#include "engine/api.h"

class test : public rs::Role {
  RS_CLASS(test)
 public:
  rs::MeshPart* m_Renderer = nullptr;  // the renderer of its own object

  void start() override;
};
