#include <cstdio>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::parseOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "rotorstorm: %s\n", error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::fputs(options.help ? app::usage() : app::version(), stdout);
    return 0;
  }
  return app::run(options);
}
