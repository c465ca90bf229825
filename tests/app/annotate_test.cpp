// Axes, ticks, frame and title lines of the visible profile, read back as pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <vector>

#include "app/annotate.h"
#include "app/run_test_util.h"

using namespace tarvolin;
using run_test::dark;
using run_test::white;

namespace {

struct Picture {
  QImage image;
  QPen pen{Qt::black};
  QFont font;
  Picture(int w, int h) : image(w, h, QImage::Format_RGB32) { image.fill(Qt::white); }
  Canvas canvas() { return Canvas{image, pen, font}; }
};

AnnotationInput shots_1_to_101() {
  AnnotationInput in;
  in.StartShot = 1;
  in.EndShot = 101;
  in.StartSweep = 0;
  in.EndSweep = 250;
  in.RITARDO = 100;
  in.Rep = 2;
  in.PROF_WIDTH = 200;
  in.PROF_HEIGHT = 499;
  in.DlabelCheck = false;
  return in;
}

// A vertical tick from row `from` for 7 pixels towards `dir` (the end row left out).
bool vertical_tick(const QImage& img, int x, int from, int dir) {
  for (int k = 0; k < 7; ++k)
    if (!dark(img, x, from + dir * k)) return false;
  return white(img, x, from + dir * 7) || from + dir * 7 == 50;
}

int first_dark_column(const QImage& img, int x0, int x1, int y0, int y1) {
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (dark(img, x, y)) return x;
  return -1;
}

// True when `text`, written with its top-left corner at (x, y) in `font` on the opaque white
// background, is what the picture shows over the text's own cell.
bool label_at(const QImage& img, const QFont& font, int x, int y, const QString& text) {
  QImage ref(img.size(), QImage::Format_RGB32);
  ref.fill(Qt::white);
  {
    QPainter p(&ref);
    p.setPen(QPen(Qt::black, 1));
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setFont(font);
    p.drawText(x, y + QFontMetrics(font, &ref).ascent(), text);
  }
  const QFontMetrics fm(font, &ref);
  const QRect cell = QRect(x, y, fm.horizontalAdvance(text), fm.height()).intersected(img.rect());
  for (int yy = cell.top(); yy <= cell.bottom(); ++yy)
    for (int xx = cell.left(); xx <= cell.right(); ++xx)
      if (img.pixel(xx, yy) != ref.pixel(xx, yy)) return false;
  return !cell.isEmpty();
}

}  // namespace

TEST(Annotate, ShotTicksAndLabelsAtTheirColumns) {
  Picture pic(300, 599);
  ANNOTATE(pic.canvas(), shots_1_to_101(), QFont("DejaVu Sans", 8), 50, 25);
  for (int x : {50, 148, 248, 250}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(vertical_tick(pic.image, x, 50, -1));
    EXPECT_TRUE(vertical_tick(pic.image, x, 549, +1));
  }
  for (int x : {52, 146, 150, 246}) EXPECT_FALSE(dark(pic.image, x, 45)) << x;
  // The label "50" starts at column 148 on the top margin, "1" at 50.
  const int l50 = first_dark_column(pic.image, 140, 160, 25, 42);
  EXPECT_GE(l50, 148);
  EXPECT_LE(l50, 151);
  const int l1 = first_dark_column(pic.image, 40, 60, 25, 42);
  EXPECT_GE(l1, 50);
  EXPECT_LE(l1, 53);
  EXPECT_EQ(first_dark_column(pic.image, 0, 299, 0, 24), -1);  // nothing above the labels
  // "100" at 248 would overprint "101" at 250: it is left out, "101" stands alone.
  EXPECT_TRUE(label_at(pic.image, QFont("DejaVu Sans", 8), 250, 25, "101"));
  EXPECT_EQ(first_dark_column(pic.image, 200, 249, 25, 42), -1);
}

// Labels never overprint each other: of two that would, the later one is left out, and the last
// shot's label is kept (f3.sgy's range 1 .. 415 at Rep 1 once read "40415").
TEST(Annotate, ShotLabelsThatWouldOverprintAreLeftOut) {
  const QFont font("DejaVu Sans", 8);
  struct Case {
    int start, end, freq, rep;
  };
  for (const Case& c : {Case{1, 415, 50, 1}, Case{1, 415, 10, 1}, Case{100, 200, 1, 3}, Case{1, 101, 50, 2}}) {
    SCOPED_TRACE(std::to_string(c.end) + "/" + std::to_string(c.freq) + "/" + std::to_string(c.rep));
    AnnotationInput in = shots_1_to_101();
    in.StartShot = c.start;
    in.EndShot = c.end;
    in.Rep = c.rep;
    in.PROF_WIDTH = (c.end - c.start) * c.rep;
    Picture pic(in.PROF_WIDTH + 100, 599);
    ANNOTATE(pic.canvas(), in, font, c.freq, 25);
    const QFontMetrics fm(font, &pic.image);
    // A label is either whole (nothing drawn over it) or not drawn at all: its cell shows
    // nothing outside the whole labels. The first and the last are whole.
    QList<QRect> whole, missing;
    for (int s = c.start; s <= c.end; ++s) {
      if (s % c.freq != 0 && s != c.start && s != c.end) continue;
      const int x = 50 + c.rep * (s - c.start);
      const QString text = QString::number(s);
      const QRect cell(x, 25, fm.horizontalAdvance(text), fm.height());
      if (label_at(pic.image, font, x, 25, text)) {
        whole << cell;
      } else {
        EXPECT_TRUE(s != c.start && s != c.end) << s;
        missing << cell;
      }
    }
    EXPECT_GE(whole.size(), 2);
    for (const QRect& cell : missing)
      for (int yy = cell.top(); yy <= cell.bottom(); ++yy)
        for (int xx = cell.left(); xx <= cell.right(); ++xx) {
          if (!dark(pic.image, xx, yy)) continue;
          bool covered = false;
          for (const QRect& w : whole) covered = covered || w.contains(xx, yy);
          ASSERT_TRUE(covered) << "a remnant of an overprinted label at " << xx << "," << yy;
        }
  }
}

TEST(Annotate, TimeTicksRightAxisAndFrame) {
  Picture pic(300, 599);
  const AnnotationInput in = shots_1_to_101();
  ANNOTATE(pic.canvas(), in, QFont("DejaVu Sans", 8), 50, 25);
  // Rows of t = 0, 25, ..., 250: 50 + trunc(t * 499 / 250).
  for (int t = 0; t <= 250; t += 25) {
    const int y = 50 + (t * 499) / 250;
    SCOPED_TRACE(t);
    for (int x = 44; x <= 50; ++x) EXPECT_TRUE(dark(pic.image, x, y)) << x;
    EXPECT_TRUE(white(pic.image, 43, y) || t == 0 || t == 250);
    for (int x = 251; x <= 256; ++x) EXPECT_TRUE(dark(pic.image, x, y)) << x;  // right axis in ms
  }
  EXPECT_FALSE(dark(pic.image, 45, 50 + (10 * 499) / 250));  // no label at 10 ms
  // The frame runs along columns 50 and PROF_WIDTH + 51 and rows 50 and PROF_HEIGHT + 50: the
  // plot's columns 51 .. PROF_WIDTH + 50, where the run draws the shots, stay uncovered.
  for (int y = 50; y <= 549; ++y) {
    EXPECT_TRUE(dark(pic.image, 50, y)) << y;
    EXPECT_TRUE(dark(pic.image, 251, y)) << y;
    if (y > 50 && y < 549) {
      EXPECT_TRUE(white(pic.image, 51, y)) << y;
      EXPECT_TRUE(white(pic.image, 250, y)) << y;
    }
  }
  for (int x = 50; x <= 251; ++x) {
    EXPECT_TRUE(dark(pic.image, x, 50));
    EXPECT_TRUE(dark(pic.image, x, 549));
  }
  EXPECT_TRUE(white(pic.image, 100, 51));
  EXPECT_TRUE(white(pic.image, 100, 550));
  EXPECT_EQ(pic.pen.widthF(), 1.0);
}

TEST(Annotate, DepthAxisTicksAtFirstAndLastDepth) {
  Picture pic(300, 599);
  AnnotationInput in = shots_1_to_101();
  in.DlabelCheck = true;
  in.SoundSpeedEdit = 1500;
  // D = 37, depths 37..225; labels at 37, 50, 75, ..., 225 with step 25.
  ANNOTATE(pic.canvas(), in, QFont("DejaVu Sans", 8), 50, 25);
  for (int d : {37, 50, 75, 100, 125, 150, 175, 200, 225}) {
    const int y = 50 + ((d - 37) * 499) / 188;
    SCOPED_TRACE(d);
    for (int x = 251; x <= 256; ++x) EXPECT_TRUE(dark(pic.image, x, y)) << x;
  }
  EXPECT_FALSE(dark(pic.image, 253, 50 + ((60 - 37) * 499) / 188));
}

TEST(Annotate, GridLinesOnLabelRowsAboveTheBottom) {
  Picture pic(300, 599);
  AnnotationInput in = shots_1_to_101();
  in.Grid = 2;
  ANNOTATE(pic.canvas(), in, QFont("DejaVu Sans", 8), 50, 25);
  const int y50 = 50 + (50 * 499) / 250, y25 = 50 + (25 * 499) / 250;
  EXPECT_TRUE(dark(pic.image, 150, y50));   // every second label row
  EXPECT_FALSE(dark(pic.image, 150, y25));
  EXPECT_TRUE(dark(pic.image, 150, 549));   // the frame only; no line past PROF_HEIGHT - 20
  EXPECT_FALSE(dark(pic.image, 150, 50 + (225 * 499) / 250 + 1));
}

TEST(Annotate, ZeroStepsEmptyWindowAndNoSoundSpeedStillDrawTheFrame) {
  struct Case {
    int shot_freq, time_freq, start, end, speed;
    bool depth;
  };
  const Case cases[] = {{0, 25, 0, 250, 1500, false}, {50, 0, 0, 250, 1500, true}, {50, 25, 100, 100, 1500, true},
                        {50, 25, 0, 250, 0, true}, {0, 0, 0, 0, 0, true}};
  for (const Case& c : cases) {
    Picture pic(300, 599);
    AnnotationInput in = shots_1_to_101();
    in.StartSweep = c.start;
    in.EndSweep = c.end;
    in.SoundSpeedEdit = c.speed;
    in.DlabelCheck = c.depth;
    ANNOTATE(pic.canvas(), in, QFont("DejaVu Sans", 8), c.shot_freq, c.time_freq);
    EXPECT_TRUE(dark(pic.image, 50, 300));
    EXPECT_TRUE(dark(pic.image, 251, 300));
    if (c.shot_freq == 0) {
      EXPECT_FALSE(dark(pic.image, 148, 45));
    }
  }
}

TEST(LineName, TitleLinesOnlyWhenEnabled) {
  Picture off(300, 599);
  const QImage blank = off.image.copy();
  DRAW_LINENAME(off.canvas(), false, "/data/line7.sgy");
  EXPECT_EQ(off.image, blank);
  Picture on(300, 599);
  DRAW_LINENAME(on.canvas(), true, "/data/line7.sgy");
  EXPECT_EQ(on.font.pointSize(), 8);
  EXPECT_GE(first_dark_column(on.image, 0, 40, 8, 20), 8);       // "msec"
  EXPECT_GE(first_dark_column(on.image, 250, 299, 8, 20), 264);  // "m"
  EXPECT_GE(first_dark_column(on.image, 0, 299, 561, 575), 50);  // "Tarvolin LCL 2.0"
  EXPECT_EQ(line_name_of("/data/line7.sgy"), "line7");
  EXPECT_EQ(line_name_of("C:\\survey\\a.b.seg"), "a.b");
  EXPECT_EQ(line_name_of("noext"), "noext");
}

TEST(DrawShape, ToolsOnTheCanvas) {
  Picture pic(40, 30);
  DRAWSHAPE(pic.canvas(), QPoint(0, 0), QPoint(40, 30), QPainter::CompositionMode_SourceOver,
            TDRAWINGTOOL::DTRECTANGLE);
  for (int x = 0; x < 40; ++x) EXPECT_TRUE(dark(pic.image, x, 0) && dark(pic.image, x, 29)) << x;
  for (int y = 0; y < 30; ++y) EXPECT_TRUE(dark(pic.image, 0, y) && dark(pic.image, 39, y)) << y;
  EXPECT_TRUE(white(pic.image, 1, 1));
  Picture line(40, 30);
  DRAWSHAPE(line.canvas(), QPoint(5, 10), QPoint(20, 10), QPainter::CompositionMode_SourceOver,
            TDRAWINGTOOL::DTLINE);
  EXPECT_TRUE(dark(line.image, 5, 10));
  EXPECT_TRUE(dark(line.image, 19, 10));
  EXPECT_TRUE(white(line.image, 20, 10));
  Picture ell(40, 30);
  DRAWSHAPE(ell.canvas(), QPoint(0, 0), QPoint(40, 30), QPainter::CompositionMode_SourceOver,
            TDRAWINGTOOL::DTELLIPSE);
  EXPECT_TRUE(white(ell.image, 0, 0));
  EXPECT_TRUE(dark(ell.image, 0, 14) || dark(ell.image, 0, 15));
}

TEST(Annotate, LabelTextsWithTheDelayOnTheLeftAndWithoutItOnTheRight) {
  const QFont font("DejaVu Sans", 8);
  struct Label {
    int x, y;
    const char* text;
  };
  struct Case {
    bool depth;
    std::vector<Label> labels;
  };
  auto row_ms = [](int t) { return 50 + (t * 499) / 250; };
  auto row_m = [](int d) { return 50 + ((d - 37) * 499) / 188; };
  const Case cases[] = {
      // Shot labels on the top margin ("100" at 248 lies under "101" at 250).
      {false, {{50, 25, "1"}, {148, 25, "50"}, {250, 25, "101"}}},
      // Left: t + the delay of 100 ms; right in ms: t alone.
      {false,
       {{10, row_ms(0), "100"}, {10, row_ms(25), "125"}, {10, row_ms(125), "225"}, {10, row_ms(250), "350"},
        {262, row_ms(0), "0"}, {262, row_ms(25), "25"}, {262, row_ms(250), "250"}}},
      // Right in metres at 1500 m/s: D = 37, depths 37 to 225, each printed with D added.
      {true,
       {{10, row_ms(0), "100"}, {262, row_m(37), "(74)"}, {262, row_m(50), "(87)"}, {262, row_m(200), "(237)"},
        {262, row_m(225), "(262)"}}},
  };
  for (const Case& c : cases) {
    Picture pic(300, 599);
    AnnotationInput in = shots_1_to_101();
    in.DlabelCheck = c.depth;
    in.SoundSpeedEdit = 1500;
    ANNOTATE(pic.canvas(), in, font, 50, 25);
    for (const Label& l : c.labels) EXPECT_TRUE(label_at(pic.image, font, l.x, l.y, l.text)) << l.text << " at " << l.y;
  }
  // The check tells texts apart: a label without the delay is not the one drawn.
  Picture pic(300, 599);
  ANNOTATE(pic.canvas(), shots_1_to_101(), font, 50, 25);
  EXPECT_FALSE(label_at(pic.image, font, 10, row_ms(25), "25"));
  EXPECT_FALSE(label_at(pic.image, font, 262, row_ms(25), "125"));
}
