// Geographic <-> geocentric cartesian coordinates on the current ellipsoid, and the two
// datum-shift routines (seven-parameter and abridged Molodensky).
#pragma once

#include "tools/geo/geo_state.h"

namespace geo {

void GeoXYZ(const GeoState& g, double phi, double lam, double h, double& X, double& Y, double& Z);

// φ, λ, h of a geocentric point. On the polar axis φ is ±90° and h = |Z| − b. Returns false,
// leaving the outputs untouched, for the centre of the ellipsoid (and for non-finite input),
// where no latitude is defined.
bool XYZGeo(const GeoState& g, double X, double Y, double Z, double& phi, double& lam, double& h);

// Seven-parameter shift through geocentric coordinates (SM, RM, TM; SEQON/EC2ON [0] to [1]).
// Leaves the state on the target ellipsoid, as the callers expect.
void brennet(GeoState& g, double phi, double lam, double h, double& phi2, double& lam2, double& h2);

// Abridged Molodensky shift by DDX, DDY, DDZ, DSEQ and DEffe.
void MldSkj(const GeoState& g, double phi, double lam, double h, double& phi2, double& lam2, double& h2);

}  // namespace geo
