// The coordinate programs and projections against outside references run on grids made
// here: GeographicLib's GeodSolve and CartConvert, and PROJ's proj and cs2cs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geo_args.h"
#include "tools/geo/geo_test_support.h"
#include "tools/geo/projections.h"

namespace geo_test {
namespace {

using geo::DmsD60;
using geo::kDegToRad;
using geo::kRadToDeg;

// Compares the programs and the projection functions with GeographicLib and PROJ over generated
// grids, and skips a test when its tool is not installed. The same points are written once in our
// column order and once in the tool's, both outputs are parsed into rows, and the rows are matched
// by index. Our side takes longitude first, while the GeographicLib tools take latitude first, so
// swapped indexes in the comparisons are deliberate. Row counts are asserted before indexing,
// because one lost line would shift the later pairs.
std::string fmt(const char* f, double a, double b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

std::string fmt3(double a, double b, double c, int prec) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.*f %.*f %.*f\n", prec, a, prec, b, prec, c);
  return buf;
}

// Metres between two nearby points given in degrees (a local flat approximation).
double metres_between(double lat1, double lon1, double lat2, double lon2) {
  const double r = 6378388.0;
  // The wrap keeps neighbours across the ±180° meridian close: 179.9 and -179.9 differ by 0.2, not
  // 359.8.
  const double dlon = std::remainder(lon2 - lon1, 360.0);
  return r * std::hypot((lat2 - lat1) * kDegToRad, dlon * kDegToRad * std::cos(lat1 * kDegToRad));
}

// GeoExit is not caught here, so an option list that get_args refuses fails the calling test.
geo::GeoState state_of(const std::vector<std::string>& args) {
  geo::GeoState g;
  std::istringstream in;
  geo::GeoInput input(in);
  std::ostringstream out, err;
  geo::get_args(g, args, input, out, err);
  return g;
}

// GTEST_SKIP returns from the function it stands in, so the macro has to be used directly in a
// test body.
#define REQUIRE_TOOL(name) \
  if (!have_tool(name)) GTEST_SKIP() << name << " is not installed"

TEST(GeoOracles, QuenbyAgainstGeodSolveInverse) {
  REQUIRE_TOOL("GeodSolve");
  // A walk of points in all quadrants; every consecutive pair is measured.
  std::vector<std::pair<double, double>> pts;  // lon, lat
  for (int i = 0; i < 400; ++i) {
    const double lat = 80.0 * std::sin(i * 0.37) * std::cos(i * 0.011);
    const double lon = std::remainder(i * 23.3 + 40 * std::sin(i * 0.7), 360.0);
    pts.push_back({lon, lat});
    // This second point lies about half a degree or less from the first, so the walk alternates
    // short pairs with long ones.
    pts.push_back({std::remainder(lon + 0.01 + 0.5 * std::sin(i * 1.3), 360.0), lat + 0.3 * std::cos(i)});
  }
  std::string track, pairs;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    track += fmt("%.9f %.9f\n", pts[k].first, pts[k].second);
    if (k > 0) pairs += fmt("%.9f %.9f ", pts[k - 1].second, pts[k - 1].first) + fmt("%.9f %.9f\n", pts[k].second, pts[k].first);
  }
  // The output angles are packed seconds, which carry more digits than the same decimals of
  // degrees; DmsD60 turns them back below.
  const auto ours = numbers_of_lines(run_in_process("quenby", {"-Cd/s", "-P"}, track).out);
  const auto ref = numbers_of_lines(run_command("GeodSolve -i -e 6378388 1/297 -p 9", pairs));
  ASSERT_EQ(ours.size(), pts.size() - 1);
  ASSERT_EQ(ref.size(), ours.size());
  int compared = 0;
  for (std::size_t k = 0; k < ref.size(); ++k) {
    // GeodSolve -i prints the two azimuths first and the distance third, while ours puts the
    // distance first and the azimuth in the third column.
    const double s = ref[k][2];
    if (s > 1e7) continue;  // away from the antipodes
    ++compared;
    // The limit grows with length: at 1000 km it is 0.05 m plus 1 mm.
    EXPECT_LE(std::fabs(ours[k][0] - s), 5e-8 * s + 1e-3) << "pair " << k << " s " << s;
    // Azimuths just below 360 and just above 0 are neighbours, and the remainder makes their
    // difference small.
    double az = std::remainder(DmsD60(ours[k][2]) - ref[k][0], 360.0);
    EXPECT_LE(std::fabs(az), 2e-6) << "pair " << k << " s " << s;
  }
  // Guards against the distance filter quietly dropping most of the 799 pairs.
  EXPECT_GT(compared, 600);
}

TEST(GeoOracles, QuenbyInverseAgainstGeodSolveDirect) {
  REQUIRE_TOOL("GeodSolve");
  std::string ours_in, ref_in;
  std::vector<double> lengths;
  for (int i = 0; i < 300; ++i) {
    const double lat = 85.0 * std::sin(i * 0.53);
    const double lon = std::remainder(i * 17.7, 360.0);
    const double az = std::fmod(i * 47.3, 360.0);
    // 7 and 100 share no factor, so i * 7 modulo 100 runs through 0 to 99 and each exponent occurs
    // three times in the 300 lines.
    const double s = std::pow(10.0, 2 + 5 * ((i * 7) % 100) / 100.0);  // 100 m to 10,000 km
    lengths.push_back(s);
    // Ours reads the distance before the azimuth, GeodSolve the azimuth before the distance.
    ours_in += fmt("%.9f %.9f ", lon, lat) + fmt("%.6f %.9f\n", s, az);
    ref_in += fmt("%.9f %.9f ", lat, lon) + fmt("%.9f %.6f\n", az, s);
  }
  const auto ours = numbers_of_lines(run_in_process("quenby", {"-I", "-Cd/s", "-P"}, ours_in).out);
  const auto ref = numbers_of_lines(run_command("GeodSolve -e 6378388 1/297 -p 9", ref_in));
  ASSERT_EQ(ours.size(), lengths.size());
  ASSERT_EQ(ref.size(), lengths.size());
  for (std::size_t k = 0; k < ref.size(); ++k) {
    const double d = metres_between(ref[k][0], ref[k][1], DmsD60(ours[k][1]), DmsD60(ours[k][0]));
    // At 1000 km this allows 0.3 m plus 1 mm.
    EXPECT_LE(d, 3e-7 * lengths[k] + 1e-3) << "line " << k << " s " << lengths[k];
  }
}

// One projection described twice, as our options and as a PROJ definition, with the longitude and
// latitude range of its grid in degrees. The two descriptions must agree by hand; nothing checks
// them against each other.
struct ProjCase {
  const char* name;
  std::vector<std::string> options;
  const char* proj;
  double lon_from, lon_to, lat_from, lat_to;
  double forward_tolerance;  // metres
};

TEST(GeoOracles, ProjectionsAgainstProj) {
  REQUIRE_TOOL("proj");
  // Our options hold packed angles, so 413000 matches +lat_0=41.5. The northern and southern UTM
  // grids stay on their own side of the equator, because +south adds 10,000 km to the whole PROJ
  // output while our false northing follows the sign of each latitude.
  const ProjCase cases[] = {
      {"utm 33", {"-Ju33"}, "+proj=utm +zone=33 +ellps=intl", 9, 21, 0, 84, 6e-3},
      {"utm 33 south", {"-Ju33"}, "+proj=utm +zone=33 +south +ellps=intl", 9, 21, -80, -0.5, 6e-3},
      {"gauss-boaga west", {"-Ju32", "-G"}, "+proj=tmerc +lon_0=9 +k=0.9996 +x_0=1500000 +ellps=intl", 6, 12, 36, 47, 6e-3},
      {"gauss-boaga east", {"-Ju33", "-G"}, "+proj=tmerc +lon_0=15 +k=0.9996 +x_0=2520000 +ellps=intl", 12, 18.5, 36, 47, 6e-3},
      {"utm wgs84", {"-Ju31", "-EW"}, "+proj=utm +zone=31 +a=6378137 +rf=298.257224", 0, 6, 0, 80, 6e-3},
      {"mercator", {"-Jm"}, "+proj=merc +ellps=intl", -170, 170, -80, 80, 6e-3},
      {"mercator 45", {"-Jm450000"}, "+proj=merc +lat_ts=45 +ellps=intl", -170, 170, -80, 80, 6e-3},
      {"lambert one", {"-Jl150000/450000"}, "+proj=lcc +lat_1=45 +lat_0=45 +lon_0=15 +ellps=intl", 0, 30, 30, 60, 6e-3},
      {"lambert two", {"-JL150000/400000/350000/550000"}, "+proj=lcc +lat_1=35 +lat_2=55 +lat_0=40 +lon_0=15 +ellps=intl", 0, 30, 30, 60, 6e-3},
      {"lambert tangent", {"-JL150000/400000/450000/450000"}, "+proj=lcc +lat_1=45 +lat_2=45 +lat_0=40 +lon_0=15 +ellps=intl", 0, 30, 30, 60, 6e-3},
      {"lambert south", {"-JL-150000/-400000/-350000/-550000"}, "+proj=lcc +lat_1=-35 +lat_2=-55 +lat_0=-40 +lon_0=-15 +ellps=intl", -30, 0, -60, -30, 6e-3},
      {"polar north", {"-Js0/900000"}, "+proj=stere +lat_0=90 +lat_ts=90 +lon_0=0 +ellps=intl", -180, 180, 55, 89.9, 6e-3},
      {"polar north 71", {"-Js-450000/710000"}, "+proj=stere +lat_0=90 +lat_ts=71 +lon_0=-45 +ellps=intl", -180, 180, 55, 89.9, 6e-3},
      {"polar south", {"-Js0/-900000"}, "+proj=stere +lat_0=-90 +lat_ts=-90 +lon_0=0 +ellps=intl", -180, 180, -89.9, -55, 6e-3},
      {"polar south 71", {"-Js300000/-710000"}, "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=30 +ellps=intl", -180, 180, -89.9, -55, 6e-3},
      {"oblique", {"-JS150000/450000"}, "+proj=stere +lat_0=45 +lon_0=15 +ellps=intl", 0, 30, 30, 60, 6e-3},
      {"oblique south", {"-JS150000/-450000"}, "+proj=stere +lat_0=-45 +lon_0=15 +ellps=intl", 0, 30, -60, -30, 6e-3},
      {"cassini", {"-Jc120000/413000"}, "+proj=cass +lat_0=41.5 +lon_0=12 +ellps=intl", 11.7, 12.3, 41.2, 41.8, 6e-3},
  };
  for (const ProjCase& c : cases) {
    // The options are parsed once per case, and the result serves as a template for the points.
    const geo::GeoState g0 = state_of(c.options);
    std::string pts;
    std::vector<std::pair<double, double>> lonlat;
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 16; ++j) {
        const double lon = c.lon_from + (c.lon_to - c.lon_from) * i / 16.0;
        const double lat = c.lat_from + (c.lat_to - c.lat_from) * j / 16.0;
        lonlat.push_back({lon, lat});
        pts += fmt("%.10f %.10f\n", lon, lat);
      }
    const auto fwd = numbers_of_lines(run_command(std::string("proj -f %.6f ") + c.proj, pts));
    ASSERT_EQ(fwd.size(), lonlat.size()) << c.name;
    const bool tm = g0.KPRJ == 2;
    std::string back_in;
    // PROJ's own forward output feeds both inverses, so an error in our forward projection cannot
    // hide one in our inverse, or cause one.
    for (const auto& row : fwd) back_in += fmt("%.6f %.6f\n", row[0], row[1]);
    const auto inv = numbers_of_lines(run_command(std::string("proj -I -f %.12f ") + c.proj, back_in));
    ASSERT_EQ(inv.size(), lonlat.size()) << c.name;
    double worst_fwd = 0, worst_inv = 0;
    for (std::size_t k = 0; k < lonlat.size(); ++k) {
      // A fresh copy for each point keeps anything set for the last one, such as the false
      // northing, out of the next.
      geo::GeoState g = g0;
      const double lon = lonlat[k].first * kDegToRad, lat = lonlat[k].second * kDegToRad;
      if (tm && g.GB && g.ZONE == 0) continue;
      // get_data sets this when a program reads a line; the projection is called directly here, so
      // the test must do it.
      g.Cn0 = (tm && lat < 0) ? 10000000.0 : 0.0;
      // GeoPrj gives the transverse Mercator easting from the central meridian, so the false
      // easting is added before comparing and taken off again before the inverse.
      const double false_east = !tm ? 0.0 : (g.GB ? (g.ZONE == 32 ? 1500000.0 : 2520000.0) : 500000.0);
      double n, e;
      ASSERT_TRUE(geo::GeoPrj(g, g.KPRJ, lat, lon, n, e)) << c.name;
      // Our functions give north before east, while PROJ's columns are east, then north.
      worst_fwd = std::max(worst_fwd, std::hypot(e + false_east - fwd[k][0], n - fwd[k][1]));
      double phi, lam;
      ASSERT_TRUE(geo::PrjGeo(g, g.KPRJ, fwd[k][1], fwd[k][0] - false_east, phi, lam)) << c.name;
      worst_inv = std::max(worst_inv, std::fabs(phi * kRadToDeg - inv[k][1]));
      worst_inv = std::max(worst_inv, std::fabs(std::remainder(lam * kRadToDeg - inv[k][0], 360.0)));
    }
    EXPECT_LE(worst_fwd, c.forward_tolerance) << c.name;
    // 1e-8° is about 1 mm on the ground.
    EXPECT_LE(worst_inv, 1e-8) << c.name;
  }
}

TEST(GeoOracles, TolvaneOutputAgainstCs2cs) {
  REQUIRE_TOOL("cs2cs");
  struct Case {
    std::vector<std::string> options;
    const char* target;
    double lon_from, lon_to, lat_from, lat_to;
    int zone;  // the zone column, 0 when the output has none
  };
  // Southern output carries the zone as -33. The last row gives -Ju no number, so the zone must
  // follow from the longitude; its grid starts at 12.2, inside the eastern zone.
  const Case cases[] = {
      {{"-Ju33", "-P"}, "+proj=utm +zone=33 +ellps=intl", 12, 18, 0, 80, 33},
      {{"-Ju33", "-P"}, "+proj=utm +zone=33 +south +ellps=intl", 12, 18, -80, -1, -33},
      {{"-Ju32", "-G", "-P"}, "+proj=tmerc +lon_0=9 +k=0.9996 +x_0=1500000 +ellps=intl", 6, 12, 36, 47, 0},
      {{"-Ju", "-G", "-P"}, "+proj=tmerc +lon_0=15 +k=0.9996 +x_0=2520000 +ellps=intl", 12.2, 18.5, 36, 47, 0},
  };
  for (const auto& c : cases) {
    std::string pts;
    for (int i = 0; i <= 12; ++i)
      for (int j = 0; j <= 12; ++j)
        pts += fmt("%.4f %.4f\n", c.lon_from + (c.lon_to - c.lon_from) * i / 12, c.lat_from + (c.lat_to - c.lat_from) * j / 12);
    // The built executable runs here, which covers the path from the command line and standard
    // input as well as the calculation.
    const RunResult r = run_executable("tolvane", c.options, pts);
    ASSERT_EQ(r.status, 0) << c.target << r.err;
    const auto ours = numbers_of_lines(r.out);
    const auto ref = numbers_of_lines(run_command(std::string("cs2cs +proj=longlat +ellps=intl +to ") + c.target + " -f %.4f", pts));
    // Thirteen steps each way make 169 points, and a refused or extra line would change the count.
    ASSERT_EQ(ours.size(), 169u) << c.target;
    ASSERT_EQ(ref.size(), ours.size()) << c.target;
    for (std::size_t k = 0; k < ours.size(); ++k) {
      EXPECT_LE(std::fabs(ours[k][0] - ref[k][0]), 6e-3) << c.target << " " << k;
      EXPECT_LE(std::fabs(ours[k][1] - ref[k][1]), 6e-3) << c.target << " " << k;
      if (c.zone != 0) {
        EXPECT_EQ(ours[k][2], c.zone) << c.target << " " << k;
      }
    }
  }
}

TEST(GeoOracles, HarlixAgainstCartConvert) {
  REQUIRE_TOOL("CartConvert");
  struct Ellipsoid {
    const char* option;
    const char* oracle;
  };
  const Ellipsoid ellipsoids[] = {{"-Ei", "-e 6378388 1/297"}, {"-EW", "-e 6378137 1/298.257224"}};
  for (const auto& el : ellipsoids) {
    std::string ours_in, ref_in, cart;
    // 25 latitudes with both poles, 15 longitudes and 4 heights give 1500 points.
    for (double lat = -90; lat <= 90; lat += 7.5)
      for (double lon = -180; lon < 180; lon += 25)
        for (double h : {-2000.0, 0.0, 123.456, 30000.0}) {
          ours_in += fmt3(lon, lat, h, 9);
          ref_in += fmt3(lat, lon, h, 9);
        }
    const auto ours = numbers_of_lines(run_in_process("harlix", {el.option}, ours_in).out);
    const auto ref = numbers_of_lines(run_command(std::string("CartConvert -p 6 ") + el.oracle, ref_in));
    ASSERT_EQ(ref.size() * 2, ours.size());  // each result is followed by an empty line
    for (std::size_t k = 0; k < ref.size(); ++k) {
      // Empty lines come back as empty rows, so result k sits at row 2k.
      const auto& o = ours[2 * k];
      for (int c = 0; c < 3; ++c) EXPECT_LE(std::fabs(o[c] - ref[k][c]), 1e-3) << el.option << " " << k;
      // The reference coordinates, not ours, go into both inverse runs, so a forward error does
      // not carry over.
      cart += fmt3(ref[k][0], ref[k][1], ref[k][2], 6);
    }
    // And back, with angles in DDDMMSS.s so that six decimals resolve 1e-9 degree.
    const auto back = numbers_of_lines(run_in_process("harlix", {"-I", "-Cs", el.option}, cart).out);
    const auto ref_back = numbers_of_lines(run_command(std::string("CartConvert -r -p 9 ") + el.oracle, cart));
    ASSERT_EQ(back.size(), ref_back.size());
    for (std::size_t k = 0; k < back.size(); ++k) {
      const double lat = ref_back[k][0];
      EXPECT_LE(std::fabs(DmsD60(back[k][1]) - lat), 1e-9) << el.option << " " << k;
      // At the poles the longitude is undefined, and rounded X and Y decide what a program prints.
      // Of this grid just the rows at ±90° fall outside the limit.
      if (std::fabs(lat) < 89.99) {
        EXPECT_LE(std::fabs(std::remainder(DmsD60(back[k][0]) - ref_back[k][1], 360.0)), 1e-9) << el.option << " " << k;
      }
      EXPECT_LE(std::fabs(back[k][2] - ref_back[k][2]), 1e-3) << el.option << " " << k;
    }
  }
}

}  // namespace
}  // namespace geo_test
