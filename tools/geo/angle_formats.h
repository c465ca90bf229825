// The five angle formats of the coordinate programs and their conversions to and from radians.
//   1 DDDMMSS.s   2 DDDMM.m   3 decimal degrees   4 grads   5 time HHMMSS.s
// Packed formats carry the sign of the whole value in every digit group.
#pragma once

namespace geo {

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;

// Packed DDDMMSS.s to decimal degrees.
double DmsD60(double x);
// Packed DDDMM.m to decimal degrees.
double DmhD60(double x);
// Decimal degrees to packed DDDMMSS.s. The seconds are rounded to `decimals` places (the
// precision they are printed with), so a carry never leaves 60 seconds or 60 minutes behind.
// A negative count leaves the seconds unrounded.
double D60Dms(double x, int decimals);
// Decimal degrees to packed DDDMM.m; minutes rounded to `decimals` places when it is >= 0.
double D60Dmh(double x, int decimals = -1);

// Value in format `code` to radians; an unknown code leaves the value unchanged.
double DegRad(double x, int code);
// Radians to format `code`; an unknown code leaves the value unchanged. The packed formats
// carry at three decimals of seconds (formats 1 and 5); minutes (format 2) are not rounded.
double RadDeg(double x, int code);
// The same, carrying the packed formats (1, 2 and 5) at `decimals`, the printed precision.
double RadDeg(double x, int code, int decimals);

// RadDeg(DegRad(value, from), to).
double anglet(double value, int from, int to);
double dmin(double a, double b);
double dmax(double a, double b);

// The Monte Mario meridian, 12°27'08.4" east of Greenwich, in radians.
double monte_mario_meridian();

}  // namespace geo
