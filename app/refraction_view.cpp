// The refraction view: the wiggle section of a SEG-2 record and its readout.
#include "app/refraction_view.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/seg2.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// Draws a multichannel record in two passes and answers pointer queries on the result. The first
// pass in draw_refraction_file reads every channel for its extremes and for the longest time axis;
// the second normalises each channel and plots it, since neither the gather's scale nor the common
// axis is known until all are read. RefractionState carries the extremes and PIX_PER_TRACE from
// one step to the next, and then the geometry to refraction_readout. Drawing and readout share one
// layout: a margin of 50 pixels and channel c at 50 + c * PIX_PER_TRACE, so a change to one needs
// the same change in the other.
int nearest(double v) {
  const double r = std::nearbyint(v);
  return r >= 1e9 ? 1000000000 : r <= -1e9 ? -1000000000 : int(r);
}

// Callers give the top of the text; drawText wants the baseline, hence the added ascent.
void text_out(QPainter& p, int ascent, int x, int y, const QString& s) { p.drawText(x, y + ascent, s); }

}  // namespace

// Only the gather's extremes need the reset, because the draw compares against them channel by
// channel; the per-channel entries are simply overwritten.
void INIT_REFRACTION_VARIABLES(RefractionState& r) {
  r.ABS_MAX = 0.0;
  r.ABS_MIN = 0.0;
}

void MINMAX(const DATA_ARRAY& IN_TRACE, int NCAMP, int TRACENUMBER, double& MIN, double& MAX) {
  MIN = 0.0;
  MAX = 0.0;
  if (TRACENUMBER < 1 || TRACENUMBER > MAXTRACE) return;
  // NCAMP is the last index, not a count, so NCAMP + 1 samples are looked at; the clamp keeps that
  // index inside the array.
  const int n = std::clamp(NCAMP, 0, DATA_ARRAY_SAMPLES - 1);
  for (int s = 0; s <= n; ++s) {
    const double v = IN_TRACE[s][TRACENUMBER];
    if (v > MAX) MAX = v;
    if (v < MIN) MIN = v;
  }
}

SectionSize section_size(const TracePlotParams& p, int traces) {
  if (p.Image_Width <= 0 || p.Image_Height <= 0)
    throw TarvolinError("Set the image Width and Height (pixels) in Trace Plot Param. first.");
  if (traces < 1) throw TarvolinError("The record has no channels.");
  SectionSize s;
  // A width of 800 for 24 channels gives 33 pixels each and a picture of 33 * 25 + 100 = 925. The
  // extra pitch leaves the last channel, at 842, one pitch short of the right frame line at 875.
  s.pix_per_trace = std::max(1, p.Image_Width / traces);
  const long long w = (long long)s.pix_per_trace * (traces + 1) + 100;
  const long long h = (long long)p.Image_Height + 100;
  // The factor 4 is the bytes per pixel of Format_RGB32, the format INIT_REFRACTION_DISPLAY makes.
  if (w > 2147483647LL || w * h * 4 > MAX_SECTION_BYTES)
    throw TarvolinError("The section image of " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels is too large.");
  s.width = int(w);
  s.height = int(h);
  return s;
}

void INIT_REFRACTION_DISPLAY(RefractionState& r, QImage& BITMAP, const SectionSize& size) {
  QImage img(size.width, size.height, QImage::Format_RGB32);
  if (img.isNull())
    throw TarvolinError("The section image of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                        " pixels cannot be made.");
  img.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is moved away from under it.
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(50, 50, size.width - 100, size.height - 100);
  }
  BITMAP = std::move(img);
  r.PIX_PER_TRACE = size.pix_per_trace;
}

// IN_TRACE and OUT_TRACE may be the same array: each sample is read before its own place is
// written, and the extremes come from the state.
void NORMALIZE_REFRACTION(const RefractionState& r, const DATA_ARRAY& IN_TRACE, int TRACENUMBER, int NCAMP, int MODE,
                          DATA_ARRAY& OUT_TRACE) {
  const int c = TRACENUMBER;
  if (c < 1 || c > MAXTRACE || (MODE != 0 && MODE != 1)) return;
  const double mn = MODE == 0 ? r.MINARRAY[std::size_t(c)] : r.ABS_MIN;
  const double mx = MODE == 0 ? r.MAXARRAY[std::size_t(c)] : r.ABS_MAX;
  const bool zero = std::fabs(mn) + mx == 0.0;
  // Only the negative extreme is halved: -4 and 8 give 0.5 * 4 + 8 = 10, so the peak becomes 0.8
  // and the trough -0.4. Results can pass -1: extremes -10 and 0 divide by 5 and give -2, a
  // deflection of two pitches.
  const double d = 0.5 * std::fabs(mn) + mx;
  const int n = std::clamp(NCAMP, 0, DATA_ARRAY_SAMPLES - 1);
  for (int s = 0; s <= n; ++s) OUT_TRACE[s][c] = zero ? 0.0 : IN_TRACE[s][c] / d;
}

QFont section_font() {
  QFont f = QGuiApplication::font();
  f.setPixelSize(11);
  return f;
}

void PLOT_TRACE(const RefractionState& r, QImage& BITMAP, const DATA_ARRAY& IN_TRACE, int TRACENUMBER, int TRACELABEL,
                const PlotInput& in) {
  const int c = TRACENUMBER;
  if (c < 1 || c > MAXTRACE || BITMAP.isNull()) return;
  const int W = BITMAP.width();
  const int Hp = BITMAP.height() - 100;  // the plot height H'
  const int pix = std::max(1, r.PIX_PER_TRACE);
  const int x0 = pix * c + 50;
  const int n = std::clamp(in.samples, 0, DATA_ARRAY_SAMPLES - 1);
  // Samples per row from the longest channel, so that every channel shares the time axis; a
  // normalised 1.0 deflects by PIX_PER_TRACE.
  const double YSCALE = double(in.axis_samples) / Hp;
  const double XSCALE = 1.0 / pix;
  // With 2000 axis samples on 500 rows YSCALE is 4, and sample 1000 lands on row 250 + 50 = 300.
  // An empty axis puts everything on row 50 instead of dividing by 0.
  const auto row = [&](int s) { return YSCALE > 0.0 ? nearest(s / YSCALE) + 50 : 50; };
  const auto dx = [&](double v) { return x0 + nearest(v / XSCALE); };

  QPainter p(&BITMAP);
  p.setPen(QPen(Qt::black, 1));
  p.setFont(in.font);
  const int ascent = QFontMetrics(in.font, &BITMAP).ascent();

  // The step counts channel positions, not label values: step 5 labels channels 5, 10, 15 with
  // whatever TRACELABEL they carry.
  if (in.Trace_step > 0 && c % in.Trace_step == 0) text_out(p, ascent, x0, 25, QString::number(TRACELABEL));
  p.drawLine(x0, 46, x0, 50);

  // Wiggle, from the tick's end.
  QPolygon line(n + 2);
  // Point 0 is the tick's end, so sample s sits at point s + 1 and the polygon needs n + 2 points.
  line.setPoint(0, x0, 50);
  for (int s = 0; s <= n; ++s) line.setPoint(s + 1, dx(IN_TRACE[s][c]), row(s));
  p.drawPolyline(line);

  // Variable area: the sample rows with a positive sample, from the base to the right.
  if (in.variable_area)
    for (int s = 1; s <= n; ++s)
      if (IN_TRACE[s][c] > 0.0) {
        const int y = row(s);
        p.drawLine(x0, y, dx(IN_TRACE[s][c]), y);
      }

  // Time labels at the multiples of the step; none when there would be more than rows.
  const double sweep_ms = in.sweep * 1000.0;
  if (in.Time_step > 0 && sweep_ms > 0.0 && std::isfinite(sweep_ms)) {
    const double count = std::trunc(sweep_ms) / in.Time_step + 1;
    if (count <= Hp) {
      const double per_ms = Hp / sweep_ms;
      for (long long t = 0; t <= (long long)std::trunc(sweep_ms); t += in.Time_step) {
        // For 500 rows and a sweep of 250 ms there are 2 rows per ms, so the label 100 stands at
        // 200 + 50 = 250.
        const int y = int(std::trunc(double(t) * per_ms)) + 50;
        p.drawLine(50, y, 47, y);
        p.drawLine(W - 50, y, W - 47, y);
        text_out(p, ascent, 25, y, QString::number(t));
        text_out(p, ascent, W - 45, y, QString::number(t));
      }
    }
  }
  text_out(p, ascent, 50, BITMAP.height() - 25, QString::fromStdString(in.file_name));
}

RefractionReadout refraction_readout(const RefractionState& r, int X, int Y) {
  RefractionReadout o;
  if (!r.drawn) return o;
  const int Yp = Y - 51;
  // Half a pitch is added so that the position counts from midway between two channels.
  const int Xp = r.PIX_PER_TRACE / 2 + X - 51;
  if (!(0 < Xp && Xp < r.width - 50 && 0 < Yp && Yp < r.height - 50)) return o;
  o.inside = true;
  o.status = "Image: (" + std::to_string(Xp) + ", " + std::to_string(Yp) + ")";
  // Row 250 of a 500-row plot with a sweep of 0.5 s is 0.25 s; a delay of 0.01 s makes it 260 ms.
  const double twt = (Yp * r.sweep / (r.height - 100) + r.delay) * 1000.0;
  o.twt = "TWT :";
  fmt_fixed_append_padded(o.twt, twt, 6, 2);
  o.twt += " msec";
  if (r.PIX_PER_TRACE > 0) {
    // Inverts the channel position of PLOT_TRACE: at pitch 33, X = 120 gives 70 / 33 = 2.1,
    // channel 2. X = 60 rounds to 0 and names no channel; the range test also guards the index
    // into labels.
    const double c = std::nearbyint(double(X - 50) / r.PIX_PER_TRACE);
    if (c >= 1 && c <= r.traces) o.trace = "Trace N." + std::to_string(r.labels[std::size_t(c)]);
  }
  return o;
}

void draw_refraction_file(TraceState& st, RefractionState& r, QImage& BITMAP, const TracePlotParams& p,
                          const std::string& path) {
  // The size is checked for the options before the file is read, and for its channels after
  // the checked open, both before SIGNAL changes.
  section_size(p, 1);
  OPEN_SEG2_IN(st, path);
  Seg2State& s = st.seg2;
  SectionSize size;
  try {
    size = section_size(p, s.TOTAL_TRACES);
  } catch (...) {
    // The file is already open here, so it must be closed before the error goes on.
    CLOSE_SEG2_IN(st);
    throw;
  }
  const int N = s.TOTAL_TRACES;
  INIT_REFRACTION_VARIABLES(r);
  int longest = 0;
  double sweep = 0.0;
  for (int c = 1; c <= N; ++c) {
    READ_SEG2_TRACE(st, c);
    double mn, mx;
    MINMAX(st.SIGNAL, s.SAMPLES_PER_TRACE, c, mn, mx);
    r.MINARRAY[std::size_t(c)] = mn;
    r.MAXARRAY[std::size_t(c)] = mx;
    if (mx > r.ABS_MAX) r.ABS_MAX = mx;
    if (mn < r.ABS_MIN) r.ABS_MIN = mn;
    // The time axis is the longest channel's (the longest sweep among channels of that length).
    if (s.SAMPLES_PER_TRACE > longest) {
      longest = s.SAMPLES_PER_TRACE;
      sweep = s.SWEEP_LENGTH;
    } else if (s.SAMPLES_PER_TRACE == longest) {
      sweep = std::max(sweep, s.SWEEP_LENGTH);
    }
  }
  CLOSE_SEG2_IN(st);
  INIT_REFRACTION_DISPLAY(r, BITMAP, size);

  PlotInput in;
  in.axis_samples = longest;
  in.sweep = sweep;
  in.Trace_step = p.Trace_step;
  in.Time_step = p.Time_step;
  in.variable_area = p.RadioGroup2 == 1;
  in.file_name = file_name_only(path);
  in.font = section_font();
  for (int c = 1; c <= N; ++c) {
    const int n = s.TRACE_SAMPLES[std::size_t(c)];
    // SIGNAL is scaled in place, so each channel may pass here only once per read; a second pass
    // would scale it again.
    NORMALIZE_REFRACTION(r, st.SIGNAL, c, n, p.RadioGroup1, st.SIGNAL);
    in.samples = n;
    PLOT_TRACE(r, BITMAP, st.SIGNAL, c, s.TABLABEL[std::size_t(c)], in);
  }
  // The record's values for the readout are set only after every channel is plotted.
  r.drawn = true;
  r.traces = N;
  r.width = BITMAP.width();
  r.height = BITMAP.height();
  r.sweep = sweep;
  r.delay = s.DELAY;
  r.labels = s.TABLABEL;
}

}  // namespace tarvolin
