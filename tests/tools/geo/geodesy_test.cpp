// Ellipsoid functions, geocentric conversion and the geodesic problems: worked values,
// inverse pairs, and the points where a naive formula breaks (poles, origin, ±180°).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/geo/angle_formats.h"
#include "tools/geo/ellipsoid_functions.h"
#include "tools/geo/geocentric.h"
#include "tools/geo/geodesic.h"
#include "tools/geo/projections.h"

namespace geo {
namespace {

// Checks the ellipsoid functions, the geocentric conversion, the two geodesic problems and the
// datum shifts against closed-form values and against their own inverses. The tests start from a
// GeoState on the international ellipsoid that has gone through PrjPar, and pass angles in radians
// as latitude before longitude. Several output variables are preset to odd values, so a function
// that failed to write them, or wrote them when refusing, would be noticed.
constexpr double kPi = std::numbers::pi;

GeoState international() {
  GeoState g;
  PrjPar(g, 0);
  return g;
}

TEST(GeoEllipsoidFunctions, DefaultStateIsTheInternationalEllipsoid) {
  GeoState g = international();
  EXPECT_EQ(g.SEQ, 6378388.0);
  // This is f * (2 - f) for f = 1/297.
  EXPECT_EQ(g.EC2, 0.006722670022333321);
  EXPECT_EQ(eccentricity_squared(g.Effe), 0.006722670022333321);
  EXPECT_EQ(eccentricity_squared(find_ellipsoid('W')->f), 0.006694379980349327);
  EXPECT_DOUBLE_EQ(g.E * g.E, g.EC2);
  // EC14 is the fourteenth power of the eccentricity, hence the seventh power of its square.
  EXPECT_DOUBLE_EQ(g.EC14, std::pow(g.EC2, 7));
  EXPECT_FALSE(find_ellipsoid('x').has_value());
}

TEST(GeoEllipsoidFunctions, RadiiAtEquatorAndPole) {
  GeoState g = international();
  const double a = g.SEQ, e2 = g.EC2;
  // At the equator the prime vertical radius is a and the meridian radius a(1 - e²). At the poles
  // the two agree at a / sqrt(1 - e²), since curvature there is the same in all directions.
  EXPECT_DOUBLE_EQ(Enne(g, 0), a);
  EXPECT_DOUBLE_EQ(Erre(g, 0), a * (1 - e2));
  EXPECT_NEAR(Enne(g, kPi / 2), a / std::sqrt(1 - e2), 1e-6);
  EXPECT_NEAR(Erre(g, kPi / 2), a / std::sqrt(1 - e2), 1e-6);
}

TEST(GeoEllipsoidFunctions, LatitudeFunctionsInvertEachOther) {
  GeoState g = international();
  // Steps of 7.25 from -89.5 end at 84.5 and miss both poles, where the isometric latitude grows
  // without bound.
  for (double deg = -89.5; deg <= 89.5; deg += 7.25) {
    const double phi = deg * kDegToRad;
    // SiLat returns the sine of the latitude, so asin is needed to compare with phi.
    EXPECT_NEAR(std::asin(SiLat(g, Elle(g, phi))), phi, 1e-13) << deg;
    EXPECT_NEAR(QToCf(g, CfToQ(g, phi)), phi, 1e-12) << deg;
    // The conformal latitude's isometric latitude on the sphere is the ellipsoid's ψ.
    EXPECT_NEAR(std::log(std::tan(kPi / 4 + Chi(g, phi) / 2)), Elle(g, phi), 1e-12) << deg;
  }
}

TEST(GeoEllipsoidFunctions, IsometricLatitudeIsOddAndFiniteAtBothPoles) {
  GeoState g = international();
  EXPECT_TRUE(std::isfinite(Elle(g, kPi / 2)));
  // Exact equality asks for a mirrored computation: the southern value must be the northern one
  // with its sign changed, not merely close to it.
  EXPECT_EQ(Elle(g, -kPi / 2), -Elle(g, kPi / 2));
  EXPECT_EQ(Elle(g, -0.3), -Elle(g, 0.3));
}

TEST(GeoGeocentric, KnownPointsAndTheirInverse) {
  GeoState g = international();
  // The polar semi-axis, about 6356912 m, needed to place points at a known height on the axis.
  const double b = g.SEQ * std::sqrt(1 - g.EC2);
  struct Case {
    double X, Y, Z, lat_deg, lon_deg, h;
  };
  const Case cases[] = {
      {6378388, 0, 0, 0, 0, 0},
      {-6378388, 0, 0, 0, 180, 0},
      {0, 6378388 + 100, 0, 0, 90, 100},
      {0, 0, b + 50, 90, 0, 50},     // on the axis: no iteration, h = |Z| − b
      {0, 0, -(b - 25), -90, 0, -25},
  };
  for (const auto& c : cases) {
    // The preset 1 differs from the expected results, so an output left unwritten fails.
    double phi = 1, lam = 1, h = 1;
    ASSERT_TRUE(XYZGeo(g, c.X, c.Y, c.Z, phi, lam, h));
    EXPECT_NEAR(phi * kRadToDeg, c.lat_deg, 1e-12) << c.X << " " << c.Y << " " << c.Z;
    EXPECT_NEAR(lam * kRadToDeg, c.lon_deg, 1e-12);
    EXPECT_NEAR(h, c.h, 1e-6);
  }
  double X, Y, Z;
  GeoXYZ(g, 0, 0, 0, X, Y, Z);
  EXPECT_EQ(X, 6378388.0);
  EXPECT_EQ(Y, 0.0);
  EXPECT_EQ(Z, 0.0);
}

TEST(GeoGeocentric, RoundTripNearThePolesKeepsTheHeight) {
  GeoState g = international();
  // At 89.9999999° the cosine is about 1.7e-9. A height found by dividing the distance from the
  // axis by it would turn an error of one nanometre into more than half a metre.
  for (double lat : {89.9999999, -89.99999, 89.9, 45.0, -10.0}) {
    for (double h : {-1000.0, 0.0, 8848.0}) {
      double X, Y, Z, phi, lam, hh;
      GeoXYZ(g, lat * kDegToRad, 33 * kDegToRad, h, X, Y, Z);
      ASSERT_TRUE(XYZGeo(g, X, Y, Z, phi, lam, hh));
      EXPECT_NEAR(phi * kRadToDeg, lat, 1e-11) << lat;
      EXPECT_NEAR(hh, h, 1e-6) << lat;
    }
  }
}

TEST(GeoGeocentric, TheCentreIsRefusedNotNaN) {
  GeoState g = international();
  double phi = 7, lam = 7, h = 7;
  // The centre has no defined latitude. On refusal phi keeps its old value, so a caller must look
  // at the return value before using the outputs.
  EXPECT_FALSE(XYZGeo(g, 0, 0, 0, phi, lam, h));
  EXPECT_FALSE(XYZGeo(g, NAN, 0, 0, phi, lam, h));
  EXPECT_EQ(phi, 7);
}

TEST(GeoGeodesic, WorkedPairAndItsDirectSolution) {
  GeoState g = international();
  double s, az12, az21;
  // The outputs are the distance in metres, the azimuth at the first point and the azimuth at the
  // second point looking back to the first.
  GeoPol(g, 40 * kDegToRad, 10 * kDegToRad, 41 * kDegToRad, 11 * kDegToRad, s, az12, az21);
  EXPECT_NEAR(s, 139703.627, 1e-3);
  EXPECT_NEAR(az12 * kRadToDeg, 37.03376, 1e-5);
  double phi2, lam2, back;
  PolGeo(g, 40 * kDegToRad, 10 * kDegToRad, s, az12, phi2, lam2, back);
  // 2e-8° is about 2 mm on the ground.
  EXPECT_NEAR(phi2 * kRadToDeg, 41, 2e-8);
  EXPECT_NEAR(lam2 * kRadToDeg, 11, 2e-8);
  EXPECT_NEAR(back, az21, 1e-8);
}

TEST(GeoGeodesic, CardinalDirectionsAndCoincidingPoints) {
  GeoState g = international();
  struct Case {
    double lat1, lon1, lat2, lon2, az12_deg, az21_deg;
  };
  // The back azimuth is the opposite direction, so 90 pairs with 270. For coinciding points no
  // direction exists, and the fixed answer is 0 and 180.
  const Case cases[] = {
      {0, 10, 0, 11, 90, 270},     // east along the equator
      {0, 11, 0, 10, 270, 90},     // west
      {40, 10, 41, 10, 0, 180},    // north
      {41, 10, 40, 10, 180, 0},    // south
      {40, 10, 40, 10, 0, 180},    // the same point
      {40, 180, 40, -180, 0, 180}, // the same point, written across the ±180° meridian
      {-40, -180, -40, 180, 0, 180},
  };
  for (const auto& c : cases) {
    double s, az12, az21;
    GeoPol(g, c.lat1 * kDegToRad, c.lon1 * kDegToRad, c.lat2 * kDegToRad, c.lon2 * kDegToRad, s, az12, az21);
    EXPECT_NEAR(az12 * kRadToDeg, c.az12_deg, 1e-9) << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
    EXPECT_NEAR(az21 * kRadToDeg, c.az21_deg, 1e-9);
    // A negative zero would pass the comparison above but could print as a minus sign.
    EXPECT_FALSE(std::signbit(az12));
    EXPECT_TRUE(std::isfinite(s));
    // The difference between 180 and -180 is 360, so fmod brings it to 0 and the pair counts as
    // one point.
    if (c.lat1 == c.lat2 && std::fmod(c.lon1 - c.lon2, 360.0) == 0) {
      EXPECT_EQ(s, 0.0);
    }
  }
}

TEST(GeoGeodesic, FiniteResultsOverAWideGrid) {
  GeoState g = international();
  // The grid includes poles and antipodal pairs such as 0/0 with a longitude difference of 180°.
  // It asks just for finite numbers, since accuracy is not expected there.
  for (double lat1 = -90; lat1 <= 90; lat1 += 22.5)
    for (double lat2 = -90; lat2 <= 90; lat2 += 30)
      for (double dl = -180; dl <= 180; dl += 45) {
        double s, az12, az21;
        GeoPol(g, lat1 * kDegToRad, 0, lat2 * kDegToRad, dl * kDegToRad, s, az12, az21);
        EXPECT_TRUE(std::isfinite(s) && std::isfinite(az12) && std::isfinite(az21)) << lat1 << " " << lat2 << " " << dl;
        double p, l, b;
        // dl is reused here as the starting azimuth, with a distance of 1000 km.
        PolGeo(g, lat1 * kDegToRad, 0, 1e6, dl * kDegToRad, p, l, b);
        EXPECT_TRUE(std::isfinite(p) && std::isfinite(l) && std::isfinite(b)) << lat1 << " " << dl;
      }
}

TEST(GeoGeodesic, ZeroDistanceReturnsTheStartPoint) {
  GeoState g = international();
  double p, l, b = 5;
  PolGeo(g, 0.7, 0.2, 0, 1.0, p, l, b);
  EXPECT_EQ(p, 0.7);
  EXPECT_EQ(l, 0.2);
  // For zero distance the back azimuth is set to 0 whatever the given azimuth was; the preset 5
  // proves that it was written.
  EXPECT_EQ(b, 0.0);
}

TEST(GeoDatumShift, SevenParameterIdentityAndMolodenskyZeroShift) {
  GeoState g = international();
  // Scale factors of 1 and a unit rotation matrix, with the translations left at their defaults,
  // make the seven-parameter shift an identity.
  for (int i = 0; i < 3; ++i) {
    g.SM[i] = 1;
    g.RM[i][i] = 1;
  }
  double p, l, h;
  brennet(g, 0.7, 0.2, 10, p, l, h);
  EXPECT_NEAR(p, 0.7, 1e-12);
  EXPECT_NEAR(l, 0.2, 1e-12);
  EXPECT_NEAR(h, 10, 1e-6);
  GeoState m = international();
  MldSkj(m, 0.7, 0.2, 10, p, l, h);
  EXPECT_EQ(p, 0.7);
  EXPECT_EQ(l, 0.2);
  EXPECT_EQ(h, 10);
  // A pure translation along Z raises a point at the north pole by dZ.
  m.DDZ = 100;
  // The latitude stays 1e-9 rad short of the pole, which keeps the cosine away from zero while the
  // height change is still 100 m to within the tolerance.
  MldSkj(m, kPi / 2 - 1e-9, 0, 0, p, l, h);
  EXPECT_NEAR(h, 100, 1e-6);
}

}  // namespace
}  // namespace geo
