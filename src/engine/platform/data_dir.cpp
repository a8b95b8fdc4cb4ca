/*
 * Finds the folder for the user's files and the folder of the game's own assets. The first comes
 * from SDL's preference path; the second is looked for relative to the program, and a place counts
 * only if scenes.json lies in it. Failure is an empty string, which callers have to test for.
 */
#include "engine/platform/data_dir.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace rs {
namespace {

// SDL makes the folder; with no organisation it is the game's name alone.
std::string prefPath(const char* organisation) {
  char* p = SDL_GetPrefPath(organisation, "rotorstorm");
  if (!p) return "";
  std::string dir = p;
  SDL_free(p);
  // SDL ends the path with a separator. It is cut so that "/name" can be appended, as
  // oldUserDataDir does, without doubling it.
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

bool holdsAssets(const std::filesystem::path& dir) {
  // With an error_code a missing or unreadable folder gives false; the other overload could throw.
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "scenes.json", ec);
}

}  // namespace

std::string userDataDir() { return prefPath(""); }

// Earlier versions named the game as its own organisation too.
std::string oldUserDataDir() {
  const std::string dir = userDataDir();
  return dir.empty() ? "" : dir + "/rotorstorm";
}

std::string programAssetsDir(std::string* error) {
  char* base = SDL_GetBasePath();
  if (!base) {
    *error = std::string("cannot tell where the program lies (") + SDL_GetError() + ")";
    return "";
  }
  const std::filesystem::path programDir = base;
  SDL_free(base);
  const std::filesystem::path places[] = {programDir / "assets",
                                          programDir / ".." / "share" / "rotorstorm"};
  std::string tried;
  for (const auto& dir : places) {
    // The ".." is folded away in the text: for a program in /opt/game/bin/ the second place
    // becomes /opt/game/share/rotorstorm.
    if (holdsAssets(dir)) return dir.lexically_normal().string();
    tried += (tried.empty() ? "" : ", ") + dir.lexically_normal().string();
  }
  *error = "the game's assets are not next to the program (no scenes.json in " + tried +
           "); give their folder with --assets";
  return "";
}

}  // namespace rs
