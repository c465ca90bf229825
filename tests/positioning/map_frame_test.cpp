// Map frame conversions and the frame file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "positioning/map_frame.h"

using namespace tarvolin;

namespace {

// The texts go in the order in which the frame file holds them. They stay strings, so a test can
// also build a frame with words or empty fields.
MapFrame frame(const char* top, const char* bottom, const char* left, const char* right, const char* xmin,
               const char* xmax, const char* ymin, const char* ymax) {
  MapFrame f;
  f.set_texts({top, bottom, left, right, xmin, xmax, ymin, ymax});
  return f;
}

// The process id in the name keeps test programs running at the same time from sharing a file.
std::string temp_path(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

}  // namespace

TEST(MapFrame, TheLaidOutFrameConvertsTheWorkedExample) {
  const MapFrame f;  // 58 N at row 1, 27 N at row 1857, 13 W at column 1, 40 E at column 3178
  int Y = -1, X = -1;
  ASSERT_TRUE(LongLatToYX(f, 12.52173, 42.26267, CARTESIAN, Y, X));
  // One column is 53/3177 of a degree: (12.52173 + 13) * 3177/53 = 1529.86, rounded to 1530, plus
  // xmin 1. The row is (58 - 42.26267) * 1856/31 = 942.21, rounded to 942, plus ymin 1.
  EXPECT_EQ(X, 1531);
  EXPECT_EQ(Y, 943);
  ASSERT_TRUE(LongLatToYX(f, 0.0, 42.0, CARTESIAN, Y, X));
  EXPECT_EQ(X, 780);  // across Greenwich with the signed distance
  ASSERT_TRUE(LongLatToYX(f, -13.0, 58.0, CARTESIAN, Y, X));
  EXPECT_EQ(Y, 1);
  EXPECT_EQ(X, 1);
  // West of Left and south of Bottom: beyond the frame, nothing clipped, never folded back.
  ASSERT_TRUE(LongLatToYX(f, -20.0, 20.0, CARTESIAN, Y, X));
  // The offset is -419.6, rounded to -420, so the column is -419.
  EXPECT_EQ(X, 1 + int(std::nearbyint(-7.0 / (53.0 / 3177.0))));
  EXPECT_LT(X, 0);
  EXPECT_GT(Y, 1857);

  double lon = 99, lat = 99;
  // This direction takes row and column counted from 0 at Top and Left, while LongLatToYX adds
  // ymin and xmin. Column 3177 is -13 + 3177 * 53/3177 = 40, the right edge that LongLatToYX would
  // call 3178.
  ASSERT_TRUE(YXToLongLat(f, true, 1856, 3177, CARTESIAN, lon, lat));
  EXPECT_NEAR(lon, 40.0, 1e-12);
  EXPECT_NEAR(lat, 27.0, 1e-12);
  // Without a map shown the outputs stay as the caller had them; the other way still converts.
  lon = lat = 99;
  std::string why;
  EXPECT_FALSE(YXToLongLat(f, false, 10, 10, CARTESIAN, lon, lat, &why));
  EXPECT_EQ(lon, 99);
  EXPECT_EQ(lat, 99);
}

TEST(MapFrame, RoundingTakesHalvesToTheEvenPixel) {
  // Ten degrees over ten columns starting at 0, so the column is the longitude itself, rounded.
  const MapFrame f = frame("10", "0", "0", "10", "0", "10", "0", "10");
  const struct {
    double lon;
    int x;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.49, 2}, {2.51, 3}};
  for (const auto& c : cases) {
    int Y = 0, X = 0;
    ASSERT_TRUE(LongLatToYX(f, c.lon, 5.0, CARTESIAN, Y, X));
    EXPECT_EQ(X, c.x) << c.lon;
  }
}

TEST(MapFrame, FramesRunningEastToWestOrAcrossZeroStillConvert) {
  // Left >= 0 >= Right and Top <= 0 <= Bottom: the signed formulas, no gap.
  const MapFrame f = frame("-10", "10", "10", "-10", "0", "200", "0", "200");
  int Y = 0, X = 0;
  ASSERT_TRUE(LongLatToYX(f, 0.0, 0.0, CARTESIAN, Y, X));
  EXPECT_EQ(X, 100);
  EXPECT_EQ(Y, 100);
  double lon = 0, lat = 0;
  ASSERT_TRUE(YXToLongLat(f, true, 50, 150, CARTESIAN, lon, lat));
  EXPECT_DOUBLE_EQ(lon, -5.0);
  EXPECT_DOUBLE_EQ(lat, -5.0);
}

TEST(MapFrame, DegenerateOrNonNumberFramesGiveNoResult) {
  const struct {
    const char* name;
    MapFrame f;
    const char* why;
  } cases[] = {
      {"xmin = xmax", frame("58", "27", "-13", "40", "5", "5", "1", "1857"), "degenerate"},
      {"ymin = ymax", frame("58", "27", "-13", "40", "1", "3178", "9", "9"), "degenerate"},
      {"Left = Right", frame("58", "27", "3", "3", "1", "3178", "1", "1857"), "degenerate"},
      {"Top = Bottom", frame("30", "30", "-13", "40", "1", "3178", "1", "1857"), "degenerate"},
      {"letters", frame("58", "south", "-13", "40", "1", "3178", "1", "1857"), "Bottom \"south\""},
      {"empty", frame("58", "27", "", "40", "1", "3178", "1", "1857"), "Left"},
      {"nan", frame("nan", "27", "-13", "40", "1", "3178", "1", "1857"), "Top"},
      {"infinite", frame("58", "27", "-13", "inf", "1", "3178", "1", "1857"), "Right"},
      {"real pixel", frame("58", "27", "-13", "40", "1.5", "3178", "1", "1857"), "xmin \"1.5\""},
      {"pixel beyond 32 bits", frame("58", "27", "-13", "40", "1", "99999999999", "1", "1857"), "xmax"},
  };
  for (const auto& c : cases) {
    // The -7 values are markers: after a refusal each output must still hold what the caller had
    // put there.
    int Y = -7, X = -7;
    double lon = -7, lat = -7;
    std::string why;
    EXPECT_FALSE(LongLatToYX(c.f, 1.0, 40.0, CARTESIAN, Y, X, &why)) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    why.clear();
    EXPECT_FALSE(YXToLongLat(c.f, true, 3, 3, CARTESIAN, lon, lat, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_EQ(Y, -7);
    EXPECT_EQ(X, -7);
    EXPECT_EQ(lon, -7);
    EXPECT_EQ(lat, -7);
  }
  // A result beyond the 32-bit range: no pixel.
  const MapFrame tiny = frame("1", "0", "0", "1e-300", "0", "1", "0", "1");
  int Y = -7, X = -7;
  EXPECT_FALSE(LongLatToYX(tiny, 1.0, 0.5, CARTESIAN, Y, X));
  EXPECT_EQ(X, -7);
}

TEST(MapFrame, FrameFileIsTakenWholeOrNotAtAll) {
  const std::string p = temp_path("frame.BND");
  // "58.0" differs in text from the "58" of a default frame, so a save or load that reformatted
  // the number would show.
  MapFrame f = frame("58.0", "27", "-13", "40", "1", "3178", "1", "1857");
  ASSERT_EQ(save_frame_file(f, p), "");
  {
    // The inner block closes the reading stream before the path is used again.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "58.0\r\n27\r\n-13\r\n40\r\n1\r\n3178\r\n1\r\n1857\r\n");
  }
  MapFrame g;
  g.Top = "0";
  int notices = 0;
  g.changed = [&] { ++notices; };
  ASSERT_EQ(load_frame_file(g, p), "");
  EXPECT_EQ(g.Top, "58.0");  // each line's text as it stands
  EXPECT_EQ(g.ymax, "1857");
  // Eight fields change but the listener hears once, so it does not redraw or recalculate for each
  // line.
  EXPECT_EQ(notices, 1);

  const struct {
    const char* name;
    const char* text;
  } bad[] = {{"seven lines", "1\n2\n3\n4\n5\n6\n7\n"},
             {"a word", "58\n27\n-13\n40\n1\nwide\n1\n1857\n"},
             {"real pixel", "58\n27\n-13\n40\n1\n3178.5\n1\n1857\n"}};
  for (const auto& c : bad) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << c.text;
    MapFrame h;
    // h starts as the default frame. The seven-line file begins with 1, so Top still being "58"
    // shows that the lines before the fault were not taken either.
    const std::string err = load_frame_file(h, p);
    EXPECT_NE(err.find(p), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(h.Top, "58") << c.name;
    EXPECT_EQ(h.xmax, "3178") << c.name;
  }
  // The file is deleted so that the last load meets a path with nothing there.
  std::remove(p.c_str());
  MapFrame h;
  EXPECT_NE(load_frame_file(h, p).find("Cannot open"), std::string::npos);
}
