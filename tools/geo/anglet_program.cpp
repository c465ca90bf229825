// Anglet: converts the longitude and latitude of each line between angle formats, optionally
// referring longitudes to the Monte Mario meridian.
#include <string>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geo_args.h"
#include "tools/geo/line_io.h"
#include "tools/geo/programs.h"
#include "tools/geo/text_fields.h"

namespace geo {

int run_anglet(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  GeoState g;
  GeoInput input(in);
  if (auto status = start_program(g, args, input, out, err)) return *status;
  LineReader reader(input.stream());
  OutputBuffer ob(out);
  reader.flush_before_waiting(ob);
  std::string& text = ob.text();
  const int dec = g.ODF == 1 ? 3 : (g.ODF == 2 ? 5 : 7);
  std::string line;
  int status = 0;
  while (!ob.failed() && reader.next(line)) {
    if (!numbers_readable(line, 2)) {
      // No coordinate comes out of a line that does not read: it is named and left out.
      report_unreadable(ob, err, reader.line_number());
      status = 2;
      continue;
    }
    FieldScanner sc(line);
    double lon = 0, lat = 0;
    if (g.CS) {
      sc.next_double(lat);
      sc.next_double(lon);
    } else {
      sc.next_double(lon);
      sc.next_double(lat);
    }
    double l = DegRad(lon, g.IDF);
    if (g.MM) l += monte_mario_meridian();
    append_fixed(text, RadDeg(l, g.ODF, dec), dec);
    text += ' ';
    append_fixed(text, RadDeg(DegRad(lat, g.IDF), g.ODF, dec), dec);
    text += ' ';
    text += line;
    ob.maybe_flush();
  }
  return ob.finish(err, status);
}

}  // namespace geo
