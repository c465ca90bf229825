// The reflectivity view's core: ranges, curves, filter and save.
#include "app/ref_view.h"

#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "formats/text_numbers.h"

namespace tarvolin {

// An empty table returns the zeros of the member initialisers. Otherwise the extremes start from
// the first record, not from 0, so a column of only positive values doesn't get a false minimum of
// 0.
RefRanges ref_ranges(const RefTable& t) {
  RefRanges r;
  if (t.records.empty()) return r;
  r.MINBAT = r.MAXBAT = t.records.front().third();
  r.MINREF = r.MAXREF = t.records.front().fourth();
  for (const RefRecord& rec : t.records) {
    r.MINBAT = std::min(r.MINBAT, rec.third());
    r.MAXBAT = std::max(r.MAXBAT, rec.third());
    r.MINREF = std::min(r.MINREF, rec.fourth());
    r.MAXREF = std::max(r.MAXREF, rec.fourth());
  }
  return r;
}

namespace {

std::string fixed2(double v) {
  // Adding 0.0 turns a negative zero into a positive one; a small negative such as -0.001 still
  // rounds to "-0.00", which the next test catches.
  std::string s = fmt_fixed(v + 0.0, 2);
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

std::string fixed2_down(double v) {
  std::string s = fixed2(v);
  // Rounding to nearest can land above v: 12.346 gives "12.35", and one step of 0.01 brings it to
  // "12.34". The text is parsed back because it is the text, not v, that the filter later reads.
  for (int k = 0; k < 2 && parse_double_or_zero(s) > v; ++k) s = fixed2(parse_double_or_zero(s) - 0.01);
  return s;
}

std::string fixed2_up(double v) {
  std::string s = fixed2(v);
  for (int k = 0; k < 2 && parse_double_or_zero(s) < v; ++k) s = fixed2(parse_double_or_zero(s) + 0.01);
  return s;
}

RefRangeTexts ref_range_texts(const RefRanges& r) {
  return {fixed2_down(r.MINBAT), fixed2_up(r.MAXBAT), fixed2_down(r.MINREF), fixed2_up(r.MAXREF)};
}

std::string open_ref_table(RefViewState& view, const std::string& path) {
  // Closed until the read succeeds, so a failed open also blocks FLT_BUTT_filter. The ranges are
  // reset on failure so that those of the previous table don't linger.
  view.opened = false;
  view.REFFILENAME = path;
  std::string error;
  if (!read_ref_file(path, view.table, error)) {
    view.ranges = RefRanges{};
    return error;
  }
  view.ranges = ref_ranges(view.table);
  view.opened = true;
  return {};
}

// --- curves ----------------------------------------------------------------------------------

namespace {

// Points outside the picture are dropped, so callers needn't clip. The cast requires an image with
// 32-bit pixels, such as the Format_RGB32 one made in ref_curve.
void put(QImage& img, int x, int y, QRgb c) {
  if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
    reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
}

// A line with both end points painted.
void line(QImage& img, int x0, int y0, int x1, int y1, QRgb c) {
  // Integer error stepping, with dy held negative. From (0,0) to (1,3) it paints (0,0), (0,1),
  // (1,2), (1,3).
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(img, x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once before either update: both tests must see the same error, and both may pass,
    // which gives a diagonal step.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

int curve_row(double v, double min, double max, int height) {
  // Value span of one row. With min 0, max 200 and height 100 it is 2, so 50 falls in row 25, and
  // 200 gives 100, clamped to 99. Larger values lie lower in the picture.
  const double s = (max - min) / height;
  if (!(s > 0.0) || !std::isfinite(s)) return 0;
  double q = (v - min) / s;
  // std::clamp lets a NaN through, and converting that to int is undefined.
  if (std::isnan(q)) q = 0.0;
  q = std::clamp(q, 0.0, double(height - 1));
  return int(std::trunc(q));
}

}  // namespace

QImage ref_curve(const RefTable& t, bool depth, double min, double max, int height, QRgb pen,
                 const std::string& title) {
  const int m = int(t.records.size());
  // At least one row, which curve_row needs for its division and its upper clamp.
  const int H = std::max(height, 1);
  if (m == 0) return {};
  QImage img(m, H, QImage::Format_RGB32);
  img.fill(Qt::black);
  int px = 0, py = 0;
  for (int k = 0; k < m; ++k) {
    const RefRecord& r = t.records[std::size_t(k)];
    const int y = curve_row(depth ? r.third() : r.fourth(), min, max, H);
    if (k == 0)
      put(img, 0, y, pen);
    else
      line(img, px, py, k, y, pen);
    px = k;
    py = y;
  }
  QPainter p(&img);
  const QString text = QString::fromStdString(title);
  const QRect box = p.fontMetrics().boundingRect(text).translated(10, 10 + p.fontMetrics().ascent());
  // drawText takes the baseline, hence the ascent added to y below; the white box starts at the
  // text's top, row 10.
  p.fillRect(QRect(10, 10, box.width() + 2, p.fontMetrics().height()), Qt::white);
  p.setPen(Qt::black);
  p.drawText(QPoint(10, 10 + p.fontMetrics().ascent()), text);
  return img;
}

// The scale comes from view.ranges, which the filter replaces with the edited limits; values
// beyond them are then drawn along the top or bottom row.
RefCurves PLOT_REF_CURVES(const RefViewState& view, int h1, int h2) {
  const RefRanges& r = view.ranges;
  return {ref_curve(view.table, true, r.MINBAT, r.MAXBAT, h1, qRgb(255, 0, 0), "Bathymetry"),
          ref_curve(view.table, false, r.MINREF, r.MAXREF, h2, qRgb(255, 255, 0), "Reflectivity")};
}

int ref_grid_row_at(const RefTable& t, int X) {
  if (X < 0 || X >= int(t.records.size())) return -1;
  return int(t.records[std::size_t(X)].line) - 1;
}

void mark_ref_column(QImage& picture, int X) {
  if (X < 0 || X >= picture.width()) return;
  for (int y = 0; y < picture.height(); ++y) put(picture, X, y, qRgb(255, 255, 255));
}

std::string ref_shot_text(const RefTable& t, int X) {
  if (X < 0 || X >= int(t.records.size())) return {};
  return "Shot (" + fmt_int(t.records[std::size_t(X)].shot()) + ")";
}

// --- filter and save -------------------------------------------------------------------------

std::string ref_scratch_path(const std::string& WORKINGDIRNAME) { return WORKINGDIRNAME + "/REF/tmp.ref"; }

namespace {

bool same_path(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // equivalent needs existing files; when the scratch table isn't there yet, the canonical paths
  // decide.
  if (fs::equivalent(a, b, ec) && !ec) return true;
  std::error_code e1, e2;
  const fs::path ca = fs::weakly_canonical(a, e1), cb = fs::weakly_canonical(b, e2);
  return !e1 && !e2 && ca == cb;
}

}  // namespace

std::string FLT_BUTT_filter(RefViewState& view, const std::string& WORKINGDIRNAME, const RefRangeTexts& edits,
                            int* written) {
  if (written) *written = 0;
  if (!view.opened) return "Open a reflectivity table first.";
  const std::string out = ref_scratch_path(WORKINGDIRNAME);
  if (same_path(view.REFFILENAME, out)) return "Save TMP.ref with a different name";
  // The order must match the members of RefRanges, which is filled from v by position.
  const struct {
    const char* name;
    const std::string* text;
  } fields[] = {{"MIN Dpt.", &edits.MinBat}, {"MAX Dpt.", &edits.MaxBat}, {"MIN Ref.", &edits.MinRef},
                {"MAX Ref.", &edits.MaxRef}};
  double v[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const auto d = parse_double(*fields[k].text);
    if (!d || !std::isfinite(*d)) return std::string(fields[k].name) + " is not a number: \"" + *fields[k].text + "\"";
    v[k] = *d;
  }
  // Read afresh into a local table, so the filter works on the file's present contents and
  // view.table stays as it is.
  RefTable t;
  std::string error;
  if (!read_ref_file(view.REFFILENAME, t, error)) return error;
  view.ranges = {v[0], v[1], v[2], v[3]};
  const RefRanges& r = view.ranges;
  // Comparisons are strict, so a value equal to a limit is left out. The original text line is
  // copied, not rebuilt from the numbers.
  std::vector<std::string> pass;
  for (const RefRecord& rec : t.records)
    if (r.MINREF < rec.fourth() && rec.fourth() < r.MAXREF && r.MINBAT < rec.third() && rec.third() < r.MAXBAT)
      pass.push_back(t.lines[rec.line - 1]);
  return write_ref_lines(out, pass, written);
}

std::string write_ref_lines(const std::string& path, const std::vector<std::string>& lines, int* written) {
  namespace fs = std::filesystem;
  if (written) *written = 0;
  // Being in the same directory, the temporary can be renamed over `path`, which keeps its old
  // contents until everything is written.
  const std::string tmp = path + ".part";
  errno = 0;
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return "Cannot write " + path + ": " + std::strerror(errno);
  int count = 0;
  bool ok = true;
  for (const std::string& l : lines) {
    if (l.empty()) continue;
    if (std::fwrite(l.data(), 1, l.size(), f) != l.size() || std::fwrite("\r\n", 1, 2, f) != 2) {
      ok = false;
      break;
    }
    ++count;
  }
  // errno is saved before fflush and fclose can change it; their own errors count only if nothing
  // failed earlier.
  int err = ok ? 0 : errno;
  // Buffered data may reach the disk only here, so a full disk can show up now rather than in
  // fwrite.
  if (std::fflush(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  std::error_code ec;
  if (ok) {
    fs::rename(tmp, path, ec);
    if (!ec) {
      if (written) *written = count;
      return {};
    }
  }
  // The message is built before the removal below, which reuses ec. EIO stands in when no error
  // number was set.
  const std::string reason = ec ? ec.message() : std::string(std::strerror(err ? err : EIO));
  fs::remove(tmp, ec);
  return "Cannot write " + path + ": " + reason;
}

}  // namespace tarvolin
