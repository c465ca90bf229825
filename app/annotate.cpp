// Axes, labels, ticks, grid lines, frame and title lines of the visible profile.
#include "app/annotate.h"

#include <QFontMetrics>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tarvolin {

namespace {

// A line from (x0, y0) towards (x1, y1) that leaves out its end point, as the canvas's LineTo.
void line_to(QPainter& p, int x0, int y0, int x1, int y1) {
  if (x0 == x1 && y0 == y1) return;
  const int dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 || dy == 0) {
    const int ex = x1 - (dx > 0) + (dx < 0);
    const int ey = y1 - (dy > 0) + (dy < 0);
    p.drawLine(x0, y0, ex, ey);
  } else {
    p.drawLine(x0, y0, x1, y1);
  }
}

// Text with its top-left corner at (x, y) on the opaque background.
void text_out(QPainter& p, int ascent, int x, int y, const QString& s) { p.drawText(x, y + ascent, s); }

// The outline of the rectangle whose right and bottom coordinates are left out.
void outline(QPainter& p, int x1, int y1, int x2, int y2) {
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

}  // namespace

std::string line_name_of(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void ANNOTATE(Canvas c, const AnnotationInput& in, const QFont& annot_font, int SHOT_FREQ, int TIME_FREQ) {
  if (c.image.isNull()) return;
  const qreal old_width = c.pen.widthF();
  c.font = annot_font;
  QPainter p(&c.image);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.setBackground(Qt::white);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setFont(c.font);
  const int ascent = QFontMetrics(c.font, &c.image).ascent();
  const int PW = in.PROF_WIDTH, PH = in.PROF_HEIGHT;

  // Shot axis along the top, ticks along the top and bottom frame. Every tick is drawn; a label
  // that would overprint the one before it, or the last shot's label, is left out (the first
  // and the last label are kept).
  if (SHOT_FREQ != 0) {
    const QFontMetrics fm(c.font, &c.image);
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const long long x_last = 50 + (long long)in.Rep * (in.EndShot - in.StartShot);
    long long free_from = LLONG_MIN;  // first column the next label may take
    for (long long s = in.StartShot; s <= in.EndShot; ++s) {
      if (s % SHOT_FREQ != 0 && s != in.StartShot && s != in.EndShot) continue;
      const int x = int(50 + (long long)in.Rep * (s - in.StartShot));
      const QString label = QString::number(s);
      const long long right = (long long)x + fm.horizontalAdvance(label) + gap;
      const bool inner = s != in.StartShot && s != in.EndShot;
      if (x >= free_from && !(inner && right > x_last)) {
        text_out(p, ascent, x, 25, label);
        free_from = right;
      }
      line_to(p, x, 50, x, 43);
      line_to(p, x, PH + 50, x, PH + 57);
    }
  }

  // Time axes: skipped when there is no scale (empty window, no sample rows, label step 0).
  const bool time_axes = TIME_FREQ != 0 && in.EndSweep != in.StartSweep && PH > 0;
  if (time_axes) {
    // Row of time t: (t - StartSweep) / ((EndSweep - StartSweep) / PROF_HEIGHT), computed as one
    // division so that the window's end falls exactly on the last row.
    const double range = double(in.EndSweep) - in.StartSweep;
    const long long delay = (long long)std::trunc(in.RITARDO);
    const int grid_bottom = PH + 50 - 20;
    int labels = 0;
    for (long long t = in.StartSweep; t <= in.EndSweep; ++t) {
      if (t % TIME_FREQ != 0 && t != in.StartSweep && t != in.EndSweep) continue;
      const int y = 50 + int(std::trunc(double(t - in.StartSweep) * PH / range));
      text_out(p, ascent, 10, y, QString::number(t + delay));
      line_to(p, 50, y, 43, y);
      // Grid lines on every Grid-th label row, kept off the bottom of the plot.
      if (in.Grid > 0 && labels % in.Grid == 0 && y <= grid_bottom) line_to(p, 50, y, PW + 57, y);
      ++labels;
      if (!in.DlabelCheck) {
        text_out(p, ascent, PW + 62, y, QString::number(t));
        line_to(p, PW + 51, y, PW + 57, y);
      }
    }
  }
  if (time_axes && in.DlabelCheck) {
    const double f = in.SoundSpeedEdit / 2000.0;
    const long long D = (long long)std::nearbyint(f * in.RITARDO) / 2;
    const long long first = D + (long long)std::nearbyint(in.StartSweep * f);
    const long long last = D + (long long)std::nearbyint(in.EndSweep * f);
    if (last != first) {
      for (long long d = first; d <= last; ++d) {
        if (d % TIME_FREQ != 0 && d != first && d != last) continue;
        const int y = 50 + int(std::trunc(double(d - first) * PH / double(last - first)));
        text_out(p, ascent, PW + 62, y, "(" + QString::number(d + D) + ")");
        line_to(p, PW + 51, y, PW + 57, y);
      }
    }
  }

  line_to(p, 50, PH + 50, 43, PH + 50);
  p.setBrush(Qt::NoBrush);
  // The run draws the plot in columns 51 .. PW + 50: the frame runs along columns 50 and PW + 51,
  // so that it covers no shot.
  outline(p, 50, 50, PW + 52, PH + 51);
  p.end();
  c.pen.setWidthF(old_width);
}

void DRAW_LINENAME(Canvas c, bool enabled, const std::string& INFILENAME) {
  if (!enabled || c.image.isNull()) return;
  c.font.setPointSize(8);
  QPainter p(&c.image);
  p.setPen(QPen(c.pen.color(), 1));
  p.setBackground(Qt::white);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setFont(c.font);
  const int ascent = QFontMetrics(c.font, &c.image).ascent();
  const int W = c.image.width(), H = c.image.height();
  text_out(p, ascent, 8, 8, "msec");
  text_out(p, ascent, W - 36, 8, "m");
  text_out(p, ascent, 50, H - 38, "Tarvolin LCL 2.0");
  text_out(p, ascent, 50, H - 22, "Line Name :" + QString::fromStdString(line_name_of(INFILENAME)));
}

void DRAWSHAPE(Canvas c, QPoint TOPLEFT, QPoint BOTTOMRIGHT, QPainter::CompositionMode AMODE,
               TDRAWINGTOOL DRAWINGTOOL) {
  if (c.image.isNull()) return;
  QPainter p(&c.image);
  p.setCompositionMode(AMODE);
  p.setPen(c.pen);
  p.setBrush(Qt::NoBrush);
  const int x1 = TOPLEFT.x(), y1 = TOPLEFT.y(), x2 = BOTTOMRIGHT.x(), y2 = BOTTOMRIGHT.y();
  const QRect r(x1, y1, std::max(0, x2 - x1 - 1), std::max(0, y2 - y1 - 1));
  switch (DRAWINGTOOL) {
    case TDRAWINGTOOL::DTLINE:
      line_to(p, x1, y1, x2, y2);
      break;
    case TDRAWINGTOOL::DTRECTANGLE:
      outline(p, x1, y1, x2, y2);
      break;
    case TDRAWINGTOOL::DTELLIPSE:
      p.drawEllipse(r);
      break;
    case TDRAWINGTOOL::DTROUNDRECT:
      p.drawRoundedRect(r, std::abs(x1 - x2) / 2 / 2.0, std::abs(y1 - y2) / 2 / 2.0);
      break;
  }
}

}  // namespace tarvolin
