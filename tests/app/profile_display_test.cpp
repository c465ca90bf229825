// The palettes, the colour levels, the profile bitmap and the drawing of trace columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/profile_display.h"
#include "app/run_test_util.h"
#include "formats/errors.h"

using namespace tarvolin;
using run_test::colour_at;

namespace {

struct C3 {
  int r, g, b;
};
constexpr C3 W{255, 255, 255};
constexpr C3 K{0, 0, 0};
constexpr C3 SKIP{-1, -1, -1};  // the implementer's choice

constexpr int LEVELS[8] = {-255, -100, 0, 1, 51, 100, 200, 255};

// Colours worked out by hand from the palette table, per palette, for LEVELS.
const C3 EXPECTED[10][8] = {
    {W, W, W, {254, 254, 254}, {204, 204, 204}, {155, 155, 155}, {55, 55, 55}, K},
    {K, {155, 155, 155}, W, W, W, W, W, W},
    {W, {177, 177, 177}, {200, 200, 200}, {200, 200, 200}, {102, 102, 102}, {77, 77, 77}, {27, 27, 27}, K},
    {W, W, W, {254, 254, 255}, {204, 204, 255}, {155, 155, 255}, {255, 55, 55}, K},
    {W, W, W, {254, 254, 0}, {204, 204, 0}, {155, 155, 0}, {255, 55, 55}, K},
    {W, W, W, {255, 254, 254}, {255, 204, 204}, {255, 155, 155}, {255, 55, 55}, K},
    {{0, 0, 255}, {155, 155, 255}, W, SKIP, {200, 204, 204}, {200, 155, 155}, {200, 55, 55}, {200, 0, 0}},
    {{0, 25, 0}, {155, 25, 155}, {250, 255, 255}, {45, 128, 254}, {45, 128, 204}, {45, 128, 155}, {45, 128, 55},
     {45, 128, 0}},
    {{0, 0, 255}, {155, 155, 255}, {250, 255, 255}, {200, 254, 254}, {200, 204, 204}, {200, 155, 155},
     {200, 55, 55}, {200, 0, 0}},
    {K, {155, 155, 155}, {250, 255, 255}, {200, 254, 254}, {200, 204, 204}, {200, 155, 155}, {200, 55, 55},
     {200, 0, 0}},
};

// A sample whose level is c at gain 10 and full range 32768.
double sample_for(int c) { return std::round(c * 16384.0 / 255.0); }

}  // namespace

TEST(Palettes, ColourValueHasRedInTheLowByte) {
  EXPECT_EQ(RGB(1, 2, 3), 1u + 2u * 256u + 3u * 65536u);
  const QRgb q = qrgb_of(RGB(200, 10, 30));
  EXPECT_EQ(qRed(q), 200);
  EXPECT_EQ(qGreen(q), 10);
  EXPECT_EQ(qBlue(q), 30);
  EXPECT_EQ(colour_of(q), RGB(200, 10, 30));
}

TEST(Palettes, NamesAreTwentyTwoCharacters) {
  EXPECT_EQ(PALETTE_NAMES[0], "+ gray levels         ");
  EXPECT_EQ(PALETTE_NAMES[7], "+/- green-white-violet");
  EXPECT_EQ(PALETTE_NAMES[9], "+/- red-white-black   ");
  for (auto n : PALETTE_NAMES) EXPECT_EQ(n.size(), 22u) << n;
}

TEST(Palettes, EdgeLevelsOfAllTen) {
  for (int p = 0; p < 10; ++p) {
    const PaletteTable t(p);
    ASSERT_TRUE(t.valid());
    for (int k = 0; k < 8; ++k) {
      const C3 e = EXPECTED[p][k];
      if (e.r < 0) continue;
      SCOPED_TRACE("palette " + std::to_string(p) + " level " + std::to_string(LEVELS[k]));
      const std::uint32_t c = palette_colour(p, LEVELS[k]);
      EXPECT_EQ(red_of(c), e.r);
      EXPECT_EQ(green_of(c), e.g);
      EXPECT_EQ(blue_of(c), e.b);
      EXPECT_EQ(t[LEVELS[k]], qRgb(e.r, e.g, e.b));
    }
  }
  EXPECT_FALSE(PaletteTable(10).valid());
  EXPECT_FALSE(PaletteTable(-1).valid());
}

TEST(Palettes, CP4LowLevelsLieBetweenWhiteAndItsFixedColour) {
  for (int c = 1; c < 50; ++c) {
    const std::uint32_t v = palette_colour(6, c);
    EXPECT_EQ(red_of(v), 255);
    EXPECT_GE(green_of(v), 128);
    EXPECT_GE(blue_of(v), 205);
  }
}

TEST(ColourLevel, GainClipAndBadSamples) {
  struct Case {
    double sample;
    int gain, fullrange, level;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {16384, 10, 32768, 255},  {40000, 10, 32768, 255},  {0, 10, 32768, 0},       {-5, 10, 32768, 0},
      {-16384, 10, 32768, -255}, {-1e9, 10, 32768, -255}, {1639, 1, 32768, 255},   // 10 x 1639 clips
      {1000, 1, 32768, 156},     {1000, 10, 32768, 16},   {1e300, 10, 32768, 255}, {inf, 10, 32768, 255},
      {-inf, 10, 32768, -255},   {std::nan(""), 10, 32768, 0}, {100, 10, 0, 0},    {100, 10, 1, 0},
      {127, 10, 255, 255},       {64.9, 10, 32768, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    EXPECT_EQ(colour_level(c.sample, c.gain, c.fullrange), c.level);
  }
  for (int lv : LEVELS) EXPECT_EQ(colour_level(sample_for(lv), 10, 32768), lv);
}

TEST(InitDisplay, SizesAndWhiteBitmap) {
  struct Case {
    int nvp, shotnum, rep, height, bitmap_w, bitmap_h;
  };
  const Case cases[] = {{500, 100, 1, 499, 200, 599}, {501, 100, 3, 501, 400, 601}, {0, 10, 2, -1, 120, 99},
                        {10, 0, 1, 9, 100, 109},      {10, -5, 1, 9, 100, 109}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nvp);
    ProfileState p;
    INIT_DISPLAY(p, c.nvp, c.shotnum, c.rep);
    EXPECT_EQ(p.PROF_HEIGHT, c.height);
    EXPECT_EQ(p.PROF_WIDTH, c.shotnum * c.rep);
    EXPECT_EQ(p.BITMAP.width(), c.bitmap_w);
    EXPECT_EQ(p.BITMAP.height(), c.bitmap_h);
    EXPECT_TRUE(run_test::white(p.BITMAP, 0, 0));
    EXPECT_TRUE(run_test::white(p.BITMAP, c.bitmap_w - 1, c.bitmap_h - 1));
  }
}

TEST(InitDisplay, ANewRunOfTheSameExtentPaintsTheOldBitmapWhite) {
  ProfileState p;
  INIT_DISPLAY(p, 501, 40, 3);
  DATAREA tr;
  for (int i = 1; i <= 501; ++i) tr.SWEEP[std::size_t(i)] = 30000;
  for (int x = 51; x < 51 + 120; ++x) DRAW_PROFILE(p, 0, 10, 32768, tr, x, 501);
  const uchar* first = p.BITMAP.constBits();
  ASSERT_FALSE(run_test::white(p.BITMAP, 100, 300));
  // Nothing else holds it: the same pixels, white again, the sizes of the new run.
  INIT_DISPLAY(p, 500, 40, 3);
  EXPECT_EQ(p.BITMAP.constBits(), first);
  EXPECT_EQ(p.PROF_HEIGHT, 499);
  for (int y = 0; y < p.BITMAP.height(); y += 7)
    for (int x = 0; x < p.BITMAP.width(); x += 3) ASSERT_TRUE(run_test::white(p.BITMAP, x, y)) << x << "," << y;
  // A copy held elsewhere (a saved or shown profile) keeps its pixels; the run gets a new bitmap.
  for (int x = 51; x < 51 + 120; ++x) DRAW_PROFILE(p, 0, 10, 32768, tr, x, 499);
  const QImage kept = p.BITMAP;
  INIT_DISPLAY(p, 500, 40, 3);
  EXPECT_NE(p.BITMAP.constBits(), kept.constBits());
  EXPECT_FALSE(run_test::white(kept, 100, 300));
  EXPECT_TRUE(run_test::white(p.BITMAP, 100, 300));
  // Another extent: a new bitmap of its own size.
  INIT_DISPLAY(p, 500, 41, 3);
  EXPECT_EQ(p.BITMAP.width(), 223);
  EXPECT_TRUE(run_test::white(p.BITMAP, 100, 300));
}

TEST(InitDisplay, TooLargeProfileNamesItsSizeAndKeepsTheOldOne) {
  ProfileState p;
  INIT_DISPLAY(p, 100, 10, 1);
  try {
    INIT_DISPLAY(p, 10000, 80000, 10);
    FAIL() << "no error";
  } catch (const TarvolinError& e) {
    EXPECT_NE(std::string(e.what()).find("800100 x 10099"), std::string::npos) << e.what();
  }
  EXPECT_EQ(p.BITMAP.width(), 110);
  EXPECT_EQ(p.PROF_HEIGHT, 99);
}

TEST(DrawProfile, RowMapShowsTheSpikeOnlyAtItsRow) {
  ProfileState p;
  INIT_DISPLAY(p, 500, 4, 1);
  ASSERT_EQ(p.PROF_HEIGHT, 499);
  DATAREA tr;
  tr.SWEEP[501] = 30000;
  tr.SWEEP[0] = 30000;  // index 0 is never shown
  DRAW_PROFILE(p, 0, 10, 32768, tr, 51, 1000);
  for (int y = 0; y < p.BITMAP.height(); ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(colour_at(p.BITMAP, 51, y), y == 300 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }
  // The last row shows sample SAMPLES.
  DATAREA last;
  last.SWEEP[1000] = -16384;
  DRAW_PROFILE(p, 9, 10, 32768, last, 52, 1000);
  EXPECT_EQ(colour_at(p.BITMAP, 52, 549), RGB(0, 0, 0));
  EXPECT_EQ(colour_at(p.BITMAP, 52, 548), RGB(250, 255, 255));
  EXPECT_EQ(colour_at(p.BITMAP, 52, 50), RGB(250, 255, 255));  // level 0 of palette 9
  EXPECT_EQ(colour_at(p.BITMAP, 52, 49), RGB(255, 255, 255));  // margin untouched
  EXPECT_EQ(colour_at(p.BITMAP, 52, 550), RGB(255, 255, 255));
}

TEST(DrawProfile, GainPositionScalesBeforeClipping) {
  ProfileState p;
  INIT_DISPLAY(p, 11, 3, 1);  // 11 rows, 10 samples: row y shows sample y - 50
  DATAREA tr;
  for (int i = 1; i <= 10; ++i) tr.SWEEP[std::size_t(i)] = 1639;
  DRAW_PROFILE(p, 0, 1, 32768, tr, 51, 10);   // x10: clipped to black
  DRAW_PROFILE(p, 0, 10, 32768, tr, 52, 10);  // x1: level 26
  EXPECT_EQ(colour_at(p.BITMAP, 51, 55), RGB(0, 0, 0));
  EXPECT_EQ(colour_at(p.BITMAP, 52, 55), RGB(229, 229, 229));
}

TEST(DrawProfile, OutOfRangeColumnsSamplesAndPalettesDrawNothing) {
  ProfileState p;
  INIT_DISPLAY(p, 101, 2, 1);
  const QImage before = p.BITMAP.copy();
  DATAREA tr;
  tr.SWEEP.fill(20000);
  DRAW_PROFILE(p, 0, 10, 32768, tr, -1, 100);
  DRAW_PROFILE(p, 0, 10, 32768, tr, p.BITMAP.width(), 100);
  DRAW_PROFILE(p, 10, 10, 32768, tr, 51, 100);
  EXPECT_EQ(p.BITMAP, before);
  // Huge or negative counts stay inside the trace; a negative count reads index 0 (white).
  DRAW_PROFILE(p, 0, 10, 32768, tr, 51, 2000000000);
  DRAW_PROFILE(p, 0, 10, 32768, tr, 52, -50);
  EXPECT_EQ(colour_at(p.BITMAP, 51, 150), RGB(0, 0, 0));
  EXPECT_EQ(colour_at(p.BITMAP, 52, 150), RGB(255, 255, 255));
}

TEST(DrawProfile, ColumnColoursAreThoseOfTheLevelFunction) {
  // Amplitudes across and beyond the range, for full ranges with and without a colour table.
  const double inf = std::numeric_limits<double>::infinity();
  const double samples[] = {0, 0.4, -0.6, 1, -1, 63.9, 64.1, 8191.5, -8192.5, 16383, 16384, 16385, -16384,
                            -16385, 1e12, -1e12, inf, -inf, std::nan(""), 3276.75, -32768.2, 12345.678};
  constexpr int COUNT = int(sizeof samples / sizeof samples[0]);
  // The rows are drawn up to eight at a time: every amplitude is also tried one to seven rows
  // later, so that it meets every place of a group.
  for (int shift = 0; shift < 8; ++shift) {
    const int N = COUNT + 8;  // even: N - 1 rows for N - 1 samples
    auto sample = [&](int k) { return k <= shift || k - shift >= COUNT ? 0.0 : samples[k - shift]; };
    for (int fullrange : {32768, 255, 65535, 65536, 1 << 26}) {
      for (int gain : {10, 3, 1}) {
        for (int palette : {0, 2, 6, 7}) {
          SCOPED_TRACE(std::to_string(fullrange) + " " + std::to_string(gain) + " " + std::to_string(palette) +
                       " shift " + std::to_string(shift));
          ProfileState p;
          INIT_DISPLAY(p, N, 1, 1);  // N rows, N - 1 samples: row 50 + k shows sample k
          DATAREA tr;
          for (int k = 1; k < N; ++k) tr.SWEEP[std::size_t(k)] = sample(k);
          DRAW_PROFILE(p, palette, gain, fullrange, tr, 51, N - 1);
          for (int k = 1; k < N; ++k)
            EXPECT_EQ(colour_at(p.BITMAP, 51, 50 + k), palette_colour(palette, colour_level(sample(k), gain, fullrange)))
                << sample(k);
        }
      }
    }
  }
}

TEST(InitDisplay, EveryPixelWhiteAtAnySize) {
  // Small bitmaps and one large enough for the huge-page mapping; widths whose rows are and are
  // not a multiple of 64 bytes.
  struct Case {
    int nvp, shotnum, rep;
  };
  const Case cases[] = {{11, 1, 1}, {101, 3, 1}, {500, 28, 1}, {1001, 2000, 1}, {1000, 700, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nvp) + " " + std::to_string(c.shotnum));
    ProfileState p;
    INIT_DISPLAY(p, 7, 5, 1);  // a previous profile, replaced
    INIT_DISPLAY(p, c.nvp, c.shotnum, c.rep);
    ASSERT_EQ(p.BITMAP.width(), c.shotnum * c.rep + 100);
    ASSERT_EQ(p.BITMAP.format(), QImage::Format_RGB32);
    QImage white(p.BITMAP.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(p.BITMAP, white);
    // A copy drawn on leaves the profile as it was.
    QImage shown = p.BITMAP;
    shown.setPixel(0, 0, qRgb(0, 0, 0));
    EXPECT_TRUE(run_test::white(p.BITMAP, 0, 0));
  }
}

// The first pixel of `img` that is not white, as "x,y", or "" when every pixel is.
static std::string first_non_white(const QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((row[x] & 0xffffff) != 0xffffff) return std::to_string(x) + "," + std::to_string(y);
  }
  return "";
}

// A bitmap from 32 MB on is filled by several threads, each its own piece: every pixel of a new
// one and of one painted white again for the next run must be white, at every piece's edge too.
TEST(InitDisplay, LargeBitmapsFilledByThreadsAreWhiteEverywhere) {
  ProfileState p;
  INIT_DISPLAY(p, 2001, 10000, 1);  // 10100 x 2101 pixels, about 85 MB
  ASSERT_GE(p.BITMAP.sizeInBytes(), qsizetype(64) << 20);
  EXPECT_EQ(first_non_white(p.BITMAP), "");
  // Dark columns all over, then the same extent again: the bitmap is reused and filled in place.
  DATAREA tr;
  for (int i = 1; i <= 2001; ++i) tr.SWEEP[std::size_t(i)] = 30000;
  for (int x = 51; x < 51 + 10000; x += 97) DRAW_PROFILE(p, 0, 10, 32768, tr, x, 2001);
  const uchar* first = p.BITMAP.constBits();
  ASSERT_FALSE(run_test::white(p.BITMAP, 51, 1000));
  ASSERT_FALSE(run_test::white(p.BITMAP, 51 + 97 * 103, 2050));
  INIT_DISPLAY(p, 2001, 10000, 1);
  ASSERT_EQ(p.BITMAP.constBits(), first);
  EXPECT_EQ(first_non_white(p.BITMAP), "");
}

TEST(DrawProfile, ColumnsOfOneDrawerEqualColumnsDrawnOneByOne) {
  // A run's drawer gathers columns in blocks; the result must be that of drawing each column
  // alone. Bitmaps from INIT_DISPLAY and plain images whose rows are not 64-byte aligned;
  // whole blocks, a partial last block, columns out of order and drawn twice.
  struct Case {
    int nvp, shotnum;
    bool plain;
  };
  // Full ranges whose blocks stage table positions, colours from a table, and colours computed
  // sample by sample.
  const Case cases[] = {{101, 70, false}, {101, 70, true}, {1001, 2000, false}, {64, 33, true}, {2, 20, false}};
  for (const int fullrange : {32768, 65536, 1 << 26})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nvp) + " " + std::to_string(c.shotnum) + (c.plain ? " plain" : "") + " full range " +
                 std::to_string(fullrange));
    ProfileState run, single;
    INIT_DISPLAY(run, c.nvp, c.shotnum, 1);
    INIT_DISPLAY(single, c.nvp, c.shotnum, 1);
    if (c.plain) {
      for (ProfileState* p : {&run, &single}) {
        QImage img(p->BITMAP.width(), p->BITMAP.height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        p->BITMAP = img;
      }
    }
    std::vector<int> columns;
    for (int x = 51; x <= 50 + c.shotnum; ++x) columns.push_back(x);
    columns.insert(columns.end(), {60, 51, 50 + c.shotnum, 3, 90});
    const int samples = 2 * c.nvp;
    DATAREA tr;
    {
      ProfileDrawer d(run, 8, 10, fullrange);
      const double amplitude = 17000.0 * (fullrange / 32768.0);
      for (int x : columns) {
        for (int i = 1; i <= samples; ++i) tr.SWEEP[std::size_t(i)] = amplitude * std::sin(0.07 * i + 0.3 * x);
        if (x % 7 == 0) tr.SWEEP[std::size_t(samples / 2)] = std::nan("");
        d.DRAW_PROFILE(tr, x, samples);
        DRAW_PROFILE(single, 8, 10, fullrange, tr, x, samples);
      }
    }
    EXPECT_EQ(run.BITMAP, single.BITMAP);
    EXPECT_FALSE(run_test::white(run.BITMAP, 51, 50 + c.nvp / 2));
  }
}
