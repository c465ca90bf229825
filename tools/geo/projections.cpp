// Map projections: constants, forward and inverse.
#include "tools/geo/projections.h"

#include <cmath>
#include <numbers>

#include "tools/geo/ellipsoid_functions.h"

namespace geo {

namespace {

// Converts between latitude and longitude and plane northing and easting, for projections chosen
// by a numeric code. PrjPar must run first: it derives the constants from the ellipsoid and the
// origin and stores them in the shared state, which GeoPrj and PrjGeo then only read. Conformal
// cases pass through the isometric latitude, from Elle on the way out and through SiLat on the way
// back. The constants fit one code at a time, since several fields are reused with other meanings.
constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;

struct Cx {
  double re, im;
};
Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
Cx operator*(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Cx operator*(double k, Cx a) { return {k * a.re, k * a.im}; }

bool finite2(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// ln tan(π/4 + χ/2), odd in χ.
double isometric_of_conformal(double chi) {
  // For χ near -π/2 the tangent's argument would nearly cancel to 0 and lose digits, so the
  // positive side is computed and mirrored.
  const double a = std::fabs(chi);
  const double v = std::log(std::tan(kPi / 4 + a / 2));
  return chi < 0 ? -v : v;
}

// Rounding can carry a sine just past ±1, where asin gives NaN. A NaN passes through unchanged and
// is caught by the final finite test.
double clamp_unit(double v) { return v > 1 ? 1 : (v < -1 ? -1 : v); }

// The EL series serves the inverse and the P series the forward direction. The coefficients are
// stored positive; the alternating signs are applied where the series are summed.
void transverse_mercator_constants(GeoState& g) {
  const double e2 = g.EC2, e4 = g.EC4, e6 = g.EC6, e8 = g.EC8, e10 = g.EC10;
  g.EL0 = e2 / 4 + 3 * e4 / 64 + 5 * e6 / 256 + 175 * e8 / 16384;
  g.EL1 = e4 / 24 + 35 * e6 / 768 + 71 * e8 / 1536;
  g.EL2 = 127 * e6 / 5808 + 9803 * e8 / 185856;
  g.EL3 = 33239 * e8 / 1626240;
  g.P0 = g.EL0 + 441 * e10 / 65536;
  g.P = 1 - g.P0;
  g.P2 = 13 * e4 / 96 + 59 * e6 / 384 + 1307 * e8 / 8192 + 15943 * e10 / 98304;
  g.P4 = 61 * e6 / 480 + 609 * e8 / 2048 + 20627 * e10 / 40960;
  g.P6 = 49561 * e8 / 322560 + 104393 * e10 / 184320;
  g.P8 = 34729 * e10 / 161280;
}

// INDLAM 1 is a cone touching at Cf0, otherwise one through the parallels Cf1 and Cf2. Returns
// false when no cone exists: parallels of 30° and -30° give m1 = m2, the logarithm is 0 and so is
// XNI.
bool lambert_constants(GeoState& g) {
  g.CSign = 1;
  g.Psi0 = Elle(g, g.Cf0);
  if (g.INDLAM == 1) {
    g.XNI = std::sin(g.Cf0);
    g.Rho0 = Enne(g, g.Cf0) / std::tan(g.Cf0);
  } else {
    const double m1 = Enne(g, g.Cf1) * std::cos(g.Cf1);
    const double m2 = Enne(g, g.Cf2) * std::cos(g.Cf2);
    const double psi1 = Elle(g, g.Cf1), psi2 = Elle(g, g.Cf2);
    // Equal parallels make a tangent cone: the limit of the secant cone's constant.
    g.XNI = g.Cf1 == g.Cf2 ? std::sin(g.Cf1) : std::log(m1 / m2) / (psi2 - psi1);
    g.C1 = std::exp(-g.XNI * g.Psi0);
    // Radius of the origin parallel. GeoPrj divides by C1 again, so ρ equals Rho0 exactly at Psi0.
    g.Rho0 = m1 / (g.XNI * std::exp(-g.XNI * psi1)) * g.C1;
  }
  return g.XNI != 0 && std::isfinite(g.XNI) && g.Rho0 != 0 && std::isfinite(g.Rho0) &&
         (g.INDLAM == 1 || (g.C1 != 0 && std::isfinite(g.C1)));
}

void stereographic_constants(GeoState& g) {
  g.CSign = 1;
  if (g.INDSTR == 1) {
    // The south polar aspect mirrors the north one: built from |φ0|.
    const double phi0 = g.LATN == 0 ? -g.Cf0 : g.Cf0;
    const double s = std::sin(phi0);
    const double es = g.E * s;
    // Written without cos φ0, so the value stays finite when the true-scale parallel is the pole
    // itself (s = 1).
    g.PolCos = g.SEQ * (1 + s) * std::pow(1 - es, g.ED) / (std::sqrt(1 - g.EC2 * s * s) * std::pow(1 + es, g.ED));
  } else {
    g.Chi0 = Chi(g, g.Cf0);
    g.CChi0 = std::cos(g.Chi0);
    g.SChi0 = std::sin(g.Chi0);
    // GeoPrj divides this by CChi0, so the oblique aspect needs an origin away from the poles.
    g.C1 = 2 * Enne(g, g.Cf0) * std::cos(g.Cf0);
  }
}

}  // namespace

// The powers come first because the series below read them. Only the Lambert case can return
// false; an unlisted code sets no projection constants and returns true.
bool PrjPar(GeoState& g, int code) {
  set_eccentricity_powers(g);
  if (code > 4) {
    // An origin latitude of 0 leaves the hemisphere to Cf1. LATN is only cleared here, never set,
    // and the Lambert and stereographic cases put CSign back to 1.
    const double origin = g.Cf0 == 0 ? g.Cf1 : g.Cf0;
    g.CSign = origin < 0 ? -1.0 : 1.0;
    if (g.CSign < 0) g.LATN = 0;
  }
  switch (code) {
    case 1:
      // Radius of the parallel Cf0, along which the scale is true before K0 is applied.
      g.RayPar = Enne(g, g.Cf0) * std::cos(g.Cf0);
      return true;
    case 2:
      transverse_mercator_constants(g);
      return true;
    case 4:
      g.Rho0 = Erre(g, g.Cf0);
      g.Enne0 = Enne(g, g.Cf0);
      g.S2Cf0 = std::sin(2 * g.Cf0);
      return true;
    case 5:
      return lambert_constants(g);
    case 6: {
      auto m_of = [&](double phi) {
        const double s = std::sin(phi);
        return std::cos(phi) / std::sqrt(1 - g.EC2 * s * s);
      };
      const double m1 = m_of(g.Cf1), m2 = m_of(g.Cf2);
      const double q0 = CfToQ(g, g.Cf0), q1 = CfToQ(g, g.Cf1), q2 = CfToQ(g, g.Cf2);
      // From the two parallels: C1 − XNI q equals m² at both of them, and Rho0 is the radius at
      // the origin latitude.
      g.XNI = (m1 * m1 - m2 * m2) / (q2 - q1);
      g.C1 = m1 * m1 + g.XNI * q1;
      g.Rho0 = g.SEQ * std::sqrt(g.C1 - g.XNI * q0) / g.XNI;
      return true;
    }
    case 7: {
      const double e2 = g.EC2, e4 = g.EC4, e6 = g.EC6, e8 = g.EC8;
      // Here P0 is one minus the sum, while the transverse Mercator constants keep the sum in P0
      // and its complement in P.
      g.P0 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256 - 175 * e8 / 16384;
      g.P2 = 3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024 + 105 * e8 / 4096;
      g.P4 = 15 * e4 / 256 + 45 * e6 / 1024 + 525 * e8 / 16384;
      g.P6 = 35 * e6 / 3072 + 175 * e8 / 12288;
      g.P8 = 315 * e8 / 131072;
      g.Emme0 = Emme(g, g.Cf0);
      return true;
    }
    case 8:
      stereographic_constants(g);
      return true;
    case 9:
      g.C1 = CfToQ(g, kHalfPi);
      if (g.INDLAZ == 2) {
        // Sine of the authalic latitude of the origin: q at Cf0 over q at the pole. C3 divides by
        // its cosine, so INDLAZ 2 needs an origin off the poles.
        g.SB0 = CfToQ(g, g.Cf0) / g.C1;
        g.CB0 = std::cos(std::asin(clamp_unit(g.SB0)));
        g.C2 = g.SEQ * std::sqrt(g.C1 / 2);
        g.C3 = Enne(g, g.Cf0) * std::cos(g.Cf0) / (g.C2 * g.CB0);
      }
      return true;
    default:
      return true;
  }
}

bool GeoPrj(const GeoState& g, int code, double phi, double lam, double& N, double& E) {
  // A pole that conversion to radians has rounded slightly past 90° is brought back.
  if (phi > kHalfPi) phi = kHalfPi;
  if (phi < -kHalfPi) phi = -kHalfPi;
  // Not reduced to a half turn. Codes 1, 4 and 5 use it directly, so lam must be given on the same
  // side of the date line as Cl0.
  const double dl = lam - g.Cl0;
  double y = 0, x = 0;
  switch (code) {
    case 1:
      y = g.RayPar * Elle(g, phi);
      x = g.RayPar * dl;
      break;
    case 2: {
      const double psi = Elle(g, phi);
      const double sh = std::sinh(psi), ch = std::cosh(psi);
      const double sdl = std::sin(dl), cdl = std::cos(dl);
      // Two-argument arc tangent: more than 90 degrees from the central meridian the point lies
      // beyond the pole, on the branch that the closed forms of w and sin 2z below belong to.
      const Cx z{std::atan2(sh, cdl), std::atanh(sdl / ch)};
      const double den = 2 * (ch * ch - sdl * sdl);
      // r is sin z and w its square, expressed in ψ and dl so that z itself need not go through
      // complex functions. On the equator 90° from the central meridian den is 0, and the finite
      // test at the end rejects the point.
      const Cx r{std::sinh(2 * psi) / den, std::sin(2 * dl) / den};
      const Cx w = r * r;
      const Cx S = Cx{g.P0, 0} - g.P2 * w + g.P4 * (w * w) - g.P6 * (w * w * w) + g.P8 * (w * w * w * w);
      const double u = sdl / ch;
      const double q = ch * ch * (1 - u * u) * (1 - u * u);
      const Cx half_sin2z{sh * cdl * (1 + u * u) / q, u * (cdl * cdl - sh * sh) / q};
      const Cx res = g.P * z + half_sin2z * S;
      y = g.SEQ * res.re;
      x = g.SEQ * res.im;
      break;
    }
    case 4: {
      double xe = 0, ph = phi;
      bool settled = false;
      for (int i = 0; i < kMaxIterations; ++i) {
        const double old = xe;
        const double n = Enne(g, ph), t = std::tan(ph);
        // xe and the latitude ph depend on each other, so they are refined in turn. On the central
        // meridian xe is 0 at the first pass and the loop ends with ph equal to phi.
        xe = old * old * old * t * t / (3 * n * n) + n * std::cos(ph) * dl;
        // The negated test also ends the loop on NaN, which the finite test then refuses.
        if (!(std::fabs(xe - old) > kLengthTolerance)) {
          settled = true;
          break;
        }
        ph = phi + xe * xe * t / (2 * Erre(g, ph) * n);
      }
      if (!settled) return false;
      double ye = 0;
      settled = false;
      const double dphi = ph - g.Cf0;
      for (int i = 0; i < kMaxIterations; ++i) {
        const double old = ye;
        // ye appears on both sides through its square, hence a second iteration, with ph now
        // fixed.
        ye = g.Rho0 * dphi + 0.75 * g.EC2 * old * old * g.S2Cf0 / ((1 - g.EC2) * g.Enne0);
        if (!(std::fabs(ye - old) > kLengthTolerance)) {
          settled = true;
          break;
        }
      }
      if (!settled) return false;
      y = ye;
      x = xe;
      break;
    }
    case 5: {
      const double theta = g.XNI * dl;
      const double rho = g.INDLAM == 1 ? g.Rho0 * std::exp(-g.XNI * (Elle(g, phi) - g.Psi0))
                                       : g.Rho0 * std::exp(-g.XNI * Elle(g, phi)) / g.C1;
      // Northing counts from the origin parallel, where ρ equals Rho0. In a southern cone XNI,
      // Rho0 and ρ are all negative, and the same formulas hold.
      y = g.Rho0 - rho * std::cos(theta);
      x = rho * std::sin(theta);
      break;
    }
    case 8:
      if (g.INDSTR == 1) {
        const bool south = g.LATN == 0;
        // The southern aspect is computed as a northern one with the latitude negated, then y is
        // turned over.
        const double rho = g.PolCos * std::exp(-Elle(g, south ? -phi : phi));
        y = -rho * std::cos(dl);
        if (south) y = -y;
        x = rho * std::sin(dl);
      } else {
        const double chi = Chi(g, phi);
        // The denominator approaches 0 towards the point opposite the origin, where the plane runs
        // to infinity.
        const double A = g.C1 / (g.CChi0 * (1 + g.SChi0 * std::sin(chi) + g.CChi0 * std::cos(chi) * std::cos(dl)));
        y = A * (g.CChi0 * std::sin(chi) - g.SChi0 * std::cos(chi) * std::cos(dl));
        x = A * std::cos(chi) * std::sin(dl);
      }
      break;
    default:
      return false;
  }
  const double n_out = g.K0 * y + g.Cn0;
  const double e_out = g.K0 * x + g.Ce0;
  // N and E are written only once both are finite, so a failed call leaves them as they were.
  if (!finite2(n_out, e_out)) return false;
  N = n_out;
  E = e_out;
  return true;
}

bool PrjGeo(const GeoState& g, int code, double N, double E, double& phi, double& lam) {
  // Removes false origin and scale first, so the cases work with the plain y and x of GeoPrj. K0
  // must not be 0.
  const double y = (N - g.Cn0) / g.K0;
  const double x = (E - g.Ce0) / g.K0;
  double f = 0, l = 0;
  switch (code) {
    case 1:
      f = std::asin(SiLat(g, y / g.RayPar));
      l = x / g.RayPar + g.Cl0;
      break;
    case 2: {
      const double k = (1 - g.EL0) * g.SEQ;
      const double xi = y / k, eta = x / k;
      // ln tan(π/4 + asin(sin ξ / cosh η) / 2), written in its odd form.
      const double psi1 = std::atanh(clamp_unit(std::sin(xi) / std::cosh(eta)));
      // With cos ξ negative the two-argument form gives more than 90° from the central meridian,
      // matching the forward branch beyond the pole.
      const double lam1 = std::atan2(std::sinh(eta), std::cos(xi));
      // Sine of the complex number ξ + iη. The correction series in its square turns the spherical
      // pair psi1, lam1 into the isometric latitude and longitude difference on the ellipsoid.
      const Cx v{std::sin(xi) * std::cosh(eta), std::cos(xi) * std::sinh(eta)};
      const Cx v2 = v * v;
      const Cx series = Cx{g.EL0, 0} - g.EL1 * v2 + g.EL2 * (v2 * v2) - g.EL3 * (v2 * v2 * v2);
      const Cx r = Cx{psi1, lam1} - v * series;
      f = std::asin(clamp_unit(SiLat(g, r.re)));
      l = r.im + g.Cl0;
      break;
    }
    case 4: {
      // The forward equation for ye solved for the latitude difference. As y and x are known here,
      // this case needs no iteration.
      const double phi1 = y / g.Rho0 + g.Cf0 - 0.75 * g.EC2 * y * y * g.S2Cf0 / (g.Rho0 * g.Enne0 * (1 - g.EC2));
      const double n1 = Enne(g, phi1), t1 = std::tan(phi1), m1 = Erre(g, phi1);
      f = phi1 - x * x * t1 / (2 * m1 * n1);
      l = (1 - x * x * t1 * t1 / (3 * n1 * n1)) * x / (n1 * std::cos(phi1)) + g.Cl0;
      break;
    }
    case 5: {
      if (x == 0 && g.Rho0 - y == 0) {
        // The apex of the cone is the pole.
        f = g.XNI > 0 ? kHalfPi : -kHalfPi;
        l = g.Cl0;
        break;
      }
      // θ over the full circle: more than 90 degrees of cone angle from the central meridian
      // lies on the far side of the apex. ρ carries the sign of the cone (negative in the south).
      const double side = g.XNI < 0 ? -1.0 : 1.0;
      const double theta = std::atan2(side * x, side * (g.Rho0 - y));
      // With θ = 0 both x and its sine are 0, so the other leg supplies ρ.
      const double rho = theta == 0 ? (g.Rho0 - y) / std::cos(theta) : x / std::sin(theta);
      // ρ and Rho0 share their sign, so the logarithm gets a positive argument in the south too.
      const double psi = g.INDLAM == 1 ? g.Psi0 - std::log(rho / g.Rho0) / g.XNI
                                       : -std::log(rho * g.C1 / g.Rho0) / g.XNI;
      f = std::asin(clamp_unit(SiLat(g, psi)));
      l = theta / g.XNI + g.Cl0;
      break;
    }
    case 8:
      if (g.INDSTR == 1) {
        const bool south = g.LATN == 0;
        const double yy = south ? -y : y;
        if (x == 0 && yy == 0) {
          f = south ? -kHalfPi : kHalfPi;
          l = g.Cl0;
          break;
        }
        const double theta = std::atan2(x, -yy);
        // On the central meridian x is 0 and sin θ is 0 or only rounding noise. For x = 0, yy = 5,
        // θ is π and -5 / cos π gives the right ρ of 5.
        const double rho = (theta == 0 || std::fabs(theta) == kPi) ? -yy / std::cos(theta) : x / std::sin(theta);
        f = std::asin(clamp_unit(SiLat(g, std::log(g.PolCos / rho))));
        if (south) f = -f;
        l = theta + g.Cl0;
        // This aspect covers the full circle, so adding Cl0 can pass ±π; one turn brings it back.
        if (l > kPi) l -= 2 * kPi;
        if (l < -kPi) l += 2 * kPi;
      } else {
        const double rho = std::hypot(x, y);
        // Angular distance from the origin on the conformal sphere. At ρ = 0 the next line takes
        // Chi0 directly to avoid 0 / 0, and the arc tangent for l is 0, which leaves Cl0.
        const double c = 2 * std::atan(rho * g.CChi0 / g.C1);
        const double chi =
            rho == 0 ? g.Chi0 : std::asin(clamp_unit(std::cos(c) * g.SChi0 + y * std::sin(c) * g.CChi0 / rho));
        f = std::asin(clamp_unit(SiLat(g, isometric_of_conformal(chi))));
        l = std::atan2(x * std::sin(c), rho * g.CChi0 * std::cos(c) - y * g.SChi0 * std::sin(c)) + g.Cl0;
      }
      break;
    default:
      return false;
  }
  // As in GeoPrj, the outputs change only on success.
  if (!finite2(f, l)) return false;
  phi = f;
  lam = l;
  return true;
}

}  // namespace geo
