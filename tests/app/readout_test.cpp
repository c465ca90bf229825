// Cursor readout, thickness, pick lines, the notebook overlay and the frame file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/frame_file.h"
#include "app/notes_overlay.h"
#include "app/readout.h"
#include "formats/trace_state.h"

using namespace tarvolin;

namespace {

// A profile of `shots` shots drawn with `rep` columns each and a 499-row plot.
PlotFrame profile_frame_of(int shots, int rep, int prof_height = 499) {
  return {50, 50 + shots * rep, 50, 50 + prof_height};
}

ReadoutInputs inputs(int start_shot, int end_shot, int rep) {
  ReadoutInputs in;
  in.StartSweep = 0;
  in.EndSweep = 250;
  in.StartShot = start_shot;
  in.EndShot = end_shot;
  in.Rep = rep;
  in.SoundSpeed = 1500;
  in.S_R = 4.0;
  return in;
}

}  // namespace

TEST(Readout, StatusPanelsAtAMousePosition) {
  auto st = std::make_unique<TraceState>();
  st->POSITION_BUFFER[2] = "2 2005 100 7 30 15 44.50000000 12.25000000";
  ReadoutState r;
  CALC_POINT_ATTRIBUTES(r, *st, inputs(1, 101, 2), /*red=*/51, 53, 150, profile_frame_of(100, 2));
  EXPECT_EQ(r.panels[0], "Image: (53, 150)");
  EXPECT_EQ(r.panels[1], "Shot :2   TWT  :50.100 msec   Dpt  :37.575 m  Sam  :200   Amp  :80%");
  EXPECT_EQ(r.panels[2], st->POSITION_BUFFER[2]);
  EXPECT_EQ(r.DIGITSTRING, st->POSITION_BUFFER[2]);
  EXPECT_EQ(r.AMP, 204);
}

// Every column reads the shot the run draws there: shot s of the range fills the columns
// 50 + (s - StartShot) x Rep + 1 .. 50 + (s - StartShot + 1) x Rep. The frame column 50 reads none.
TEST(Readout, ColumnsMapToShotsByRep) {
  auto st = std::make_unique<TraceState>();
  struct Case { int x; int shot; };
  const Case rep2[] = {{51, 1}, {52, 1}, {53, 2}, {54, 2}, {55, 3}, {249, 100}, {250, 100}};
  for (const auto& c : rep2) {
    ReadoutState r;
    r.SH = -7;
    CALC_POINT_ATTRIBUTES(r, *st, inputs(1, 101, 2), 255, c.x, 100, profile_frame_of(100, 2));
    EXPECT_EQ(r.SH, c.shot) << "column " << c.x;
  }
  ReadoutState frame;
  frame.SH = -7;
  CALC_POINT_ATTRIBUTES(frame, *st, inputs(1, 101, 2), 255, 50, 100, profile_frame_of(100, 2));
  EXPECT_EQ(frame.SH, -7);
  for (const int rep : {1, 3}) {
    for (int s = 101; s < 151; ++s)
      for (int k = 1; k <= rep; ++k) {
        ReadoutState r;
        const int x = 50 + (s - 101) * rep + k;
        CALC_POINT_ATTRIBUTES(r, *st, inputs(101, 151, rep), 255, x, 100, profile_frame_of(50, rep));
        ASSERT_EQ(r.SH, s) << "Rep " << rep << " column " << x;
      }
  }
}

TEST(Readout, DelayAndOutsideThePlot) {
  auto st = std::make_unique<TraceState>();
  ReadoutInputs in = inputs(1, 101, 1);
  in.RITARDO = 12.7;
  ReadoutState r;
  CALC_POINT_ATTRIBUTES(r, *st, in, 0, 60, 50, profile_frame_of(100, 1));
  EXPECT_EQ(r.TWTSTRING, "12.000");  // whole part of the delay
  EXPECT_EQ(r.TWTMUTE, "-0.700");
  // Below the plot: panel 1 keeps its last text, the time is still computed.
  const std::string before = r.panels[1];
  CALC_POINT_ATTRIBUTES(r, *st, in, 0, 60, 600, profile_frame_of(100, 1));
  EXPECT_EQ(r.panels[1], before);
  EXPECT_EQ(r.panels[0], "Image: (60, 600)");
  EXPECT_GT(r.TWT, 250.0);
}

TEST(Readout, DegenerateFramesAndShotsOutsideTheStoresComputeNothingWrong) {
  auto st = std::make_unique<TraceState>();
  ReadoutState r;
  // Zero-height and zero-width frames: no division, values kept.
  CALC_POINT_ATTRIBUTES(r, *st, inputs(1, 1, 1), 0, 50, 50, PlotFrame{50, 50, 50, 50});
  EXPECT_EQ(r.SH, 0);
  EXPECT_EQ(r.TWT, 0.0);
  EXPECT_EQ(r.panels[1], "Shot :0   TWT  :0.000 msec   Dpt  :0.000 m  Sam  :0   Amp  :100%");
  // A range that starts at 0 reads no store for shot 0; a huge one none beyond the last slot.
  CALC_POINT_ATTRIBUTES(r, *st, inputs(0, 100, 1), 0, 51, 60, profile_frame_of(100, 1));
  EXPECT_EQ(r.SH, 0);
  EXPECT_EQ(r.panels[2], "");
  CALC_POINT_ATTRIBUTES(r, *st, inputs(MAXSHOT, MAXSHOT + 100, 1), 0, 120, 60, profile_frame_of(100, 1));
  EXPECT_EQ(r.SH, MAXSHOT + 69);
  EXPECT_EQ(r.panels[2], "");
  // A zero sound speed gives depth 0.
  ReadoutInputs in = inputs(1, 101, 1);
  in.SoundSpeed = 0;
  CALC_POINT_ATTRIBUTES(r, *st, in, 0, 60, 150, profile_frame_of(100, 1));
  EXPECT_EQ(r.DPTSTRING, "0.000");
}

TEST(Readout, ThicknessOfARightButtonDrag) {
  ReadoutState r;
  ReadoutInputs in = inputs(1, 101, 1);
  in.EndSweep = 499;  // 1 ms per row: row 50 + t is time t
  r.OLD_DPT = 10.0;
  // 25 m at 1500 m/s is 33.333.. ms two-way; pick the row whose depth is 25 m exactly with 2000 m/s.
  in.SoundSpeed = 2000;
  auto text = drag_over(r, in, 50 + 25, 499);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "Thickness :15.000 m");
  EXPECT_FALSE(drag_over(r, in, 60, 0));
}

TEST(Readout, PickLinesByNotebookKind) {
  ReadoutState r;
  r.SHSTRING = "2";
  r.TWTSTRING = "62.100";
  r.TWTMUTE = "50.100";
  r.DIGITSTRING = "2 2005 100 7 30 15 44.5 12.25";
  struct Case { const char* name; bool bitmaps; std::optional<std::string> want; };
  const Case cases[] = {
      {"/w/DGT-MUT/line.MUT", false, "2 50.100"},
      {"/w/DGT-MUT/line.mut", true, "2 62.100"},
      {"/w/line.Dgt", false, "2 2005 100 7 30 15 44.5 12.25 62.100"},
      {"/w/line.txt", false, std::nullopt},
      {"/w/line.txt", true, "2 2005 100 7 30 15 44.5 12.25 62.100"},
      {"", false, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pick_line(r, c.name, c.bitmaps), c.want) << c.name;
}

TEST(NotesOverlay, MutLinesBecomeAPolylineFromTheLeftEdge) {
  OverlayGeometry g;
  g.StartSweep = 0;
  g.EndSweep = 500;
  g.PROF_HEIGHT = 499;
  g.StartShot = 100;
  g.Rep = 1;
  g.display_width = 600;
  const auto steps = notes_overlay({"100 250.5", "110 260", "", "900 10"}, ".MUT", g);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_TRUE(steps[0].move);
  EXPECT_EQ(steps[0].x, 51);
  EXPECT_EQ(steps[0].y, 298);
  EXPECT_FALSE(steps[1].move);
  EXPECT_EQ(steps[1].x, 60);
  EXPECT_EQ(steps[1].y, 309);
  EXPECT_EQ(steps[2].x, 600 - 51);  // limited to the picture
}

TEST(NotesOverlay, DgtTimesComeFromTheNinthFieldWithoutTheDelay) {
  OverlayGeometry g;
  g.StartSweep = 0;
  g.EndSweep = 499;
  g.PROF_HEIGHT = 499;
  g.StartShot = 1;
  g.Rep = 2;
  g.display_width = 1000;
  g.RITARDO = 20.0;
  const auto steps = notes_overlay({"5 2005 100 7 30 15 44.5 12.25 120.000", "7 2005 100 7 30 16 44.5 12.25 140.000"},
                                   ".DGT", g);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].y, 50 + 100 - 1);
  EXPECT_EQ(steps[1].x, 50 + 2 * 6);
  EXPECT_EQ(steps[1].y, 50 + 120);
  EXPECT_TRUE(notes_overlay({"1 2"}, ".REF", g).empty());
  g.PROF_HEIGHT = 0;
  EXPECT_TRUE(notes_overlay({"1 2"}, ".MUT", g).empty());
}

TEST(FrameFile, ProfileFrameOfARunIsByteExact) {
  const FrameLines lines = profile_frame(0.0, 0, 250, 101, 601, 500 + 100, 499 + 100);
  EXPECT_EQ(lines, (FrameLines{"0", "250", "101", "601", "50", "550", "50", "549"}));
  const FrameLines delayed = profile_frame(12.7, 20, 120, 1, 11, 110, 599);
  EXPECT_EQ(delayed[0], "32");
  EXPECT_EQ(delayed[1], "132");

  const auto dir = std::filesystem::temp_directory_path() / ("tarvolin-bnd-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "LINE7.BND").string();
  ASSERT_EQ(write_frame_file(path, lines), "");
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "0\r\n250\r\n101\r\n601\r\n50\r\n550\r\n50\r\n549\r\n");
  const auto back = read_frame_file(path);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)[3], 601.0);
  // Failures are reported, not swallowed.
  EXPECT_NE(write_frame_file((dir / "missing" / "x.BND").string(), lines), "");
  std::string err;
  EXPECT_FALSE(read_frame_file((dir / "none.BND").string(), &err));
  EXPECT_NE(err, "");
  std::ofstream(dir / "short.BND") << "1\r\n2\r\n";
  EXPECT_FALSE(read_frame_file((dir / "short.BND").string(), &err));
  // A line that is no finite number makes no frame: the digitiser divides by these bounds.
  for (const char* bad : {"nan", "inf", "-infinity", "12 ms"}) {
    std::ofstream(dir / "bad.BND") << "0\r\n250\r\n1\r\n11\r\n50\r\n" << bad << "\r\n50\r\n549\r\n";
    err.clear();
    EXPECT_FALSE(read_frame_file((dir / "bad.BND").string(), &err)) << bad;
    EXPECT_NE(err.find("line 6"), std::string::npos) << err;
  }
  std::filesystem::remove_all(dir);
}
