// Real-number helpers of the processing routines: POWER and the four-quadrant ATAN2.
#pragma once

namespace tarvolin {

// exp(ln(X) * Y). X must be greater than 0: otherwise TarvolinError
// ("Invalid floating point operation").
double POWER(double X, double Y);

// The angle in radians of the point with abscissa A2 and ordinate A1, in (-pi, pi].
// Unlike std::atan2, the sign of a zero ordinate does not matter: (+-0, negative) gives pi.
double ATAN2(double A1, double A2);

}  // namespace tarvolin
