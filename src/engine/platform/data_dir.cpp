/*
 * Works out where the user's files go and finds the program's assets. Both user folder functions
 * ask one folderPath, chosen at compile time: the XDG variables and the home folder on desktop
 * Linux, SDL's folder elsewhere. userFolder then hands that path to makeFolders. A failure travels
 * up as an empty string with its reason in the caller's message.
 */
#include "engine/platform/data_dir.h"

#include <SDL.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace rs {
namespace {

constexpr const char* kGame = "rotorstorm";

// The error_code form keeps a missing or unreadable folder from throwing: it counts as holding no
// assets.
bool holdsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "scenes.json", ec);
}

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)

bool absolute(const char* path) { return path && path[0] == '/'; }

// $HOME, or the passwd entry's home when HOME is unset or relative.
std::string home() {
  if (const char* h = std::getenv("HOME"); absolute(h)) return h;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, so a fixed size stands in.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{}, *found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; only `found` tells. pw_dir points into
  // buffer, so it must be copied into the returned string before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      absolute(found->pw_dir))
    return found->pw_dir;
  return "";
}

std::string folderPath(UserFolder which, std::string* why) {
  struct Base {
    const char* variable;
    const char* inHome;
  };
  static constexpr Base kBases[] = {
      {"XDG_DATA_HOME", ".local/share"}, {"XDG_CONFIG_HOME", ".config"}, {"XDG_STATE_HOME", ".local/state"}};
  // The enum value is the index, so kBases must keep the order of UserFolder: State is 2 and picks
  // XDG_STATE_HOME.
  const Base& base = kBases[static_cast<int>(which)];
  if (const char* set = std::getenv(base.variable); absolute(set)) return std::string(set) + "/" + kGame;
  const std::string h = home();
  if (h.empty()) {
    *why = std::string("no home folder: HOME is not set, the user's passwd entry has none, and ") +
           base.variable + " is not set either";
    return "";
  }
  return h + "/" + base.inHome + "/" + kGame;
}

// mkdir -p with the mode the XDG rules ask for.
bool makeFolders(const std::string& path, std::string* why) {
  // Starts past the leading slash and makes each prefix in turn: /a/b/c gives /a, /a/b, then the
  // whole path once find returns npos.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *why = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
    if (at == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the end of the path is
  // checked to be a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = path + " is not a folder";
    return false;
  }
  return true;
}

#else

// SDL makes the folder; with no organisation it is the game's name alone.
std::string folderPath(UserFolder, std::string* why) {
  char* p = SDL_GetPrefPath("", kGame);
  if (!p) {
    *why = SDL_GetError();
    return "";
  }
  std::string dir = p;
  SDL_free(p);
  // SDL ends its path with a separator; callers add their own.
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

bool makeFolders(const std::string&, std::string*) { return true; }

#endif

}  // namespace

std::string userFolderPath(UserFolder which, std::string* why) {
  std::string ignored;
  // folderPath writes its reason without a null check, so a null `why` is replaced here.
  return folderPath(which, why ? why : &ignored);
}

std::string userFolder(UserFolder which, std::string* why) {
  std::string ignored;
  if (!why) why = &ignored;
  const std::string path = folderPath(which, why);
  return !path.empty() && makeFolders(path, why) ? path : "";
}

// Earlier versions named the game as its own organisation too.
std::string oldUserDataDir() {
  const std::string dir = userFolderPath(UserFolder::Data, nullptr);
  return dir.empty() ? "" : dir + "/" + kGame;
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
    // The first match wins. Normalizing folds the dots: /opt/bin/../share/rotorstorm becomes
    // /opt/share/rotorstorm.
    if (holdsAssets(dir)) return dir.lexically_normal().string();
    tried += (tried.empty() ? "" : ", ") + dir.lexically_normal().string();
  }
  *error = "the game's assets are not next to the program (no scenes.json in " + tried +
           "); give their folder with --assets";
  return "";
}

}  // namespace rs
