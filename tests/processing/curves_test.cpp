// Curve files: loading, interpolation, bounds, and the faults of empty lines and bad records.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "formats/errors.h"
#include "processing/curves.h"
#include "seq_test_util.h"

namespace tarvolin {
namespace {

using seqtest::scratch_dir;
using seqtest::write_file;

struct Loaded {
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
};

TEST(CurveFile, TwoRecordsHoldEndsAndInterpolate) {
  const auto dir = scratch_dir();
  write_file(dir / "a.MUT", "10 100.0\r\n20 200.0\r\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 3, (dir / "a.MUT").string());
  struct Case {
    int shot;
    double time;
  };
  for (const Case c : {Case{0, 100}, Case{9, 100}, Case{10, 100}, Case{15, 150}, Case{20, 200}, Case{21, 200},
                       Case{80000, 200}}) {
    SCOPED_TRACE(c.shot);
    EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(c.shot, 3), c.time);
  }
  EXPECT_DOUBLE_EQ(l.ps->MINTWT[3], 100.0);
  EXPECT_DOUBLE_EQ(l.ps->MAXTWT[3], 200.0);
}

TEST(CurveFile, ZeroTimeIsInterpolatedOver) {
  const auto dir = scratch_dir();
  write_file(dir / "z.MUT", "10 100\n12 0\n14 120\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 1, (dir / "z.MUT").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(11, 1), 105.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(12, 1), 110.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(13, 1), 115.0);
  EXPECT_DOUBLE_EQ(l.ps->MINTWT[1], 100.0);
  EXPECT_DOUBLE_EQ(l.ps->MAXTWT[1], 120.0);
}

// A trailing empty line (and blank lines between records) once read as a record of shot 0,
// time 0, which wiped the curve.
TEST(CurveFile, BlankLinesAreSkipped) {
  const auto dir = scratch_dir();
  write_file(dir / "b.MUT", "\r\n10\t100.000 extra text\r\n   \r\n20 200.000\r\n\r\n\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 2, (dir / "b.MUT").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(5, 2), 100.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(15, 2), 150.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(30000, 2), 200.0);
}

TEST(CurveFile, PositionTextLinesGiveShotAndYear) {
  const auto dir = scratch_dir();
  write_file(dir / "c.REF", "5 2005 100 7 30 15 44.5 12.25  0.1 7.50\r\n7 2007 1 1 1 1 44.6 12.3  0.2 7.60\r\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 4, (dir / "c.REF").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(5, 4), 2005.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(6, 4), 2006.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(7, 4), 2007.0);
}

TEST(CurveFile, ItemsLoadIndependently) {
  const auto dir = scratch_dir();
  write_file(dir / "3.MUT", "1 50\n9 50\n");
  write_file(dir / "5.MUT", "1 70\n9 90\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 3, (dir / "3.MUT").string());
  INIT_MUTE_ARRAY(*l.st, *l.ps, 5, (dir / "5.MUT").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(4, 3), 50.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(5, 5), 80.0);
  EXPECT_DOUBLE_EQ(l.ps->MAXTWT[3], 50.0);
  EXPECT_DOUBLE_EQ(l.ps->MAXTWT[5], 90.0);
}

TEST(CurveFile, ShotsWithoutSlotAreLeftOut) {
  const auto dir = scratch_dir();
  write_file(dir / "o.MUT", "-3 10\n2 20\n4 40\n90000 999\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 1, (dir / "o.MUT").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(0, 1), 20.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(3, 1), 30.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(80000, 1), 40.0);
}

TEST(CurveFile, LastRecordZeroLeavesTheTailAtZeroWithoutHanging) {
  const auto dir = scratch_dir();
  write_file(dir / "l.MUT", "10 100\n20 200\n30 0\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 1, (dir / "l.MUT").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(15, 1), 150.0);
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(40, 1), 0.0);
}

TEST(CurveFile, RecordsKeepTheirOwnTimes) {
  // Picks at 125 us: the walk's k * m + q at a record's shot is not always the record's time to
  // the last bit (here at shots 9 and 11), which can put a row truncating t x 8 one sample
  // early; every record's time stays as written.
  const auto dir = scratch_dir();
  write_file(dir / "p.MUT", "9 3.63\r\n10 43.00\r\n11 0.13\r\n12 43.00\r\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 1, (dir / "p.MUT").string());
  for (const auto& [shot, time] : {std::pair{9, 3.63}, {10, 43.0}, {11, 0.13}, {12, 43.0}})
    EXPECT_EQ(l.st->MUTEARRAY(shot, 1), time) << shot;
}

// The completion walk of the curve format step by step, each step scanning its zero times
// again: the reference for the loader, which skips a run of zero times it has scanned once.
std::vector<double> completed_by_the_format(const std::vector<std::pair<int, double>>& records) {
  std::vector<double> t(MAXSHOT + 1, 0.0);
  for (const auto& [shot, time] : records) t[std::size_t(shot)] = time;
  const int first_shot = records.front().first, last_shot = records.back().first;
  const double first_time = records.front().second, last_time = records.back().second;
  auto T = [&](int k) -> double& { return t[std::size_t(k)]; };
  int s = 0;
  while (s <= MAXSHOT) {
    if (s < first_shot) {
      T(s++) = first_time;
    } else if (s > last_shot) {
      T(s++) = last_time;
    } else {
      int x1 = s;
      while (T(x1) == 0.0 && x1 < last_shot) ++x1;
      if (T(x1) == 0.0) {
        s = last_shot + 1;
        continue;
      }
      const double y1 = T(x1);
      int x2 = x1 + 1;
      if (x2 > MAXSHOT) break;
      while (T(x2) == 0.0 && x2 < last_shot) ++x2;
      const double y2 = T(x2);
      const double dx = double(x2 - x1);
      const double m = (y2 - y1) / dx;
      const double q = (double(x2) * y1 - double(x1) * y2) / dx;
      for (int k = x1; k <= x2; ++k) T(k) = (y1 == y2) ? y2 : double(k) * m + q;
      s += x2 - x1;
    }
  }
  // Each record's shot then keeps the record's time where the walk reached it but for rounding.
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    const bool later = std::any_of(records.rbegin(), r, [&](const auto& o) { return o.first == r->first; });
    if (!later && r->second != 0.0 && std::fabs(T(r->first) - r->second) <= 1e-9 * std::fabs(r->second))
      T(r->first) = r->second;
  }
  return t;
}

TEST(CurveFile, RunsOfZeroTimesCompleteAsTheFormatWalksThem) {
  // A zero first time or zero records before a segment: the walk goes on inside the run of
  // zeros (and, after a long segment, inside the segment), interpolating again step by step.
  using Records = std::vector<std::pair<int, double>>;
  const Records cases[] = {
      {{1, 0}, {3000, 10}, {4000, 20}},
      {{1, 0}, {100, 5}, {5000, 7.3}},
      {{5, 3}, {50, 0}, {60, 0}, {2000, 0}, {2500, 9.1}, {2600, 0}},
      {{1, 0}, {70, 1e-20}, {90, 1}, {95, 0}, {400, 2}},
      {{1, 0}, {3, 1e-20}, {4, 1}, {10, 2}},  // shot 3 interpolates to exactly 0
      {{0, 50}, {10, 0}, {11, 0}, {2000, 60}, {2001, 0}, {3000, 1}},
      {{1, 0}, {2, 0}},
      {{79990, 0}, {79995, 4}, {80000, 0}},
  };
  const auto dir = scratch_dir();
  for (const Records& records : cases) {
    std::string text;  // the shortest text of each time that reads back as the same number
    for (const auto& [shot, time] : records) {
      char buf[32];
      const auto end = std::to_chars(buf, buf + sizeof buf, time).ptr;
      text += std::to_string(shot) + " " + std::string(buf, end) + "\n";
    }
    SCOPED_TRACE(text);
    write_file(dir / "r.MUT", text);
    Loaded l;
    INIT_MUTE_ARRAY(*l.st, *l.ps, 7, (dir / "r.MUT").string());
    const std::vector<double> expected = completed_by_the_format(records);
    int differing = 0;
    for (int k = 0; k <= MAXSHOT; ++k)
      if (l.st->MUTEARRAY(k, 7) != expected[std::size_t(k)] && ++differing <= 3)
        ADD_FAILURE() << "shot " << k << ": " << l.st->MUTEARRAY(k, 7) << " instead of " << expected[std::size_t(k)];
    EXPECT_EQ(differing, 0);
  }
}

// A zero first time and records far apart once made the walk scan the zeros again at each of
// tens of thousands of steps (billions of reads, seconds to minutes per load).
TEST(CurveFile, ALongRunOfZeroTimesLoadsWithoutRescanning) {
  const auto dir = scratch_dir();
  write_file(dir / "long.MUT", "1 0\n70000 10\n80000 20\n");
  Loaded l;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 2, (dir / "long.MUT").string());
  EXPECT_EQ(l.st->MUTEARRAY(0, 2), 0.0);
  EXPECT_EQ(l.st->MUTEARRAY(69999, 2), 0.0);
  EXPECT_NEAR(l.st->MUTEARRAY(70000, 2), 10.0, 1e-9);
  EXPECT_NEAR(l.st->MUTEARRAY(75000, 2), 15.0, 1e-9);
  EXPECT_NEAR(l.st->MUTEARRAY(80000, 2), 20.0, 1e-9);
  EXPECT_NEAR(l.ps->MAXTWT[2], 20.0, 1e-9);
  EXPECT_EQ(l.ps->MINTWT[2], 0.0);
}

TEST(CurveFile, EmptyFileGivesAZeroCurve) {
  const auto dir = scratch_dir();
  write_file(dir / "e.MUT", "");
  Loaded l;
  l.st->MUTEARRAY(7, 1) = 55.0;
  INIT_MUTE_ARRAY(*l.st, *l.ps, 1, (dir / "e.MUT").string());
  EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(7, 1), 0.0);
  EXPECT_DOUBLE_EQ(l.ps->MAXTWT[1], 0.0);
}

TEST(CurveFile, ErrorsClearTheColumnAndNameTheProblem) {
  const auto dir = scratch_dir();
  write_file(dir / "bad.MUT", "10 100\n11 abc\n");
  write_file(dir / "one.MUT", "10\n");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {(dir / "bad.MUT").string(), "Invalid numeric format in \"" + (dir / "bad.MUT").string() + "\" line 2"},
      {(dir / "one.MUT").string(), "Invalid numeric format in \"" + (dir / "one.MUT").string() + "\" line 1"},
      {(dir / "missing.MUT").string(), "File not found: \"" + (dir / "missing.MUT").string() + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Loaded l;
    l.st->MUTEARRAY(10, 2) = 7.0;
    try {
      INIT_MUTE_ARRAY(*l.st, *l.ps, 2, c.file);
      ADD_FAILURE() << "no error";
    } catch (const TarvolinError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_DOUBLE_EQ(l.st->MUTEARRAY(10, 2), 0.0);
  }
}

TEST(CurveFile, ItemOutsideTheStoreIsRefused) {
  Loaded l;
  for (int item : {0, 51, -1}) EXPECT_THROW(INIT_MUTE_ARRAY(*l.st, *l.ps, item, "x"), TarvolinError) << item;
  EXPECT_FALSE(curve_time(*l.st, 80001, 1).has_value());
  EXPECT_FALSE(curve_time(*l.st, 1, 0).has_value());
  EXPECT_TRUE(curve_time(*l.st, 0, 50).has_value());
}

}  // namespace
}  // namespace tarvolin
