// The reflectivity view's core: a .REF table opened for viewing, its value ranges, the two
// curves along the line (bathymetry from the third real of each good line, reflectivity from
// the fourth), the filter into the scratch table and the save of the edited lines.
#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "processing/ref_table.h"

namespace tarvolin {

// The ranges of the good lines: true minima and maxima (all 0 when there is none).
struct RefRanges {
  double MINBAT = 0.0, MAXBAT = 0.0;  // depth, the third real
  double MINREF = 0.0, MAXREF = 0.0;  // reflectivity, the fourth real
};
RefRanges ref_ranges(const RefTable& t);

// The four range edits' texts with two decimals, minima rounded down and maxima up, so that
// filtering with unchanged edits keeps every line strictly inside the true range.
struct RefRangeTexts {
  std::string MinBat, MaxBat, MinRef, MaxRef;
};
RefRangeTexts ref_range_texts(const RefRanges& r);
std::string fixed2_down(double v);
std::string fixed2_up(double v);

// What OPEN keeps: the table, its file name and the ranges.
struct RefViewState {
  std::string REFFILENAME;
  RefTable table;
  RefRanges ranges;
  bool opened = false;  // a table was opened successfully (the filter needs one)
};

// Reads the table into `view` (a failure leaves `view` closed). Returns "" or the message naming
// the file and the reason. Malformed lines do not fail the open: see ref_malformed_message.
std::string open_ref_table(RefViewState& view, const std::string& path);

// The curve of one column of values over the good lines: black background, one pixel column per
// good line (line k at column k - 1), a polyline from the first point through the last, row
// Trunc((v - min) / ((max - min) / height)) clamped to 0..height-1 (row 0 for a zero range), and
// the title at (10, 10).
QImage ref_curve(const RefTable& t, bool depth, double min, double max, int height, QRgb pen,
                 const std::string& title);

// PLOT_REF_CURVES: the bathymetry (red, `h1` rows) and reflectivity (yellow, `h2` rows) pictures.
struct RefCurves {
  QImage bathymetry, reflectivity;
};
RefCurves PLOT_REF_CURVES(const RefViewState& view, int h1, int h2);

// A click on column X of a curve: the grid row of that good line (-1 when X has none), and the
// white mark over the full height of the picture.
int ref_grid_row_at(const RefTable& t, int X);
void mark_ref_column(QImage& picture, int X);
// The status text of the pointer over column X: "Shot (%d)" with that line's shot, "" outside.
std::string ref_shot_text(const RefTable& t, int X);

// The scratch table of the filter: WORKINGDIRNAME + "/REF/tmp.ref".
std::string ref_scratch_path(const std::string& WORKINGDIRNAME);

// The filter: refuses the scratch table itself (canonical paths compared) and an edit that is not
// a number (by its name), then copies the good lines of REFFILENAME with
// MINREF < R4 < MAXREF and MINBAT < R3 < MAXBAT to the scratch table as they stand, with CR LF.
// `edits` are the texts of MIN Dpt., MAX Dpt., MIN Ref., MAX Ref.; on success `ranges` takes
// their values. Returns "" or the message.
std::string FLT_BUTT_filter(RefViewState& view, const std::string& WORKINGDIRNAME, const RefRangeTexts& edits,
                            int* written = nullptr);

// Writes every non-empty line with CR LF into a temporary file beside `path`, then renames it over
// `path`; nothing is left behind on failure. Returns "" or the message; `written` the lines written.
std::string write_ref_lines(const std::string& path, const std::vector<std::string>& lines, int* written = nullptr);

}  // namespace tarvolin
