// Option parsing and Tolvane's line reader.
#include "tools/geo/geo_args.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <limits>

#include "tools/geo/angle_formats.h"
#include "tools/geo/projections.h"
#include "tools/geo/text_fields.h"

namespace geo {

namespace {

constexpr const char* kUsageJt = "\nUsage: tolvane -Jtlon_0\n";
constexpr const char* kUsageJc = "\n\nUsage: tolvane -Jclon_0/lat_0\n";
constexpr const char* kUsageJl =
    "\nUsage: tolvane -Jllon_0/lat_0 (French Method)\n"
    "Usage: tolvane -JLlon_0/lat_0/Lat_1/Lat_2 (Anglosaxon Method)\n";
constexpr const char* kUsageJs = "\nUsage: tolvane -Js[S]lon_0/lat_0 (Polar-Equatorial)\n";

char at(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

bool read_double(std::string_view s, double& v) {
  FieldScanner sc(s);
  return sc.next_double(v);
}

bool read_int(std::string_view s, int& v) {
  FieldScanner sc(s);
  return sc.next_int(v);
}

// The integer part of a value, kept within the range of an int.
int integer_part(double v) {
  const double t = std::trunc(v);
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

[[noreturn]] void usage_exit(std::ostream& out, const char* text) {
  out << text;
  out.flush();
  throw GeoExit{1};
}

// Reads lon/lat (and lat1/lat2 when count is 4), in DDDMMSS.s, into Cl0, Cf0 (Cf1, Cf2);
// a value missing prints `usage` and ends the program.
void read_origin(GeoState& g, std::string_view v, int count, const char* usage, std::ostream& out) {
  double d[4] = {0, 0, 0, 0};
  if (scan_slashed(v, d, count) < count) usage_exit(out, usage);
  g.Cl0 = DegRad(d[0], 1);
  g.Cf0 = DegRad(d[1], 1);
  if (count == 4) {
    g.Cf1 = DegRad(d[2], 1);
    g.Cf2 = DegRad(d[3], 1);
  }
}

void set_input_format(GeoState& g, char x) {
  switch (x) {
    case 'd':
      g.IDF = 3;
      g.MINLON = -180, g.MAXLON = 180, g.MINLAT = -90, g.MAXLAT = 90;
      break;
    case 'm':
      g.IDF = 2;
      g.MINLON = -18000, g.MAXLON = 18000, g.MINLAT = -9000, g.MAXLAT = 9000;
      break;
    case 's':
      g.IDF = 1;
      g.MINLON = -1800000, g.MAXLON = 1800000, g.MINLAT = -900000, g.MAXLAT = 900000;
      break;
    default:
      break;
  }
}

int format_of_letter(char y, int keep) {
  switch (y) {
    case 'd': return 3;
    case 'm': return 2;
    case 's': return 1;
    default: return keep;
  }
}

void set_ellipsoid(GeoState& g, std::string_view v) {
  if (auto e = find_ellipsoid(at(v, 0))) {
    g.SEQ = e->a;
    g.Effe = e->f;
  }
  g.SEQON[0] = g.SEQ;
  g.EC2 = g.EC2ON[0] = eccentricity_squared(g.Effe);
  double target_f = 0;
  const std::string_view pair = v.substr(0, 3);
  if (pair == "W/i" || pair == "i/i") {
    g.SEQON[1] = 6378388.0;
    g.EC2ON[1] = 0.006722670022333321;
    target_f = find_ellipsoid('i')->f;
  } else if (pair == "i/W") {
    g.SEQON[1] = 6378137.0;
    g.EC2ON[1] = 0.006694379980349327;
    target_f = find_ellipsoid('W')->f;
  }
  g.DEffe = target_f - g.Effe;
  g.DSEQ = g.SEQON[1] - g.SEQON[0];
}

bool is_carg_letter(char c) {
  static constexpr std::string_view kLetters = "%:CDEFGILMNOPRSUVXZbcdhiklmruv";
  return kLetters.find(c) != std::string_view::npos;
}

}  // namespace

std::optional<int> start_program(GeoState& g, const std::vector<std::string>& args, GeoInput& input,
                                 std::ostream& out, std::ostream& err) {
  try {
    get_args(g, args, input, out, err);
  } catch (const GeoExit& e) {
    // A usage text that could not be written is said so.
    if (!out.flush()) {
      err << kCannotWriteOutput;
      return 2;
    }
    return e.status;
  }
  return std::nullopt;
}

bool GeoInput::open(const std::string& path) {
  // A folder opens on Linux but reads nothing: it is not an input file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  auto f = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!f->is_open()) return false;
  file_ = std::move(f);
  in_ = file_.get();
  return true;
}

const char* projection_usage(char letter) {
  switch (letter) {
    case 't': return kUsageJt;
    case 'c': return kUsageJc;
    case 'l':
    case 'L': return kUsageJl;
    case 's':
    case 'S': return kUsageJs;
    default: return "";
  }
}

void get_cargs(GeoState& g, std::string_view arg) {
  const char letter = at(arg, 1);
  const std::string_view v = arg.size() > 2 ? arg.substr(2) : std::string_view{};
  switch (letter) {
    case 'C':
      set_input_format(g, at(arg, 2));
      if (at(arg, 3) == '/') g.ODF = format_of_letter(at(arg, 4), g.ODF);
      break;
    case 'E':
      set_ellipsoid(g, v);
      break;
    case 'm': {
      g.DT = 1;
      double d[3] = {g.DDX, g.DDY, g.DDZ};
      scan_slashed(v, d, 3);
      g.DDX = d[0], g.DDY = d[1], g.DDZ = d[2];
      break;
    }
    case 'I': g.INVERSE = 1; break;
    case ':': g.CS = 1; break;
    case 'M': g.MM = 1; break;
    case 'G':
      g.GB = 1;
      g.MINE = 1000000, g.MAXE = 3000000, g.MINN = 3750000, g.MAXN = 5250000;
      break;
    case 'R': {
      double r[4] = {g.RMINLON, g.RMAXLON, g.RMINLAT, g.RMAXLAT};
      scan_slashed(v, r, 4);
      g.RMINLON = r[0], g.RMAXLON = r[1], g.RMINLAT = r[2], g.RMAXLAT = r[3];
      g.REGION = 1;
      break;
    }
    case 'U': {
      switch (at(arg, 2)) {
        case 'm': g.IU = 1; break;
        case 'k': g.IU = 2; break;
        case 'n': g.IU = 3; break;
        case 'd': g.IU = 4; break;
        default: break;
      }
      if (at(arg, 3) == '/') {
        switch (at(arg, 4)) {
          case 'm': g.OU = 1; break;
          case 'k': g.OU = 2; break;
          case 'n': g.OU = 3; break;
          default: break;
        }
      }
      break;
    }
    case 'v': g.SP = 1.0; break;
    case 'D':
      switch (at(arg, 2)) {
        case 'e': g.FLAGD = 0; break;
        case 'i': g.FLAGD = 1; break;
        case 'a': g.FLAGD = 2; break;
        default: break;
      }
      if (at(arg, 3) == '/') {
        const char y = at(arg, 4);
        g.FLAGT = y == ':' ? 1 : (y == '.' ? 2 : 0);
      }
      break;
    case 'P':
      g.PO = 0;
      if (!v.empty()) g.DSCODE = std::string(v);
      break;
    case 'l': g.HLABEL = 1; break;
    case 'N': read_int(v, g.NTH); break;
    case 'd': g.DSCODE = std::string(v); break;
    case 'F':
    case 'X': g.FCODE = std::string(v); break;
    case 'L': {
      double d[4] = {g.CLSTART, g.CFSTART, g.CLEND, g.CFEND};
      scan_slashed(v, d, 4);
      g.CLSTART = d[0], g.CFSTART = d[1], g.CLEND = d[2], g.CFEND = d[3];
      break;
    }
    case 'S': read_double(v, g.STEP); break;
    case '%': read_double(v, g.PERC); break;
    case 'Z':
    case 'O': {
      if (letter == 'O') {
        for (std::size_t i = 2; i < 4; ++i) {
          switch (at(arg, i)) {
            case 'b': g.BAT = 1, g.ZMIN = -99999.0, g.ZMAX = 0; break;
            case 'B': g.BAT = 2, g.ZMIN = 0, g.ZMAX = 99999.0; break;
            case 'm': g.MAG = 1; break;
            case 'M': g.MAG = 2; break;
            default: break;
          }
        }
      }
      double z[2] = {g.ZMIN, g.ZMAX};
      scan_slashed(v, z, 2);
      g.ZMIN = z[0], g.ZMAX = z[1];
      break;
    }
    case 'b':
      g.OBEAMS = 1;
      read_int(v, g.NBM);
      break;
    case 'V': g.VERBOSE = 1; break;
    case 'i': g.INFO = 1; break;
    case 'c': g.CHANGE = 1; break;
    case 'h': g.HE = 1; break;
    case 'k': g.KAL = 1; break;
    case 'r': g.GMTR = 1; break;
    case 'u': g.UT = 1; break;
    default: break;
  }
}

void get_pargs(GeoState& g, std::string_view arg, std::ostream& out) {
  if (at(arg, 1) == 'K') {
    read_double(arg.substr(2), g.K0);
    return;
  }
  const char kind = at(arg, 2);
  const std::string_view v = arg.size() > 3 ? arg.substr(3) : std::string_view{};
  double value = 0;
  switch (kind) {
    case 'm':
      g.Cf0 = read_double(v, value) ? DegRad(value, 1) : 0.0;
      g.KPRJ = 1;
      break;
    case 't':
      if (!read_double(v, value)) usage_exit(out, kUsageJt);
      g.Cl0 = DegRad(value, 1);
      g.ZONE = g.jt_zone = integer_part(value);
      g.ITM = 1;
      g.KPRJ = 2;
      break;
    case 'u': {
      int zone = 0;
      if (read_int(v, zone) && g.INVERSE == 0) {
        g.ZONE = zone;
        g.Cl0 = (static_cast<double>(zone) * 6.0 - 183.0) * kDegToRad;
      } else {
        g.ZONE = 0;
      }
      g.ITM = 0;
      g.KPRJ = 2;
      g.K0 = 0.9996;
      break;
    }
    case 'c':
      read_origin(g, v, 2, kUsageJc, out);
      g.KPRJ = 4;
      break;
    case 'l':
    case 'L':
      read_origin(g, v, kind == 'l' ? 2 : 4, kUsageJl, out);
      g.INDLAM = kind == 'l' ? 1 : 0;
      g.KPRJ = 5;
      break;
    case 's':
    case 'S':
      read_origin(g, v, 2, kUsageJs, out);
      g.INDSTR = kind == 's' ? 1 : 0;
      g.KPRJ = 8;
      break;
    default:
      break;
  }
}

void get_args(GeoState& g, const std::vector<std::string>& args, GeoInput& input, std::ostream& out,
              std::ostream& err) {
  g = GeoState{};
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] != '-') {
      if (!input.open(arg)) {
        err << " Cannot open file " << arg << "\n";
        err.flush();
        throw GeoExit{-1};
      }
      continue;
    }
    const char c = at(arg, 1);
    if (c == 'J' || c == 'K') {
      g.PROJ = 1;
      get_pargs(g, arg, out);
    } else if (arg.size() == 1 || is_carg_letter(c)) {
      get_cargs(g, arg);
    }
  }
  if (g.KPRJ == 0) {
    g.Cn0 = 0;
    g.EC2 = eccentricity_squared(g.Effe);
  }
  if (!PrjPar(g, g.KPRJ)) {
    // A cone that does not exist (a parallel at the equator, parallels symmetric about it).
    usage_exit(out, kUsageJl);
  }
}

int get_data(GeoState& g, LineReader& reader, std::string& line, double& a, double& b) {
  g.ERROR = 0;
  if (!reader.next(line)) return 0;
  FieldScanner sc(line);
  if (g.KPRJ == 0) {
    double lon = 0, lat = 0;
    sc.next_double(lon);
    sc.next_double(lat);
    b = lon;
    a = lat;
    return 1;
  }
  if (g.INVERSE == 0) {
    double lon = 0, lat = 0;
    bool ok = g.CS ? (sc.next_double(lat) && sc.next_double(lon)) : (sc.next_double(lon) && sc.next_double(lat));
    if (!ok) {
      g.ERROR = 1;
    } else if (!(lon >= g.MINLON && lon <= g.MAXLON && lat >= g.MINLAT && lat <= g.MAXLAT)) {
      g.ERROR = 1;
    } else {
      lon = DegRad(lon, g.IDF);
      lat = DegRad(lat, g.IDF);
      if (g.MM) lon += monte_mario_meridian();
      if (g.KPRJ == 2 && g.GB && g.ZONE == 0) {
        g.ZONE = integer_part((lon * kRadToDeg + 186.0) / 6.0);
        g.Cl0 = (static_cast<double>(g.ZONE) * 6.0 - 183.0) * kDegToRad;
      }
    }
    g.SOUTH = lat < 0 ? -1 : 0;
    g.Cn0 = (g.KPRJ == 2 && g.SOUTH == -1) ? 10000000.0 : 0.0;
    a = lat;
    b = lon;
    return 1;
  }
  double east = 0, north = 0;
  if (g.KPRJ != 2) {
    if (!(sc.next_double(east) && sc.next_double(north))) g.ERROR = 1;
    a = north;
    b = east;
    return 1;
  }
  bool south = false;
  int zone = 0;
  const bool read = sc.next_double(east) && sc.next_double(north) && (g.GB || sc.next_int(zone));
  if (!read || !(north >= g.MINN && north <= g.MAXN && east >= g.MINE && east <= g.MAXE)) {
    g.ERROR = 1;
  } else if (!g.GB) {
    g.ZONE = zone;
    // With -Jt the zone column is the -Jt value, negated south of the equator.
    south = (g.ITM && g.jt_zone < 0) ? zone > 0 : zone < 0;
  } else {
    // Gauss-Boaga: the false easting tells the zone.
    g.ZONE = east > 2000000 ? 33 : 32;
    east -= g.ZONE == 33 ? 2520000.0 : 1500000.0;
  }
  if (!g.ERROR) {
    // -Jt keeps the central meridian it gave; a zone fixes it otherwise.
    if (!g.ITM) g.Cl0 = (std::fabs(static_cast<double>(g.ZONE)) * 6.0 - 183.0) * kDegToRad;
    g.Cn0 = south ? 10000000.0 : 0.0;
  }
  a = north;
  b = east;
  return 1;
}

}  // namespace geo
