// GeoState: the parameter record shared by GeoLib and GeoArgs (ellipsoid, angle formats,
// projection and its constants, bounds and option flags), and the table of ellipsoids.
// One object is filled from the command line before any line is read and passed by reference.
#pragma once

#include <optional>
#include <string>

namespace geo {

struct GeoState {
  // Ellipsoid and derived constants (International 1924 by default).
  double SEQ = 6378388.0;
  double Effe = 0.003367003367003367;
  double EC2 = 0.006722670022333321;
  double E = 0, ED = 0;
  double EC4 = 0, EC6 = 0, EC8 = 0, EC10 = 0, EC12 = 0, EC14 = 0;

  // Datum-shift parameters.
  double SEQON[2] = {6378388.0, 6378388.0};
  double EC2ON[2] = {0.006722670022333321, 0.006722670022333321};
  double DSEQ = 0, DEffe = 0;
  double DDX = 0, DDY = 0, DDZ = 0;
  int DT = 0;
  double SM[3] = {0, 0, 0};
  double RM[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  double TM[3] = {0, 0, 0};

  // Angle formats of input and output.
  int IDF = 3;
  int ODF = 3;

  // Projection parameters and per-projection constants.
  int KPRJ = 0;
  double Cl0 = 0, Cf0 = 0, Cf1 = 0, Cf2 = 0, Cl1 = 0, Cl2 = 0, OMAZIM = 0;
  double K0 = 1.0;
  double Cn0 = 0, Ce0 = 0;
  int ZONE = 0;
  int SOUTH = 0;
  int GB = 0;
  int ITM = 0;
  int INDLAM = 0, INDSTR = 0, INDOBM = 0, INDLAZ = 0;
  double CSign = 1.0;
  unsigned char LATN = 1;
  double RayPar = 0, EL0 = 0, EL1 = 0, EL2 = 0, EL3 = 0;
  double P = 0, P0 = 0, P2 = 0, P4 = 0, P6 = 0, P8 = 0;
  double C1 = 0, C2 = 0, C3 = 0, U0 = 0, SomA = 0, ComA = 0, SgaM0 = 0, CgaM0 = 0;
  double Rho0 = 0, Enne0 = 0, S2Cf0 = 0, Psi0 = 0, XNI = 0, XRho = 0, Emme0 = 0;
  double PolCos = 0, Chi0 = 0, CChi0 = 0, SChi0 = 0, SB0 = 0, CB0 = 0;
  // The zone column that -Jt writes (the integer part of its value); the inverse compares the
  // sign of a line's zone with it to tell the hemisphere.
  int jt_zone = 0;

  // Bounds, region and flags.
  double MINLON = -180, MAXLON = 180, MINLAT = -90, MAXLAT = 90;
  double MINE = -5000000, MAXE = 5000000, MINN = -20000000, MAXN = 20000000;
  int REGION = 0;
  double RMINLON = 0, RMAXLON = 0, RMINLAT = 0, RMAXLAT = 0;
  int INVERSE = 0;
  int CS = 0;
  int MM = 0;
  int PO = 1;
  int HLABEL = 0;
  double SP = 0;
  int IU = 1, OU = 1;
  int FLAGD = 0, FLAGT = 0;
  int ERROR = 0;
  int PROJ = 0;

  // Option values that the four programs store without using.
  int NTH = 1;
  double STEP = 1000.0, PERC = 100.0, ZMIN = -99999.0, ZMAX = 0;
  int NBM = 1;
  int INFO = 0, HE = 0, OBEAMS = 0, KAL = 0, CHANGE = 0, BAT = 0, MAG = 0, VERBOSE = 0;
  int GMTR = 0, UT = 0;
  double CLSTART = 0, CFSTART = 0, CLEND = 0, CFEND = 0;
  std::string DSCODE, FCODE;
};

struct Ellipsoid {
  char letter;
  const char* name;
  double a;  // semi-major axis, metres
  double f;  // flattening as stored
};

// The ellipsoid of an -E letter, or nothing for a letter not in the table.
std::optional<Ellipsoid> find_ellipsoid(char letter);

// e² = f(2 − f), as every ellipsoid derives it.
inline double eccentricity_squared(double f) { return f * (2.0 - f); }

}  // namespace geo
