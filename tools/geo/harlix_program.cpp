// Harlix: geographic coordinates with height to geocentric cartesian coordinates, and back (-I).
#include <string>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geo_args.h"
#include "tools/geo/geocentric.h"
#include "tools/geo/line_io.h"
#include "tools/geo/programs.h"
#include "tools/geo/text_fields.h"

namespace geo {

int run_harlix(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  GeoState g;
  GeoInput input(in);
  if (auto status = start_program(g, args, input, out, err)) return *status;
  LineReader reader(input.stream());
  OutputBuffer ob(out);
  reader.flush_before_waiting(ob);
  std::string& text = ob.text();
  std::string line;
  int status = 0;
  while (!ob.failed() && reader.next(line)) {
    // The height may be left out (it is then 0); a line whose values do not read is named and
    // left out.
    if (!numbers_readable(line, 2, 1)) {
      report_unreadable(ob, err, reader.line_number());
      status = 2;
      continue;
    }
    FieldScanner sc(line);
    double v[3] = {0, 0, 0};
    sc.next_double(v[0]);
    sc.next_double(v[1]);
    sc.next_double(v[2]);
    if (!g.INVERSE) {
      double X, Y, Z;
      GeoXYZ(g, DegRad(v[1], g.IDF), DegRad(v[0], g.IDF), v[2], X, Y, Z);
      append_fixed(text, X, 3);
      text += ' ';
      append_fixed(text, Y, 3);
      text += ' ';
      append_fixed(text, Z, 3);
      text += ' ';
      text += line;
      text += '\n';
    } else {
      double phi, lam, h;
      if (!XYZGeo(g, v[0], v[1], v[2], phi, lam, h)) {
        // The centre of the ellipsoid has no latitude: the line is named and left out.
        ob.flush();
        err << " Cannot convert line " << reader.line_number() << "\n";
        status = 2;
        continue;
      }
      append_fixed(text, RadDeg(lam, g.IDF, 6), 6);
      text += ' ';
      append_fixed(text, RadDeg(phi, g.IDF, 6), 6);
      text += ' ';
      append_fixed(text, h, 6);
      text += ' ';
      text += line;
    }
    ob.maybe_flush();
  }
  return ob.finish(err, status);
}

}  // namespace geo
