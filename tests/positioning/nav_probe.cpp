// Drives the navigation file routines for nav_oracle.py.
//   nav_probe import FILE              first and last shot, then "shot lat lon" for each
//   nav_probe extract SEGY OUT EVERY   "shots lines" of the extraction, or the error
#include <cstdio>
#include <memory>
#include <string>

#include "formats/trace_state.h"
#include "positioning/nav_files.h"
#include "positioning/positioning_grid.h"

using namespace tarvolin;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string cmd = argv[1];
  auto st = std::make_unique<TraceState>();
  PositioningState pos;
  if (cmd == "import") {
    const NavImport r = IMPORT_NAV(*st, pos, argv[2]);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.error.c_str());
      return 1;
    }
    std::printf("%d %d\n", r.FIRST_SHOT, r.LAST_SHOT);
    for (int s = r.FIRST_SHOT; s <= r.LAST_SHOT; ++s)
      std::printf("%d %.17g %.17g\n", s, st->LONLATBUFFER[std::size_t(s)].lat, st->LONLATBUFFER[std::size_t(s)].lon);
    return 0;
  }
  if (cmd == "extract" && argc == 5) {
    const NavExtract r = extract_nav(*st, pos.HdrSelect = std::stoi(argv[4]), argv[2], argv[3]);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.error.c_str());
      return 1;
    }
    std::printf("%d %d\n", r.shots, r.lines);
    return 0;
  }
  return 2;
}
