#include "engine/platform/data_dir.h"

#include <SDL.h>

namespace rs {

std::string userDataDir() {
  char* p = SDL_GetPrefPath("rotorstorm", "rotorstorm");
  if (!p) return "";
  std::string dir = p;
  SDL_free(p);
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace rs
