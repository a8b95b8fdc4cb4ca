#include <string>

#include "engine/engine.h"

namespace app {

// The user's data folder, from the platform.
std::string defaultDataDir() { return rs::userDataDir(); }

}  // namespace app
