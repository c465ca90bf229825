// Tolvane: geographic coordinates to a map projection and back, line by line, or the corners
// of a region (-R).
#include <cmath>
#include <string>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geo_args.h"
#include "tools/geo/line_io.h"
#include "tools/geo/programs.h"
#include "tools/geo/projections.h"
#include "tools/geo/text_fields.h"

namespace geo {

namespace {

// Converts between latitude and longitude and plane coordinates, either for each input line or
// once for two corners of a region. run_tolvane has start_program fill the GeoState, answers a
// projection code it does not handle with the usage and status 1, and otherwise hands over to
// region or lines. Both pick the direction from g.INVERSE, call GeoPrj or PrjGeo and append the
// result to the OutputBuffer. A conversion that fails ends the run with status 2.
constexpr const char* kUsage =
    "\nUsage: tolvane -Jprojection [-Kscale] [-Cin[/out]] [-Eellipsoid] [-I] [-:] [-M] [-G] [-Rw/e/s/n] [-P] "
    "[file]\n"
    "   -Jm[lat_ts]  -Jtlon_0  -Ju[zone]  -Jclon_0/lat_0\n"
    "   -Jllon_0/lat_0  -JLlon_0/lat_0/Lat_1/Lat_2  -Js[S]lon_0/lat_0\n";

// Keep this in step with the codes GeoPrj and PrjGeo can project; any other code ends in the usage
// text.
bool projected(int code) { return code == 1 || code == 2 || code == 4 || code == 5 || code == 8; }

// Decimals of the inverse output in format `code`.
int inverse_decimals(int code) { return code == 1 ? 3 : (code == 2 ? 4 : 7); }

int region(const GeoState& g, OutputBuffer& ob, std::ostream& err) {
  std::string& out = ob.text();
  const bool utm = g.KPRJ == 2 && !g.GB;
  if (!g.INVERSE) {
    double n1 = 0, e1 = 0, n2 = 0, e2 = 0;
    // Both corners are converted before anything is appended, so a failure leaves no half-written
    // region.
    if (!GeoPrj(g, g.KPRJ, DegRad(g.RMINLAT, g.IDF), DegRad(g.RMINLON, g.IDF), n1, e1) ||
        !GeoPrj(g, g.KPRJ, DegRad(g.RMAXLAT, g.IDF), DegRad(g.RMAXLON, g.IDF), n2, e2)) {
      ob.flush();
      err << " Cannot convert the region\n";
      return 2;
    }
    append_fixed(out, e1, 2);
    out += '/';
    append_fixed(out, e2, 2);
    out += '/';
    append_fixed(out, n1, 2);
    out += '/';
    append_fixed(out, n2, 2);
    return 0;
  }
  const double shift = utm ? 500000.0 : 0.0;
  double f1 = 0, l1 = 0, f2 = 0, l2 = 0;
  // For the inverse the limits hold plane coordinates: the latitude members carry northings and
  // the longitude members eastings. A UTM easting of 600000 is passed on as 100000.
  if (!PrjGeo(g, g.KPRJ, g.RMINLAT, g.RMINLON - shift, f1, l1) ||
      !PrjGeo(g, g.KPRJ, g.RMAXLAT, g.RMAXLON - shift, f2, l2)) {
    ob.flush();
    err << " Cannot convert the region\n";
    return 2;
  }
  if (g.MM) {
    // The longitudes are still in radians here, so the meridian has to come off before they are
    // scaled to degrees.
    l1 -= monte_mario_meridian();
    l2 -= monte_mario_meridian();
  }
  append_fixed(out, l1 * kRadToDeg, 7);
  out += '/';
  append_fixed(out, l2 * kRadToDeg, 7);
  out += '/';
  append_fixed(out, f1 * kRadToDeg, 7);
  out += '/';
  append_fixed(out, f2 * kRadToDeg, 7);
  return 0;
}

int lines(GeoState& g, LineReader& reader, OutputBuffer& ob, std::ostream& err) {
  std::string line;
  std::string& out = ob.text();
  const bool tm = g.KPRJ == 2;
  double a = 0, b = 0;
  while (!ob.failed() && get_data(g, reader, line, a, b)) {
    // A nonzero g.ERROR after get_data skips both conversions and falls through to the failure
    // exit below.
    bool ok = g.ERROR == 0;
    if (ok && !g.INVERSE) {
      double north = 0, east = 0;
      // a is the latitude or northing and b the longitude or easting, while the output puts the
      // easting or longitude first.
      ok = GeoPrj(g, g.KPRJ, a, b, north, east);
      if (ok) {
        if (tm && g.GB) {
          // The added easting depends on the zone: -20000 becomes 1480000 in zone 32 and 2500000
          // otherwise.
          append_fixed(out, east + (g.ZONE == 32 ? 1500000.0 : 2520000.0), 2);
          out += ' ';
          append_fixed(out, north, 2);
          out += ' ';
        } else if (tm) {
          append_fixed(out, east + 500000.0, 2);
          out += ' ';
          append_fixed(out, north, 2);
          out += ' ';
          // The sign of the zone carries the hemisphere: with SOUTH at -1, zone 33 prints as -33.
          append_int(out, g.SOUTH == -1 ? -static_cast<long long>(g.ZONE) : g.ZONE);
          out += ' ';
        } else {
          append_fixed(out, east, 2);
          out += ' ';
          append_fixed(out, north, 2);
          out += ' ';
        }
      }
    } else if (ok) {
      double phi = 0, lam = 0;
      // Takes off the 500000 that the forward direction adds, so 600000 enters PrjGeo as 100000.
      const double east = (tm && !g.GB) ? b - 500000.0 : b;
      ok = PrjGeo(g, g.KPRJ, a, east, phi, lam);
      if (ok) {
        if (g.MM) lam -= monte_mario_meridian();
        const int dec = inverse_decimals(g.ODF);
        append_fixed(out, RadDeg(lam, g.ODF, dec), dec);
        out += ' ';
        append_fixed(out, RadDeg(phi, g.ODF, dec), dec);
        out += ' ';
      }
    }
    if (!ok) {
      // What was written stays; the line that stopped the run is named.
      ob.flush();
      err << " Cannot convert line " << reader.line_number() << "\n";
      return 2;
    }
    append_rest(out, line, g.PO != 0);
    ob.maybe_flush();
  }
  return 0;
}

}  // namespace

int run_tolvane(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  GeoState g;
  GeoInput input(in);
  // A status here means the run is already over, for good or bad, and becomes the return value.
  if (auto status = start_program(g, args, input, out, err)) return *status;
  OutputBuffer ob(out);
  if (!projected(g.KPRJ)) {
    ob.text() += kUsage;
    return ob.finish(err, 1);
  }
  // The region needs no input lines, so this branch returns before a LineReader exists.
  if (g.REGION) {
    const int status = region(g, ob, err);
    return ob.finish(err, status);
  }
  LineReader reader(input.stream());
  reader.flush_before_waiting(ob);
  const int status = lines(g, reader, ob, err);
  return ob.finish(err, status);
}

}  // namespace geo
