// The four programs through their executables: exact output bytes and exit statuses of the
// documented examples, usage texts, bad input, and the runs that must end with finite values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "tools/geo/geo_test_support.h"
#include "tools/geo/programs.h"

namespace geo_test {
namespace {

// Checks four command-line programs by running them on short literal inputs and comparing their
// output, error text and exit status with literals or with a second run. Most tests loop over a
// table of cases and go through run_executable or run_in_process, whose results carry out, err and
// status. Where rounding gets in the way, numbers_of_lines turns the printed text into rows of
// numbers. One test calls the run functions directly on its own streams, because it has to see
// when output appears and not only what it says. No test depends on another having run first.
struct ExactCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::string input;
  // Compared byte for byte, so the blank left at the end of a line when no text is echoed is part
  // of the expected value.
  std::string out;
  // The status as a process reports it, from 0 to 255; a return value of -1 is therefore written
  // as 255.
  int status;
};

// Two points give quenby one line: distance, running total, azimuth, then the text of the first
// point. For 10 40 and 11 41 that is 139703.62684, 139703.627 and 37.034. A single point has no
// partner and gives a message with status 0, while empty input gives nothing at all.
TEST(GeoPrograms, DocumentedExamplesExactBytes) {
  // The rows check each other. With -Uk the 139703.627 m become 139.704, and with -Cd/s the
  // azimuth 37.0338 becomes 370201.523, which is 37 degrees, 2 minutes and 1.523 seconds. The
  // inverse rows feed distance and azimuth back and land within 0.000001 degree of 11 41.
  const ExactCase cases[] = {
      {"quenby pair", "quenby", {}, "10 40\n11 41\n", "139703.62684   139703.627   37.034 10 40\n", 0},
      {"quenby -P", "quenby", {"-P"}, "10 40\n11 41\n", "139703.62684   139703.627   37.034 \n", 0},
      {"quenby km", "quenby", {"-Uk"}, "10 40\n11 41\n", "   139.70363      139.704   37.034 10 40\n", 0},
      {"quenby one line", "quenby", {}, "10 40\n", " No data available!\n", 0},
      {"quenby empty", "quenby", {}, "", "", 0},
      {"quenby inverse", "quenby", {"-I"}, "10 40 139703.627 37.0338\n", "11.000001 40.999999 139703.627 37.0338\n", 0},
      // The distance unit multiplies the distance read; -: does not turn these lines round.
      {"quenby inverse km", "quenby", {"-I", "-Uk"}, "10 40 139.703627 37.0338\n", "11.000001 40.999999 139.703627 37.0338\n", 0},
      {"quenby inverse nmi", "quenby", {"-I", "-Un", "-:"}, "10 40 75.433924 37.0338\n", "11.000001 40.999999 75.433924 37.0338\n", 0},
      {"quenby across 180", "quenby", {"-P"}, "180 40\n-180 40\n", "     0.00000        0.000    0.000 \n", 0},
      {"quenby dms azimuth", "quenby", {"-P", "-Cd/s"}, "10 40\n11 41\n", "139703.62684   139703.627 370201.523 \n", 0},
      {"tolvane utm", "tolvane", {"-Ju33", "-Cd"}, "15 45\n", "500000.00 4983043.12 33 \n", 0},
      {"tolvane utm south", "tolvane", {"-Ju33"}, "15 -45\n", "500000.00 5016956.88 -33 \n", 0},
      {"tolvane echo", "tolvane", {"-Ju33"}, "15 45 station A\n", "500000.00 4983043.12 33 station A\n", 0},
      {"tolvane -P", "tolvane", {"-Ju33", "-P"}, "15 45 station A\n", "500000.00 4983043.12 33 \n", 0},
      {"tolvane gauss-boaga", "tolvane", {"-Ju", "-G"}, "12 45\n", "2283542.99 4987422.43 \n", 0},
      {"tolvane inverse", "tolvane", {"-I", "-Ju"}, "500000 4983043.12 33 rest\n", "15.0000000 45.0000000 33 rest\n", 0},
      {"tolvane inverse dms", "tolvane", {"-I", "-Ju", "-Cd/s"}, "500000 4983043.12 33\n", "150000.000 450000.000 33\n", 0},
      {"tolvane inverse dm", "tolvane", {"-I", "-Ju", "-Cd/m"}, "500000 4983043.12 33\n", "1500.0000 4500.0000 33\n", 0},
      // proj +proj=tmerc +lon_0=0 +k=0.9996 +ellps=intl: 333991.7044 0.0000
      {"tolvane no zone", "tolvane", {"-Ju"}, "3 0\n", "833991.70 0.00 0 \n", 0},
      {"tolvane region", "tolvane", {"-R10/12/40/42", "-Ju33"}, "", "-426912.61/-248476.28/4439823.36/4654213.47", 0},
      // Inverse: eastings with the UTM false easting, then northings; the zone set before -I holds.
      {"tolvane region inverse", "tolvane", {"-Ju33", "-I", "-R73087.39/251523.72/4439823.36/4654213.47"}, "",
       "10.0000000/12.0000000/40.0000000/42.0000000", 0},
      {"tolvane region inverse monte mario", "tolvane", {"-Ju33", "-I", "-M", "-R73087.39/251523.72/4439823.36/4654213.47"},
       "", "-2.4523333/-0.4523334/40.0000000/42.0000000", 0},
      {"tolvane region inverse mercator", "tolvane", {"-Jm", "-I", "-R1113238.72/1335886.46/4838545.60/5132461.52"}, "",
       "10.0000000/12.0000000/40.0000000/42.0000000", 0},
      // The bounds take 180 90: the north pole, at K0 times the meridian quadrant.
      {"tolvane pole", "tolvane", {"-Ju33"}, "180 90\n", "500000.00 9998287.38 33 \n", 0},
      {"tolvane out of bounds", "tolvane", {"-Ju33"}, "200 45\n", "", 2},
      {"tolvane stops at a bad line", "tolvane", {"-Ju33"}, "15 45\nbad\n15 46\n", "500000.00 4983043.12 33 \n", 2},
      {"anglet dms", "anglet", {"-Cd/s"}, "12.5 41.9\n", "123000.000 415400.000 12.5 41.9\n", 0},
      {"anglet monte mario", "anglet", {"-Cs", "-M"}, "0 415400\n", "12.4523333 41.9000000 0 415400\n", 0},
      {"anglet dm", "anglet", {"-Cd/m", "-:"}, "41.9 12.5\n", "1230.00000 4154.00000 41.9 12.5\n", 0},
      {"harlix", "harlix", {}, "0 0 0\n", "6378388.000 0.000 0.000 0 0 0\n\n", 0},
      {"harlix inverse", "harlix", {"-I"}, "6378388 0 0\n", "0.000000 0.000000 0.000000 6378388 0 0\n", 0},
      {"harlix inverse origin", "harlix", {"-I"}, "0 0 0\n6378388 0 0\n", "0.000000 0.000000 0.000000 6378388 0 0\n", 2},
  };
  for (const auto& c : cases) {
    const RunResult r = run_executable(c.program, c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    // The in-process run gives the same bytes.
    const RunResult p = run_in_process(c.program, c.args, c.input);
    EXPECT_EQ(p.out, c.out) << c.name;
    // A process keeps only the low eight bits of its return value, so -1 shows up as 255 outside;
    // the in-process value is mapped the same way before comparing.
    EXPECT_EQ(p.status == -1 ? 255 : p.status, c.status) << c.name;
  }
}

// German number format has a decimal comma. A program that followed the locale could stop reading
// 15.5 at the point, or print 539237,72.
TEST(GeoPrograms, NumbersIgnoreTheUserLocale) {
  const RunResult r = run_executable("tolvane", {"-Ju33"}, "15.5 45.25 x\n", "LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8");
  EXPECT_EQ(r.status, 0);
  const RunResult c = run_executable("tolvane", {"-Ju33"}, "15.5 45.25 x\n", "LC_ALL=C");
  EXPECT_EQ(r.out, c.out);
  // Comparing the two runs alone would also pass if both were wrong in the same way; the literal
  // rules that out.
  EXPECT_EQ(r.out, "539237.72 5010938.05 33 x\n");  // proj +proj=utm +zone=33 +ellps=intl: 539237.7217 5010938.0498
}

// Usage texts are expected on standard output with status 1, which keeps them apart from status 2
// for bad lines and 255 for a file that does not open.
TEST(GeoPrograms, UsageTextsAndStatuses) {
  // Both Lambert forms print this same text, whether arguments are missing or their values define
  // no cone. A standard parallel at the equator, or parallels at 30 and -30 degrees, make the cone
  // constant zero.
  const std::string lambert =
      "\nUsage: tolvane -Jllon_0/lat_0 (French Method)\n"
      "Usage: tolvane -JLlon_0/lat_0/Lat_1/Lat_2 (Anglosaxon Method)\n";
  // The last row gives the projection option to quenby: the option is checked there too, and the
  // text still names tolvane.
  const ExactCase cases[] = {
      {"-Jt", "tolvane", {"-Jt"}, "15 45\n", "\nUsage: tolvane -Jtlon_0\n", 1},
      {"-Jc", "tolvane", {"-Jc"}, "", "\n\nUsage: tolvane -Jclon_0/lat_0\n", 1},
      {"-Jl", "tolvane", {"-Jl"}, "", lambert, 1},
      {"-JL", "tolvane", {"-JL1/2"}, "", lambert, 1},
      {"-Js", "tolvane", {"-Js"}, "", "\nUsage: tolvane -Js[S]lon_0/lat_0 (Polar-Equatorial)\n", 1},
      {"lambert at the equator", "tolvane", {"-Jl150000/0"}, "15 45\n", lambert, 1},
      {"symmetric parallels", "tolvane", {"-JL150000/0/300000/-300000"}, "15 45\n", lambert, 1},
      {"any program", "quenby", {"-Jt"}, "10 40\n11 41\n", "\nUsage: tolvane -Jtlon_0\n", 1},
  };
  for (const auto& c : cases) {
    const RunResult r = run_executable(c.program, c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
  // Without a projection tolvane explains itself before it reads anything.
  const RunResult none = run_executable("tolvane", {"-Cd"}, "15 45\n");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("Usage: tolvane -J"), std::string::npos);
  // 500000 begins the easting that 15 45 gives in zone 33, so its absence shows that the point was
  // not converted.
  EXPECT_EQ(none.out.find("500000"), std::string::npos);
}

// Lines are counted from 1 and good lines count too. tolvane ends at the first line it cannot
// convert, so one message is expected however many lines follow.
TEST(GeoPrograms, TolvaneNamesTheLineItStoppedAt) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    const char* err;
  };
  // A lone number and a blank line are both refused here, although anglet and harlix take a blank
  // line as zeros. The third row fails because the inverse with a bare -Ju needs the zone as a
  // third number on the line. In the last row, -75 lies 90 degrees from 15, the central meridian
  // of zone 33.
  const Case cases[] = {
      {{"-Ju33"}, "15 45\n15 46\n16\n15 47\n", " Cannot convert line 3\n"},
      {{"-Ju33"}, "15 45\n\n", " Cannot convert line 2\n"},
      {{"-I", "-Ju"}, "500000 4983043.12\n", " Cannot convert line 1\n"},
      {{"-Ju33"}, "-75 0\n", " Cannot convert line 1\n"},  // 90 degrees from the central meridian
  };
  for (const auto& c : cases) {
    const RunResult r = run_executable("tolvane", c.args, c.input);
    EXPECT_EQ(r.status, 2) << c.input;
    EXPECT_EQ(r.err, c.err) << c.input;
  }
}

TEST(GeoPrograms, InputFileThatCannotBeOpened) {
  for (const char* program : {"quenby", "tolvane", "anglet", "harlix"}) {
    // -Ju33 is there for tolvane, which without a projection would print its usage text instead.
    // The valid point on standard input must stay unread: a program that fell back to it would
    // leave something in out.
    const RunResult r = run_executable(program, {"-Ju33", "/nonexistent/points.txt"}, "15 45\n");
    EXPECT_EQ(r.status, 255) << program;
    EXPECT_EQ(r.err, " Cannot open file /nonexistent/points.txt\n") << program;
    EXPECT_EQ(r.out, "") << program;
  }
  // A folder is not an input file either.
  const RunResult dir = run_executable("anglet", {TARVOLIN_TEST_DATA}, "1 2\n");
  // On Linux a folder can be opened for reading and fails only at the first read, so a check of
  // the open call alone would not give this message.
  EXPECT_EQ(dir.status, 255);
  EXPECT_EQ(dir.err, std::string(" Cannot open file ") + TARVOLIN_TEST_DATA + "\n");
}

// Each of the three sources holds a different point, so the output tells which one was read: 1 2
// would mean the first file and 5 6 standard input.
TEST(GeoPrograms, LastNamedInputFileIsRead) {
  const std::string a = temp_path("a"), b = temp_path("b");
  write_file(a, "1 2\n");
  write_file(b, "3 4\n");
  const RunResult r = run_executable("anglet", {a, b}, "5 6\n");
  EXPECT_EQ(r.out, "3.0000000 4.0000000 3 4\n");
}

// With -v a fourth number, the speed, follows the azimuth: 139.704 km in one hour gives 139.704,
// and 111.038 m in 60 seconds gives 1.851. The third row runs from 23:30 to 0:30 the next day, so
// it is right only if the date counts as well as the hour.
TEST(GeoPrograms, QuenbySpeedMode) {
  const ExactCase cases[] = {
      {"kmh", "quenby", {"-v", "-De/:", "-Uk"}, "1-JAN-99 10:00:00 10 40\n1-JAN-99 11:00:00 11 41\n",
       "   139.70363      139.704   37.034  139.704 1-JAN-99 10:00:00 10 40\n", 0},
      {"digits, m/s", "quenby", {"-v", "-P"}, "01-jan-99 100000 10 40\n01-JAN-99 100100 10 40.001\n",
       "   111.03780      111.038    0.000    1.851 \n", 0},
      {"iso dates across a month end", "quenby", {"-v", "-Di/:", "-Un", "-P"},
       "31/1/126 23:30:00 10 40\n1/2/126 0:30:00 10 41\n", "    59.96083       59.961    0.000   59.961 \n", 0},
      {"american dates", "quenby", {"-v", "-Da/.", "-P"}, "2/28/100 23.59.00 10 40\n2/29/100 0.0.0 10 40.001\n",
       "   111.03780      111.038    0.000    1.851 \n", 0},
  };
  // No pair of times straddles a change to or from summer time in Rome, so the interval between
  // them is the same in both zones.
  for (const auto& c : cases) {
    const RunResult r = run_executable(c.program, c.args, c.input, "TZ=UTC");
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    // Only differences count: another zone gives the same output.
    EXPECT_EQ(run_executable(c.program, c.args, c.input, "TZ=Europe/Rome").out, c.out) << c.name;
  }
}

// Covers what ends or interrupts a track: a time that does not advance, a date that does not
// parse, and a label or number that starts a new one.
TEST(GeoPrograms, QuenbyTimeErrorsAndTrackRestarts) {
  const RunResult same = run_executable(
      "quenby", {"-v", "-De/:", "-P"},
      "1-JAN-99 10:00:00 10 40\n1-JAN-99 10:00:00 11 41\n1-JAN-99 11:00:00 11 41\n", "TZ=UTC");
  // Two points at the same time would mean dividing by zero seconds, so the second is reported
  // with its own text and left out.
  EXPECT_EQ(same.err, " Error in Time !! 1-JAN-99 10:00:00 11 41\n\n");
  // The third point is paired with the first, not with the rejected one, which lies at the same
  // place and would give distance 0. The 139703.627 m over 3600 seconds give 38.807.
  EXPECT_EQ(same.out, "139703.62684   139703.627   37.034   38.807 \n");
  const RunResult bad = run_executable("quenby", {"-v", "-P"}, "1-XYZ-99 100000 10 40\n1-JAN-99 100100 10 41\n");
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("Error in Time"), std::string::npos);
  const RunResult labels =
      run_executable("quenby", {"-l"}, "10 40 A 1\n11 41 A 2\n12 42 B 1\n13 43 B 2\n13 44 B 1\n13 45 B 2\n");
  const auto rows = numbers_of_lines(labels.out);
  // Six points give three pairs: A 1 to A 2, B 1 to B 2, and B 1 to B 2 again. Nothing joins A 2
  // to B 1, nor B 2 to the B 1 after it.
  ASSERT_EQ(rows.size(), 3u) << labels.out;
  EXPECT_NE(labels.out.find(" 10 40 A 1\n"), std::string::npos);
  // On the first pair of a track the total equals the distance. The tolerance is needed because
  // the distance is printed with five decimals and the total with three.
  EXPECT_NEAR(rows[1][0], rows[1][1], 1e-3);  // the total restarted on B
  EXPECT_NEAR(rows[2][0], rows[2][1], 1e-3);  // and again after the number went back
}

TEST(GeoPrograms, QuenbyTotalsAreFiniteAcrossTheDateLine) {
  const RunResult r = run_in_process("quenby", {"-P"}, "180 40\n-180 40\n10 40\n");
  const auto rows = numbers_of_lines(r.out);
  ASSERT_EQ(rows.size(), 2u);
  // 180 and -180 are the same meridian, so the distance must be exactly zero and not a full turn
  // or a NaN.
  EXPECT_EQ(rows[0][0], 0.0);
  EXPECT_TRUE(std::isfinite(rows[1][0]) && std::isfinite(rows[1][1]));
  // The first pair added nothing, so after the second the total is still just that pair's
  // distance. A NaN from the first pair would have stayed in the sum.
  EXPECT_NEAR(rows[1][0], rows[1][1], 1e-3);
  // Three points on a meridian: the running total adds up.
  const auto line = numbers_of_lines(run_in_process("quenby", {"-P"}, "10 40\n10 41\n10 42\n").out);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_NEAR(line[1][1], line[0][0] + line[1][0], 1e-3);
}

// A blank line stands where the point before it was: it adds a zero-length pair and leaves
// every later distance and total as on the track without it.
TEST(GeoPrograms, QuenbyBlankLinesAddNothingToTheTotal) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string with_blank, clean;
  };
  // In the first row the blank line stands at 11 41, so the distances are d1, 0, d2 against d1, d2
  // on the clean track. -P drops the echoed text, which leaves three numbers a row.
  const Case cases[] = {
      {"blank line", {"-P"}, "10 40\n11 41\n\n12 42\n", "10 40\n11 41\n12 42\n"},
      {"spaces only", {"-P", "-:"}, "40 10\n41 11\n  \t\n42 12\n", "40 10\n41 11\n42 12\n"},
      {"labels", {"-P", "-l"}, "10 40 A 1\n11 41 A 2\n\n12 42 A 3\n", "10 40 A 1\n11 41 A 2\n12 42 A 3\n"},
  };
  for (const auto& c : cases) {
    const RunResult bad = run_in_process("quenby", c.args, c.with_blank);
    const RunResult clean = run_in_process("quenby", c.args, c.clean);
    EXPECT_EQ(bad.status, 0) << c.name;
    std::vector<std::vector<double>> moved;
    for (const auto& row : numbers_of_lines(bad.out)) {
      ASSERT_EQ(row.size(), 3u) << c.name << "\n" << bad.out;
      // Taking out the zero-length pairs must leave the clean track's rows, totals included. No
      // two neighbouring points in the tables coincide, so a zero can come only from the blank
      // line.
      if (row[0] != 0.0) moved.push_back(row);
    }
    // Exact comparison of doubles works here because both sides are read back from printed text.
    EXPECT_EQ(moved, numbers_of_lines(clean.out)) << c.name << "\n" << bad.out;
    EXPECT_EQ(numbers_of_lines(bad.out).size(), numbers_of_lines(clean.out).size() + 1) << c.name;
  }
}

// A line that does not read is named on standard error and gives no result (quenby does not
// pair with it); the lines around it are converted as if it were not there, and the status is 2.
TEST(GeoPrograms, UnreadableLinesAreNamedAndLeftOut) {
  // A 1 followed by 1048576 zeros is far beyond the range of a double, and two of them make a line
  // of over two million characters, so neither the value nor the length may upset the reader.
  const std::string huge = "1" + std::string(1 << 20, '0');
  // The explicit length 6 keeps the zero byte inside the string; without it the text would end
  // there. The other entries cover words that parse as non-finite numbers, values that overflow,
  // plain text, and a second number that is missing or not a number.
  const std::string unreadable[] = {"nan nan", "inf -inf", "1e400 1e400", "end of leg", "lon lat",
                                    std::string("\x01\xff\x80 \x00\x7f", 6), huge + " " + huge, "12",
                                    "12 x", "--"};
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string before, after;
  };
  // tolvane is absent because it stops at a bad line instead of going on. Some rows end in a short
  // line, such as 10 40 for quenby -I, to show that missing trailing values are still accepted
  // while a missing second number is not.
  const Case cases[] = {
      {"quenby", {}, "10 40 a\n11 41 b\n", "12 42 c\n13 42 d\n"},
      {"quenby", {"-:", "-P"}, "40 10\n", "41 11\n"},
      {"quenby", {"-v", "-De/:"}, "1-JAN-99 10:00:00 10 40\n", "1-JAN-99 11:00:00 11 41\n"},
      {"quenby", {"-I"}, "10 40 1000 30\n", "10 40\n"},
      {"anglet", {"-Cd/s"}, "12.5 41.9\n", "1 2 x\n"},
      {"harlix", {}, "10 40 5\n", "11 41\n"},
      {"harlix", {"-I"}, "6378388 0 0\n", "0 6378388 0\n"},
  };
  for (const auto& c : cases) {
    const RunResult clean = run_in_process(c.program, c.args, c.before + c.after);
    // The clean run is the reference for all the comparisons below, so it must itself succeed and
    // print something; two empty outputs would match and prove nothing.
    ASSERT_EQ(clean.status, 0) << c.program << clean.err;
    ASSERT_FALSE(clean.out.empty()) << c.program;
    const std::string line_number = std::to_string(std::count(c.before.begin(), c.before.end(), '\n') + 1);
    for (const std::string& bad : unreadable) {
      const std::string label = std::string(c.program) + " [" + bad.substr(0, 20) + "]";
      const RunResult r = run_in_process(c.program, c.args, c.before + bad + "\n" + c.after);
      EXPECT_EQ(r.status, 2) << label;
      EXPECT_EQ(r.err, " Cannot read line " + line_number + "\n") << label;
      EXPECT_EQ(r.out, clean.out) << label;
    }
    // A first line that does not read (a header) does not end the file either.
    const RunResult header = run_executable(c.program, c.args, "x y\n" + c.before + c.after);
    EXPECT_EQ(header.status, 2) << c.program;
    EXPECT_EQ(header.err, " Cannot read line 1\n") << c.program;
    EXPECT_EQ(header.out, clean.out) << c.program;
  }
}

// The origin 120000/413000 is 12 degrees east, 41 degrees 30 minutes north. The grid runs from 10
// to 14 and from 39.5 to 43.5 in steps of 0.02, so i = 100 and j = 100 fall exactly on it, where
// distance and angle from the origin degenerate.
TEST(GeoPrograms, CassiniGridAroundItsOriginIsFinite) {
  std::string input;
  for (int i = 0; i <= 200; ++i)
    for (int j = 0; j <= 200; ++j) {
      char buf[64];
      // Four decimals print the middle point as 12.0000 41.5000, so small errors in the sums
      // cannot move it off the origin.
      std::snprintf(buf, sizeof buf, "%.4f %.4f\n", 10.0 + i * 0.02, 39.5 + j * 0.02);
      input += buf;
    }
  const RunResult r = run_in_process("tolvane", {"-Jc120000/413000", "-P"}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto rows = numbers_of_lines(r.out);
  ASSERT_EQ(rows.size(), 201u * 201u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    ASSERT_TRUE(std::isfinite(row[0]) && std::isfinite(row[1]));
  }
}

// An input that has one line at hand at a time, as a terminal has while a person types: it
// notes what the program had written each time it asks for more.
class TypedInput : public std::streambuf {
 public:
  // Takes its own copy of the lines because the read pointers point into them. The output stream
  // is only referred to and must outlive this object. Each line must hold at least one character,
  // since underflow returns the first one.
  TypedInput(std::vector<std::string> lines, const std::ostringstream& out) : lines_(std::move(lines)), out_(out) {}
  // Entry k is everything written by the time line k was asked for, counting from 0; the entry
  // after the last line belongs to the request that met the end of input.
  const std::vector<std::string>& written_when_asked() const { return seen_; }

 protected:
  int_type underflow() override {
    // Characters still waiting are handed back without a note, so one line counts as one request
    // however often the reader looks at it.
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Noted before the test for the end, so two lines give three entries. Asking again after the
    // end adds yet another.
    seen_.push_back(out_.str());
    if (next_ == lines_.size()) return traits_type::eof();
    std::string& l = lines_[next_++];
    // The read area is the string's own storage. lines_ is not changed after construction, so the
    // pointers stay valid.
    setg(l.data(), l.data(), l.data() + l.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::vector<std::string> lines_;
  const std::ostringstream& out_;
  std::vector<std::string> seen_;
  std::size_t next_ = 0;
};

// A program that reads a line ahead, or holds its results back until the end, would have written
// too little when the next line is asked for.
TEST(GeoPrograms, EachLineIsAnsweredBeforeTheNextIsRead) {
  using Run = int (*)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
  struct Case {
    const char* name;
    Run run;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    // quenby needs a pair before it can answer, so its row looks at the request for the third
    // line; the others answer after one.
    std::size_t asking_for;  // the line being asked for (0 is the first)
    std::string written;
  };
  const Case cases[] = {
      {"anglet", geo::run_anglet, {}, {"1 2\n", "3 4\n"}, 1, "1.0000000 2.0000000 1 2\n"},
      {"harlix", geo::run_harlix, {}, {"0 0 0\n", "0 0 0\n"}, 1, "6378388.000 0.000 0.000 0 0 0\n\n"},
      {"tolvane", geo::run_tolvane, {"-Ju33"}, {"15 45\n", "15 45\n"}, 1, "500000.00 4983043.12 33 \n"},
      {"quenby", geo::run_quenby, {}, {"10 40\n", "11 41\n", "11 41\n"}, 2, "139703.62684   139703.627   37.034 10 40\n"},
      {"quenby -I", geo::run_quenby, {"-I"}, {"10 40 139703.627 37.0338\n", "10 40 0 0\n"}, 1,
       "11.000001 40.999999 139703.627 37.0338\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    TypedInput typed(c.lines, out);
    std::istream in(&typed);
    EXPECT_EQ(c.run(c.args, in, out, err), 0) << c.name;
    const auto& seen = typed.written_when_asked();
    // Guards the index below: a program that stopped reading early would leave too few entries.
    ASSERT_GT(seen.size(), c.asking_for) << c.name;
    EXPECT_EQ(seen[c.asking_for], c.written) << c.name;
    EXPECT_EQ(seen.size(), c.lines.size() + 1) << c.name;  // no line asked for twice
  }
}

TEST(GeoPrograms, LongLinesShortLinesAndLineEnds) {
  const std::string tail(1000, 'x');
  // The last line has no newline but is converted all the same, and its result is written with
  // one. The long tail must come back whole.
  const RunResult r = run_in_process("tolvane", {"-Ju33"}, "15 45 " + tail + "\n15 45");
  EXPECT_EQ(r.out, "500000.00 4983043.12 33 " + tail + "\n500000.00 4983043.12 33 \n");
  const RunResult crlf = run_in_process("anglet", {}, "1 2 x\r\n");
  // The carriage return is treated as part of the text after the numbers, so it is echoed before
  // the newline.
  EXPECT_EQ(crlf.out, "1.0000000 2.0000000 1 2 x\r\n");
  // A blank line and a missing height are 0; a missing latitude is not.
  EXPECT_EQ(run_in_process("anglet", {}, "\n").out, "0.0000000 0.0000000 \n");
  EXPECT_EQ(run_in_process("harlix", {}, "\n").out, "6378388.000 0.000 0.000 \n\n");
  EXPECT_EQ(run_in_process("harlix", {}, "0 0\n").out, "6378388.000 0.000 0.000 0 0\n\n");
  EXPECT_EQ(run_in_process("anglet", {}, "7\n").out, "");
}

// The forward output is fed unchanged to the inverse, so the columns one direction writes must be
// those the other reads. With plain -Ju the zone travels in the line, negative for the south; with
// -G no zone is printed, so the inverse has to work from the coordinates themselves.
TEST(GeoPrograms, TolvaneInverseRoundTripsItsForwardOutput) {
  struct Case {
    std::vector<std::string> forward, inverse;
    std::string points;
  };
  const std::string both = "9.5 45.5 a\n11.25 -40.5 b\n12 41.9 c\n";
  // Northern points only, for the rows that are not tried across the equator.
  const std::string italy = "9.5 45.5 a\n11.25 40.5 b\n12 41.9 c\n";
  const Case cases[] = {
      {{"-Ju32"}, {"-I", "-Ju"}, both},
      {{"-Ju", "-G"}, {"-I", "-Ju", "-G"}, italy},
      {{"-Ju32", "-G"}, {"-I", "-Ju", "-G"}, italy},
      {{"-Jt93000"}, {"-I", "-Jt93000"}, both},
      {{"-Jt-30000"}, {"-I", "-Jt-30000"}, "-2 45.5 a\n-3 -40.5 b\n"},
      {{"-Jm"}, {"-I", "-Jm"}, both},
      {{"-Jc120000/413000"}, {"-I", "-Jc120000/413000"}, italy},
      {{"-JL150000/400000/350000/550000"}, {"-I", "-JL150000/400000/350000/550000"}, italy},
      {{"-Js0/-710000"}, {"-I", "-Js0/-710000"}, "9.5 -75.5 a\n-120 -80 b\n"},
      {{"-Ju32", "-M"}, {"-I", "-Ju", "-M"}, "-3 45.5 a\n-1.25 -40.5 b\n"},
  };
  for (const auto& c : cases) {
    const std::string& points = c.points;
    const RunResult f = run_in_process("tolvane", c.forward, points);
    // A failed forward run would leave the inverse with missing lines, so the test stops here
    // instead of reporting errors that merely follow from it.
    ASSERT_EQ(f.status, 0) << c.forward[0] << f.err;
    const RunResult i = run_in_process("tolvane", c.inverse, f.out);
    ASSERT_EQ(i.status, 0) << c.forward[0] << i.err;
    const auto back = numbers_of_lines(i.out);
    const auto given = numbers_of_lines(points);
    ASSERT_EQ(back.size(), given.size());
    for (std::size_t k = 0; k < back.size(); ++k) {
      // Only the first two columns are compared, since the inverse may also print a zone. The
      // match cannot be exact: metres are rounded to 0.01, where half a step is about 4.5e-8
      // degree of latitude, and degrees to seven decimals.
      EXPECT_NEAR(back[k][0], given[k][0], 2e-7) << c.forward[0] << " " << k;
      EXPECT_NEAR(back[k][1], given[k][1], 2e-7) << c.forward[0] << " " << k;
    }
  }
}

}  // namespace
}  // namespace geo_test
