// The refraction view's section: geometry, normalisation, wiggle and fill pixels, labels and
// the readout, on the 3-channel SEG-2 fixture and on records from the test writer.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>

#include "app/refraction_view.h"
#include "formats/errors.h"
#include "formats/seg2.h"
#include "formats/seg2_writer.h"
#include "formats/segy_test_util.h"
#include "formats/trace_state.h"

using namespace tarvolin;

namespace {

const std::string THREE = std::string(TARVOLIN_FIXTURES) + "/seg2/20130107_103041000.CET.3c.cont.0.seg2";
const std::string ONE = std::string(TARVOLIN_FIXTURES) + "/seg2/20180307_031245000.0.seg2";

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

struct View {
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  RefractionState r;
  QImage bitmap;
  TracePlotParams p;
  View(int w, int h) {
    p.Image_Width = w;
    p.Image_Height = h;
  }
  void draw(const std::string& path) { draw_refraction_file(*st, r, bitmap, p, path); }
};

std::string write_record(const segy_test::TempDir& d, const std::string& name, const std::vector<std::vector<int>>& ch,
                         const std::vector<std::string>& strings = {"SAMPLE_INTERVAL 0.001"}) {
  seg2_writer::File f;
  for (const auto& v : ch) f.traces.push_back(seg2_writer::trace(1, f.code1(v), strings));
  return d.write(name, f.bytes());
}

}  // namespace

TEST(RefractionSection, ThreeChannelRecordByTraceAndByGather) {
  View v(960, 400);
  v.p.Time_step = 500;
  v.draw(THREE);
  const QImage& img = v.bitmap;
  ASSERT_EQ(img.width(), 1380);
  ASSERT_EQ(img.height(), 500);
  EXPECT_EQ(v.r.PIX_PER_TRACE, 320);
  for (int x0 : {370, 690, 1010}) {
    SCOPED_TRACE(x0);
    for (int y = 46; y <= 50; ++y) EXPECT_TRUE(dark(img, x0, y));
    EXPECT_FALSE(dark(img, x0, 44));
  }
  // Channel 1's maximum and minimum, channel 2's maximum: the outermost points of their rows.
  EXPECT_TRUE(dark(img, 574, 113));
  EXPECT_FALSE(dark(img, 575, 113));
  EXPECT_TRUE(dark(img, 137, 328));
  EXPECT_FALSE(dark(img, 136, 328));
  EXPECT_TRUE(dark(img, 894, 368));
  // Channel 2's peak from the normalised record itself (channel 3 swings left past 895 there).
  int peak = 1;
  for (int s = 1; s <= 2000; ++s)
    if (v.st->SIGNAL[s][2] > v.st->SIGNAL[peak][2]) peak = s;
  EXPECT_EQ(690 + int(std::nearbyint(v.st->SIGNAL[peak][2] * 320)), 894);
  EXPECT_EQ(int(std::nearbyint(peak / 5.0)) + 50, 368);
  // Time ticks every 500 ms on both sides, at rows 50 .. 450.
  for (int y : {50, 150, 250, 350, 450}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(dark(img, 47, y));
    EXPECT_TRUE(dark(img, 49, y));
    EXPECT_TRUE(dark(img, 1330, y));
    EXPECT_TRUE(dark(img, 1333, y));
  }
  EXPECT_FALSE(dark(img, 47, 100));
  EXPECT_FALSE(dark(img, 1333, 100));
  // The frame.
  EXPECT_TRUE(dark(img, 50, 300));
  EXPECT_TRUE(dark(img, 1330, 300));
  EXPECT_TRUE(dark(img, 700, 450));

  View g(960, 400);
  g.p.RadioGroup1 = 1;
  g.draw(THREE);
  EXPECT_TRUE(dark(g.bitmap, 826, 368));
  EXPECT_FALSE(dark(g.bitmap, 827, 368));
}

TEST(RefractionSection, VariableAreaFillsOnlyRightOfTheBase) {
  View w(960, 400), va(960, 400);
  va.p.RadioGroup2 = 1;
  w.draw(THREE);
  va.draw(THREE);
  int more = 0;
  for (int y = 51; y < 450; ++y) {
    // Left of channel 1's base only its own negative lobes are drawn: the same in both.
    for (int x = 51; x < 370; ++x) ASSERT_EQ(dark(w.bitmap, x, y), dark(va.bitmap, x, y)) << x << " " << y;
    for (int x = 371; x < 690; ++x) more += dark(va.bitmap, x, y) && !dark(w.bitmap, x, y);
  }
  EXPECT_GT(more, 1000);
  // The row of channel 1's maximum is filled from the base to the peak.
  for (int x = 370; x <= 574; ++x) EXPECT_TRUE(dark(va.bitmap, x, 113)) << x;
}

TEST(RefractionSection, ReadoutTextsAndTheirLimits) {
  View v(960, 400);
  EXPECT_FALSE(refraction_readout(v.r, 690, 151).inside);  // nothing drawn yet
  v.draw(ONE);
  v.draw(THREE);  // drawn after the 1-channel record, whose delay was -0.010
  const RefractionReadout o = refraction_readout(v.r, 690, 151);
  ASSERT_TRUE(o.inside);
  EXPECT_EQ(o.trace, "Trace N.2");
  EXPECT_EQ(o.twt, "TWT :500.000000 msec");
  EXPECT_EQ(o.status, "Image: (799, 100)");
  EXPECT_EQ(refraction_readout(v.r, 370 + 159, 51 + 1).trace, "Trace N.1");
  EXPECT_EQ(refraction_readout(v.r, 1010 + 159, 300).trace, "Trace N.3");
  EXPECT_EQ(refraction_readout(v.r, 1010 + 161, 300).trace, "");  // nearest slot 4: no channel
  EXPECT_EQ(refraction_readout(v.r, 60, 300).trace, "");          // slot 0
  EXPECT_FALSE(refraction_readout(v.r, 700, 51).inside);
  EXPECT_TRUE(refraction_readout(v.r, 700, 500).inside);
  EXPECT_FALSE(refraction_readout(v.r, 700, 501).inside);
  EXPECT_TRUE(refraction_readout(v.r, 1220, 300).inside);
  EXPECT_FALSE(refraction_readout(v.r, 1221, 300).inside);
  // The 1-channel record's delay shows in its readout.
  View one(960, 400);
  one.draw(ONE);
  EXPECT_EQ(refraction_readout(one.r, 500, 51 + 200).twt, "TWT :118.000000 msec");
}

TEST(RefractionSection, TwentyFourChannelsGeometryNormalisationAndSteps) {
  segy_test::TempDir d;
  std::vector<std::vector<int>> ch(24, std::vector<int>(500, 0));
  ch[2] = std::vector<int>(500, 0);
  ch[2][100] = -4;
  ch[2][250] = 8;
  View v(960, 400);
  v.p.Trace_step = 5;
  v.p.Time_step = 100;
  v.draw(write_record(d, "24.sg2", ch));  // 500 samples of 1 ms: 0.5 s
  const QImage& img = v.bitmap;
  EXPECT_EQ(v.r.PIX_PER_TRACE, 40);
  EXPECT_EQ(img.width(), 1100);
  // Zero channels: one straight vertical line at the base column.
  for (int y = 51; y < 450; y += 7) {
    EXPECT_TRUE(dark(img, 90, y)) << y;
    EXPECT_TRUE(dark(img, 1010, y)) << y;
    EXPECT_FALSE(dark(img, 91, y)) << y;
    EXPECT_FALSE(dark(img, 89, y)) << y;
  }
  // Channel 3: extremes -4 and +8, every sample divided by 10: +8 plots 0.8 x 40 = 32 to the right.
  const int x3 = 40 * 3 + 50;
  const int y8 = int(std::nearbyint(251 / (500.0 / 400))) + 50;
  EXPECT_TRUE(dark(img, x3 + 32, y8));
  EXPECT_FALSE(dark(img, x3 + 33, y8));
  EXPECT_DOUBLE_EQ(v.st->SIGNAL[251][3], 0.8);
  // Labels of channels 5, 10, 15, 20 only.
  const auto label_ink = [&](int c) {
    int n = 0;
    for (int y = 25; y < 45; ++y)
      for (int x = 40 * c + 50; x < 40 * c + 50 + 14; ++x) n += dark(img, x, y);
    return n;
  };
  for (int c = 1; c <= 24; ++c) EXPECT_EQ(label_ink(c) > 0, c % 5 == 0) << c;
  // Time ticks at 0, 100, ..., 500 ms on both sides.
  for (int t = 0; t <= 500; t += 100) {
    const int y = int(std::trunc(t * (400 / 500.0))) + 50;
    EXPECT_TRUE(dark(img, 48, y)) << t;
    EXPECT_TRUE(dark(img, 1100 - 48, y)) << t;
  }
  EXPECT_FALSE(dark(img, 48, 50 + 40));
  // The readout takes the nearest channel slot.
  EXPECT_EQ(refraction_readout(v.r, 40 * 12 + 50, 200).trace, "Trace N.12");
}

TEST(RefractionSection, SizesAndStepsThatDrawNothing) {
  segy_test::TempDir d;
  View v(960, 400);
  v.draw(THREE);
  const QImage before = v.bitmap;
  const double s1 = v.st->SIGNAL[1][1];
  struct Case {
    int w, h;
    const char* message;
  };
  const Case cases[] = {{0, 0, "Set the image Width and Height"},
                        {960, 0, "Set the image Width and Height"},
                        {0, 400, "Set the image Width and Height"},
                        {32767, 32767, "is too large"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    View z(c.w, c.h);
    z.st = std::move(v.st);
    z.r = v.r;
    z.bitmap = v.bitmap;
    try {
      z.draw(ONE);
      ADD_FAILURE();
    } catch (const TarvolinError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(z.bitmap, before);
    EXPECT_EQ(z.st->SIGNAL[1][1], s1);
    EXPECT_EQ(z.r.traces, 3);
    v.st = std::move(z.st);
  }
  // More channels than pixels: one pixel per channel. Labels with many more time steps than
  // rows are left out; a record of no samples draws its frame and ticks only.
  View narrow(2, 10);
  narrow.p.Time_step = 1;
  narrow.draw(THREE);
  EXPECT_EQ(narrow.r.PIX_PER_TRACE, 1);
  EXPECT_EQ(narrow.bitmap.width(), 104);
  int ink = 0;
  for (int y = 52; y < 60; ++y)
    for (int x = 20; x < 45; ++x) ink += dark(narrow.bitmap, x, y);
  EXPECT_EQ(ink, 0);
  View empty(100, 100);
  empty.p.Time_step = 5;
  empty.draw(write_record(d, "empty.sg2", {{}, {}}));
  EXPECT_EQ(refraction_readout(empty.r, 100, 100).twt, "TWT :0.000000 msec");
}

TEST(RefractionSection, ChannelsOfDifferentLengthsShareTheLongestAxis) {
  segy_test::TempDir d;
  // Channel 1: 500 samples of 1; channel 2: 1000 samples of 1 (1 ms each).
  View v(200, 400);
  v.p.Time_step = 250;
  v.draw(write_record(d, "mixed.sg2", {std::vector<int>(500, 1), std::vector<int>(1000, 1)}));
  const QImage& img = v.bitmap;
  ASSERT_EQ(v.r.PIX_PER_TRACE, 100);
  // 1000 samples over 400 rows: channel 1's last sample is at row 250, channel 2's at 450.
  EXPECT_TRUE(dark(img, 150 + 100, 245));
  for (int y = 252; y < 450; ++y) ASSERT_FALSE(dark(img, 150 + 100, y)) << y;
  EXPECT_TRUE(dark(img, 250 + 100, 449));
  // Time ticks of the 1 s axis: 0, 250, ..., 1000 ms at rows 50, 150, ..., 450.
  for (int y = 50; y <= 450; y += 100) EXPECT_TRUE(dark(img, 48, y)) << y;
  EXPECT_EQ(refraction_readout(v.r, 250, 451).twt, "TWT :1000.000000 msec");
}
