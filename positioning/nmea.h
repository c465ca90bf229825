// The NMEA position output: the packed degrees-and-minutes value, the checksum, the $GPGLL
// sentence of a shot's position, and the hexadecimal-and-ASCII trace lines of a sent text.
// Standard C++ only; the console window sends what is built here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

class TraceState;

// sign(X) * (whole degrees * 100 + minutes) of the decimal degrees X; minutes of 59.9995 or
// more carry into the next degree. The minutes are not rounded: 42.26267 gives 4215.7602.
double D60DMH(double X);

// Exclusive OR of the characters after the leading "$", as two upper-case hexadecimal digits.
std::string CHKSUMNMEA(std::string_view S);

// |D60DMH(deg)| with three decimals, zero-padded to `degree_digits` + 2 digits before the
// point (4 for a latitude, 5 for a longitude). Minutes that print as "60.000" carry into the
// next degree, so the field never holds them.
std::string nmea_ddmm_field(double deg, int degree_digits);

// The $GPGLL sentence of a position, checksum included, without CR LF; status "V" and the
// fixed time, since a picked position is not a live fix. `lat_field` and `lon_field` receive
// the two coordinate fields. The position must be finite and within +-90 / +-180.
std::string gll_sentence(double lon, double lat, std::string* lat_field = nullptr, std::string* lon_field = nullptr);

// NMEA_OUT's sentence of shot SH from LONLATBUFFER; on success also leaves the fields in
// LATSTR and LONSTR. A shot outside 1..MAXSHOT, or a stored position that is not finite or
// beyond +-90 / +-180, gives no sentence and `error` says why (LATSTR and LONSTR unchanged).
struct NmeaOut {
  std::string OUTSTR;  // empty when refused
  std::string error;
  bool ok() const { return error.empty(); }
};
NmeaOut NMEA_OUT(TraceState& st, int SH);

// Time of day of a trace line.
struct TraceTime {
  int hour = 0, minute = 0, second = 0, msec = 0;
};
using TraceClock = std::function<TraceTime()>;
// The local time of day from the system clock.
TraceTime local_trace_time();
// "hh:nn:ss.zzz".
std::string trace_time_text(const TraceTime& t);

// The trace lines of text TMPSTR sent in direction RORT: one line per 16-byte piece, made of
// 16 positions (bytes 33..126 as themselves, others ".", blanks past the piece's end), " ",
// the time, " ", RORT, "  " and "[XX]" per byte. No line for an empty text.
std::vector<std::string> SENDTRACEMSG(char RORT, std::string_view TMPSTR, const TraceClock& clock);

}  // namespace tarvolin
