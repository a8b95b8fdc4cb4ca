// Where this platform keeps the user's files (the store).
#pragma once

#include <string>

namespace rs {

// The user's data folder ("" if the platform has none).
std::string userDataDir();

}  // namespace rs
