// Locale-independent number formatting and parsing.
#include "formats/text_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace tarvolin {

namespace {

// v with `decimals` (0..9) places, the same text as to_chars gives (the exact binary value
// rounded half to even), by integer arithmetic for |v| < 1e9: several times faster, and a run
// formats two positions per shot. Writes into buf (at least 40 characters) and returns the end
// of the text, or nullptr when v is outside that range.
char* fixed_short(double v, int decimals, char* buf) {
  static constexpr std::uint64_t POW10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  static constexpr std::uint64_t POW5[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
  const double a = std::fabs(v);
  if (!(a < 1e9) || decimals < 0 || decimals > 9) return nullptr;
  // a * 10^d = m * 5^d * 2^(e + d), with a = m * 2^e and m a whole number below 2^53.
  std::uint64_t q = 0;
  if (a != 0) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int field = int(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    int e = -1074;  // subnormal
    if (field != 0) {
      m |= std::uint64_t(1) << 52;
      e = field - 1075;
    }
    const int shift = e + decimals;
    const unsigned __int128 P = (unsigned __int128)m * POW5[decimals];
    if (shift >= 0) {
      q = std::uint64_t(P << shift);  // below 1e18
    } else if (shift > -128) {
      const int s = -shift;
      const unsigned __int128 whole = P >> s;
      const unsigned __int128 rest = P - (whole << s);
      const unsigned __int128 half = (unsigned __int128)1 << (s - 1);
      q = std::uint64_t(whole);
      if (rest > half || (rest == half && (q & 1u) != 0)) ++q;
    }  // else below half a unit of the last place: 0
  }
  char* p = buf;
  if (std::signbit(v)) *p++ = '-';
  p = std::to_chars(p, buf + 20, q / POW10[decimals]).ptr;
  if (decimals > 0) {
    *p++ = '.';
    std::uint64_t frac = q % POW10[decimals];
    for (int i = decimals - 1; i >= 0; --i) {
      p[i] = char('0' + frac % 10);
      frac /= 10;
    }
    p += decimals;
  }
  return p;
}

}  // namespace

void fmt_fixed_append(std::string& out, double v, int decimals) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "Inf" : "-Inf";
    return;
  }
  char buf[400];
  if (const char* end = fixed_short(v, decimals, buf)) {
    out.append(buf, static_cast<std::size_t>(end - buf));
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void fmt_fixed_append_padded(std::string& out, double v, int decimals, std::size_t width) {
  const std::size_t at = out.size();
  fmt_fixed_append(out, v, decimals);
  const std::size_t len = out.size() - at;
  if (len < width) out.insert(at, width - len, ' ');
}

std::string fmt_fixed(double v, int decimals) {
  std::string s;
  fmt_fixed_append(s, v, decimals);
  return s;
}

std::string fmt_int(long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::optional<int> parse_int(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<double> parse_double(std::string_view s) {
  s = trim(s);
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

double parse_double_or_zero(std::string_view s) { return parse_double(s).value_or(0.0); }

}  // namespace tarvolin
