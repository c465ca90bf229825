// Trace inspection: reading one trace, the instruments' series and pictures, the readouts and
// the trace-header listing.
#include "app/trace_inspection.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/run_loop.h"
#include "formats/input_files.h"
#include "formats/log_sink.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/segyhed_fields.h"
#include "formats/text_numbers.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "processing/deconvolution.h"
#include "processing/processing_state.h"
#include "processing/spectra.h"

namespace tarvolin {

namespace {

// Passes every line on and keeps the last reader failure ("RSEG: ...").
class ReaderFailureLog : public LogSink {
 public:
  // The next sink is not owned and may be null; lines are then only searched for failures.
  explicit ReaderFailureLog(LogSink* next) : next_(next) {}
  void Log(int level, const std::string& msg) override {
    // The six characters of the prefix are cut off, and a later failure replaces an earlier one.
    if (msg.rfind("RSEG: ", 0) == 0) last = msg.substr(6);
    if (next_) next_->Log(level, msg);
  }
  std::string last;

 private:
  LogSink* next_;
};

// Puts back on every path what an inspection changes for its own sake.
struct InspectionGuard {
  TraceState& st;
  bool measuring;
  LogSink* sink;
  // Must be constructed before the first change to the state, because it copies the values to put
  // back.
  explicit InspectionGuard(TraceState& s) : st(s), measuring(s.MEASURING), sink(s.log_sink) {}
  ~InspectionGuard() {
    if (st.IN_SEGY && st.IN_SEGY->OPENED) st.IN_SEGY->CLOSE();
    st.MEASURING = measuring;
    // If the reader throws, log_sink still points to a ReaderFailureLog that is gone by now, so it
    // has to be put back here.
    st.log_sink = sink;
  }
};

}  // namespace

// Reads one trace into st.TRACE and runs the processing on it, so that the instruments can be
// computed from it afterwards. The result is an error text; it is empty on success and also for an
// input kind that is neither SEG-Y nor ASCII. Exceptions thrown on the way are turned into the
// text too, so callers need only test the string.
std::string READ_A_TRACE(TraceState& st, ProcessingState& ps, const ProcGrid& grid, const ProcessWindow& win,
                         int TRACE_NUMBER, const AsciiTraceReader& read_ascii) {
  InspectionGuard guard(st);
  try {
    switch (run_input_kind(st.INFILENAME)) {
      case InputKind::Segy: {
        // Opened afresh past TRACE_NUMBER - 1 traces; closed again by the guard.
        if (st.IN_SEGY && st.IN_SEGY->OPENED) st.IN_SEGY->CLOSE();
        ReaderFailureLog capture(guard.sink);
        st.log_sink = &capture;
        // First and last trace are the same number, so one trace is read. It lands in BUFFER, and
        // APPLY_TIME_WIN below brings the time window into TRACE.
        const bool ok = READ_SEGY(st, st.INFILENAME, TRACE_NUMBER, TRACE_NUMBER, win.StartSweep, win.EndSweep,
                                  false, st.BUFFER);
        // Put back before capture goes out of scope at the end of this case.
        st.log_sink = guard.sink;
        if (!ok)
          return "Trace " + fmt_int(TRACE_NUMBER) + " of " + st.INFILENAME + " cannot be read: " +
                 (capture.last.empty() ? std::string("no trace") : capture.last);
        APPLY_TIME_WIN(st, st.BUFFER, st.TRACE, win.StartSweep, win.EndSweep);
        break;
      }
      case InputKind::Ascii: {
        if (!read_ascii) return "Reading a trace of an ASCII table is not available in this build.";
        read_ascii(TRACE_NUMBER, win.StartSweep, win.EndSweep, st.TRACE);
        break;
      }
      default:
        // Returns before DO_PROCESS, so a TRACE that is already processed is not processed twice.
        return {};  // nothing read or processed: the instruments show TRACE as it is
    }
    // Raised only around DO_PROCESS; if that throws, the guard puts the old value back.
    st.MEASURING = true;
    DO_PROCESS(st, ps, grid, win, TRACE_NUMBER);
    st.MEASURING = guard.measuring;
    if (run_input_kind(st.INFILENAME) == InputKind::Ascii && st.INFILEASCII) {
      // Cleared so that the message below cannot show an error left by an earlier call.
      errno = 0;
      if (std::fseek(st.INFILEASCII.get(), 0, SEEK_SET) != 0)
        return "Cannot rewind " + st.INFILENAME + ": " + std::strerror(errno);
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

QColor instrument_colour(Instrument k) {
  switch (k) {
    case Instrument::Oscilloscope: return QColor(0, 128, 128);
    case Instrument::Amplitude: return QColor(166, 202, 240);
    case Instrument::Phase: return QColor(255, 0, 0);
    case Instrument::Autocorrelation: return QColor(128, 0, 0);
  }
  return Qt::black;
}

// The count of samples left after resampling, rounded down and held within 0..MAXSAM: NCAMP 1001
// with RESAMFACTOR 4 gives 250. A factor of zero or less counts as 1.
int live_sample_count(const TraceState& st) {
  const int f = std::max(1, st.RESAMFACTOR);
  return std::clamp(st.NCAMP / f, 0, MAXSAM);
}

// --- series ----------------------------------------------------------------------------------

struct TraceInstruments::Buffers {
  // The series here start at index 1, so index 0 is not part of the data and every loop over them
  // runs from 1 to the count inclusive.
  DATAREA osc;   // samples 1..n
  REALARRAY RA;  // amplitude 1..N
  REALARRAY IA;  // phase 1..N
  DATAREA A;     // autocorrelation 1..n
  // Painted rows of each column, reused by every bitmap.
  mutable std::vector<RowSpan> spans = std::vector<RowSpan>(std::size_t(MAX_TRACE_SAMPLES) + 4);
};

TraceInstruments::TraceInstruments() : b_(std::make_unique<Buffers>()) {}
// Defined here because unique_ptr can destroy Buffers only where the struct is complete.
TraceInstruments::~TraceInstruments() = default;

// Takes a copy of the current trace and computes the series asked for; which holds oscilloscope,
// amplitude, phase and autocorrelation in that order. The copy, the counts and D_ are renewed on
// every call, but a series not asked for keeps its old numbers, which then no longer belong to the
// new counts. Call it before drawing or reading values.
void TraceInstruments::compute(TraceState& st, const std::array<bool, 4>& which) {
  n_ = live_sample_count(st);
  const long long fr = st.FULLRANGE;
  // Each half is truncated separately, so an odd range loses one: 255 gives 127 + 127 = 254, while
  // 256 gives 256. A range of zero or less gives 0, and bitmap then draws no oscilloscope curve.
  D_ = std::llabs((-fr) / 2) + fr / 2;
  std::copy(st.TRACE.SWEEP.begin() + 1, st.TRACE.SWEEP.begin() + 1 + n_, b_->osc.SWEEP.begin() + 1);
  int M = 0;
  // N_ is set even when no spectrum is asked for, since points() reports it for the amplitude and
  // phase pictures.
  CALC_FFTPOINTS(n_, M, N_);
  if (which[1] || which[2]) {
    // The spectrum routines read the count from the state: the live count, put back after.
    const int ncamp = st.NCAMP;
    // With NCAMP 1000 and RESAMFACTOR 4 the state says 250 during these calls. Left that way, the
    // next live_sample_count would divide again and give 62, hence the restore on both the normal
    // and the throwing path.
    st.NCAMP = n_;
    try {
      FFT_OLD(st, b_->osc, M, N_, b_->RA, b_->IA);
      // One transform serves both amplitude and phase. SPECTRUM gets the same arrays as input and
      // output, so the transform itself is not kept.
      SPECTRUM(st, N_, b_->RA, b_->IA, b_->RA, b_->IA);
    } catch (...) {
      st.NCAMP = ncamp;
      throw;
    }
    st.NCAMP = ncamp;
  }
  // The trace is passed as both inputs, which makes the correlation an autocorrelation.
  if (which[3]) CROSSAUTO(n_, n_, n_, b_->osc, b_->osc, b_->A);
}

int TraceInstruments::points(Instrument k) const {
  return k == Instrument::Amplitude || k == Instrument::Phase ? N_ : n_;
}

// The index runs from 1 to points(k) and is not checked. The numbers are those of the last compute
// that asked for this series.
double TraceInstruments::value(Instrument k, int i) const {
  switch (k) {
    case Instrument::Oscilloscope: return b_->osc.SWEEP[std::size_t(i)];
    case Instrument::Amplitude: return b_->RA[std::size_t(i)];
    case Instrument::Phase: return b_->IA[std::size_t(i)];
    case Instrument::Autocorrelation: return b_->A.SWEEP[std::size_t(i)];
  }
  return 0.0;
}

// --- pictures --------------------------------------------------------------------------------

RowSpan segment_rows(int base, int end, int height) {
  // From base toward end, end excluded.
  int lo = base, hi = end;
  // An upward segment is turned round so that the base row is painted in both directions. Base 50
  // and end 30 give rows 31..50, base 50 and end 70 give rows 50..69; equal rows give an empty
  // span.
  if (end < base) {
    lo = end + 1;
    hi = base + 1;
  }
  // Clips to the picture, with hi excluded. A base of 100 in a picture 100 rows high is just below
  // the last row, so end 40 gives rows 41..99.
  lo = std::clamp(lo, 0, height);
  hi = std::clamp(hi, 0, height);
  if (hi < lo) hi = lo;
  return {lo, hi};
}

// Turns a value into a signed number of rows, truncated toward zero: factor 200, value -8000 and
// scale 32000 give -50. The scale must not be zero; bitmap tests that first.
int scaled_offset(double factor, double v, double scale, int height) {
  double q = factor * (v / scale);
  // Tested before the clamp, which would let a NaN through to the conversion.
  if (std::isnan(q)) return 0;
  // Converting a double beyond the range of int is undefined, so the offset is limited first. Four
  // heights reach past either edge from any base row within the picture, so the limit does not
  // alter what is seen.
  const double lim = 4.0 * std::max(height, 1);
  q = std::clamp(q, -lim, lim);
  return int(std::trunc(q));
}

namespace {

// The extremes of values 1..N, both starting from 0.
void extremes(const double* v, int N, double& mx, double& mn) {
  // Starting from 0 keeps the zero line within the range: values 5..9 give the extremes 9 and 0. A
  // NaN fails both comparisons and is passed over.
  mx = 0.0;
  mn = 0.0;
  for (int i = 1; i <= N; ++i) {
    if (v[i] > mx) mx = v[i];
    if (v[i] < mn) mn = v[i];
  }
}

// One rectangle outline on the outermost pixels of the image.
void outline(QImage& img, QRgb c) {
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0) return;
  // Rows are written as QRgb, so the image must have 32 bits per pixel.
  auto* top = reinterpret_cast<QRgb*>(img.scanLine(0));
  auto* bottom = reinterpret_cast<QRgb*>(img.scanLine(h - 1));
  std::fill(top, top + w, c);
  std::fill(bottom, bottom + w, c);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    row[0] = c;
    row[w - 1] = c;
  }
}

}  // namespace

// Paints the series at one pixel column per point, each column filled from the instrument's base
// row to its value. The switch picks data, base row and scaling; scaled_offset and segment_rows
// then turn each value into a span of rows. Stretching to the window's size is left to picture.
QImage TraceInstruments::bitmap(Instrument k, int height) const {
  const int N = points(k);
  const int H = std::max(height, 1);
  QImage img(std::max(N, 1), H, QImage::Format_RGB32);
  img.fill(Qt::white);
  const QRgb pen = instrument_colour(k).rgb();
  if (k == Instrument::Amplitude || k == Instrument::Phase) outline(img, pen);
  // Fewer than two points leave the white picture, with its outline for the two spectra.
  if (N < 2) return img;

  const double* v = nullptr;
  double scale = 0.0;
  double factor = H;
  int base = H / 2;
  bool doubled = false;
  switch (k) {
    case Instrument::Oscilloscope:
      v = b_->osc.SWEEP.data();
      // The scale is the full swing, so half of it fills the half picture above the base. With H
      // 200 and D_ 65536, a value of 16384 gives 50 rows, painted as rows 51..100.
      scale = double(D_);
      break;
    case Instrument::Amplitude: {
      v = b_->RA.data();
      double mn = 0;
      extremes(v, N, scale, mn);  // MAXAMP
      base = H;
      // The offset is doubled after truncation, so half the maximum already fills the height and
      // higher peaks are clipped. With H 100 and maximum 100, a value of 30 gives an end row of
      // 100 - 60 = 40.
      doubled = true;
      break;
    }
    case Instrument::Phase: {
      v = b_->IA.data();
      double mx = 0, mn = 0;
      extremes(v, N, mx, mn);
      scale = std::fabs(mn) + mx;
      // Integer division, and half the factor of the other pictures: with H 200 and extremes of -3
      // and 3, the value 3 rises 100 * 3 / 6 = 50 rows, half of the space above the middle.
      factor = H / 2;
      break;
    }
    case Instrument::Autocorrelation: {
      v = b_->A.SWEEP.data();
      double mx = 0, mn = 0;
      extremes(v, N, mx, mn);
      // The range from lowest to highest value spans H rows, but the base stays in the middle, so
      // a lopsided series is clipped. With H 200 and extremes of -20 and 80, the highest value
      // asks for 160 rows where about 100 fit.
      scale = std::fabs(mn) + mx;
      break;
    }
  }
  // Written as a negated test so that a NaN scale is caught as well. A trace of zeros ends here
  // and shows no curve.
  if (!(scale > 0.0) || !std::isfinite(scale)) return img;

  // The buffer is shared by all pictures of this object although bitmap is const, so two threads
  // must not draw from the same object at once.
  std::vector<RowSpan>& spans = b_->spans;
  for (int i = 1; i <= N; ++i) {
    const int t = scaled_offset(factor, v[i], scale, H);
    // Column x holds point x + 1. Rows count downward, so a positive value is subtracted from the
    // base.
    spans[std::size_t(i - 1)] = segment_rows(base, base - (doubled ? 2 * t : t), H);
  }
  // Row by row, so that every pixel is written once and in memory order.
  for (int y = 0; y < H; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < N; ++x)
      if (y >= spans[std::size_t(x)].lo && y < spans[std::size_t(x)].hi) row[x] = pen;
  }
  return img;
}

// Stretches the one-column-per-point bitmap to the window without smoothing. When there are more
// points than pixels some columns are left out, so a spike one point wide may not show.
QImage TraceInstruments::picture(Instrument k, int width, int height) const {
  const int W = std::max(width, 1), H = std::max(height, 1);
  QImage img = bitmap(k, H).scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // Drawn after scaling, so the black frame stays one pixel wide at any size.
  outline(img, qRgb(0, 0, 0));
  return img;
}

// --- readouts --------------------------------------------------------------------------------

namespace {

std::string fixed(double v, int width, int decimals) {
  std::string s;
  fmt_fixed_append_padded(s, v, decimals, std::size_t(width));
  return s;
}

// X / W, 0 for an image without width.
double fraction(int X, int W) { return W > 0 ? double(X) / double(W) : 0.0; }

long long trunc_ll(double v) {
  if (!std::isfinite(v)) return 0;
  // The limits lie just inside the range of long long, outside which the conversion would be
  // undefined.
  return (long long)std::trunc(std::clamp(v, -9.0e18, 9.0e18));
}

// The right edge stands for the full sampling rate after resampling, not half of it. With S_R 4
// samples per ms, RESAMFACTOR 2 and the cursor at a quarter of the width, the result is 4000 / 2 *
// 0.25 = 500 Hz.
double frequency(const ReadoutParams& p, int X, int W) {
  return p.S_R * 1000.0 / std::max(1, p.RESAMFACTOR) * fraction(X, W);
}

}  // namespace

// The time includes RITARDO, and the sample number is taken from that time, so it counts from time
// zero and not from the window's start. A window of 0..250 ms with RITARDO 100 read at half width
// gives 225 ms, which at S_R 4 is sample 900. The amplitude is the cursor's height above the
// bottom in pixels, not a trace value.
std::array<std::string, 3> oscilloscope_readout(const ReadoutParams& p, int X, int Y, int W, int H) {
  const double t = p.StartSweep + (p.EndSweep - p.StartSweep) * fraction(X, W) + p.RITARDO;
  return {"Time:" + fixed(t, 3, 1) + " msec", "Amplitude:" + fixed(double(H - Y), 4, 1),
          "Sample:" + fmt_int(trunc_ll(t * p.S_R))};
}

// The amplitude is the cursor's height as a part of the picture, 1 at the top and 0 at the bottom.
// It is not read from the series, whose curve bitmap draws at double height.
std::array<std::string, 2> amplitude_readout(const ReadoutParams& p, int X, int Y, int W, int H) {
  return {"Frequency:" + fixed(frequency(p, X, W), 3, 1) + " Hz",
          "Amplitude:" + fixed(H > 0 ? double(H - Y) / H : 0.0, 1, 3)};
}

// Measures from the middle row, so the reading runs from about 0.5 at the top to -0.5 at the
// bottom: H 200 and Y 50 give 0.25. H - H / 2 rounds the middle up for an odd height.
std::array<std::string, 2> phase_readout(const ReadoutParams& p, int X, int Y, int W, int H) {
  return {"Frequency:" + fixed(frequency(p, X, W), 3, 1) + " Hz",
          "Amplitude:" + fixed(H > 0 ? double((H - H / 2) - Y) / H : 0.0, 1, 3)};
}

// Unlike the oscilloscope, the time leaves RITARDO out and the sample is a part of p.n: with n
// 1000, a quarter of the width is sample 250. The amplitude is in pixels from the middle row,
// negative below it.
std::array<std::string, 2> autocorrelation_readout(const ReadoutParams& p, int X, int Y, int W, int H) {
  const double t = p.StartSweep + (p.EndSweep - p.StartSweep) * fraction(X, W);
  return {"Time:" + fixed(t, 3, 1) + " msec" + " -  Sample:" + fmt_int(trunc_ll(p.n * fraction(X, W))),
          "Amplitude:" + fixed(double((H - H / 2) - Y), 4, 1)};
}

std::array<std::string, 2> header_status_texts(const SEGYHED& h) {
  return {"HDR TRACE NUM. " + fmt_int(h.TRACE_NUMBER_LINE), "HDR CHAN NUM. " + fmt_int(h.CHANNEL_NUMBER)};
}

// --- trace-header listing --------------------------------------------------------------------

namespace {

struct ListingRow {
  const char* label;
  int field;  // index in SEGYHED_FIELDS; -1 for MUNIT
  const char* suffix;
};

// The order here is the order of the listing. Each field index is the row number less one, except
// in row 26, which shows the caller's MUNIT in place of field 25.
const ListingRow LISTING_ROWS[] = {
    {"Trace Sequency Number within line ", 0, ""},  // 1 TRACE_NUMBER_LINE
    {"Trace Sequency Number within reel ", 1, ""},  // 2 TRACE_NUMBER_REEL
    {"Original field record number ", 2, ""},  // 3 FIELD_RECORD_NUMB
    {"Channel Number ", 3, ""},  // 4 CHANNEL_NUMBER
    {"Energy Source Power ", 4, ""},  // 5 ENERGY_SOURCE_PO
    {"CDP Ensemble Number ", 5, ""},  // 6 CDP_ENSEMBLE_NUM
    {"CDP Ensemble TN ", 6, ""},  // 7 CDP_ENSEMBLE_TN
    {"Trace ID ", 7, "  [1 = seismic, 6 = sweep]"},  // 8 TRACEID
    {"Vertical Stack ", 8, ""},  // 9 VERSTACK
    {"Horizontal Stack ", 9, ""},  // 10 HORSTACK
    {"Data use ", 10, " [1 = produc., 2 = test ]"},  // 11 DATA_USE
    {"Source/Receiver Distance ", 11, ""},  // 12 DIST_SOU_REC
    {"Receiver Elevation ", 12, ""},  // 13 REC_ELEVATION
    {"Surface Elevation at Source ", 13, ""},  // 14 SURF_ELEV_SOU
    {"Source Depth ", 14, ""},  // 15 SOURCE_DEPTH
    {"Datum elevation at receiver group ", 15, ""},  // 16 DATUM_ELE_REC
    {"Datum elevation at source ", 16, ""},  // 17 DATUM_ELE_SOU
    {"Water depth at source ", 17, ""},  // 18 WATER_DEPTH_SOU
    {"Water depth at group ", 18, ""},  // 19 WATER_DEPTH_GROU
    {"Scaler to be applied to all elevation and depths ", 19, ""},  // 20 SCALE_ELEV
    {"Scaler to be applied to all coordinates ", 20, ""},  // 21 SCALE_COORD
    {"Source longitude ", 21, ""},  // 22 SOURCE_LONG
    {"Source latitude ", 22, ""},  // 23 SOURCE_LAT
    {"Group longitude ", 23, ""},  // 24 GROUP_LONG
    {"Group latitude ", 24, ""},  // 25 GROUP_LAT
    {"Coordinates units ", -1, "(2 = seconds of arc)"},  // 26 MUNIT
    {"Weathering velocity ", 26, ""},  // 27 WEATH_VEL
    {"Subweathering velocity ", 27, ""},  // 28 SUB_WEATH_VEL
    {"Uphole_time_source ", 28, ""},  // 29 UPHOLE_TIME_SOURCE
    {"Uphole_time_group ", 29, ""},  // 30 UPHOLE_TIME_GROUP
    {"Source Static Correction ", 30, ""},  // 31 SOURCE_STATIC_CORR
    {"Group Static Correction ", 31, ""},  // 32 GROUP_STATIC_CORR
    {"Total Static Applied ", 32, ""},  // 33 TOTAL_STATIC_APPL
    {"Lag Time A ", 33, ""},  // 34 LAG_TIMEA
    {"Lag Time B ", 34, ""},  // 35 LAG_TIMEB
    {"Delay recording ", 35, ""},  // 36 DELAY_RECORDING
    {"Mute Time Start ", 36, ""},  // 37 MUTE_TIME_START
    {"Mute Time End ", 37, ""},  // 38 MUTE_TIME_END
    {"Number of Samples ", 38, ""},  // 39 NUMBER_OF_SAMPLES
    {"Sample Interval ", 39, " (*microseconds*)"},  // 40 SAMPLE_INTERVAL
    {"Gain Type ", 40, ""},  // 41 GAIN_TYPE
    {"Instrument Gain ", 41, ""},  // 42 INSTRUMENT_GAIN
    {"Instrument early Gain ", 42, "( db, Hardware gain)"},  // 43 INSTR_EARLY_GAIN
    {"Correlated ", 43, " (1 = no, 2 = yes)"},  // 44 CORRELATED
    {"Sweep Start Frequency ", 44, ""},  // 45 SWEEP_FREQ_START
    {"Sweep End Frequency ", 45, ""},  // 46 SWEEP_FREQ_END
    {"Sweep Length ", 46, " ms"},  // 47 SWEEP_LENGTH
    {"Sweep Type ", 47, ""},  // 48 SWEEP_TYPE
    {"Taper Length Start ", 48, " (*in ms*)"},  // 49 TAPER_LENGTH_START
    {"Taper Length End  ", 49, " (*in ms*)"},  // 50 TAPER_LENGTH_END
    {"Taper Type ", 50, ""},  // 51 TAPER_TYPE
    {"Alias Filter Frequency ", 51, ""},  // 52 ALIAS_FILTER_FREQ
    {"Alias Filter Slope ", 52, ""},  // 53 ALIAS_FILTER_SLOPE
    {"Notch Filter Frequency ", 53, ""},  // 54 NOTCH_FILTER_FREQ
    {"Notch Filter Slope ", 54, ""},  // 55 NOTCH_FILTER_SLOPE
    {"Low-Cut Frequency ", 55, ""},  // 56 LOW_CUT_FREQUENCY
    {"High-Cut Frequency ", 56, ""},  // 57 HIGH_CUT_FREQUENCY
    {"Low-Cut Slope ", 57, ""},  // 58 LOW_CUT_SLOPE
    {"High-Cut Slope ", 58, ""},  // 59 HIGH_CUT_SLOPE
    {"Year ", 59, ""},  // 60 YEAR_RECORDED
    {"Day ", 60, ""},  // 61 DAY_OF_YEAR
    {"Hour ", 61, ""},  // 62 HOUR_OF_DAY
    {"Minute ", 62, ""},  // 63 MINUTE_OF_HOUR
    {"Second ", 63, ""},  // 64 SECOND_OF_MINUTE
    {"Time basis code ", 64, " (1=local)"},  // 65 TIME_BASIS_CODE
    {"Trace weighting ", 65, ""},  // 66 TRACE_WEIGHTING
    {"Geo_gro_num_roll ", 66, ""},  // 67 GEO_GRO_NUM_ROLL
    {"Geo_gro_num_ftrace ", 67, ""},  // 68 GEO_GRO_NUM_FTRACE
    {"Geo_gro_num_ltrace ", 68, ""},  // 69 GEO_GRO_NUM_LTRACE
    {"Gap_size ", 69, ""},  // 70 GAP_SIZE
    {"Overtravel ", 70, ""},  // 71 OVERTRAVEL
};
// The split in UPDATE_SEGY_SHOTHEADER relies on this count: 33 rows on the left and 38 on the
// right. A new row means changing the reserved sizes there too.
static_assert(sizeof(LISTING_ROWS) / sizeof(LISTING_ROWS[0]) == 71);

}  // namespace

SegyHeaderListing UPDATE_SEGY_SHOTHEADER(const SEGYHED& h, int MUNIT) {
  SegyHeaderListing out;
  // One title line and 33 rows; the right column has no title.
  out.left.reserve(34);
  out.right.reserve(38);
  out.left.emplace_back("********************* SHOT HEADER ***************************");
  int row = 0;
  for (const ListingRow& r : LISTING_ROWS) {
    // Counted from 1 before use, so row 33, the total static, is the last one on the left.
    ++row;
    const long long v = r.field < 0 ? MUNIT : segyhed_value(h, r.field);
    (row <= 33 ? out.left : out.right).push_back(r.label + fmt_int(v) + r.suffix);
  }
  return out;
}

}  // namespace tarvolin
