// Trace inspection: one trace of the open input read and processed as a run would, and its four
// instruments (oscilloscope, amplitude spectrum, phase spectrum, autocorrelogram) as series and
// pictures, with the texts of the pointer readouts.
//
// Pictures follow one scheme: an N x H bitmap (N the number of points) with point i in column
// i - 1 drawn as a vertical segment from a base row to an end row (end row excluded), stretched
// to the image without smoothing and framed in black on its outermost pixels. A scale that would
// divide by zero, or fewer than 2 points, gives the frame alone.
#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/limits.h"
#include "processing/executor.h"

namespace tarvolin {

class TraceState;
struct ProcessingState;
class ProcGrid;

// Reads column `shot` of the ASCII table into `trace` (the ASCII input's reader).
using AsciiTraceReader = std::function<void(int shot, int start_sweep, int end_sweep, DATAREA& trace)>;

// Loads the trace of shot TRACE_NUMBER into st.TRACE and runs the sequence over it with
// MEASURING true (restored afterwards), so writer rows write nothing. By the extension of
// st.INFILENAME: ".SEG"/".SGY" reads with READ_SEGY from a freshly opened IN_SEGY, windows it and
// closes IN_SEGY again, so a later run starts at its own first shot; ".TXT" reads with
// `read_ascii` and rewinds INFILEASCII; other inputs are neither read nor processed (TRACE
// keeps what the last run or inspection left).
// Returns "" or the message to show (the reader's or the sequence's error); IN_SEGY is closed
// and MEASURING restored on every path.
std::string READ_A_TRACE(TraceState& st, ProcessingState& ps, const ProcGrid& grid, const ProcessWindow& win,
                         int TRACE_NUMBER, const AsciiTraceReader& read_ascii);

enum class Instrument { Oscilloscope, Amplitude, Phase, Autocorrelation };

// Curve colours of the instruments (also their second readout label).
QColor instrument_colour(Instrument k);

// The live sample count of the current trace: NCAMP div RESAMFACTOR, within 0..MAXSAM.
int live_sample_count(const TraceState& st);

// The series of the four instruments of the current trace, computed once per refresh into
// buffers of the object (nothing is allocated after the first use).
class TraceInstruments {
 public:
  TraceInstruments();
  ~TraceInstruments();

  // From st.TRACE: n = live_sample_count(st); oscilloscope = samples 1..n; spectra of
  // N = CALC_FFTPOINTS(n) points by FFT_OLD and SPECTRUM; autocorrelation by CROSSAUTO over n
  // lags. `which` selects what is computed (the oscilloscope costs nothing). st is unchanged.
  void compute(TraceState& st, const std::array<bool, 4>& which);

  int n() const { return n_; }
  // Points of an instrument's curve: n, or N for the spectra.
  int points(Instrument k) const;
  // Point i (1..points) of an instrument's series.
  double value(Instrument k, int i) const;
  // Scale of the oscilloscope: |(-FULLRANGE) div 2| + FULLRANGE div 2.
  long long oscilloscope_scale() const { return D_; }

  // The N x H bitmap of an instrument (before stretching).
  QImage bitmap(Instrument k, int height) const;
  // The instrument's picture: its bitmap stretched to width x height and framed.
  QImage picture(Instrument k, int width, int height) const;

 private:
  struct Buffers;
  std::unique_ptr<Buffers> b_;
  int n_ = 0;
  int N_ = 0;
  long long D_ = 0;
};

// Rows [lo, hi) that a segment from row `base` to row `end` paints in a bitmap `height` rows high.
struct RowSpan {
  int lo = 0, hi = 0;
};
RowSpan segment_rows(int base, int end, int height);

// t = Trunc(factor * (v / scale)) with the quotient clipped in floating point to +-4 heights
// (height = the bitmap's) and NaN read as 0.
int scaled_offset(double factor, double v, double scale, int height);

// The pointer readouts of the four images: X, Y the pointer in the image, W, H its size.
struct ReadoutParams {
  double StartSweep = 0, EndSweep = 0;  // ms
  double RITARDO = 0;                    // recording delay, ms
  double S_R = 0;                        // samples per ms
  int RESAMFACTOR = 1;
  int n = 0;  // live sample count (autocorrelogram lags)
};
std::array<std::string, 3> oscilloscope_readout(const ReadoutParams& p, int X, int Y, int W, int H);
std::array<std::string, 2> amplitude_readout(const ReadoutParams& p, int X, int Y, int W, int H);
std::array<std::string, 2> phase_readout(const ReadoutParams& p, int X, int Y, int W, int H);
std::array<std::string, 2> autocorrelation_readout(const ReadoutParams& p, int X, int Y, int W, int H);

// The status edits after a refresh: "HDR TRACE NUM. " and "HDR CHAN NUM. " with the header's numbers.
std::array<std::string, 2> header_status_texts(const SEGYHED& h);

// The trace-header listing: the title and rows 1 to 33 for the left memo, rows 34 to 71 for the
// right one. Row 26 shows MUNIT, not the header's own unit field.
struct SegyHeaderListing {
  std::vector<std::string> left;   // 34 lines
  std::vector<std::string> right;  // 38 lines
};
SegyHeaderListing UPDATE_SEGY_SHOTHEADER(const SEGYHED& h, int MUNIT);

}  // namespace tarvolin
