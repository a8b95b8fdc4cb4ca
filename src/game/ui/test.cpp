/*
 * Finds its object's mesh part at start and, if there is one, colours it.
 */
#include "game/ui/test.h"

RS_REGISTER(test, rs::Role, rs::kNoFields, rs::kNoMethods)

void test::start() {
  m_Renderer = object().get<rs::MeshPart>();
  if (m_Renderer) m_Renderer->material.setColor("_Color", rs::kRed);
}
