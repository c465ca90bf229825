// Reads "lon lat" lines (decimal degrees, C notation) from standard input and prints the
// $GPGLL sentence of each, or "refused" when NMEA_OUT would send nothing.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "formats/trace_state.h"
#include "positioning/nmea.h"

int main() {
  auto st = std::make_unique<tarvolin::TraceState>();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string lon_s, lat_s;
    in >> lon_s >> lat_s;
    st->LONLATBUFFER[1] = {std::strtod(lon_s.c_str(), nullptr), std::strtod(lat_s.c_str(), nullptr)};
    const tarvolin::NmeaOut r = tarvolin::NMEA_OUT(*st, 1);
    std::cout << (r.ok() ? r.OUTSTR : std::string("refused")) << '\n';
  }
  return 0;
}
