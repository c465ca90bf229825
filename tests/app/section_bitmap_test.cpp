// Section bitmaps: BMP files of every depth ImageMagick writes, refused files, the frame checks,
// the shot-to-column map and the scan of one shot.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "app/section_bitmap.h"
#include "formats/trace_state.h"

using namespace tarvolin;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("tarvolin_sectionbmp_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

int sh(const std::string& cmd) { return std::system(cmd.c_str()); }

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(SectionBitmap, EveryDepthReadsBlackAndWhiteAs255And0) {
  TempDir t;
  // 40 x 20: black left half, white right half; row 19 holds extra colours where a palette must
  // grow to 4 or 8 bits (the pattern itself lies in rows 0..17).
  const std::string png = t.file("pattern.png");
  ASSERT_EQ(sh("convert -size 40x20 xc:white -fill black -draw 'rectangle 0,0 19,19' " + quoted(png)), 0);
  struct Depth {
    int bits;
    std::string options;
  };
  const Depth depths[] = {
      {1, "-type bilevel BMP3:"},
      {4, "-fill red -draw 'point 39,19' -fill blue -draw 'point 38,19' -type palette BMP3:"},
      {8, "-fill '#808080' -draw 'line 20,19 39,19' -fill '#101010' -draw 'point 21,19' -fill '#202020' -draw 'point 22,19'"
          " -fill '#303030' -draw 'point 23,19' -fill '#404040' -draw 'point 24,19' -fill '#505050' -draw 'point 25,19'"
          " -fill '#606060' -draw 'point 26,19' -fill '#707070' -draw 'point 27,19' -fill '#909090' -draw 'point 28,19'"
          " -fill '#a0a0a0' -draw 'point 29,19' -fill '#b0b0b0' -draw 'point 30,19' -fill '#c0c0c0' -draw 'point 31,19'"
          " -fill '#d0d0d0' -draw 'point 32,19' -fill '#e0e0e0' -draw 'point 33,19' -fill '#f0f0f0' -draw 'point 34,19'"
          " -fill '#a01010' -draw 'point 35,19' -fill '#10a010' -draw 'point 36,19' -type palette BMP3:"},
      {16, "-type truecolor -define bmp:subtype=RGB565 BMP:"},
      {24, "-type truecolor BMP3:"},
      {32, "-type truecoloralpha BMP:"},
  };
  for (const Depth& d : depths) {
    const std::string bmp = t.file("p" + std::to_string(d.bits) + ".bmp");
    ASSERT_EQ(sh("convert " + quoted(png) + " -compress none " + d.options + quoted(bmp)), 0) << d.bits;
    std::ifstream in(bmp, std::ios::binary);
    char h[30];
    in.read(h, 30);
    ASSERT_EQ(static_cast<unsigned char>(h[28]), d.bits) << "ImageMagick wrote another depth";
    std::string error;
    const QImage img = load_section_bitmap(bmp, &error);
    ASSERT_FALSE(img.isNull()) << d.bits << ": " << error;
    std::set<int> amplitudes;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 40; ++x) amplitudes.insert(255 - qRed(img.pixel(x, y)));
    EXPECT_EQ(amplitudes, (std::set<int>{0, 255})) << d.bits << " bits";
    EXPECT_EQ(255 - qRed(img.pixel(0, 0)), 255);
    EXPECT_EQ(255 - qRed(img.pixel(39, 0)), 0);
  }
}

TEST(SectionBitmap, FilesThatAreNoReadableBmpAreRefused) {
  TempDir t;
  const std::string good = t.file("good.bmp");
  ASSERT_EQ(sh("convert -size 64x32 xc:gray -type truecolor BMP3:" + quoted(good)), 0);
  EXPECT_EQ(check_bmp_file(good), "");
  // Cut inside the pixel rows: Qt would read it, the missing rows undefined.
  const std::string cut = t.file("cut.bmp");
  fs::copy_file(good, cut);
  fs::resize_file(cut, fs::file_size(good) - 100);
  const std::string text = t.file("notes.BMP");
  std::ofstream(text) << "not a picture\n";
  const std::string rle = t.file("rle.bmp");
  ASSERT_EQ(sh("convert -size 64x32 xc:gray -fill black -draw 'point 1,1' -fill red -draw 'point 2,2' -type palette "
               "-compress RLE BMP3:" + quoted(rle)),
            0);
  const std::pair<std::string, std::string> cases[] = {
      {cut, "is cut off"},
      {text, "is not a BMP picture"},
      {rle, "unsupported BMP: 8 bits, compression 1"},
      {t.file("missing.bmp"), "cannot open"},
  };
  for (const auto& [file, why] : cases) {
    std::string error;
    EXPECT_TRUE(load_section_bitmap(file, &error).isNull()) << file;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

TEST(SectionBitmap, FramesThatCannotBeScannedNameTheirEdit) {
  const int w = 600, h = 1100;
  const SectionFrameTexts good = {"0", "500", "101", "601", "50", "550", "50", "1050"};
  std::string error;
  const auto f = parse_section_frame(good, w, h, &error);
  ASSERT_TRUE(f) << error;
  EXPECT_DOUBLE_EQ(f->rate(), 2.0);

  struct Case {
    int edit;
    const char* text;
    const char* named;
  };
  const Case cases[] = {
      {0, "12.5", "Top"},   {1, "0", "Bottom"},    {1, "x", "Bottom"},     {3, "101", "Right"},
      {5, "50", "xmax"},    {7, "50", "ymax"},     {5, "600", "xmax"},     {7, "1100", "ymax"},
      {4, "-1", "xmin"},    {6, "-3", "ymin"},     {2, "0", "Left"},       {3, "80002", "Right"},
      {1, "100001", "Bottom"}, {0, "-1", "Top"},  {7, "", "ymax"},
  };
  for (const Case& c : cases) {
    SectionFrameTexts t = good;
    t[std::size_t(c.edit)] = c.text;
    error.clear();
    EXPECT_FALSE(parse_section_frame(t, w, h, &error)) << c.named << " = " << c.text;
    EXPECT_EQ(error.rfind(c.named, 0), 0u) << error;
  }
  // 40,000 rows: more than a trace holds.
  SectionFrameTexts tall = {"0", "500", "1", "100", "0", "99", "0", "39999"};
  EXPECT_FALSE(parse_section_frame(tall, 100, 40000, &error));
  EXPECT_EQ(error.rfind("ymax", 0), 0u) << error;
  tall[7] = "32766";
  EXPECT_TRUE(parse_section_frame(tall, 100, 40000, &error)) << error;
}

TEST(SectionBitmap, FrameFilesAreTakenWholeOrNotAtAll) {
  TempDir t;
  const std::string ok = t.file("ok.BND"), short7 = t.file("short.BND"), real = t.file("real.BND");
  std::ofstream(ok) << "12\r\n250\r\n101\r\n601\r\n50\r\n550\r\n50\r\n550\r\n";
  std::ofstream(short7) << "12\n250\n101\n601\n50\n550\n50\n";
  std::ofstream(real) << "12\n250\n101\n601\n50\n550\n50.5\n550\n";
  std::string error;
  const auto texts = read_section_frame_file(ok, &error);
  ASSERT_TRUE(texts) << error;
  EXPECT_EQ((*texts)[0], "12");
  EXPECT_EQ((*texts)[7], "550");
  EXPECT_FALSE(read_section_frame_file(short7, &error));
  EXPECT_NE(error.find("fewer than eight lines"), std::string::npos) << error;
  EXPECT_FALSE(read_section_frame_file(real, &error));
  EXPECT_NE(error.find("line 7"), std::string::npos) << error;
  EXPECT_FALSE(read_section_frame_file(t.file("none.BND"), &error));
  EXPECT_EQ(default_section_frame(800, 600), (SectionFrameTexts{"0", "250", "1", "700", "50", "750", "50", "550"}));
}

TEST(SectionBitmap, ShotsReadTheColumnsTheRunDrewThem) {
  // A profile of shots 101..600 at one column per shot: the run drew shot 101 at column 51.
  SectionFrame one{0, 500, 101, 601, 50, 550, 50, 1050};
  EXPECT_EQ(frame_column_of_shot(one, 101), 51);
  EXPECT_EQ(frame_column_of_shot(one, 350), 300);
  EXPECT_EQ(frame_column_of_shot(one, 600), 550);
  EXPECT_EQ(frame_shot_of_column(one, 51), 101);
  EXPECT_EQ(frame_shot_of_column(one, 300), 350);
  EXPECT_EQ(frame_shot_of_column(one, 550), 600);
  EXPECT_FALSE(frame_shot_of_column(one, 50));   // the frame's own margin column
  EXPECT_FALSE(frame_shot_of_column(one, 551));
  // Two columns per shot: each shot reads the first of its pair, both name it.
  SectionFrame two{0, 500, 101, 601, 50, 1050, 50, 1050};
  EXPECT_EQ(frame_column_of_shot(two, 101), 51);
  EXPECT_EQ(frame_column_of_shot(two, 102), 53);
  EXPECT_EQ(frame_shot_of_column(two, 52), 101);
  EXPECT_EQ(frame_shot_of_column(two, 53), 102);
  EXPECT_EQ(frame_shot_of_column(two, 1050), 600);
  // A scanned section: 3 shots over 10 columns.
  SectionFrame scan{0, 100, 1, 4, 0, 10, 0, 100};
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(frame_shot_of_column(scan, int(frame_column_of_shot(scan, s))), s);
}

TEST(SectionBitmap, ScanTakesTheWindowFromTheFramesTop) {
  // Column c, row r holds red 255 - (r % 200): the amplitude tells the row it came from.
  QImage img(120, 260, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(255 - (y % 200), 0, 0));
  img.setPixel(11, 21, qRgb(255, 255, 255));  // shot 1's first sample, white
  const SectionFrame f{100, 200, 1, 101, 10, 110, 20, 220};  // 2 pixels per ms, delay 100 ms
  auto st = std::make_unique<TraceState>();
  for (auto& v : st->TRACE.SWEEP) v = 7.0;

  SCAN_BMP(*st, img, f, 1, 100, 200, st->TRACE);
  EXPECT_DOUBLE_EQ(st->S_R, 2.0);
  EXPECT_EQ(st->NCAMP, 200);
  EXPECT_EQ(st->RITARDO, 0.0);
  EXPECT_EQ(st->TRACE.SWEEP[1], 0.0);  // white
  EXPECT_EQ(st->TRACE.SWEEP[2], 22.0);
  EXPECT_EQ(st->TRACE.SWEEP[200], 220 % 200);
  EXPECT_EQ(st->TRACE.SWEEP[201], 7.0);  // nothing earlier was longer: left alone

  // A window starting before Top reads zeros until the frame's first row; one past the bottom
  // reads zeros after it; the rest of the longer trace before is cleared.
  SCAN_BMP(*st, img, f, 2, 90, 150, st->TRACE);
  EXPECT_EQ(st->NCAMP, 120);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(st->TRACE.SWEEP[std::size_t(i)], 0.0) << i;
  EXPECT_EQ(st->TRACE.SWEEP[21], 21.0);
  EXPECT_EQ(st->TRACE.SWEEP[121], 0.0);
  EXPECT_EQ(st->TRACE.SWEEP[200], 0.0);
  SCAN_BMP(*st, img, f, 100, 190, 230, st->TRACE);
  EXPECT_EQ(st->TRACE.SWEEP[20], 20.0);  // row 20 + 180 + 20 = 220, the last of the frame
  EXPECT_EQ(st->TRACE.SWEEP[21], 0.0);               // row 221, below ymax
  // A frame column outside the picture reads nothing.
  SCAN_BMP(*st, QImage(), f, 1, 100, 200, st->TRACE);
  EXPECT_EQ(st->TRACE.SWEEP[2], 0.0);
}
