/*
 * Holds the one process-wide Registry, made at first use.
 */
#include "engine/objects/registry.h"

namespace rs {

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace rs
