// The map picture, its zoom, marks, plots and sampling.
#include "positioning/map_state.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "formats/text_numbers.h"
#include "positioning/save_text.h"

namespace tarvolin {

namespace {

// Zoom-1 pixel to the shown picture: trunc(v * tenths / 10), without a rounding error of 0.1.
int zoomed(int v, int tenths) { return int(static_cast<long long>(v) * tenths / 10); }

// Sets the width on a copy of the pen, so marks are one pixel wide while m.pen keeps its own
// width.
QPainter& mark_painter(QPainter& p, const MapState& m) {
  QPen pen = m.pen;
  pen.setWidth(1);
  p.setPen(pen);
  p.setFont(m.font);
  return p;
}

// QPainter places text by its baseline; adding the ascent makes (x, y) the top left corner
// instead.
void text_at(QPainter& p, int x, int y, const std::string& text) {
  const QFontMetrics fm(p.font());
  p.drawText(QPoint(x, y + fm.ascent()), QString::fromStdString(text));
}

// The shown-picture pixel of a position, or false when the frame gives none.
bool shown_pixel(const MapState& m, const MapFrame& f, double LON, double LAT, int& XM, int& YM, std::string* why) {
  int Y = 0, X = 0;
  if (!LongLatToYX(f, LON, LAT, CARTESIAN, Y, X, why)) return false;
  XM = zoomed(X, m.zoom_tenths);
  YM = zoomed(Y, m.zoom_tenths);
  return true;
}

}  // namespace

void MapState::set_base(const QImage& image) {
  // Both images start out equal. Marks later go into picture only, which lets base restore the
  // unmarked map.
  base = image.convertToFormat(QImage::Format_RGB32);
  picture = base;
  W = base.width();
  H = base.height();
  drawn = false;
  zoom_tenths = 10;
  ZFACTOR_MAP = 1.0;
  ZFSTRING = "1.00";
}

bool Zoom_Execute(MapState& m, int tenths) {
  if (tenths < 1) return false;
  // The new picture is built here and moved into the state only after the checks, so the early
  // returns leave picture, zoom and flags in step.
  QImage next;
  if (tenths == 10) {
    next = m.base;
  } else {
    // Integer tenths avoid the rounding of a fractional factor: W = 3180 at 15 tenths gives
    // exactly 4770. The wide type also keeps the product from overflowing before the size check.
    const long long w = static_cast<long long>(m.W) * tenths / 10;
    const long long h = static_cast<long long>(m.H) * tenths / 10;
    // Once something is drawn the shown picture is the source, so that marks survive the zoom, at
    // the cost of resampling an already scaled image at each step.
    const QImage& source = m.drawn ? m.picture : m.base;
    if (w < 1 || h < 1 || w * h > MapState::MAX_PIXELS || source.isNull()) return false;
    next = source.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (next.isNull()) return false;
  }
  m.picture = std::move(next);
  if (tenths == 10) m.drawn = false;
  m.zoom_tenths = tenths;
  m.ZFACTOR_MAP = tenths / 10.0;
  m.ZFSTRING = fmt_fixed(m.ZFACTOR_MAP, 2);
  return true;
}

MapReadout map_readout(const MapState& m, const MapFrame& f, int X, int Y) {
  MapReadout r;
  // Undoes the zoom with truncation: at 20 tenths, window pixel 7 gives 70 / 20 = 3. Zoom_Execute
  // refuses tenths below 1, which keeps this divisor from becoming zero.
  r.x = int(static_cast<long long>(X) * 10 / m.zoom_tenths);
  r.y = int(static_cast<long long>(Y) * 10 / m.zoom_tenths);
  r.panel1 = "Image: (" + fmt_int(r.x) + ", " + fmt_int(r.y) + ")";
  std::string why;
  const auto v = frame_values(f, &why);
  if (!v) {
    r.panel2 = why;
    return r;
  }
  if (!m.MAPPAOK) {
    r.panel2 = "no map shown";
    return r;
  }
  // The conversion expects offsets from the frame's corner, while r.x and r.y are absolute picture
  // pixels.
  if (!YXToLongLat(*v, r.y - v->ymin, r.x - v->xmin, r.lon, r.lat)) {
    r.panel2 = "position beyond the number range";
    return r;
  }
  r.has_position = true;
  r.LATSTR = fmt_fixed(r.lat, 8);
  r.LONSTR = fmt_fixed(r.lon, 8);
  // Being outside the frame changes only the panel text; has_position stays true and the
  // extrapolated position remains available.
  const bool inside = r.x >= v->xmin && r.x <= v->xmax && r.y >= v->ymin && r.y <= v->ymax;
  r.panel2 = inside ? "Y : " + r.LATSTR + "   X :" + r.LONSTR : "out of bounds !!!!";
  return r;
}

bool DRAW_POINT_ONMAP(MapState& m, const MapFrame& f, double LON, double LAT, const std::string& LAB,
                      bool /*PERMANENT*/, bool interactive, std::string* why) {
  int XM = 0, YM = 0;
  if (m.picture.isNull() || !shown_pixel(m, f, LON, LAT, XM, YM, why)) return false;
  const bool full = interactive || m.PICKING_MAP;
  int n = 0;
  if (!full) {
    // The label is parsed before drawn is set and the painter opened, so a bad shot number leaves
    // the picture and its flag unchanged.
    const auto shot = parse_int(LAB);
    if (!shot) {
      if (why) *why = "\"" + LAB + "\" is not a shot number";
      return false;
    }
    n = *shot;
  }
  m.drawn = true;
  QPainter p(&m.picture);
  mark_painter(p, m);
  if (full) {
    text_at(p, XM + 3, YM + 3, LAB);
    p.drawLine(XM - 3, YM, XM + 3, YM);
    p.drawLine(XM, YM - 3, XM, YM + 3);
    return true;
  }
  // A spacing of zero or less turns the mark off and also avoids a division by zero. With the
  // defaults, shot 250 gets a cross but no label, and shot 300 passes both tests.
  if (m.pointspacing > 0 && n % m.pointspacing == 0) {
    p.drawLine(XM - 1, YM, XM + 1, YM);
    p.drawLine(XM, YM - 1, XM, YM + 1);
  }
  if (m.Labelspacing > 0 && n % m.Labelspacing == 0) {
    text_at(p, XM + 3, YM + 3, LAB);
    // QRect includes both corners, so the square is 5 by 5 pixels. Drawn last, it covers a small
    // cross at the same point, while the text starts just to its right.
    p.fillRect(QRect(QPoint(XM - 2, YM - 2), QPoint(XM + 2, YM + 2)), Qt::white);
  }
  return true;
}

bool DRAW_LINE_LABEL(MapState& m, const MapFrame& f, double LON, double LAT, const std::string& NOME) {
  int XM = 0, YM = 0;
  if (m.picture.isNull() || !shown_pixel(m, f, LON, LAT, XM, YM, nullptr)) return false;
  m.drawn = true;
  QPainter p(&m.picture);
  mark_painter(p, m);
  text_at(p, XM - 5, YM - 5, NOME);
  return true;
}

int plot_line(MapState& m, const MapFrame& f, const std::string& name, const PlotFile& file, bool interactive) {
  if (file.points.empty()) return 0;
  // The result is ignored, so a name that cannot be placed does not stop the shots from being
  // tried.
  DRAW_LINE_LABEL(m, f, file.points.front().lon, file.points.front().lat, name);
  int drawn = 0;
  // Each call adds 1 or 0. A position that converts but falls outside the picture is clipped by
  // the painter and still counts as drawn.
  for (const PlotPoint& pt : file.points) drawn += DRAW_POINT_ONMAP(m, f, pt.lon, pt.lat, pt.label, true, interactive);
  return drawn;
}

int plot_points(MapState& m, const MapFrame& f, const PlotFile& file) {
  // The flag makes DRAW_POINT_ONMAP take labels as free text; without it, labels that are not
  // integers would be refused. It is cleared afterwards whatever its earlier value.
  m.PICKING_MAP = true;
  int drawn = 0;
  for (const PlotPoint& pt : file.points) drawn += DRAW_POINT_ONMAP(m, f, pt.lon, pt.lat, pt.label, true, false);
  m.PICKING_MAP = false;
  return drawn;
}

SampleResult sample_map(const QImage& picture, const MapFrame& f, const std::string& path,
                        const std::function<void(int percent)>& progress) {
  SampleResult r;
  const auto v = frame_values(f, &r.error);
  if (!v) return r;
  // RGB32 stores each pixel as one QRgb, which the scan line cast below depends on.
  const QImage img = picture.convertToFormat(QImage::Format_RGB32);
  TextFileSave out;
  r.error = out.open(path);
  if (!r.error.empty()) return r;
  // Only the pixels of the frame that lie inside the picture, on the even grid.
  const int first_col = std::max(v->xmin, 0), last_col = std::min(v->xmax, img.width() - 1);
  // A frame whose minimum exceeds its maximum gives an empty range here, so no lines are written.
  const int first_row = std::max(v->ymin, 0), last_row = std::min(v->ymax, img.height() - 1);
  const long long span = static_cast<long long>(v->xmax) - v->xmin;
  std::string buf;
  buf.reserve(1 << 20);
  // Adding the low bit rounds an odd start up to the even grid: xmin = 1 starts at column 2.
  for (int i = first_col + (first_col & 1); i <= last_col; i += 2) {
    for (int j = first_row + (first_row & 1); j <= last_row; j += 2) {
      const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(j));
      const int value = 255 - qRed(row[i]);
      if (value == 0 || value == 255) continue;
      double lon = 0, lat = 0;
      if (!YXToLongLat(*v, j - v->ymin, i - v->xmin, lon, lat)) continue;
      fmt_fixed_append(buf, lon, 8);
      buf += ' ';
      fmt_fixed_append(buf, lat, 8);
      buf += ' ';
      char digits[4];
      const int len = value >= 100 ? 3 : value >= 10 ? 2 : 1;
      // Fills the digits from the right without a temporary string: 87 has len 2, so '7' goes to
      // index 1 and then '8' to index 0.
      for (int k = len - 1, x = value; k >= 0; --k, x /= 10) digits[k] = char('0' + x % 10);
      buf.append(digits, std::size_t(len));
      buf += "\r\n";
      ++r.lines;
    }
    // Tested once per column, so the buffer may pass the threshold by one column's lines before it
    // is flushed.
    if (buf.size() > (1u << 20) - 4096) {
      out.write(buf);
      buf.clear();
    }
    if (progress && span != 0)
      progress(int(std::clamp<long long>((static_cast<long long>(i) - v->xmin) * 100 / span, 0, 100)));
  }
  // The last column of the frame inside the picture, odd or even, ends the progress.
  if (progress && span != 0 && last_col >= first_col)
    progress(int(std::clamp<long long>((static_cast<long long>(last_col) - v->xmin) * 100 / span, 0, 100)));
  // Writes what has gathered since the last flush, and must come before the commit.
  out.write(buf);
  // The line count is kept even when the commit reports an error, so callers must look at error
  // first.
  r.error = out.commit();
  return r;
}

}  // namespace tarvolin
