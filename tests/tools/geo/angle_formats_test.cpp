// Angle formats: packed degree-minute-second values, their signs and carries, and the
// round trip through radians for every format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/geo/angle_formats.h"

namespace geo {
namespace {

// Pins the packed-angle conversions with hand-worked tables in both directions, then sends values
// for format codes 1 to 5 through radians and back. A packed value keeps degrees, minutes and
// seconds as digit groups of one number, so 122708.4 is 12°27'08.4", and a single sign covers the
// groups together. The rounding tests compare printed text, since a missed carry shows there as a
// group of 60.
struct PackedCase {
  double packed;
  double degrees;
};

TEST(GeoAngleFormats, PackedDmsToDegreesKeepsTheSignInEveryGroup) {
  const PackedCase cases[] = {
      {122708.4, 12.0 + 27.0 / 60 + 8.4 / 3600},
      {-123045, -12.5125},
      {-10030, -(1.0 + 30.0 / 3600)},
      {0, 0},
      {1800000, 180},
      {-415400, -41.9},
  };
  for (const auto& c : cases) EXPECT_NEAR(DmsD60(c.packed), c.degrees, 1e-12) << c.packed;
}

TEST(GeoAngleFormats, PackedDmToDegrees) {
  // In -30 the degree group is zero and cannot hold a sign, so the minus has to reach the minutes:
  // -30' is -0.5°.
  const PackedCase cases[] = {{-1230.5, -(12.0 + 30.5 / 60)}, {1227.14, 12.0 + 27.14 / 60}, {0, 0}, {-30, -0.5}};
  for (const auto& c : cases) EXPECT_NEAR(DmhD60(c.packed), c.degrees, 1e-12) << c.packed;
}

TEST(GeoAngleFormats, DegreesToPackedDmsCarriesAtThePrintedPrecision) {
  struct Case {
    double degrees;
    const char* printed;  // "%.3f" of D60Dms(degrees, 3)
  };
  // At three decimals 59.99996" becomes 60.000", which lifts 59' to 60' and then 12° to 13°,
  // giving 130000.000. The -0.0 row needs the text comparison, because numerically -0.0 equals
  // 0.0.
  const Case cases[] = {
      {12.5, "123000.000"},
      {-12.5, "-123000.000"},
      {41.9, "415400.000"},  // 41°53'59.99999...": carried to 54'00"
      {-41.9, "-415400.000"},
      {12.0 + 59.0 / 60 + 59.99996 / 3600, "130000.000"},  // both carries
      {0.0, "0.000"},
      {-0.0, "0.000"},
      {12.452333333333334, "122708.400"},
  };
  for (const auto& c : cases) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", D60Dms(c.degrees, 3));
    EXPECT_STREQ(buf, c.printed) << c.degrees;
  }
}

TEST(GeoAngleFormats, DegreesToPackedDm) {
  EXPECT_DOUBLE_EQ(D60Dmh(-0.5), -30.0);
  // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the sign bit is tested by itself.
  EXPECT_FALSE(std::signbit(D60Dmh(-0.0)));
  EXPECT_DOUBLE_EQ(D60Dmh(0.0), 0.0);
  // Unrounded, 59.99999' stays below 60; rounded to four places it carries.
  EXPECT_LT(D60Dmh(12.0 + 59.99999 / 60), 1260.0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", D60Dmh(12.0 + 59.99999 / 60, 4));
  EXPECT_STREQ(buf, "1300.0000");
}

TEST(GeoAngleFormats, RoundTripThroughRadiansForEveryFormat) {
  struct Case {
    int code;
    double value;
    double tolerance;
  };
  const Case cases[] = {
      {1, 122708.4, 1e-6}, {1, -415359.5, 1e-6}, {2, 1227.14, 1e-9}, {2, -1230.5, 1e-9},
      {3, 12.4523, 1e-12}, {3, -179.9, 1e-12},   {4, 250.0, 1e-12},  {4, -13.5, 1e-12},
      {5, 83015.0, 1e-6},  {5, -13000.5, 1e-6},
  };
  for (const auto& c : cases) EXPECT_NEAR(RadDeg(DegRad(c.value, c.code), c.code), c.value, c.tolerance) << c.code;
  // A scale error shared by both directions would cancel in the round trip; these three lines tie
  // codes 1, 4 and 5 to known angles, such as 100 grads for a right angle.
  EXPECT_NEAR(DegRad(122708.4, 1), 12.452333333333334 * kDegToRad, 1e-15);
  EXPECT_NEAR(DegRad(100.0, 4), 90.0 * kDegToRad, 1e-15);
  EXPECT_NEAR(DegRad(10000.0, 5), 15.0 * kDegToRad, 1e-15);  // one hour of time
}

TEST(GeoAngleFormats, UnknownCodesLeaveTheValueUnchanged) {
  // 0 and 6 sit just outside the valid codes 1 to 5.
  for (int code : {0, 6, -1}) {
    EXPECT_EQ(DegRad(1.25, code), 1.25);
    EXPECT_EQ(RadDeg(1.25, code), 1.25);
  }
}

TEST(GeoAngleFormats, AngletConvertsBetweenAnyTwoFormats) {
  EXPECT_NEAR(anglet(12.5, 3, 1), 123000.0, 1e-6);
  // The arguments are value, source code, target code: 123000 in code 1 is 12°30', which code 2
  // writes as 1230.
  EXPECT_NEAR(anglet(123000.0, 1, 2), 1230.0, 1e-9);
  EXPECT_NEAR(anglet(90.0, 3, 4), 100.0, 1e-12);
  EXPECT_EQ(dmin(1, 2), 1);
  EXPECT_EQ(dmax(1, 2), 2);
  EXPECT_NEAR(monte_mario_meridian() * kRadToDeg, 12.452333333333334, 1e-12);
}

}  // namespace
}  // namespace geo
