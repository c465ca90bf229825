// Quenby: geodesic distance, running total, azimuth and speed between consecutive track
// points; with -I the end point of a distance and azimuth from a point.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geo_args.h"
#include "tools/geo/geodesic.h"
#include "tools/geo/line_io.h"
#include "tools/geo/programs.h"
#include "tools/geo/quenby_dates.h"
#include "tools/geo/text_fields.h"

namespace geo {

namespace {

// One track line's fields, as last read.
struct TrackPoint {
  double lon = 0, lat = 0;
  std::string label;
  int number = 0;
  std::string date, time;
};

// Reads a line's fields into p. A field that does not read keeps the value it had, and the
// scan stops there: a blank line stands where the point before it was, so it adds nothing to
// the running total. Returns whether both coordinates read.
bool parse_point(const GeoState& g, std::string_view line, TrackPoint& p) {
  FieldScanner sc(line);
  if (g.SP != 0) {
    std::string_view w;
    if (sc.next_word(w)) p.date.assign(w);
    if (sc.next_word(w)) p.time.assign(w);
  }
  const bool lon = sc.next_double(p.lon);
  const bool lat = lon && sc.next_double(p.lat);
  if (g.HLABEL && g.SP == 0) {
    std::string_view label;
    if (sc.next_word(label)) p.label.assign(label);
    sc.next_int(p.number);
  }
  return lat;
}

// Whether a track line reads: blank (it stands where the point before it was), or its date and
// time words (speed mode) and both coordinates are there.
bool readable_point(const GeoState& g, std::string_view line) {
  FieldScanner sc(line);
  if (sc.at_end()) return true;
  std::string_view w;
  if (g.SP != 0 && !(sc.next_word(w) && sc.next_word(w))) return false;
  double v = 0;
  return sc.next_double(v) && sc.next_double(v);
}

// The next line that reads, as `readable` tells; each line that does not is named on `err`,
// gets no result and is not paired with, and the run's status becomes 2.
template <typename Readable>
bool next_readable(LineReader& reader, OutputBuffer& ob, std::ostream& err, std::string& line, int& status,
                   Readable readable) {
  while (!ob.failed() && reader.next(line)) {
    if (readable(line)) return true;
    report_unreadable(ob, err, reader.line_number());
    status = 2;
  }
  return false;
}

double unit_divisor(int unit) { return unit == 2 ? 1000.0 : (unit == 3 ? 1852.0 : 1.0); }

int quenby_forward(const GeoState& g, LineReader& reader, OutputBuffer& ob, std::ostream& err) {
  std::string prev_line, cur_line;
  int status = 0;
  const auto readable = [&g](std::string_view line) { return readable_point(g, line); };
  if (!next_readable(reader, ob, err, prev_line, status, readable)) return status;
  if (!next_readable(reader, ob, err, cur_line, status, readable)) {
    if (!ob.failed()) ob.text() += " No data available!\n";
    return status;
  }
  // The fields of the previous and of the current line; both lines are read again for each
  // pair, so a field that does not read keeps what the same place held before.
  TrackPoint prev, cur;
  bool first = true;
  double total = 0;
  const double divisor = unit_divisor(g.IU);
  std::string& out = ob.text();
  do {
    const bool prev_read = parse_point(g, prev_line, prev);
    if (first) cur = prev;
    parse_point(g, cur_line, cur);
    if (first && !prev_read) {
      // A first line without coordinates has no point to measure from: it stands at the second.
      prev.lon = cur.lon;
      prev.lat = cur.lat;
    }
    first = false;
    if (g.HLABEL && g.SP == 0 && (cur.label != prev.label || cur.number < prev.number)) {
      // A new track starts here.
      std::swap(prev_line, cur_line);
      total = 0;
      continue;
    }
    double lon1 = prev.lon, lat1 = prev.lat, lon2 = cur.lon, lat2 = cur.lat;
    if (g.CS) {
      swap(lon1, lat1);
      swap(lon2, lat2);
    }
    double s = 0, az12 = 0, az21 = 0;
    GeoPol(g, DegRad(lat1, g.IDF), DegRad(lon1, g.IDF), DegRad(lat2, g.IDF), DegRad(lon2, g.IDF), s, az12, az21);
    s /= divisor;
    double dt = 0;
    if (g.SP != 0) {
      const auto t1 = utime(prev.date, prev.time, g.FLAGD, g.FLAGT);
      const auto t2 = utime(cur.date, cur.time, g.FLAGD, g.FLAGT);
      dt = (t1 && t2) ? static_cast<double>(*t2 - *t1) : 0.0;
      if (!(dt > 0)) {
        ob.flush();
        err << " Error in Time !! " << cur_line << "\n";
        continue;
      }
    }
    if (!std::isfinite(s)) {
      ob.flush();
      err << " Cannot compute line " << reader.line_number() << "\n";
      continue;
    }
    total += s;
    append_fixed(out, s, 5, 12);
    out += ' ';
    append_fixed(out, total, 3, 12);
    out += ' ';
    append_fixed(out, RadDeg(az12, g.ODF, 3), 3, 8);
    out += ' ';
    if (g.SP != 0) {
      const double speed = (g.IU == 2 || g.IU == 3) ? s / dt * 3600.0 : s / dt;
      append_fixed(out, speed, 3, 8);
      out += ' ';
    }
    if (g.PO)
      out += prev_line;
    else
      out += '\n';
    ob.maybe_flush();
    std::swap(prev_line, cur_line);
  } while (next_readable(reader, ob, err, cur_line, status, readable));
  return status;
}

int quenby_inverse(const GeoState& g, LineReader& reader, OutputBuffer& ob, std::ostream& err) {
  std::string line;
  std::string& out = ob.text();
  const double factor = unit_divisor(g.IU);
  int status = 0;
  // A point is needed; a distance or azimuth left out is 0.
  const auto readable = [](std::string_view l) { return numbers_readable(l, 2, 2); };
  while (next_readable(reader, ob, err, line, status, readable)) {
    FieldScanner sc(line);
    double lon = 0, lat = 0, dist = 0, az = 0;
    sc.next_double(lon);
    sc.next_double(lat);
    sc.next_double(dist);
    sc.next_double(az);
    double phi2 = 0, lam2 = 0, az21 = 0;
    PolGeo(g, DegRad(lat, g.IDF), DegRad(lon, g.IDF), dist * factor, DegRad(az, g.IDF), phi2, lam2, az21);
    append_fixed(out, RadDeg(lam2, g.ODF, 6), 6);
    out += ' ';
    append_fixed(out, RadDeg(phi2, g.ODF, 6), 6);
    out += ' ';
    append_rest(out, line, g.PO != 0);
    ob.maybe_flush();
  }
  return status;
}

}  // namespace

int run_quenby(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  GeoState g;
  GeoInput input(in);
  if (auto status = start_program(g, args, input, out, err)) return *status;
  LineReader reader(input.stream());
  OutputBuffer ob(out);
  reader.flush_before_waiting(ob);
  const int status = g.INVERSE ? quenby_inverse(g, reader, ob, err) : quenby_forward(g, reader, ob, err);
  return ob.finish(err, status);
}

}  // namespace geo
