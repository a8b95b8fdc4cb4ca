// Writes the manual page: the page given, with its OPTIONS marker line
// replaced by the entries made from the program's table of options, so the
// manual and --help cannot tell different stories.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/options.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_manual PAGE.in PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string marker = ".\\\" OPTIONS:";
  std::ostringstream page;
  bool marked = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(marker, 0) == 0) {
      page << app::manualOptions();
      marked = true;
    } else {
      page << line << '\n';
    }
  }
  if (!marked) {
    std::fprintf(stderr, "make_manual: %s has no line starting '%s'\n", argv[1], marker.c_str());
    return 2;
  }
  std::ofstream out(argv[2]);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_manual: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
