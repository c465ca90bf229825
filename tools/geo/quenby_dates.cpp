// Quenby's date and time texts and calendar helpers.
#include "tools/geo/quenby_dates.h"

#include <cmath>

#include "tools/geo/geo_args.h"
#include "tools/geo/text_fields.h"

namespace geo {

namespace {

// Turns date and time texts into seconds on one common scale, and converts between calendar dates,
// days of the year and Julian day numbers. utime splits its two texts by their formats, counts
// whole days from 1970 and adds the time of day; a text that does not read gives no value.
// jul2date and dec_year walk the same month table, one to split a day of the year and the other to
// build it. Nothing is kept between calls.
constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool digits(std::string_view s, int& v) {
  // Nine digits at most keep r inside an int (999999999 fits). A sign, a blank or an empty text
  // fails, and v is then left as it was.
  if (s.empty() || s.size() > 9) return false;
  int r = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    r = r * 10 + (c - '0');
  }
  v = r;
  return true;
}

// Month 0..11 of three letters in any case, or -1.
int month_of(std::string_view letters) {
  if (letters.size() != 3) return -1;
  char up[3];
  for (int i = 0; i < 3; ++i) {
    const char c = letters[static_cast<std::size_t>(i)];
    up[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (int m = 0; m < 12; ++m)
    if (kMonths[m] == std::string_view(up, 3)) return m;
  return -1;
}

// Day, month (0..11) and year (from 1900) of D-MMM-YY or DD-MMM-YY.
bool parse_dmy_text(std::string_view d, int& day, int& month, int& year) {
  if (d.size() != 8 && d.size() != 9) return false;
  // For 3-JAN-95 the size is 8, so n is 1, the dashes must be at 1 and 5 and the year starts at 6.
  // A two-digit day moves all of them by one.
  const std::size_t n = d.size() - 7;  // characters of the day
  if (d[n] != '-' || d[n + 4] != '-') return false;
  month = month_of(d.substr(n + 1, 3));
  return month >= 0 && digits(d.substr(0, n), day) && digits(d.substr(n + 5, 2), year);
}

// Up to three integers separated by `sep`; returns how many were read.
int scan_three(std::string_view s, char sep, int v[3]) {
  FieldScanner sc(s);
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    // The separator must directly follow the number, but blanks may come after it. Reading
    // integers, not decimals, is what lets '.' separate the fields of 12.30.15.
    if (i > 0 && !sc.next_literal(sep)) break;
    int x;
    if (!sc.next_int(x)) break;
    v[i] = x;
    ++n;
  }
  return n;
}

long long floor_div(long long a, long long b) {
  long long q = a / b;
  // C++ division truncates toward zero: -1 / 12 is 0, but the month before January needs year -1,
  // so a negative inexact quotient is lowered by one.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 of a proleptic Gregorian date (month 1..12).
long long days_from_civil(long long y, long long m, long long d) {
  // Counting years from March puts the leap day last, so month offsets do not depend on leap
  // years. For 1 January 1970 y becomes 1969, doy 306, and the result 0.
  y -= m <= 2;
  const long long era = floor_div(y, 400);
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool leap_by_four(long long year) { return year % 4 == 0; }

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

std::optional<long long> utime(std::string_view date, std::string_view time, int date_format, int time_format) {
  int day = 0, month = 0, year = 0;
  if (date_format == 0) {
    if (!parse_dmy_text(date, day, month, year)) return std::nullopt;
  } else {
    int v[3] = {0, 0, 0};
    if (scan_three(date, '/', v) < 3) return std::nullopt;
    // Months are made zero-based to match month_of. The year still counts from 1900, so 2005 is
    // written 105.
    if (date_format == 1) {
      day = v[0], month = v[1] - 1, year = v[2];
    } else {
      month = v[0] - 1, day = v[1], year = v[2];
    }
  }
  int h = 0, m = 0, s = 0;
  if (time_format == 0) {
    const std::size_t n = time.size();
    if (n < 1 || n > 6) return std::nullopt;
    // Fields aligned right: the last two digits are seconds, the two before minutes.
    const std::size_t sec_len = n >= 2 ? 2 : 1;
    // 93015 splits into 9, 30 and 15; 130 is one minute and thirty seconds.
    const std::size_t min_len = n >= 4 ? 2 : (n == 3 ? 1 : 0);
    const std::size_t hour_len = n - sec_len - min_len;
    if (!digits(time.substr(n - sec_len), s)) return std::nullopt;
    if (min_len > 0 && !digits(time.substr(hour_len, min_len), m)) return std::nullopt;
    if (hour_len > 0 && !digits(time.substr(0, hour_len), h)) return std::nullopt;
  } else {
    int v[3] = {0, 0, 0};
    // One number is enough; minutes or seconds left out stay 0.
    if (scan_three(time, time_format == 1 ? ':' : '.', v) < 1) return std::nullopt;
    h = v[0], m = v[1], s = v[2];
  }
  // Month beyond 0..11 carries into the year, as a calendar conversion normalises it.
  long long y = 1900LL + year + floor_div(month, 12);
  const long long mo = month - 12 * floor_div(month, 12);
  // The day is added to the first of the month, so one past the month's end runs on: 31 February
  // of a common year counts as 3 March.
  const long long days = days_from_civil(y, mo + 1, 1) + (static_cast<long long>(day) - 1);
  return days * 86400LL + static_cast<long long>(h) * 3600LL + static_cast<long long>(m) * 60LL + s;
}

long julday(int month, int day, int year, std::ostream& out) {
  if (year == 0) {
    out << "There is no year 0!\n";
    out.flush();
    throw GeoExit{0};
  }
  // With no year 0, year -1 must count as 0 to keep the years consecutive.
  long jy = year < 0 ? year + 1 : year;
  long jm;
  if (month > 2) {
    jm = month + 1;
  } else {
    // January and February count as the last months of the year before, which puts the leap day at
    // the year's end.
    jy = jy - 1;
    jm = month + 13;
  }
  long j = static_cast<long>(std::floor(365.25 * static_cast<double>(jy)) +
                             std::floor(30.6001 * static_cast<double>(jm))) +
           day + 1720995;
  // The limit is 15 October 1582 in this packing: 15 + 31 * (10 + 12 * 1582). From that date on
  // the Gregorian century correction applies; for 1950 it is 2 - 19 + 4 = -13.
  if (day + 31L * (month + 12L * year) >= 588829L) {
    const long ja = static_cast<long>(0.01 * static_cast<double>(jy));
    j += 2 - ja + static_cast<long>(0.25 * static_cast<double>(ja));
  }
  return j;
}

void jul2date(int year, int day_of_year, int& day, int& month) {
  int left = day_of_year;
  for (int m = 0; m < 12; ++m) {
    const int len = kMonthDays[m] + ((m == 1 && leap_by_four(year)) ? 1 : 0);
    // Day 60 leaves 29 after January: 29 February in 1996, 1 March in 1995. December takes
    // whatever is left, so both results are set on every path.
    if (left <= len || m == 11) {
      day = left;
      month = m + 1;
      return;
    }
    left -= len;
  }
}

double dec_year(std::string_view date) {
  int day = 0, month = 0, year = 0;
  if (!parse_dmy_text(date, day, month, year)) return 0;
  const long long full = 1900LL + year;
  const bool leap = leap_by_four(full);
  int before = 0;
  for (int m = 0; m < month; ++m) before += kMonthDays[m] + ((m == 1 && leap) ? 1 : 0);
  // 2-JUL-95 has 181 days before its month, giving 1995 + 183 / 365, about 1995.501.
  return static_cast<double>(full) + static_cast<double>(day + before) / (leap ? 366.0 : 365.0);
}

}  // namespace geo
