// GeoArgs: options, their order, the projection usages, Tolvane's line reader and the field
// positions the programs echo from.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geo_args.h"
#include "tools/geo/text_fields.h"

namespace geo {
namespace {

// Turns option lists into a GeoState and checks the fields they set, then reads single data lines
// under those options and checks bounds, zones and hemispheres. parse() hands get_args an empty
// input and catches GeoExit, so a refused option still gives back the partly filled state, the
// printed usage and the exit status. read_line() starts from such a state and passes one line to
// get_data, which reports a bad line through ERROR in the state. Options act in the order given,
// so several tests swap them. The last tests cover the field positions, scanner and number output
// used around that reading.
GeoState parse(const std::vector<std::string>& args, std::string* printed = nullptr, int* status = nullptr) {
  GeoState g;
  std::istringstream in;
  GeoInput input(in);
  std::ostringstream out, err;
  try {
    get_args(g, args, input, out, err);
    if (status) *status = 0;
  } catch (const GeoExit& e) {
    if (status) *status = e.status;
  }
  if (printed) *printed = out.str();
  return g;
}

TEST(GeoArgs, AngleFormatOptions) {
  struct Case {
    const char* arg;
    int idf, odf;
    double maxlon, maxlat;
  };
  // The first letter after -C picks the input format and the one after the slash the output
  // format; a missing or unknown letter leaves plain degrees, code 3. The limits are written in
  // the input format, so 180° is 1800000 in packed seconds and 18000 in packed minutes.
  const Case cases[] = {
      {"-Cs/d", 1, 3, 1800000, 900000}, {"-Cd/m", 3, 2, 180, 90},  {"-Cm/s", 2, 1, 18000, 9000},
      {"-C/d", 3, 3, 180, 90},          {"-Cx", 3, 3, 180, 90},    {"-Cs", 1, 3, 1800000, 900000},
  };
  for (const auto& c : cases) {
    GeoState g = parse({c.arg});
    EXPECT_EQ(g.IDF, c.idf) << c.arg;
    EXPECT_EQ(g.ODF, c.odf) << c.arg;
    EXPECT_EQ(g.MAXLON, c.maxlon) << c.arg;
    EXPECT_EQ(g.MINLON, -c.maxlon) << c.arg;
    EXPECT_EQ(g.MAXLAT, c.maxlat) << c.arg;
  }
}

TEST(GeoArgs, EllipsoidAndDatumTargets) {
  GeoState w = parse({"-EW"});
  EXPECT_EQ(w.SEQ, 6378137.0);
  EXPECT_EQ(w.EC2, 0.006694379980349327);
  EXPECT_EQ(w.DEffe, -w.Effe);
  // The axis difference is target minus source. With one letter the target is the international
  // ellipsoid, here 6378388 - 6378137 = 251 m.
  EXPECT_EQ(w.DSEQ, 6378388.0 - 6378137.0);
  GeoState wi = parse({"-EW/i"});
  // Index 1 of SEQON and EC2ON holds the ellipsoid after the slash, index 0 the one before it.
  EXPECT_EQ(wi.SEQON[1], 6378388.0);
  EXPECT_DOUBLE_EQ(wi.DEffe, 1.0 / 297 - wi.Effe);
  GeoState iw = parse({"-Ei/W"});
  EXPECT_EQ(iw.EC2ON[1], 0.006694379980349327);
  EXPECT_EQ(iw.DSEQ, 6378137.0 - 6378388.0);
  // An unknown letter keeps the international axis and does not end the program.
  GeoState unknown = parse({"-Eq"});
  EXPECT_EQ(unknown.SEQ, 6378388.0);
  GeoState bessel = parse({"-Eb"});
  EXPECT_EQ(bessel.SEQ, 6377397.16);
  EXPECT_EQ(bessel.Effe, 0.0033427710903785016);
}

TEST(GeoArgs, EveryEllipsoidLetterSetsItsStoredAxisAndFlattening) {
  struct Case {
    const char* arg;
    double a, f;
  };
  // Case matters: C and c, like W and w, are different ellipsoids with different axes.
  const Case cases[] = {
      {"-EC", 6378249.15, 0.003407561378699334}, {"-EW", 6378137.0, 0.0033528106598350155},
      {"-Eb", 6377397.16, 0.0033427710903785016}, {"-Ec", 6378206.4, 0.003390071835622197},
      {"-Ei", 6378388.0, 0.003367003367003367},  {"-Ew", 6378135.0, 0.003352779454167505},
  };
  for (const auto& c : cases) {
    GeoState g = parse({c.arg});
    EXPECT_EQ(g.SEQ, c.a) << c.arg;
    EXPECT_EQ(g.Effe, c.f) << c.arg;
    // This comparison is exact, so rearranging f * (2 - f) in the option code could break it
    // through a last-digit rounding change.
    EXPECT_EQ(g.EC2, c.f * (2 - c.f)) << c.arg;
    EXPECT_EQ(g.EC2ON[0], g.EC2) << c.arg;
    EXPECT_EQ(g.SEQON[0], c.a) << c.arg;
  }
}

TEST(GeoArgs, UtmZoneAndInverseOrder) {
  // Zone 32 has its central meridian at 32 * 6 - 183 = 9°. The zone number counts only when -Ju
  // comes before -I; after -I the same option leaves zone and meridian at 0.
  GeoState a = parse({"-Ju32", "-I"});
  EXPECT_EQ(a.ZONE, 32);
  EXPECT_NEAR(a.Cl0 * kRadToDeg, 9, 1e-12);
  EXPECT_EQ(a.K0, 0.9996);
  GeoState b = parse({"-I", "-Ju32"});
  EXPECT_EQ(b.ZONE, 0);
  EXPECT_EQ(b.Cl0, 0);
  // -Ju writes the UTM scale 0.9996 itself, so a -K placed before it is lost and one placed after
  // it holds.
  GeoState k = parse({"-K0.5", "-Ju33"});
  EXPECT_EQ(k.K0, 0.9996);
  GeoState k2 = parse({"-Ju33", "-K0.5"});
  EXPECT_EQ(k2.K0, 0.5);
  // The value after -Jt is a packed longitude, 90000 for 9°00'00", and it is also stored unchanged
  // in ZONE.
  GeoState t = parse({"-Jt90000"});
  EXPECT_EQ(t.ZONE, 90000);
  EXPECT_EQ(t.ITM, 1);
  EXPECT_NEAR(t.Cl0 * kRadToDeg, 9, 1e-12);
  // The last projection option wins, here -Jm over -Jc.
  GeoState last = parse({"-Jc120000/413000", "-Jm"});
  EXPECT_EQ(last.KPRJ, 1);
  EXPECT_EQ(last.PROJ, 1);
}

TEST(GeoArgs, ProjectionsMissingTheirValuesPrintTheirUsage) {
  struct Case {
    const char* arg;
    const char* usage;
  };
  // Too few values lead to the usage text, as with three of the four that -JL needs. The last two
  // rows have enough values, but a standard parallel on the equator, or parallels at +30° and
  // -30°, gives a cone constant of zero, and the cone formulas would divide by it.
  const Case cases[] = {
      {"-Jt", "\nUsage: tolvane -Jtlon_0\n"},
      {"-Jc", "\n\nUsage: tolvane -Jclon_0/lat_0\n"},
      {"-Jc120000", "\n\nUsage: tolvane -Jclon_0/lat_0\n"},
      {"-Jl", "\nUsage: tolvane -Jllon_0/lat_0 (French Method)\n"
              "Usage: tolvane -JLlon_0/lat_0/Lat_1/Lat_2 (Anglosaxon Method)\n"},
      {"-JL1/2/3", "\nUsage: tolvane -Jllon_0/lat_0 (French Method)\n"
                   "Usage: tolvane -JLlon_0/lat_0/Lat_1/Lat_2 (Anglosaxon Method)\n"},
      {"-Js", "\nUsage: tolvane -Js[S]lon_0/lat_0 (Polar-Equatorial)\n"},
      {"-JS", "\nUsage: tolvane -Js[S]lon_0/lat_0 (Polar-Equatorial)\n"},
      // Cones that do not exist.
      {"-Jl150000/0", "\nUsage: tolvane -Jllon_0/lat_0 (French Method)\n"
                      "Usage: tolvane -JLlon_0/lat_0/Lat_1/Lat_2 (Anglosaxon Method)\n"},
      {"-JL150000/400000/300000/-300000", "\nUsage: tolvane -Jllon_0/lat_0 (French Method)\n"
                                          "Usage: tolvane -JLlon_0/lat_0/Lat_1/Lat_2 (Anglosaxon Method)\n"},
  };
  for (const auto& c : cases) {
    std::string printed;
    int status = 0;
    parse({c.arg}, &printed, &status);
    EXPECT_EQ(status, 1) << c.arg;
    EXPECT_EQ(printed, c.usage) << c.arg;
  }
  // Starting from 5 shows that parse really wrote the 0. -Ju and -Jm may stand without a value,
  // and the unknown -Jx is passed over.
  int status = 5;
  parse({"-Ju", "-Jm", "-Jx"}, nullptr, &status);
  EXPECT_EQ(status, 0);
}

TEST(GeoArgs, OtherOptions) {
  // The options share one parse, so one that disturbed another's field would show up here. -R
  // takes west/east/south/north, which puts 12 in RMAXLON and 42 in RMAXLAT.
  GeoState g = parse({"-:", "-M", "-G", "-R10/12/40/42", "-Uk/n", "-v", "-Di/:", "-Pabc", "-l", "-q", "-"});
  EXPECT_EQ(g.CS, 1);
  EXPECT_EQ(g.MM, 1);
  EXPECT_EQ(g.GB, 1);
  EXPECT_EQ(g.MINE, 1000000);
  EXPECT_EQ(g.MAXN, 5250000);
  EXPECT_EQ(g.REGION, 1);
  EXPECT_EQ(g.RMAXLON, 12);
  EXPECT_EQ(g.RMAXLAT, 42);
  EXPECT_EQ(g.IU, 2);
  EXPECT_EQ(g.OU, 3);
  EXPECT_EQ(g.SP, 1.0);
  EXPECT_EQ(g.FLAGD, 1);
  EXPECT_EQ(g.FLAGT, 1);
  EXPECT_EQ(g.PO, 0);
  EXPECT_EQ(g.HLABEL, 1);
  // The unknown letter in -Dx must leave the flags set by -Da/. as they were.
  GeoState d = parse({"-Da/.", "-Dx"});
  EXPECT_EQ(d.FLAGD, 2);
  EXPECT_EQ(d.FLAGT, 2);
  // -Z-10/20 has a minus straight after the option letter, and it must be read as the sign of the
  // first number.
  GeoState m = parse({"-m1/2/3", "-N7", "-S5", "-%", "-Z-10/20", "-b4"});
  EXPECT_EQ(m.DT, 1);
  EXPECT_EQ(m.DDZ, 3);
  EXPECT_EQ(m.NTH, 7);
  EXPECT_EQ(m.STEP, 5);
  EXPECT_EQ(m.PERC, 100);
  EXPECT_EQ(m.ZMIN, -10);
  EXPECT_EQ(m.NBM, 4);
}

TEST(GeoArgs, AnInputFileThatDoesNotOpenEndsWithMinusOne) {
  GeoState g;
  std::istringstream in;
  GeoInput input(in);
  std::ostringstream out, err;
  try {
    // An argument without a leading dash is taken as the input file. FAIL() is reached only if
    // get_args returns instead of throwing.
    get_args(g, {"-Cd", "/nonexistent/track.txt"}, input, out, err);
    FAIL() << "no exit";
  } catch (const GeoExit& e) {
    EXPECT_EQ(e.status, -1);
  }
  EXPECT_EQ(err.str(), " Cannot open file /nonexistent/track.txt\n");
}

// Runs get_data over one line with the given options.
struct DataResult {
  int ret;
  GeoState g;
  double a, b;
};
// The return value and ERROR mean different things: ret is 1 when a line was read, even a bad one,
// and 0 at the end of the input, while ERROR tells whether the line was usable.
DataResult read_line(const std::vector<std::string>& args, const std::string& text) {
  DataResult r{0, parse(args), 0, 0};
  std::istringstream in(text);
  LineReader reader(in);
  std::string line;
  r.ret = get_data(r.g, reader, line, r.a, r.b);
  return r;
}

TEST(GeoArgs, LineReaderBoundsAndZones) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
    int error;
  };
  // The limits are inclusive, so 180 90 passes, while 1800001 in packed seconds is one unit too
  // far. The UTM inverse needs a zone column unless -G is set, where the easting itself selects
  // the zone; the Mercator inverse accepts even 1e9.
  const Case cases[] = {
      {{"-Ju33"}, "200 45\n", 1},       {{"-Ju33"}, "180 90\n", 0},       {{"-Ju33"}, "-180 -90\n", 0},
      {{"-Ju33"}, "15\n", 1},           {{"-Ju33"}, "\n", 1},             {{"-Ju33"}, "abc 45\n", 1},
      {{"-Ju33"}, "15 nan\n", 1},       {{"-Ju33", "-Cs"}, "1800001 0\n", 1},
      {{"-Ju33", "-:"}, "45 15\n", 0},  {{"-I", "-Ju"}, "500000 4983043.12\n", 1},
      {{"-I", "-Ju"}, "500000 4983043.12 33\n", 0}, {{"-I", "-Ju"}, "500000 30000000 33\n", 1},
      {{"-I", "-Ju", "-G"}, "900000 4500000\n", 1},  {{"-I", "-Jm"}, "1e9 1e9\n", 0},
  };
  for (const auto& c : cases) {
    DataResult r = read_line(c.args, c.line);
    EXPECT_EQ(r.ret, 1) << c.line;
    EXPECT_EQ(r.g.ERROR, c.error) << c.args[0] << " " << c.line;
  }
  DataResult swapped = read_line({"-Ju33", "-:"}, "45 15\n");
  // a holds the latitude and b the longitude whatever the column order, so -: changes the reading
  // and not the meaning of the results.
  EXPECT_NEAR(swapped.a * kRadToDeg, 45, 1e-12);
  EXPECT_NEAR(swapped.b * kRadToDeg, 15, 1e-12);
  DataResult south = read_line({"-Ju33"}, "15 -45\n");
  EXPECT_EQ(south.g.SOUTH, -1);
  // South of the equator the false northing of 10,000 km goes into Cn0, which keeps southern
  // northings positive.
  EXPECT_EQ(south.g.Cn0, 10000000.0);
  // With no zone number -G picks one from the longitude; 12° lies on the border of zones 32 and 33
  // and goes to the eastern one, with its meridian at 15°.
  DataResult gb = read_line({"-Ju", "-G"}, "12 45\n");
  EXPECT_EQ(gb.g.ZONE, 33);
  EXPECT_NEAR(gb.g.Cl0 * kRadToDeg, 15, 1e-12);
  DataResult gbi = read_line({"-I", "-Ju", "-G"}, "2520000 4500000\n");
  EXPECT_EQ(gbi.g.ZONE, 33);
  // 2520000 is the false easting of the eastern zone; once it is taken off, the point lies on the
  // central meridian and b is exactly 0.
  EXPECT_EQ(gbi.b, 0.0);
  EXPECT_NEAR(gbi.g.Cl0 * kRadToDeg, 15, 1e-12);
  // A negative zone column marks the southern hemisphere: -33 gives the 10,000 km false northing
  // and still the meridian of zone 33, 15°.
  DataResult inv_south = read_line({"-I", "-Ju"}, "500000 5016956.88 -33\n");
  EXPECT_EQ(inv_south.g.Cn0, 10000000.0);
  EXPECT_NEAR(inv_south.g.Cl0 * kRadToDeg, 15, 1e-12);
  // With -M input longitudes count from Monte Mario, so 0 comes out as that meridian's own
  // longitude.
  DataResult mm = read_line({"-Jm", "-M"}, "0 0\n");
  EXPECT_NEAR(mm.b, monte_mario_meridian(), 1e-15);
  std::istringstream empty;
  LineReader reader(empty);
  GeoState g = parse({"-Ju33"});
  std::string line;
  double a, b;
  EXPECT_EQ(get_data(g, reader, line, a, b), 0);
}

TEST(GeoArgs, JtInverseKeepsItsCentralMeridian) {
  // 93000 is 9°30', a meridian that belongs to no UTM zone, so the third column must not be turned
  // into a zone number. It serves for the hemisphere: the sign of the option means north, the
  // opposite sign south.
  DataResult north = read_line({"-I", "-Jt93000"}, "500000 4983043.12 93000\n");
  EXPECT_NEAR(north.g.Cl0 * kRadToDeg, 9.5, 1e-12);
  EXPECT_EQ(north.g.Cn0, 0.0);
  DataResult south = read_line({"-I", "-Jt93000"}, "500000 5016956.88 -93000\n");
  EXPECT_NEAR(south.g.Cl0 * kRadToDeg, 9.5, 1e-12);
  EXPECT_EQ(south.g.Cn0, 10000000.0);
  // West of Greenwich the zone column is negative in the north.
  DataResult west = read_line({"-I", "-Jt-30000"}, "500000 4983043.12 -30000\n");
  EXPECT_EQ(west.g.Cn0, 0.0);
  DataResult west_south = read_line({"-I", "-Jt-30000"}, "500000 5016956.88 30000\n");
  EXPECT_EQ(west_south.g.Cn0, 10000000.0);
}

TEST(GeoTextFields, EchoPositions) {
  struct Case {
    const char* text;
    std::size_t third, second;
  };
  // A position is one past the single separator after a field, or the text length if the text ends
  // first. Further separators stay in the echo: in the row with two tabs the second field starts
  // at 6, yet the position is 5.
  const Case cases[] = {
      {"12.5 41.9 station A\n", 10, 5},
      {"12.5 41.9\n", 10, 5},
      {"12.5 41.9", 9, 5},
      {"", 0, 0},
      {"  12.5 41.9 x\n", 12, 7},
      {"12.5\t\t41.9  x\n", 11, 5},
      {"12.5", 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is3dfield(c.text), c.third) << '"' << c.text << '"';
    EXPECT_EQ(is2dfield(c.text), c.second) << '"' << c.text << '"';
  }
  EXPECT_EQ(isnthfield("a b c d\n", 2), 5u);
  std::string longline(5000, 'x');
  longline = "1 " + longline + " rest\n";  // a second field far beyond 254 characters
  EXPECT_EQ(longline.substr(is3dfield(longline)), "rest\n");
}

TEST(GeoTextFields, ScannerReadsLikeAFreeFormatScan) {
  // The x stops the scan for good, so the 9 behind it is not reached.
  FieldScanner sc(" 12.5e1\t-3 +7 .5 x 9");
  double a, b, c, d, e;
  EXPECT_TRUE(sc.next_double(a));
  EXPECT_TRUE(sc.next_double(b));
  EXPECT_TRUE(sc.next_double(c));
  EXPECT_TRUE(sc.next_double(d));
  EXPECT_FALSE(sc.next_double(e));
  EXPECT_FALSE(sc.next_double(e));  // the scan stays stopped
  EXPECT_EQ(a, 125);
  EXPECT_EQ(b, -3);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, 0.5);
  // The C library's strtod would accept inf and nan, and 1e999 overflows a double; the scanner
  // refuses them and leaves the target at 42.
  for (const char* bad : {"inf", "nan", "-", "1e999", ""}) {
    FieldScanner s(bad);
    double v = 42;
    EXPECT_FALSE(s.next_double(v)) << bad;
    EXPECT_EQ(v, 42);
  }
  FieldScanner ints("33.7 99999999999");
  int z = 0;
  EXPECT_TRUE(ints.next_int(z));
  // An integer read from 33.7 gives 33 and still counts as success.
  EXPECT_EQ(z, 33);
  double values[3] = {9, 9, 9};
  // The count tells how many values were found; places beyond it keep their old content, so
  // callers can preset defaults.
  EXPECT_EQ(scan_slashed("1/2", values, 3), 2);
  EXPECT_EQ(values[2], 9);
}

TEST(GeoTextFields, FixedOutputMatchesPrintf) {
  // 2.5 and 3.5 are exact ties at zero decimals, where printf gives 2 and 4 by rounding to even.
  // -4983043.125 is such a tie at two decimals.
  const double values[] = {-0.4, 2.5, 3.5, 139703.626845, -4983043.125, 1e17, 0.0, 123456789.0000005, 1e-9, -7.5};
  for (double v : values)
    for (int prec : {0, 2, 3, 5, 6, 7})
      for (int width : {0, 8, 12}) {
        // printf writes this as -0, while append_fixed drops the sign.
        if (v == -0.4 && prec == 0) continue;  // rounds to zero: below
        std::string out;
        append_fixed(out, v, prec, width);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%*.*f", width, prec, v);
        EXPECT_EQ(out, buf) << v << " " << prec << " " << width;
      }
  // Zero and values that round to zero carry no sign.
  struct Case {
    double v;
    int prec, width;
    const char* text;
  };
  // The sign depends on the rounded digits: -0.004 at two decimals is zero and loses it, -0.006
  // becomes -0.01 and keeps it. Width 8 still pads to the full width after the sign is gone.
  const Case cases[] = {{-0.0, 2, 0, "0.00"}, {-1e-10, 2, 0, "0.00"}, {-0.004, 2, 8, "    0.00"}, {-0.4, 0, 0, "0"},
                        {-0.006, 2, 0, "-0.01"}};
  for (const auto& c : cases) {
    std::string out;
    append_fixed(out, c.v, c.prec, c.width);
    EXPECT_EQ(out, c.text) << c.v;
  }
}

}  // namespace
}  // namespace geo
