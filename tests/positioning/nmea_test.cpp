// The packed degrees and minutes, the $GPGLL fields and checksum, NMEA_OUT over the shot
// store, and the trace lines of a sent text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formats/trace_state.h"
#include "positioning/nmea.h"

using namespace tarvolin;

TEST(Nmea, D60DMHPacksDegreesAndUnroundedMinutes) {
  struct Case {
    double x, packed;
  } cases[] = {
      {42.26267, 4215.7602}, {12.999992, 1300.0}, {-0.5, -30.0}, {0.0, 0.0}, {-12.52173, -1231.3038},
      {89.9999999, 9000.0},  // carry at 59.9995 minutes
      {2.5, 230.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(D60DMH(c.x), c.packed, 1e-9) << c.x;
}

// The field carries no sign, since the hemisphere letter of the sentence holds it. The degrees are
// padded to 2 digits for a latitude and 3 for a longitude, so 8.1 as a longitude is 008 and
// 06.000.
TEST(Nmea, FieldsArePaddedWithZerosAndNeverHoldSixtyMinutes) {
  struct Case {
    double deg;
    int degree_digits;
    const char* field;
  } cases[] = {
      {5.5, 2, "0530.000"},
      {-120.25, 3, "12015.000"},
      {8.1, 3, "00806.000"},
      {0.0, 2, "0000.000"},
      {0.0, 3, "00000.000"},
      {42.26267, 2, "4215.760"},
      {12.52173, 3, "01231.304"},
      {90.0, 2, "9000.000"},
      {-180.0, 3, "18000.000"},
      {2.9999916666666664, 2, "0300.000"},  // the carry missed by an ulp, then minutes print as 60.000
      {179.9999999, 3, "18000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(nmea_ddmm_field(c.deg, c.degree_digits), c.field) << c.deg;

  // Every d + 59.9995/60 (the carry's threshold) prints as d°59.999' or the next degree.
  for (int d = 0; d <= 89; ++d) {
    // 59.9995 / 60 has no exact binary value, so the sum can land on either side of the carry from
    // one degree to the next. Both neighbours are accepted, sixty minutes is not.
    const std::string f = nmea_ddmm_field(d + 59.9995 / 60.0, 2);
    ASSERT_EQ(f.size(), 8u) << d;
    EXPECT_NE(f.substr(2, 2), "60") << d << " " << f;
    // The leading zero follows the degree that is printed: for d = 9 the next degree is 1000.000,
    // the same one 0959.999.
    const std::string next = (d + 1 < 10 ? "0" : "") + std::to_string(d + 1) + "00.000";
    const std::string same = (d < 10 ? "0" : "") + std::to_string(d) + "59.999";
    EXPECT_TRUE(f == next || f == same) << d << " " << f;
  }
  EXPECT_NE(nmea_ddmm_field(42 + 59.9995 / 60.0, 2), "4260.000");
}

TEST(Nmea, SentenceHemispheresAndChecksum) {
  // The checksum is the XOR of the characters after the dollar sign, as two upper-case hex digits:
  // 61 ^ 62 ^ 63 = 60. With no characters to combine it stays 00.
  EXPECT_EQ(CHKSUMNMEA("$abc"), "60");
  EXPECT_EQ(CHKSUMNMEA("$"), "00");
  EXPECT_EQ(CHKSUMNMEA("$\x0f"), "0F");
  struct Case {
    double lon, lat;
    const char* sentence;
  } cases[] = {
      {12.52173, 42.26267, "$GPGLL,4215.760,N,01231.304,E,010044.100,V*26"},
      {0.0, 0.0, "$GPGLL,0000.000,S,00000.000,W,010044.100,V*"},  // strictly greater than 0 for N and E
      {-120.25, -5.5, "$GPGLL,0530.000,S,12015.000,W,010044.100,V*"},
      {8.1, 5.5, "$GPGLL,0530.000,N,00806.000,E,010044.100,V*"},
  };
  for (const Case& c : cases) {
    std::string lat_f, lon_f;
    const std::string s = gll_sentence(c.lon, c.lat, &lat_f, &lon_f);
    // Only the given prefix is compared, so a case may stop at the star and leave its checksum to
    // the comparison below.
    EXPECT_EQ(s.substr(0, std::string(c.sentence).size()), c.sentence);
    const std::size_t star = s.find('*');
    // Exactly two digits follow the star: the sentence is returned without CR LF.
    ASSERT_EQ(star, s.size() - 3) << s;
    EXPECT_EQ(s.substr(star + 1), CHKSUMNMEA(s.substr(0, star))) << s;
    // 7 is the length of "$GPGLL,", and the 3 below skips the hemisphere letter with its two
    // commas.
    EXPECT_EQ(s.substr(7, lat_f.size()), lat_f);
    EXPECT_EQ(s.substr(7 + lat_f.size() + 3, lon_f.size()), lon_f);
  }
}

TEST(Nmea, OutOfTheShotStoreRefusesWhatWouldOverflowAField) {
  auto st = std::make_unique<TraceState>();
  // A LonLat is filled longitude first, while the sentence gives the latitude first.
  st->LONLATBUFFER[7] = {12.52173, 42.26267};
  st->LATSTR = "before";
  st->LONSTR = "before";
  NmeaOut r = NMEA_OUT(*st, 7);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.OUTSTR, "$GPGLL,4215.760,N,01231.304,E,010044.100,V*26");
  EXPECT_EQ(st->LATSTR, "4215.760");
  EXPECT_EQ(st->LONSTR, "01231.304");

  // A shot never positioned sends 0, 0.
  r = NMEA_OUT(*st, MAXSHOT);
  // MAXSHOT is still a valid index of the store. Its zeros pass the range check and take S and W,
  // as zero is not greater than zero.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.OUTSTR.substr(0, 30), "$GPGLL,0000.000,S,00000.000,W,");

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Bad {
    int shot;
    LonLat ll;
    const char* says;
  } bad[] = {
      {0, {}, "shot 0 is outside 1..80000"},
      {MAXSHOT + 1, {}, "shot 80001 is outside 1..80000"},
      {-3, {}, "shot -3 is outside"},
      {5, {nan, 10.0}, "position of shot 5"},
      {5, {10.0, inf}, "position of shot 5"},
      {5, {10.0, 90.5}, "position of shot 5"},
      {5, {-180.001, 10.0}, "position of shot 5"},
      {5, {3.6e6, 1e300}, "position of shot 5"},  // arc-seconds taken for degrees
  };
  for (const Bad& b : bad) {
    // Only a valid shot may index the store; for the others the number alone has to cause the
    // refusal.
    if (TraceState::valid_shot(b.shot)) st->LONLATBUFFER[std::size_t(b.shot)] = b.ll;
    // A marker that must survive: a refused shot leaves the last good texts in place.
    st->LATSTR = "kept";
    r = NMEA_OUT(*st, b.shot);
    EXPECT_FALSE(r.ok()) << b.shot;
    EXPECT_TRUE(r.OUTSTR.empty());
    EXPECT_NE(r.error.find(b.says), std::string::npos) << r.error;
    EXPECT_EQ(st->LATSTR, "kept");
  }
}

TEST(Nmea, TraceLinesOfSixteenBytePieces) {
  // A fixed clock makes the stamps predictable. 42 milliseconds must print as 042.
  const TraceClock clock = [] { return TraceTime{9, 5, 3, 42}; };
  EXPECT_EQ(trace_time_text(TraceTime{23, 59, 7, 999}), "23:59:07.999");

  const auto lines = SENDTRACEMSG('T', "$GPGLL,4215.760,N,01231.304,E,010044.100,V*26\r\n", clock);
  // The text has 47 bytes with its CR LF, so the pieces hold 16, 16 and 15. The last one is padded
  // with blanks to keep the time in its column.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "$GPGLL,4215.760, 09:05:03.042 T  [24][47][50][47][4C][4C][2C][34][32][31][35][2E][37][36][30][2C]");
  EXPECT_EQ(lines[1],
            "N,01231.304,E,01 09:05:03.042 T  [4E][2C][30][31][32][33][31][2E][33][30][34][2C][45][2C][30][31]");
  EXPECT_EQ(lines[2], "0044.100,V*26..  09:05:03.042 T  [30][30][34][34][2E][31][30][30][2C][56][2A][32][36][0D][0A]");

  // Piece boundaries; blanks, DEL and bytes above 126 are dots.
  EXPECT_TRUE(SENDTRACEMSG('T', "", clock).empty());
  // Exactly sixteen bytes make one line, with no empty piece after it.
  EXPECT_EQ(SENDTRACEMSG('T', std::string(16, 'a'), clock).size(), 1u);
  const auto two = SENDTRACEMSG('R', std::string(16, 'a') + "b", clock);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1], "b                09:05:03.042 R  [62]");
  // The dots replace characters in the readable column only; the hex column keeps the real bytes,
  // so a blank is still 20 there. Bytes above 7F must stay two digits wide and not be
  // sign-extended.
  EXPECT_EQ(SENDTRACEMSG('T', std::string("a !~\x7f\xc3\xa9", 7), clock)[0],
            "a.!~...          09:05:03.042 T  [61][20][21][7E][7F][C3][A9]");
  EXPECT_EQ(SENDTRACEMSG('T', "\r\n", clock)[0], "..               09:05:03.042 T  [0D][0A]");
}
