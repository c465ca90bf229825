/*
 * Turns stored shot positions into NMEA sentences and sent bytes into readable trace lines. For a
 * sentence, NMEA_OUT checks the shot and its position, then gll_sentence formats both coordinates
 * through nmea_ddmm_field, which packs degrees and minutes with D60DMH, and appends the checksum.
 * The hemisphere travels as a letter, so the fields themselves carry no sign. The trace side is
 * independent of this: SENDTRACEMSG cuts a text into pieces and stamps each with a time from the
 * caller's clock or the system.
 */
#include "positioning/nmea.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

const char HEX[] = "0123456789ABCDEF";

void append_hex2(std::string& out, unsigned v) {
  out += HEX[(v >> 4) & 0xF];
  out += HEX[v & 0xF];
}

// Writes the last two digits only, so a caller with a larger value must split it, as
// trace_time_text does for the milliseconds.
void append_2(std::string& out, int v) {
  out += char('0' + (v / 10) % 10);
  out += char('0' + v % 10);
}

}  // namespace

double D60DMH(double X) {
  const double SIGN = X >= 0 ? 1.0 : -1.0;
  const double a = std::fabs(X);
  double XD = std::trunc(a);
  double XM = (a - XD) * 60.0;
  // From this value on, three decimals would print the minutes as 60.000. For 10.99999999 degrees
  // the minutes are 59.9999994, and the result is 1100 instead of 1059.9999994.
  if (XM >= 59.9995) {
    XM = 0.0;
    XD += 1.0;
  }
  return (XD * 100.0 + XM) * SIGN;
}

std::string CHKSUMNMEA(std::string_view S) {
  unsigned x = 0;
  // Starts at 1 to leave out the "$"; gll_sentence therefore passes the sentence before "*" is
  // added.
  for (std::size_t i = 1; i < S.size(); ++i) x ^= static_cast<unsigned char>(S[i]);
  std::string out;
  append_hex2(out, x);
  return out;
}

std::string nmea_ddmm_field(double deg, int degree_digits) {
  const std::size_t int_digits = std::size_t(degree_digits) + 2;
  std::string t = fmt_fixed(std::fabs(D60DMH(deg)), 3);
  // Packed minutes that round to 60.000 (the carry of D60DMH missed by a rounding ulp of the
  // sum) are written as the next degree.
  const std::size_t point = t.find('.');
  if (point >= 2 && t.compare(point - 2, 2, "60") == 0) {
    long degrees = 0;
    // The digits before the two of the minutes are the degrees: "4260.000" gives 42 and is
    // rewritten as "4300.000".
    for (std::size_t i = 0; i + 2 < point; ++i) degrees = degrees * 10 + (t[i] - '0');
    const double whole_degrees = double(degrees + 1);
    t = fmt_fixed(whole_degrees * 100.0, 3);
  }
  // The 4 stands for the point and three decimals. A latitude of 5.5 prints as "530.000" and is
  // padded to the eight characters of "0530.000".
  if (t.size() < int_digits + 4) t.insert(0, int_digits + 4 - t.size(), '0');
  return t;
}

std::string gll_sentence(double lon, double lat, std::string* lat_field, std::string* lon_field) {
  // The letter replaces the sign that the field drops; exactly zero counts as S, and likewise as W
  // below.
  const std::string NORTHCHAR = lat > 0 ? "N" : "S";
  const std::string EASTCHAR = lon > 0 ? "E" : "W";
  const std::string lat_s = nmea_ddmm_field(lat, 2);
  const std::string lon_s = nmea_ddmm_field(lon, 3);
  std::string s = "$GPGLL," + lat_s + "," + NORTHCHAR + "," + lon_s + "," + EASTCHAR + ",010044.100,V";
  const std::string CSTR = CHKSUMNMEA(s);
  if (lat_field) *lat_field = lat_s;
  if (lon_field) *lon_field = lon_s;
  return s + "*" + CSTR;
}

NmeaOut NMEA_OUT(TraceState& st, int SH) {
  NmeaOut r;
  if (!TraceState::valid_shot(SH)) {
    r.error = "NMEA not sent: shot " + fmt_int(SH) + " is outside 1.." + fmt_int(MAXSHOT);
    return r;
  }
  const LonLat& ll = st.LONLATBUFFER[std::size_t(SH)];
  // The finite test is needed beside the limits because a comparison with NaN is false and would
  // let it pass.
  if (!std::isfinite(ll.lat) || !std::isfinite(ll.lon) || std::fabs(ll.lat) > 90.0 || std::fabs(ll.lon) > 180.0) {
    r.error = "NMEA not sent: position of shot " + fmt_int(SH) + " (" + fmt_fixed(ll.lon, 8) + " " +
              fmt_fixed(ll.lat, 8) + ") is not a longitude and latitude";
    return r;
  }
  r.OUTSTR = gll_sentence(ll.lon, ll.lat, &st.LATSTR, &st.LONSTR);
  return r;
}

TraceTime local_trace_time() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return TraceTime{tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms)};
}

std::string trace_time_text(const TraceTime& t) {
  std::string s;
  append_2(s, t.hour);
  s += ':';
  append_2(s, t.minute);
  s += ':';
  append_2(s, t.second);
  s += '.';
  s += char('0' + (t.msec / 100) % 10);
  append_2(s, t.msec % 100);
  return s;
}

std::vector<std::string> SENDTRACEMSG(char RORT, std::string_view TMPSTR, const TraceClock& clock) {
  constexpr std::size_t PIECE = 16;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < TMPSTR.size(); at += PIECE) {
    const std::string_view piece = TMPSTR.substr(at, PIECE);
    std::string line;
    line.reserve(PIECE + 20 + 4 * piece.size());
    // Runs over the full width even for a short last piece, so the time starts in the same column
    // on every line. A text of 20 bytes gives pieces of 16 and 4.
    for (std::size_t i = 0; i < PIECE; ++i) {
      if (i >= piece.size()) {
        line += ' ';
        continue;
      }
      const auto b = static_cast<unsigned char>(piece[i]);
      line += b >= 33 && b <= 126 ? char(b) : '.';
    }
    line += ' ';
    // Asked once per piece, so the lines of one text may carry different times.
    line += trace_time_text(clock ? clock() : local_trace_time());
    line += ' ';
    line += RORT;
    line += "  ";
    for (char c : piece) {
      line += '[';
      append_hex2(line, static_cast<unsigned char>(c));
      line += ']';
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tarvolin
