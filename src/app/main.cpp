#include <cstdio>

#include "app/options.h"
#include "app/run.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

static int start(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::parseOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "rotorstorm: %s\n", error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::fputs(options.help ? app::usage().c_str() : app::version(), stdout);
    return 0;
  }
  return app::run(options);
}

int main(int argc, char** argv) {
  const int status = start(argc, argv);
#ifdef __EMSCRIPTEN__
  // A page outlives its main(): only a failure ends the program, so that
  // the page can say why.
  if (status != 0) emscripten_force_exit(status);
#endif
  return status;
}
