// Quenby's date and time texts against the C library's UTC calendar conversion, and the
// calendar helpers against known day numbers.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "tools/geo/geo_args.h"
#include "tools/geo/quenby_dates.h"

namespace geo {
namespace {

// Gives the expected seconds independently of utime. The C library counts months from 0 and years
// from 1900, hence the two subtractions, and timegm reads the fields as UTC whatever the local
// time zone.
long long utc_seconds(int year, int month, int day, int h, int m, int s) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return static_cast<long long>(timegm(&t));
}

TEST(GeoQuenbyDates, TextsReadAsCalendarSeconds) {
  struct Case {
    const char* date;
    const char* time;
    int date_format, time_format;
    int year, month, day, h, m, s;
  };
  // Format 0 times are digits aligned to the right as hhmmss: "5" is 5 seconds, "959" is 9 minutes
  // 59. Years count from 1900, so "05" is 1905 and "126" is 2026. Date format 1 puts the day
  // first, format 2 the month.
  const Case cases[] = {
      {"1-JAN-99", "100000", 0, 0, 1999, 1, 1, 10, 0, 0},
      {"01-jan-99", "5", 0, 0, 1999, 1, 1, 0, 0, 5},
      {"29-Feb-00", "12", 0, 0, 1900, 2, 28, 0, 0, 12},  // 1900 is not a leap year: carries into March
      {"31-DEC-99", "959", 0, 0, 1999, 12, 31, 0, 9, 59},
      {"15-Oct-82", "1234", 0, 0, 1982, 10, 15, 0, 12, 34},
      {"15-AUG-05", "93015", 0, 0, 1905, 8, 15, 9, 30, 15},
      {"31/1/126", "23:30:00", 1, 1, 2026, 1, 31, 23, 30, 0},
      {"2/29/100", "0.0.7", 2, 2, 2000, 2, 29, 0, 0, 7},
      {"12/13/99", "1:2:3", 1, 1, 2000, 1, 12, 1, 2, 3},  // month 13 carries into the next year
  };
  for (const auto& c : cases) {
    const auto t = utime(c.date, c.time, c.date_format, c.time_format);
    ASSERT_TRUE(t.has_value()) << c.date << " " << c.time;
    long long expected = utc_seconds(c.year, c.month, c.day, c.h, c.m, c.s);
    // The row holds 28 February, so one day of 86400 seconds brings it to 1 March.
    if (c.year == 1900 && c.month == 2) expected += 86400;  // 29 February 1900 is 1 March
    EXPECT_EQ(*t, expected) << c.date << " " << c.time;
  }
}

TEST(GeoQuenbyDates, TextsThatDoNotReadGiveNothing) {
  struct Case {
    const char* date;
    const char* time;
    int date_format, time_format;
  };
  const Case cases[] = {
      {"1-XYZ-99", "100000", 0, 0}, {"1-JAN-1999", "100000", 0, 0}, {"1JAN99", "1", 0, 0},
      {"1-JAN-99", "1000000", 0, 0}, {"1-JAN-99", "10:00", 0, 0},  {"1-JAN-99", "", 0, 0},
      {"1/1", "1:2:3", 1, 1},        {"1/1/99", "x", 1, 1},         {"a-JAN-99", "1", 0, 0},
  };
  for (const auto& c : cases) EXPECT_FALSE(utime(c.date, c.time, c.date_format, c.time_format).has_value()) << c.date << " " << c.time;
}

TEST(GeoQuenbyDates, CalendarHelpers) {
  std::ostringstream out;
  EXPECT_EQ(julday(1, 1, 2000, out), 2451545);
  // Arguments run month, day, year. The two calendar dates around the reform are ten days apart in
  // name but have consecutive day numbers.
  EXPECT_EQ(julday(10, 15, 1582, out), 2299161);  // first Gregorian day
  EXPECT_EQ(julday(10, 4, 1582, out), 2299160);   // last Julian day
  EXPECT_EQ(julday(1, 1, -4713, out), 0);  // 1 January 4713 BC, day 0
  // Year 0 ends in a GeoExit with status 0, and FAIL is reached only if julday returns.
  try {
    julday(1, 1, 0, out);
    FAIL() << "no exit";
  } catch (const GeoExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  // The whole stream is compared, so the valid calls above must have printed nothing.
  EXPECT_EQ(out.str(), "There is no year 0!\n");
  int day = 0, month = 0;
  // Day 60 is 31 + 29 in a leap year, the last of February. In 2023 January and February give 59,
  // so it becomes 1 March.
  jul2date(2024, 60, day, month);
  EXPECT_EQ(day, 29);
  EXPECT_EQ(month, 2);
  jul2date(2023, 60, day, month);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(month, 3);
  jul2date(2023, 365, day, month);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(month, 12);
  // Days count from 1, so 1 January already adds 1/365. In leap year 1996, 10 March is day 31 + 29
  // + 10 = 70 of 366.
  EXPECT_DOUBLE_EQ(dec_year("1-JAN-99"), 1999 + 1.0 / 365);
  EXPECT_DOUBLE_EQ(dec_year("10-MAR-96"), 1996 + (10.0 + 31 + 29) / 366);
  EXPECT_EQ(dec_year("10-ABC-96"), 0);
}

}  // namespace
}  // namespace geo
