// Map projections: worked values, forward/inverse pairs over grids for every projection and
// aspect, the poles, and the parameters that make no projection.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/geo/angle_formats.h"
#include "tools/geo/ellipsoid_functions.h"
#include "tools/geo/projections.h"

namespace geo {
namespace {

constexpr double kPi = std::numbers::pi;

// Setups are filled by position, so a new field in the middle would shift the values of the brace
// lists below. Tests that project single points leave the grid at zero.
struct ProjectionSetup {
  const char* name;
  int code;
  double lon0, lat0, lat1, lat2;  // degrees
  int variant;                    // INDLAM for 5, INDSTR for 8
  double k0;
  double lon_from, lon_to, lat_from, lat_to;  // grid, degrees
};

// Turns the angles into radians and hands the variant to the switch that belongs to the code,
// leaving the other at 0. PrjPar comes last because it works from the fields set here. A refusal
// marks the test as failed but still returns the state.
GeoState make(const ProjectionSetup& s) {
  GeoState g;
  g.KPRJ = s.code;
  g.Cl0 = s.lon0 * kDegToRad;
  g.Cf0 = s.lat0 * kDegToRad;
  g.Cf1 = s.lat1 * kDegToRad;
  g.Cf2 = s.lat2 * kDegToRad;
  g.INDLAM = s.code == 5 ? s.variant : 0;
  g.INDSTR = s.code == 8 ? s.variant : 0;
  g.K0 = s.k0;
  EXPECT_TRUE(PrjPar(g, s.code)) << s.name;
  return g;
}

TEST(GeoProjections, TransverseMercatorWorkedValues) {
  GeoState g = make({"tm", 2, 15, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0});
  double n, e;
  ASSERT_TRUE(GeoPrj(g, 2, 45 * kDegToRad, 18 * kDegToRad, n, e));
  EXPECT_NEAR(n, 4987422.430, 1e-3);
  EXPECT_NEAR(e, 236457.010, 1e-3);
  // 12 and 18 degrees both lie 3 degrees from the central meridian at 15, so the northing repeats
  // and the easting changes sign.
  ASSERT_TRUE(GeoPrj(g, 2, 45 * kDegToRad, 12 * kDegToRad, n, e));
  EXPECT_NEAR(n, 4987422.430, 1e-3);
  EXPECT_NEAR(e, -236457.010, 1e-3);
  double phi, lam;
  // n and e still hold the western point, which is why the inverse has to give 12 and not 18.
  ASSERT_TRUE(PrjGeo(g, 2, n, e, phi, lam));
  EXPECT_NEAR(phi * kRadToDeg, 45, 1e-8);
  EXPECT_NEAR(lam * kRadToDeg, 12, 1e-8);
  // On the central meridian: E = 0, N = K0 × meridian arc (0.9996 × 4985037.4 at 45°).
  ASSERT_TRUE(GeoPrj(g, 2, 45 * kDegToRad, 15 * kDegToRad, n, e));
  EXPECT_EQ(e, 0.0);
  EXPECT_NEAR(n, 4983043.12, 0.01);
}

// More than 90 degrees from the central meridian a point lies beyond the pole: its northing
// exceeds the quadrant, and every longitude of the pole gives the pole's northing.
TEST(GeoProjections, TransverseMercatorBeyondNinetyDegreesFromTheCentralMeridian) {
  // With K0 = 1 the pole's northing is the plain length of the quadrant, 10002288.299 m, the value
  // the rows for latitude 90 share.
  GeoState g = make({"tm", 2, 15, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  struct Case {
    double lat, lon, north, east;  // TransverseMercatorProj -l 15 -k 1 -e 6378388 1/297
  };
  const Case cases[] = {
      {45, 110, 10556825.361, 5593381.822},
      {60, 108, 10195393.768, 3506288.098},
      {45, 135, 12962360.812, 4553006.974},
      {-30, -78, -10575169.205, -8356545.695},
      {90, 15, 10002288.299, 0},
      {90, 180, 10002288.299, 0},
      {90, -165, 10002288.299, 0},
      {-90, 180, -10002288.299, 0},
  };
  for (const auto& c : cases) {
    double n, e;
    ASSERT_TRUE(GeoPrj(g, 2, c.lat * kDegToRad, c.lon * kDegToRad, n, e)) << c.lat << " " << c.lon;
    EXPECT_NEAR(n, c.north, 2e-3) << c.lat << " " << c.lon;
    EXPECT_NEAR(e, c.east, 2e-3) << c.lat << " " << c.lon;
    // The longitude of a pole is undetermined, so the way back is checked for the other rows only.
    if (std::fabs(c.lat) == 90) continue;
    double phi, lam;
    ASSERT_TRUE(PrjGeo(g, 2, n, e, phi, lam)) << c.lat << " " << c.lon;
    // The inverse series is truncated: far from the central meridian it holds to 1e-6 degree.
    EXPECT_NEAR(phi * kRadToDeg, c.lat, 1e-6) << c.lat << " " << c.lon;
    // The remainder folds the difference into -180 to 180, so a longitude returned one full turn
    // away still matches: 282 against -78 differs by 360, which folds to 0.
    EXPECT_NEAR(std::remainder(lam * kRadToDeg - c.lon, 360.0), 0, 1e-6) << c.lat << " " << c.lon;
  }
}

TEST(GeoProjections, BothPolesAreFiniteAndSymmetric) {
  for (int code : {1, 2}) {
    GeoState g = make({"pole", code, 15, 0, 0, 0, 0, 0.9996, 0, 0, 0, 0});
    double nn, en, ns, es;
    ASSERT_TRUE(GeoPrj(g, code, kPi / 2, 0.3, nn, en)) << code;
    ASSERT_TRUE(GeoPrj(g, code, -kPi / 2, 0.3, ns, es)) << code;
    // Two opposite infinities would pass the symmetry comparison below, so finiteness needs its
    // own check. The true Mercator northing grows without limit towards the pole.
    EXPECT_TRUE(std::isfinite(nn) && std::isfinite(ns));
    EXPECT_DOUBLE_EQ(ns, -nn) << code;
    EXPECT_DOUBLE_EQ(es, en) << code;
    // Beyond the pole counts as the pole.
    double n100, e100;
    // A latitude of 100 degrees has to give exactly the northing of 90, so the comparison allows
    // no tolerance.
    ASSERT_TRUE(GeoPrj(g, code, 100 * kDegToRad, 0.3, n100, e100));
    EXPECT_EQ(n100, nn);
  }
}

TEST(GeoProjections, SimpleExactValues) {
  GeoState m = make({"merc", 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  double n, e;
  ASSERT_TRUE(GeoPrj(m, 1, 0.5, 0.25, n, e));
  // The Mercator easting is linear in longitude: the radius SEQ times the distance from the
  // central meridian, here 0.25 radian from meridian 0.
  EXPECT_DOUBLE_EQ(e, m.SEQ * 0.25);
  GeoState c = make({"cass", 4, 12, 41.5, 0, 0, 0, 1, 0, 0, 0, 0});
  // The point is the projection's own origin, latitude 41.5 and longitude 12, so both coordinates
  // must be exactly zero.
  ASSERT_TRUE(GeoPrj(c, 4, 41.5 * kDegToRad, 12 * kDegToRad, n, e));
  EXPECT_EQ(n, 0.0);
  EXPECT_EQ(e, 0.0);
}

TEST(GeoProjections, ForwardAndInverseAgreeOverGrids) {
  const ProjectionSetup setups[] = {
      {"mercator", 1, 10, 0, 0, 0, 0, 1, -60, 80, -80, 80},
      {"mercator 45", 1, 0, 45, 0, 0, 0, 1, -60, 80, -80, 80},
      {"utm", 2, 15, 0, 0, 0, 0, 0.9996, 9, 21, -80, 84},
      {"cassini", 4, 12, 41.5, 0, 0, 0, 1, 11, 13, 40.5, 42.5},
      {"lambert one", 5, 15, 45, 0, 0, 1, 1, 0, 30, 30, 60},
      {"lambert two", 5, 15, 40, 35, 55, 0, 1, 0, 30, 30, 60},
      {"lambert tangent", 5, 15, 40, 45, 45, 0, 1, 0, 30, 30, 60},
      {"lambert south", 5, -15, -40, -35, -55, 0, 1, -30, 0, -60, -30},
      // Cone angles beyond 90 degrees: the far side of the apex.
      {"lambert one, every longitude", 5, 15, 45, 0, 0, 1, 1, -165, 195, 30, 60},
      {"lambert south, every longitude", 5, -15, -40, -35, -55, 0, 1, -195, 165, -60, -30},
      {"polar north", 8, 0, 90, 0, 0, 1, 1, -180, 180, 50, 89},
      {"polar north 71", 8, -45, 71, 0, 0, 1, 1, -180, 180, 50, 89},
      {"polar south", 8, 30, -71, 0, 0, 1, 1, -180, 180, -89, -50},
      {"oblique", 8, 15, 45, 0, 0, 0, 1, 0, 30, 30, 60},
      {"oblique south", 8, 15, -45, 0, 0, 0, 1, 0, 30, -60, -30},
  };
  for (const ProjectionSetup& s : setups) {
    GeoState g = make(s);
    int count = 0;
    // Both loops step by a tenth of their range, which gives 11 values a side when the last one is
    // hit. Rounding in the running sum can push that last value just past the limit.
    for (double lon = s.lon_from; lon <= s.lon_to; lon += (s.lon_to - s.lon_from) / 10)
      for (double lat = s.lat_from; lat <= s.lat_to; lat += (s.lat_to - s.lat_from) / 10) {
        double n, e, phi, lam;
        ASSERT_TRUE(GeoPrj(g, s.code, lat * kDegToRad, lon * kDegToRad, n, e)) << s.name << " " << lon << " " << lat;
        ASSERT_TRUE(PrjGeo(g, s.code, n, e, phi, lam)) << s.name;
        // The transverse Mercator and Cassini inverses are truncated series.
        const double tol = (s.code == 2 || s.code == 4) ? 1e-8 : 1e-9;
        EXPECT_NEAR(phi * kRadToDeg, lat, tol) << s.name << " " << lon << " " << lat;
        // Grids that span a full circle start and end on the same meridian, and the inverse may
        // name it either way: -165 for 195 counts as equal after folding.
        EXPECT_NEAR(std::remainder(lam * kRadToDeg - lon, 360.0), 0, tol) << s.name << " " << lon << " " << lat;
        ++count;
      }
    // A full grid has 11 x 11 = 121 points. Losing the last step in both directions still leaves
    // 10 x 10 = 100, so a smaller count means that the loops ended early.
    EXPECT_GE(count, 100) << s.name;
  }
}

TEST(GeoProjections, ThePoleInvertsFromTheCentreOfThePolarAspects) {
  const ProjectionSetup setups[] = {
      {"polar north", 8, 10, 71, 0, 0, 1, 1, 0, 0, 0, 0},
      {"polar south", 8, 10, -71, 0, 0, 1, 1, 0, 0, 0, 0},
      {"lambert apex", 5, 10, 45, 0, 0, 1, 1, 0, 0, 0, 0},
  };
  for (const auto& s : setups) {
    GeoState g = make(s);
    // The sign of the origin latitude picks the pole: 71 tests +90 degrees, -71 tests -90.
    const double pole = s.lat0 > 0 ? kPi / 2 : -kPi / 2;
    double n, e, phi, lam;
    ASSERT_TRUE(GeoPrj(g, s.code, pole, 0.3, n, e)) << s.name;
    ASSERT_TRUE(PrjGeo(g, s.code, n, e, phi, lam)) << s.name;
    // Only the latitude is compared, since the meridians meet at the pole and the 0.3 put in
    // cannot be recovered.
    EXPECT_NEAR(phi, pole, 1e-9) << s.name;
    // In the polar aspects the pole sits at N = E = 0, where no direction gives a longitude. The
    // inverse then returns the central meridian, and both results are exact.
    if (s.code == 8) {
      ASSERT_TRUE(PrjGeo(g, s.code, 0, 0, phi, lam)) << s.name;
      EXPECT_EQ(phi, pole) << s.name;
      EXPECT_EQ(lam, g.Cl0) << s.name;
    }
  }
}

TEST(GeoProjections, DegenerateLambertConesAreRefused) {
  struct Case {
    const char* name;
    double lat0, lat1, lat2;
    int one_parallel;
  };
  const Case cases[] = {
      {"one parallel at the equator", 0, 0, 0, 1},
      {"symmetric parallels", 10, 30, -30, 0},
      {"both at the equator", 10, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // PrjPar is called directly because make() would report the expected refusal as a failure. A
    // cone needs parallels that do not balance around the equator: 30 and -30, or 0 alone, give a
    // cone constant of 0, which is a cylinder.
    GeoState g;
    g.Cf0 = c.lat0 * kDegToRad;
    g.Cf1 = c.lat1 * kDegToRad;
    g.Cf2 = c.lat2 * kDegToRad;
    g.INDLAM = c.one_parallel;
    EXPECT_FALSE(PrjPar(g, 5)) << c.name;
  }
}

TEST(GeoProjections, CodesWithoutAProjectionWriteNothing) {
  for (int code : {0, 3, 6, 7, 9, 10}) {
    GeoState g;
    g.Cf1 = 0.5;
    g.Cf2 = 0.7;
    // The result of PrjPar is left unchecked; the rule tested is that the two conversions refuse
    // these codes.
    PrjPar(g, code);
    // The marks 11 and 12 are passed as outputs to both the forward and the inverse call, so one
    // pair of checks afterwards shows that neither wrote to them.
    double n = 11, e = 12;
    EXPECT_FALSE(GeoPrj(g, code, 0.5, 0.5, n, e)) << code;
    EXPECT_FALSE(PrjGeo(g, code, 1000, 1000, n, e)) << code;
    EXPECT_EQ(n, 11);
    EXPECT_EQ(e, 12);
  }
}

TEST(GeoProjections, CassiniFarFromItsOriginEndsWithoutHanging) {
  GeoState g = make({"cass", 4, 12, 41.5, 0, 0, 0, 1, 0, 0, 0, 0});
  int finite = 0, refused = 0;
  // The longitudes run from 180 degrees west to 180 degrees east of the origin meridian at 12, and
  // the latitudes from -89 up to 87 in steps of 11.
  for (double lon = -168; lon <= 192; lon += 15)
    for (double lat = -89; lat <= 89; lat += 11) {
      double n = 0, e = 0;
      // A refusal is an accepted answer far from the origin. What must not happen is success with
      // a coordinate that is infinite or not a number.
      if (GeoPrj(g, 4, lat * kDegToRad, lon * kDegToRad, n, e)) {
        EXPECT_TRUE(std::isfinite(n) && std::isfinite(e));
        ++finite;
      } else {
        ++refused;
      }
    }
  // Without this check, a projection that refused the whole grid would pass.
  EXPECT_GT(finite, 0);
  (void)refused;
}

}  // namespace
}  // namespace geo
