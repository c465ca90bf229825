// The map window on its pictures: the built-in map, zoom, readout, marks, line and point plots,
// digitising into the notebook, profile picks and raster sampling.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <cstdlib>
#include <map>
#include <fstream>
#include <sstream>

#include "app/ui/kelvora_form.h"
#include "app/ui/notes_form.h"
#include "positioning/map_state.h"
#include "positioning/ui/map_bnd_form.h"
#include "positioning/ui/mappe_form.h"
#include "positioning/ui/plot_on_map_form.h"
#include "support/qt_print.h"
#include "support/test_program.h"
#include "support/whole_file.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

// Opens the program's map window on the built-in map or on a small bitmap, draws by menu action,
// mouse or direct call, and then looks at single pixels of MapState's picture. The white bitmap's
// frame makes positions easy to work out: column is longitude times 10, row is 100 minus latitude
// times 10. The picture is the zoomed one, so at zoom 2 those numbers double, while frame
// positions stay in zoom-1 pixels. Dialog answers have to be queued before the action that asks
// for them.
const QColor WHITE(Qt::white), BLACK(Qt::black);

void put(const QString& p, const std::string& text) { std::ofstream(p.toStdString(), std::ios::binary) << text; }

std::string slurp(const QString& p) { return tarvolin_test::whole_file(p.toStdString()); }

QStringList memo_lines(const QPlainTextEdit* m) {
  QStringList l;
  for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) l << b.text();
  return l;
}

// The program with its map window open on a white picture of 200 x 150 whose frame puts
// 10 pixels on a degree: 0 E on column 0, 10 N on row 0, 0 N on row 100.
struct MapFixture : tarvolin_test::TestProgram {
  TMappeForm& map() { return *p->forms.MappeForm; }
  MapState& m() { return p->ctx.map; }

  // The frame file is put beside the bitmap under the same name before Open1 runs, since opening
  // looks for it there. Its eight lines are top, bottom, left and right in degrees, then xmin,
  // xmax, ymin and ymax in pixels, so the frame covers columns and rows 0 to 100 of a larger
  // picture. A failed ASSERT_TRUE leaves only this function; the test goes on.
  void open_white_picture(int w = 200, int h = 150, bool with_frame = true) {
    QDir(work).mkpath("MAP");
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    ASSERT_TRUE(img.save(work + "/MAP/white.bmp", "BMP"));
    if (with_frame) put(work + "/MAP/white.BND", "10\r\n0\r\n0\r\n10\r\n0\r\n100\r\n0\r\n100\r\n");
    f().OpenMapclick->trigger();
    dlg->file_answers.push_back({{work + "/MAP/white.bmp"}, 1});
    map().Open1->trigger();
  }
  QColor at(int x, int y) { return m().picture.pixelColor(x, y); }
  // Black pixels in the rectangle [x0, x1] x [y0, y1].
  int black_in(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += m().picture.valid(x, y) && at(x, y) != WHITE;
    return n;
  }
};

}  // namespace

TEST(MapWindow, TheBuiltInPictureShowsLandAndSeaInItsFrame) {
  MapFixture x;
  x.f().OpenMapclick->trigger();
  EXPECT_TRUE(x.map().isVisible());
  EXPECT_TRUE(x.m().MAPPAOK);
  EXPECT_TRUE(x.map().NAVFile1->isEnabled());
  ASSERT_EQ(x.m().picture.size(), QSize(3180, 1860));
  EXPECT_EQ(x.m().W, 3180);
  EXPECT_EQ(x.map().Label1->text(), "1.00");
  // The row comes back first: the arguments are longitude and latitude, the results Y and X, and
  // at() wants them the other way round.
  int Y = 0, X = 0;
  ASSERT_TRUE(LongLatToYX(x.p->ctx.map_frame, 12.5, 42.5, CARTESIAN, Y, X));
  const QColor land = x.at(X, Y);
  ASSERT_TRUE(LongLatToYX(x.p->ctx.map_frame, 5.0, 40.0, CARTESIAN, Y, X));
  const QColor sea = x.at(X, Y);
  EXPECT_GT(land.red(), land.blue()) << "central Italy";
  EXPECT_GT(sea.blue(), sea.red()) << "between the Balearics and Sardinia";
}

TEST(MapWindow, ZoomStepsInTenthsAndOneToOneRestoresEveryPixel) {
  MapFixture x;
  x.f().OpenMapclick->trigger();
  const QImage original = x.m().picture;
  // Ten steps up without drawings: the zoom-1 picture stretched once, not ten times.
  for (int i = 0; i < 10; ++i) x.map().ZoomIn->click();
  EXPECT_EQ(x.map().Label1->text(), "2.00");
  // The exact comparison holds because the zoom is kept as whole tenths: ten steps make 20, and 20
  // / 10 is 2 with no rounding left over.
  EXPECT_EQ(x.m().ZFACTOR_MAP, 2.0);
  EXPECT_EQ(x.m().picture.size(), QSize(6360, 3720));
  EXPECT_TRUE(x.m().picture == original.scaled(6360, 3720, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // A mark is carried along by the next step.
  x.map().mark_pick(12.5, 42.5, 10);
  int Y = 0, X = 0;
  ASSERT_TRUE(LongLatToYX(x.p->ctx.map_frame, 12.5, 42.5, CARTESIAN, Y, X));
  x.map().ZoomIn->click();
  // The zoom is 2.1 now. X and Y are zoom-1 pixels, and multiplying by 21 before dividing by 10
  // keeps the scaling in whole numbers.
  EXPECT_EQ(x.at(X * 21 / 10, Y * 21 / 10), BLACK) << "the small cross's centre";
  x.map().Zoom11->click();
  EXPECT_EQ(x.map().Label1->text(), "1.00");
  EXPECT_TRUE(x.m().picture == original) << "1:1 restores the built-in picture, marks dropped";
  // "-" then "+" is exactly 1 again; the zoom never goes below 0.1.
  x.map().ZoomOut->click();
  x.map().ZoomIn->click();
  EXPECT_EQ(x.m().ZFACTOR_MAP, 1.0);
  // Twelve steps down from 10 tenths would pass zero; they stop at 1 tenth, which turns 3180 x
  // 1860 into 318 x 186.
  for (int i = 0; i < 12; ++i) x.map().ZoomOut->click();
  EXPECT_EQ(x.map().Label1->text(), "0.10");
  EXPECT_EQ(x.m().picture.size(), QSize(318, 186));
}

TEST(MapWindow, ZoomStretchesToWholePixelBlocksAndRefusesTooLargePictures) {
  MapState m;
  QImage img(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int xx = 0; xx < 4; ++xx) img.setPixelColor(xx, y, QColor(xx * 60, y * 60, 100));
  m.set_base(img);
  ASSERT_TRUE(Zoom_Execute(m, 20));
  ASSERT_EQ(m.picture.size(), QSize(8, 8));
  // Each source pixel becomes a block of 2 x 2: pixel (5, 3) has to equal source pixel (2, 1). No
  // two of the 16 colours are alike, so a block shifted by one pixel shows up.
  for (int y = 0; y < 8; ++y)
    for (int xx = 0; xx < 8; ++xx) EXPECT_EQ(m.picture.pixelColor(xx, y), img.pixelColor(xx / 2, y / 2)) << xx << "," << y;

  MapState big;
  big.set_base(QImage(10000, 10000, QImage::Format_RGB32));
  // 11 tenths would make 11000 x 11000 pixels. The refusal has to leave the factor and the picture
  // as they were, or positions and picture would no longer agree.
  EXPECT_FALSE(Zoom_Execute(big, 11)) << "121 megapixels";
  EXPECT_EQ(big.zoom_tenths, 10);
  EXPECT_EQ(big.picture.size(), QSize(10000, 10000));
  EXPECT_FALSE(Zoom_Execute(big, 0));
}

TEST(MapWindow, ReadoutAtZoomTwoAndTheFrameBounds) {
  MapFixture x;
  x.open_white_picture();
  EXPECT_EQ(x.map().StatusBar1[0]->text(), "BND OK");
  EXPECT_EQ(x.p->forms.MapBNDForm->statusmap->text(), "BND File :" + x.work + "/MAP/white.BND");
  x.map().ZoomIn->click();
  for (int i = 0; i < 9; ++i) x.map().ZoomIn->click();
  x.map().MouseMove(20, 10);
  // Mouse (20, 10) halves to picture pixel (10, 5), and with 10 pixels to a degree that is 1 E and
  // 10 - 0.5 = 9.5 N.
  EXPECT_EQ(x.map().StatusBar1[1]->text(), "Image: (10, 5)");
  EXPECT_EQ(x.map().StatusBar1[2]->text(), "Y : 9.50000000   X :1.00000000");
  // Column xmin and row ymin are inside the frame, one less is not.
  x.map().MouseMove(0, 0);
  EXPECT_EQ(x.map().StatusBar1[2]->text(), "Y : 10.00000000   X :0.00000000");
  // Halved, this is column 101: one past xmax, although the picture itself goes on to column 199.
  x.map().MouseMove(202, 40);
  EXPECT_EQ(x.map().StatusBar1[2]->text(), "out of bounds !!!!");
  // A degenerate frame: no position, and the readout says why.
  x.p->ctx.map_frame.xmax = "0";
  // xmax now equals xmin, so the frame has no width to divide the degrees by.
  x.map().MouseMove(20, 10);
  EXPECT_TRUE(x.map().StatusBar1[2]->text().contains("degenerate")) << x.map().StatusBar1[2]->text().toStdString();
}

TEST(MapWindow, PictureWithoutFrameFileTakesItsSizeAndKeepsTheBounds) {
  MapFixture x;
  x.open_white_picture(120, 80, false);
  EXPECT_EQ(x.map().StatusBar1[0]->text(), "BND NOT Found");
  const MapFrame& fr = x.p->ctx.map_frame;
  // The pixel maxima take the picture's size, while xmin and the top latitude keep the values they
  // had, and the frame window comes up.
  EXPECT_EQ(fr.xmax, "120");
  EXPECT_EQ(fr.ymax, "80");
  EXPECT_EQ(fr.xmin, "1");
  EXPECT_EQ(fr.Top, "58");
  EXPECT_EQ(x.p->forms.MapBNDForm->statusmap->text(), "BND NOT found ");
  EXPECT_TRUE(x.p->forms.MapBNDForm->isVisible());
}

TEST(MapWindow, PointMarksFollowTheSpacingsAndTheZoom) {
  MapFixture x;
  x.open_white_picture();
  // Point spacing 10, label spacing 100 (the defaults): 100 cross, label and square; 50 the
  // cross only; 7 nothing. At 5 E 5 N the pixel is (50, 50).
  const struct {
    const char* lab;
    bool cross, label;
  } cases[] = {{"100", true, true}, {"50", true, false}, {"7", false, false}};
  for (const auto& c : cases) {
    // Each case starts from an unmarked picture; otherwise the marks of the case before would be
    // counted.
    x.map().NewClick();
    ASSERT_TRUE(DRAW_POINT_ONMAP(x.m(), x.p->ctx.map_frame, 5.0, 5.0, c.lab, true, false));
    if (c.label) {
      // 100 is a multiple of both spacings. The square hides the cross, so the point itself ends
      // up white and the black pixels to look for are those of the label.
      EXPECT_EQ(x.at(50, 50), WHITE) << "the white square covers the point";
      EXPECT_EQ(x.black_in(48, 48, 52, 52), 0);
      EXPECT_GT(x.black_in(53, 53, 80, 75), 0) << "the label right of and below the point";
      EXPECT_EQ(x.at(50, 47), WHITE) << "the small cross stays inside the square";
    } else if (c.cross) {
      for (auto [px, py] : {std::pair{49, 50}, {50, 50}, {51, 50}, {50, 49}, {50, 51}})
        EXPECT_EQ(x.at(px, py), BLACK) << c.lab << " " << px << "," << py;
      EXPECT_EQ(x.black_in(40, 40, 90, 90), 5) << c.lab;
    } else {
      EXPECT_EQ(x.black_in(40, 40, 90, 90), 0) << c.lab;
    }
  }
  // Not a shot number outside the interactive style: nothing drawn.
  x.map().NewClick();
  std::string why;
  EXPECT_FALSE(DRAW_POINT_ONMAP(x.m(), x.p->ctx.map_frame, 5.0, 5.0, "A1", true, false, &why));
  EXPECT_EQ(x.black_in(0, 0, 199, 149), 0);

  // At zoom 2 the same mark stands at twice its position.
  for (int i = 0; i < 10; ++i) x.map().ZoomIn->click();
  x.map().NewClick();
  ASSERT_TRUE(DRAW_POINT_ONMAP(x.m(), x.p->ctx.map_frame, 5.0, 5.0, "50", true, false));
  EXPECT_EQ(x.at(100, 100), BLACK);
  EXPECT_EQ(x.at(101, 100), BLACK);
  // Still five pixels: a mark drawn at zoom 2 moves to the doubled position but keeps its size,
  // unlike one that was there before the zoom and is stretched with the picture.
  EXPECT_EQ(x.black_in(0, 0, 399, 299), 5);
}

TEST(MapWindow, LinePlotsLabelTheLineAndNameTheLinesTheyCannotRead) {
  MapFixture x;
  x.open_white_picture();
  QDir(x.work).mkpath("NAV");
  // The shot number is the first column, latitude the seventh and longitude the eighth: shot 110
  // at 5.0 6.0 falls on column 60, row 50. The broken third line must not stop shot 120 after it.
  put(x.work + "/NAV/LINE05.NAV",
      "100 0 0 0 0 0 5.0 5.0\r\n110 0 0 0 0 0 5.0 6.0\r\nbroken line\r\n120 0 0 0 0 0 5.0 7.0\r\n");
  x.st->STOPFLAG = true;  // a stale stop request does not stop the plot
  x.dlg->file_answers.push_back({{x.work + "/NAV/LINE05.NAV"}, 1});
  x.map().NAVFile1->trigger();
  EXPECT_EQ(x.f().Edit4->text(), "LINE05");
  EXPECT_FALSE(x.st->STOPFLAG);
  EXPECT_GT(x.black_in(45, 45, 80, 60), 0) << "the name's top left at (45, 45)";
  EXPECT_EQ(x.black_in(0, 0, 44, 44), 0);
  // Shots 110 and 120: small crosses at (60, 50) and (70, 50).
  EXPECT_EQ(x.at(61, 50), BLACK);
  EXPECT_EQ(x.at(71, 50), BLACK);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("LINE05.NAV")) << x.dlg->messages[0].toStdString();
  EXPECT_TRUE(x.dlg->messages[0].contains("3")) << x.dlg->messages[0].toStdString();

  // Each file by its own extension in any case; an empty file draws nothing; another
  // extension is named and not read.
  x.map().NewClick();
  x.dlg->messages.clear();
  put(x.work + "/NAV/mixed.Nav", "20 0 0 0 0 0 2.0 2.0\n");
  put(x.work + "/NAV/empty.NAV", "");
  put(x.work + "/NAV/table.ref", "30 0 0 0 0 0 3.0 3.0 0.5 12\n");
  put(x.work + "/NAV/notes.txt", "20 0 0 0 0 0 8.0 8.0\n");
  x.dlg->file_answers.push_back({{x.work + "/NAV/mixed.Nav", x.work + "/NAV/empty.NAV", x.work + "/NAV/table.ref",
                                  x.work + "/NAV/notes.txt"},
                                 1});
  x.map().NAVFile1->trigger();
  EXPECT_EQ(x.at(20, 80), BLACK) << "shot 20 of mixed.Nav at 2 E 2 N";
  EXPECT_EQ(x.at(30, 70), BLACK) << "shot 30 of table.ref at 3 E 3 N";
  EXPECT_EQ(x.black_in(75, 15, 85, 25), 0) << "notes.txt is not plotted";
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("notes.txt"));
}

TEST(MapWindow, StopEndsALinePlotBeforeItsNextFileAndGoWaitsForThePlot) {
  MapFixture x;
  x.open_white_picture();
  QDir(x.work).mkpath("NAV");
  put(x.work + "/NAV/a.NAV", "100 0 0 0 0 0 5.0 5.0\n");
  // Switched on by hand, so that finding it off inside the timer can only be the plot's doing.
  x.f().Playbutt->setEnabled(true);
  // Starts as true, so the test fails if the timer never fires during the plot.
  bool go_during_plot = true;
  // STOP pressed while the plot pumps events before its first file.
  QTimer::singleShot(0, [&] {
    go_during_plot = x.f().Playbutt->isEnabled();
    x.f().STOPButt->click();
  });
  x.dlg->file_answers.push_back({{x.work + "/NAV/a.NAV"}, 1});
  x.map().NAVFile1->trigger();
  EXPECT_FALSE(go_during_plot);
  EXPECT_TRUE(x.f().Playbutt->isEnabled());
  EXPECT_FALSE(x.st->STOPFLAG);
  EXPECT_EQ(x.black_in(0, 0, 199, 149), 0) << "nothing plotted after STOP";
}

TEST(MapWindow, PointFilesAndInteractiveMappingDrawTheFullMark) {
  MapFixture x;
  x.open_white_picture();
  put(x.work + "/points.txt", "A1 5.00 5.00\n\nB2 nothing here\n");
  x.dlg->file_answers.push_back({{x.work + "/points.txt"}, 1});
  x.map().XYFile1->trigger();
  EXPECT_FALSE(x.m().PICKING_MAP);
  // The full mark reaches three pixels each way from the centre, against one for the small cross.
  for (int d = -3; d <= 3; ++d) {
    EXPECT_EQ(x.at(50 + d, 50), BLACK) << d;
    EXPECT_EQ(x.at(50, 50 + d), BLACK) << d;
  }
  EXPECT_GT(x.black_in(53, 53, 75, 70), 0) << "the label A1";
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("points.txt"));

  // A profile pick with Interactive Mapping: the shot's position gets the full mark.
  x.map().NewClick();
  // SH picks this entry: 3 E 7 N is column 30, row 100 - 70 = 30.
  x.st->LONLATBUFFER[2] = {3.0, 7.0};
  x.p->ctx.readout.SH = 2;
  // A plain grey picture gives the profile click something to land on without a SEG-Y file being
  // open.
  x.f().Display = QImage(300, 300, QImage::Format_RGB32);
  x.f().Display.fill(Qt::gray);
  x.f().TwoDCheck->setChecked(true);
  x.f().DisplayMouseDown(Qt::LeftButton, 60, 60);
  x.f().DisplayMouseUp();
  EXPECT_EQ(x.at(30, 30), BLACK);
  EXPECT_EQ(x.at(33, 30), BLACK);
  EXPECT_EQ(x.at(30, 27), BLACK);
}

TEST(MapWindow, DigitisingNumbersEachPointByItsNotebookLine) {
  MapFixture x;
  x.open_white_picture();
  TNotesForm* nb = x.f().notes_form();
  // Vector: the notebook opens in the MAP folder.
  x.dlg->file_answers.push_back({{x.work + "/MAP/points.DGT"}, 1});
  x.map().Vector1->trigger();
  ASSERT_TRUE(nb->isVisible());
  EXPECT_EQ(x.dlg->file_requests.back().dir, x.work + "/MAP/");
  for (int i = 0; i < 10; ++i) x.map().ZoomIn->click();
  x.map().MouseDown(100, 40);  // picture pixel (50, 20)
  x.map().MouseDown(20, 180);  // (10, 90)
  // Pixel (50, 20) is 5 E and 10 - 2 = 8 N; pixel (10, 90) is 1 E 1 N. The number in front is the
  // line's own, counted from 1, while NOTECOUNT is 1 after two points.
  EXPECT_EQ(memo_lines(nb->Memo1),
            (QStringList{"1 5.00000000 8.00000000", "2 1.00000000 1.00000000"}));
  EXPECT_EQ(x.p->ctx.readout.NOTECOUNT, 1);
  EXPECT_EQ(x.at(100, 40), BLACK);
  EXPECT_EQ(x.at(103, 40), BLACK);
  EXPECT_EQ(x.at(100, 37), BLACK);
  EXPECT_GT(x.black_in(104, 44, 120, 60), 0) << "the label 1";
  // Outside the picture at zoom 1 (not the zoomed size), or with the notebook hidden: nothing.
  x.map().MouseDown(398, 10);  // (199, 5): inside
  x.map().MouseDown(402, 10);  // (201, 5): outside
  // The third line comes from (199, 5), which lies past the frame's column 100: the picture's edge
  // is the limit here, not the frame.
  EXPECT_EQ(memo_lines(nb->Memo1).size(), 3);
  nb->hide();
  x.map().MouseDown(60, 60);
  EXPECT_EQ(memo_lines(nb->Memo1).size(), 3);
}

TEST(MapWindow, RasterSamplingMatchesImageMagicksPixelsOfAGreyBitmap) {
  MapFixture x;
  QDir(x.work).mkpath("MAP");
  const QString bmp = x.work + "/MAP/grey.bmp";
  // A 23 x 17 grey picture with black and white pixels in it.
  const std::string make = "convert -size 17x23 gradient:black-white -rotate 90 -fill white -draw 'point 4,4' "
                           "-fill black -draw 'point 6,6' -type Grayscale BMP3:'" + bmp.toStdString() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  put(x.work + "/MAP/grey.BND", "45\r\n40\r\n10\r\n20\r\n2\r\n21\r\n1\r\n16\r\n");
  x.f().OpenMapclick->trigger();
  x.dlg->file_answers.push_back({{bmp}, 1});
  x.map().Open1->trigger();
  ASSERT_EQ(x.m().picture.size(), QSize(23, 17));
  x.map().ZoomIn->click();  // START samples the zoom-1 picture
  x.map().Raster1->trigger();
  EXPECT_TRUE(x.map().Panel1->isVisibleTo(&x.map()));
  const QString out = x.work + "/grey.xyz";
  x.dlg->file_answers.push_back({{out}, 1});
  x.map().START->click();
  EXPECT_FALSE(x.map().Panel1->isVisibleTo(&x.map()));
  EXPECT_EQ(x.map().Label1->text(), "1.00");
  EXPECT_EQ(x.dlg->file_requests.back().filter, "XYZ Files|*.xyz;*.XYZ");

  // ImageMagick's own reading of the pixels: "x,y: (...)  #RRGGBB  ...".
  const std::string txt = (x.work + "/grey.txt").toStdString();
  ASSERT_EQ(std::system(("convert '" + bmp.toStdString() + "' -depth 8 txt:'" + txt + "'").c_str()), 0);
  std::map<std::pair<int, int>, int> red;
  std::istringstream in(slurp(QString::fromStdString(txt)));
  std::string line;
  while (std::getline(in, line)) {
    int px, py;
    unsigned rgb;
    const auto hash = line.find('#');
    if (line[0] == '#' || hash == std::string::npos || std::sscanf(line.c_str(), "%d,%d:", &px, &py) != 2) continue;
    std::sscanf(line.c_str() + hash + 1, "%6x", &rgb);
    // The red byte is enough, as the three are equal in a grey picture: #808080 gives 128.
    red[{px, py}] = int(rgb >> 16);
  }
  // Has to hold before the loop below, where red[] would quietly add a zero for a pixel that was
  // not read.
  ASSERT_EQ(red.size(), 23u * 17u);
  std::string expected;
  int skipped = 0;
  char buf[128];
  for (int i = 2; i <= 21; i += 2)
    for (int j = 2; j <= 16; j += 2) {
      // The written value is the inverse of the grey: white 255 becomes 0 and black 0 becomes 255,
      // and both ends are left out.
      const int v = 255 - red[{i, j}];
      if (v == 0 || v == 255) {
        ++skipped;
        continue;
      }
      // Columns are the outer loop because the files are compared byte for byte, order included.
      // Pixel (2, 2) is at 10 + 0 E and 45 - 1/3 N, written as 10.00000000 44.66666667. The
      // divisors are xmax - xmin = 19 and ymax - ymin = 15.
      std::snprintf(buf, sizeof buf, "%.8f %.8f %d\r\n", 10 + (i - 2) * (10.0 / 19), 45 - (j - 1) * (5.0 / 15), v);
      expected += buf;
    }
  EXPECT_GT(skipped, 1) << "black and white pixels of the even grid are skipped";
  EXPECT_EQ(slurp(out), expected);
  EXPECT_EQ(x.map().ProgressBar1->value(), 100);

  // Cancel hides the panel.
  x.map().Raster1->trigger();
  x.map().Cancel->click();
  EXPECT_FALSE(x.map().Panel1->isVisibleTo(&x.map()));
}

TEST(MapWindow, PlotParametersWindowEditsTheSpacings) {
  MapFixture x;
  TPlotOnMapForm* w = x.p->forms.PlotOnMapForm;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Plot Line Parameters");
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  x.map().LineParameters1->trigger();
  EXPECT_TRUE(w->isVisible());
  w->Labelspacing->setValue(50);
  w->pointspacing->setValue(7);
  // The spacings reach the map state as they are changed, before Ok is clicked.
  EXPECT_EQ(x.m().Labelspacing, 50);
  EXPECT_EQ(x.m().pointspacing, 7);
  w->Ok->click();
  EXPECT_FALSE(w->isVisible());
}

TEST(MapWindow, PlotsWaitForTheEndOfARun) {
  MapFixture x;
  x.f().OpenMapclick->trigger();
  EXPECT_TRUE(x.f().run_blocked_actions.contains(x.map().NAVFile1));
  EXPECT_TRUE(x.f().run_blocked_actions.contains(x.map().XYFile1));
  EXPECT_TRUE(x.f().run_blocked_widgets.contains(x.map().START));
}

TEST(MapScreenshot, DemoLinePlottedOnTheBuiltInMap) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (runs under xvfb-run)";
  MapFixture x;
  const QString seg = x.work + "/demo_line.sgy";
  ASSERT_EQ(std::system((std::string(TARVOLIN_BIN_DIR) + "/make_demo_line '" + seg.toStdString() + "' >/dev/null").c_str()), 0);
  // The demo fixes: extracted from the line's trace headers, every 5th shot.
  x.f().HdrSelect->setValue(5);
  x.dlg->file_answers.push_back({{seg}, 1});
  // A disabled action ignores trigger, so it is enabled by hand here.
  x.f().ExtractNAV1->setEnabled(true);
  x.f().ExtractNAV1->trigger();
  ASSERT_TRUE(QFile::exists(x.work + "/NAV/demo_line.NAV"));

  x.f().OpenMapclick->trigger();
  // Zoomed before the plot, so that the marks are drawn at their own size and not stretched.
  for (int i = 0; i < 10; ++i) x.map().ZoomIn->click();
  x.dlg->color_answers.push_back(QColor(Qt::red));
  x.map().Color1->trigger();
  x.dlg->file_answers.push_back({{x.work + "/NAV/demo_line.NAV"}, 1});
  x.map().NAVFile1->trigger();
  EXPECT_EQ(x.f().Edit4->text(), "demo_line");

  x.map().resize(776, 667);
  x.map().move(0, 0);
  x.map().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&x.map()));
  int Y = 0, X = 0;
  ASSERT_TRUE(LongLatToYX(x.p->ctx.map_frame, 10.25, 43.5, CARTESIAN, Y, X));
  // LongLatToYX answers in zoom-1 pixels, so both are doubled for the zoom of 2; the margins ask
  // for 300 and 250 pixels around the point to be in view.
  x.map().ScrollBox1->ensureVisible(X * 2, Y * 2, 300, 250);
  QTest::qWait(300);
  const QImage shot = x.map().grab().toImage();
  const char* build = std::getenv("TARVOLIN_BUILD_DIR");
  ASSERT_TRUE(shot.save(QString(build ? build : ".") + "/map_demo_line.png"));
  int red = 0;
  // Only pure red counts; edge pixels blended by smoothed text do not.
  for (int y = 0; y < shot.height(); ++y)
    for (int xx = 0; xx < shot.width(); ++xx) red += shot.pixelColor(xx, y) == QColor(Qt::red);
  EXPECT_GT(red, 20) << "the line's marks and name are on screen";
}
