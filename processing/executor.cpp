// The sequence executor and the mean-trace pass.
#include "processing/executor.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/position_text.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "processing/deconvolution.h"
#include "processing/filters.h"
#include "processing/gains.h"
#include "processing/mute_statics.h"
#include "processing/processing_state.h"
#include "processing/reflectivity.h"
#include "processing/resample.h"
#include "processing/sample_index.h"
#include "processing/sequence.h"
#include "processing/spectra.h"
#include "processing/trace_export.h"
#include "processing/trace_mix.h"

namespace tarvolin {

namespace {

// Applies the rows of the sequence grid to one trace, and averages a shot range into a mean trace.
// DO_PROCESS walks down the rows and hands the same buffer to each module as input and output, so
// a row works on what the rows above left. Settings, curves, filters and open files live in
// TraceState and ProcessingState between calls; the shot number and MEASURING decide when they are
// set up again. CALCULATE_RMSTRACE is a separate pass over the input that has to run before the
// shots whose rows use RMSTRACE, and it rewinds the input afterwards.
constexpr double kPrewhitening = 0.01;

// True when both names denote the same file (an existing file or the same would-be path).
bool same_path(const std::string& a, const std::string& b) {
  // An empty name matches nothing, not even another empty name.
  if (a.empty() || b.empty()) return false;
  std::error_code ec1, ec2;
  // weakly_canonical also accepts a path whose last parts do not exist yet, as with an output file
  // still to be created. If either name cannot be resolved, the plain texts are compared.
  const auto ca = std::filesystem::weakly_canonical(a, ec1);
  const auto cb = std::filesystem::weakly_canonical(b, ec2);
  if (ec1 || ec2) return a == b;
  return ca == cb;
}

// The item number of a row whose routine keeps per-item state.
int require_item(int item) {
  // The callers use the number as an index into MUTEFILENAME, so it has to be checked before that
  // access.
  if (!valid_item(item))
    throw TarvolinError("Sequence item " + std::to_string(item) + " is outside 1.." + std::to_string(MAXPROCITEM));
  return item;
}

FileHandle create_text_file(const std::string& name) {
  // Binary mode keeps the explicit "\r\n" line ends as written, and "w" empties an existing file,
  // so any check against the input file must come before this call.
  FileHandle f(std::fopen(name.c_str(), "wb"));
  if (!f) throw TarvolinError("Cannot create file \"" + name + "\"");
  return f;
}

void write_text(std::FILE* f, const std::string& s) {
  if (std::fwrite(s.data(), 1, s.size(), f) != s.size()) throw TarvolinError("Disk write error");
}

// Puts the main input object aside while a row reads through an object of its own.
class InputSwap {
 public:
  // Both members are references to the owners' pointers. The destructor swaps them back on every
  // way out, also when the read throws, so the main input returns to its place.
  InputSwap(std::unique_ptr<TSEGYFile>& a, std::unique_ptr<TSEGYFile>& b) : a_(a), b_(b) { a_.swap(b_); }
  ~InputSwap() { a_.swap(b_); }
  InputSwap(const InputSwap&) = delete;
  InputSwap& operator=(const InputSwap&) = delete;

 private:
  std::unique_ptr<TSEGYFile>& a_;
  std::unique_ptr<TSEGYFile>& b_;
};

}  // namespace

std::string wseg_log_line(const std::string& name, int shot, int format, int unit) {
  return "WSEG " + name + "with NShot=" + std::to_string(shot) + ", Fmt=" + std::to_string(format) +
         ", Unit=" + std::to_string(unit);
}

bool sequence_needs_mean_trace(const ProcGrid& grid) {
  for (int r = 0; r < grid.RowCount(); ++r) {
    const std::string& k = grid.Cells(ProcGrid::COL_MODULE, r);
    // DO_PROCESS stops at an empty keyword too, so an HBFM row below a gap neither runs nor asks
    // for the mean trace.
    if (k.empty()) break;
    if (k == "HBFM") return true;
  }
  return false;
}

void DO_PROCESS(TraceState& st, ProcessingState& ps, const ProcGrid& grid, const ProcessWindow& win, int SH) {
  ps.STSWEEP = win.StartSweep;
  ps.ENSWEEP = win.EndSweep;
  UpDate_PosString(st, st.SHOT_POSITION);
  // A RESM row changes this factor for the rows below it. Without the reset, the rows above it
  // would start the next shot with the factor left from the last one.
  st.RESAMFACTOR = 1;

  const bool in_run = !st.MEASURING;
  const bool first_shot = SH == st.shots.StartShot;
  const bool first_of_run = in_run && first_shot;  // writer rows create their files
  // True also in single-trace mode, where consecutive calls may show any shot or edited settings,
  // so the per-item state is rebuilt each time.
  const bool first_or_single = first_shot || st.MEASURING;
  DATAREA& T = st.TRACE;

  auto cint = [&](int col, int row) { return cell_integer(grid, col, row); };
  auto creal = [&](int col, int row) { return cell_real(grid, col, row); };
  auto cflag = [&](int col, int row, std::string_view w) { return cell_flag(grid, col, row, w); };
  auto item_of = [&](int row) {
    // The item number is also left in SEQITEM, which is why some rows call this and drop the
    // result.
    ps.SEQITEM = cint(ProcGrid::COL_ITEM, row);
    return ps.SEQITEM;
  };
  auto cname = [&](int col, int row) -> const std::string& { return grid.Cells(col, row); };

  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string& keyword = grid.Cells(ProcGrid::COL_MODULE, r);
    if (keyword.empty()) break;
    const std::optional<MODTYPE> code = modtype_from_keyword(keyword);
    // An unknown keyword skips just its own row, while an empty one ends the sequence.
    if (!code) continue;
    // Sample counts: n after a resampling row, N the whole trace.
    const int N = st.NCAMP;
    // Worked out again for each row, so a RESM row takes effect from the next row on: 4000 samples
    // with factor 4 give 1000.
    const int n = st.NCAMP / st.RESAMFACTOR;
    // How far the row may write T, for its WRITTEN mark: most gains write the live samples, a
    // filter adds its tail, a static delay moves the written part, the writer rows only clip
    // in place; any other row may have written the whole buffer.
    int extent = MAX_TRACE_SAMPLES;
    // A row that fails part-way may have written anything.
    struct MarkOnExit {
      DATAREA& t;
      // Held by reference, so the value a case assigns later is the one used at the end of the
      // row.
      const int& extent;
      // The number of exceptions in flight when the row starts. A higher number in the destructor
      // means that this row threw, and then the whole buffer is marked whatever extent says.
      int unwinding = std::uncaught_exceptions();
      ~MarkOnExit() { mark_written(t, std::uncaught_exceptions() > unwinding ? MAX_TRACE_SAMPLES : extent); }
    } mark{T, extent};

    switch (*code) {
      case MODTYPE::DECHIRPM:
        DECHIRP(0, N, SH, 1, T, T);
        break;
      case MODTYPE::RSEG: {
        extent = 0;  // the reader marks what it wrote
        ps.SEGYINFILENAME = cname(2, r);
        item_of(r);
        // The row's own input object: rewound on the run's first shot, and positioned at the
        // inspected shot in single-trace mode.
        if (first_or_single && ps.RSEG_IN) ps.RSEG_IN->CLOSE();
        const int start = st.MEASURING ? SH : st.shots.StartShot;
        // READ_SEGY works through st.IN_SEGY, so the row's own object has to sit there during the
        // call. The braces of this case limit the swap to it.
        InputSwap swap(st.IN_SEGY, ps.RSEG_IN);
        READ_SEGY(st, ps.SEGYINFILENAME, start, st.shots.EndShot, win.StartSweep, win.EndSweep, false, T);
        break;
      }
      case MODTYPE::ABSM:
        ABS_VALUE(st, item_of(r), T, T);
        break;
      case MODTYPE::FFTF: {
        const int cut = cint(2, r);
        const int item = item_of(r);
        FFT_FILTER(st, item, cut, cname(3, r), N, T, T);
        break;
      }
      case MODTYPE::FFTM:
        FFT_NEW(st, item_of(r), N, T, T);
        break;
      case MODTYPE::TMXM: {
        const int traces = cint(2, r);
        const int weight = cint(3, r);
        (void)cflag(5, r, "TRUE");  // read, not used
        const int item = item_of(r);
        TRACE_MIX(st, ps, item, SH, ps.STSWEEP, ps.ENSWEEP, traces, N, weight, T, T);
        break;
      }
      case MODTYPE::RNFM:
        (void)cint(2, r);  // threshold, not used by the routine
        RANDOM_NOISE_FILTER(T, T);
        break;
      case MODTYPE::SWELL: {
        const int item = require_item(item_of(r));
        // Stored before the call because PP_STATIC is given no file name of its own.
        ps.MUTEFILENAME[static_cast<std::size_t>(item)] = cname(2, r);
        const int window = cint(3, r);
        ps.MUTE_ARRAY_INIT = first_or_single;
        PP_STATIC(st, ps, item, ps.MUTE_ARRAY_INIT, window, SH, n, win.StartSweep, T, T);
        break;
      }
      case MODTYPE::ACFM: {
        const int rate = cint(2, r);
        AUTCORR_FILTER(ps.FILTERS, st, SH, rate, first_or_single, T, T);
        break;
      }
      case MODTYPE::SPFM: {
        const int p = cint(2, r);
        const int item = item_of(r);
        // A percentage of FULLRANGE, cut to a whole number: 5 percent of 2000 gives 100.
        const int threshold = trunc_to_int(st.FULLRANGE / 100.0 * p);
        SPIKE_NOISE_FILTER(st, item, threshold, T, T);
        break;
      }
      case MODTYPE::HBFM: {
        const int item = item_of(r);
        const int percent = cint(3, r);
        // RMSTRACE must already hold the mean of the run's shots; sequence_needs_mean_trace looks
        // for this keyword to tell the caller so.
        HOR_BAND_FILTER(st, item, percent, T, st.RMSTRACE, T);
        break;
      }
      case MODTYPE::ASTM:
        AUTOSTAT(st, item_of(r), T, st.RMSTRACE, T);
        break;
      case MODTYPE::STAM: {
        const double ms = creal(2, r);
        const int item = item_of(r);
        // 2.5 ms at an S_R of 10 gives a shift of 25 samples.
        const int shift = trunc_to_int(ms * st.S_R);
        // A negative shift moves the trace to higher indices: 3000 written samples and a shift of
        // -25 reach 3025, capped at MAXSAM. The 64-bit difference cannot overflow.
        extent = shift < 0 ? int(std::min<long long>(MAXSAM, (long long)T.WRITTEN - shift)) : 0;
        STATIC(item, T, shift, T);
        break;
      }
      case MODTYPE::RESM: {
        // A factor below 1 means no decimation (the editor's field starts at 0).
        const int factor = std::max(1, cint(2, r));
        st.RESAMFACTOR = factor;
        RESAMPLING(st, factor, T, T);
        break;
      }
      case MODTYPE::MUTM: {
        const int item = require_item(item_of(r));
        ps.MUTEFILENAME[static_cast<std::size_t>(item)] = cname(2, r);
        ps.MUTE_ARRAY_INIT = first_or_single;
        APPLY_MUTE(st, ps, item, ps.MUTE_ARRAY_INIT, ps.MUTEFILENAME[static_cast<std::size_t>(item)], SH, n,
                   win.StartSweep, T, T);
        break;
      }
      case MODTYPE::WSEG: {
        extent = 0;
        ps.SEGYOUTFILENAME = cname(2, r);
        // The cells are read before the test for a run, so a bad integer cell ends the call in
        // single-trace mode as well.
        const int format = cint(3, r);
        const int unit = cint(4, r);
        item_of(r);
        if (!in_run) break;  // no output outside a run
        st.MUNIT = unit;
        if (first_of_run) st.Log(5, wseg_log_line(ps.SEGYOUTFILENAME, SH, format, unit));
        WRITE_SEGY(st, ps.SEGYOUTFILENAME, format, st.MUNIT, SH, win.StartSweep, win.EndSweep, T);
        break;
      }
      case MODTYPE::WASCII: {
        extent = 0;
        const int first_record = cint(3, r);
        // Although the grid is read afresh for each shot, the name is taken on the first one only,
        // so editing the cell during a run does not redirect the open file.
        if (first_of_run) ps.ASCIIFILENAME = cname(2, r);
        const int item = item_of(r);
        if (!in_run) break;
        if (first_of_run) {
          // Must come before the file is created, since creating it would empty the input.
          if (same_path(ps.ASCIIFILENAME, st.INFILENAME))
            throw TarvolinError("Cannot write \"" + ps.ASCIIFILENAME + "\": it is the input file");
          // The old file is closed and the flag cleared first; if creation then throws, the flag
          // does not claim an open file.
          st.ASCIIFILE.reset();
          st.ASCIIFILEOPEN = false;
          st.ASCIIFILE = create_text_file(ps.ASCIIFILENAME);
          st.ASCIIFILEOPEN = true;
          // Two heading lines come before the first trace: the sample count, then the first record
          // number, for example 2000 and 1.
          write_text(st.ASCIIFILE.get(), std::to_string(st.NCAMP) + "\r\n" + std::to_string(first_record) + "\r\n");
        }
        EXPORT_TRACE(st, item, SH, N, T);
        break;
      }
      case MODTYPE::WVSK2: {
        extent = 0;
        (void)cint(3, r);  // number of the first record, not used
        // Stays empty after the first shot, as the name is needed only to create the output.
        std::string name;
        if (first_of_run) name = cname(2, r);
        item_of(r);
        if (!in_run) break;
        if (first_of_run) CREATE_VESKO20_OUTPUT(st, name);
        WRITE_VESKO20(st, SH, win.StartSweep, win.EndSweep, T);
        break;
      }
      case MODTYPE::RCCM: {
        const int item = require_item(item_of(r));
        const double window_ms = creal(4, r);
        const bool divergence = cflag(5, r, "TRUE");
        const double scale = creal(6, r);
        const double source_delay = creal(7, r);
        ps.MUTEFILENAME[static_cast<std::size_t>(item)] = cname(2, r);
        ps.RCOUTFILENAME = cname(3, r);
        ps.MUTE_ARRAY_INIT = first_or_single;
        const std::string& curve = ps.MUTEFILENAME[static_cast<std::size_t>(item)];
        // The names are compared only when the table is about to be created. The curve file is
        // checked as well as the input because it is read for the same row.
        if (in_run && ps.MUTE_ARRAY_INIT &&
            (same_path(ps.RCOUTFILENAME, st.INFILENAME) || same_path(ps.RCOUTFILENAME, curve)))
          throw TarvolinError("Cannot write \"" + ps.RCOUTFILENAME + "\": it is the input or the curve file");
        CALC_RCC(st, ps, curve, ps.RCOUTFILENAME, window_ms, source_delay, st.SHOT_POSITION, item,
                 ps.MUTE_ARRAY_INIT, SH, n, win.StartSweep, divergence, scale, T, T, win.SoundSpeed, in_run);
        break;
      }
      case MODTYPE::SNIM:
        extent = 0;
        (void)cint(3, r);
        (void)cflag(5, r, "TRUE");
        // The row leaves the trace as it is. Its cells are still read, so a bad integer in them
        // ends the call as in other rows.
        item_of(r);
        break;
      case MODTYPE::STTM: {
        const double coeff = creal(3, r);
        const bool relative = cflag(4, r, "RELATIVE");
        const int item = require_item(item_of(r));
        ps.MUTEFILENAME[static_cast<std::size_t>(item)] = cname(2, r);
        ps.MUTE_ARRAY_INIT = first_or_single;
        STATIC_TREND_REMOVE(st, ps, item, ps.MUTE_ARRAY_INIT, relative, coeff, SH, n, win.StartSweep, T, T);
        break;
      }
      case MODTYPE::AGCM:
        extent = std::max(N, n);
        AGC(n, T, cint(2, r), T);
        break;
      case MODTYPE::TVGM:
        extent = std::max(N, n);
        TVG(st, creal(2, r), T, T);
        break;
      case MODTYPE::FLTM: {
        const int item = item_of(r);
        const double high = creal(3, r);
        const double low = creal(2, r);
        // Taper and type go into the shared slots and stay there until another FLTM row sets them;
        // the filter of an ACFM row takes them from the same place.
        ps.FILTERS.TAPER = cint(4, r);
        ps.FILTERS.FLT_TYPE = cint(5, r);
        const int length = cint(6, r);
        ps.FILTERDESIGN = first_or_single;
        // The filter's tail follows the n samples: 1000 samples and a length of 32 reach 1032. A
        // negative length adds nothing.
        extent = n + std::max(0, length);
        FILTER(ps.FILTERS, st, item, n, T, low, high, length, ps.FILTERDESIGN, 0, T);
        break;
      }
      case MODTYPE::DECM: {
        const int gap = cint(2, r);
        const int oplen = cint(3, r);
        // DECONVOLUTION ignores the n passed here and takes its length from st.NCAMP, so it covers
        // the whole trace even below a RESM row.
        DECONVOLUTION(st, n, oplen, gap, kPrewhitening, T, T);
        break;
      }
      case MODTYPE::NORM: {
        const double lo = creal(2, r);
        const double hi = creal(3, r);
        extent = std::max(N, n);
        NORMALIZE(n, lo, hi, T, T);
        break;
      }
      case MODTYPE::GRAD:
        GRADIENT(st, T, T);
        break;
      case MODTYPE::DBAS:
        extent = std::max(N, n);
        DEBIAS(n, T, T);
        break;
      case MODTYPE::LING:
        extent = std::max(N, n);
        LINEAR(st, n, creal(2, r), T, T);
        break;
      case MODTYPE::DERV:
        DERIVATIVE(st, T, T);
        break;
      default:  // codes that are not executed
        break;
    }
  }
}

void CALCULATE_RMSTRACE(TraceState& st, ProcessingState& ps, const ProcessWindow& win) {
  ps.RMSFLAG = false;
  // The sums build up in RMSTRACE itself, so it has to start at zero; an empty range returns with
  // it in this state.
  st.RMSTRACE.SWEEP.fill(0.0);
  const int start = st.shots.StartShot;
  const int end = st.shots.EndShot;
  // May be null, or lack a reader or a positioning function, hence the tests before each use.
  const InputKindRow* row = current_input_row(st);
  // Start the pass at StartShot whatever an earlier read left.
  auto rewind_to_start = [&] {
    if (row && row->start_at) row->start_at(st, start);
  };
  // The shots a run processes: StartShot up to, not including, EndShot.
  if (end <= start) return;
  rewind_to_start();

  ShotRequest req{start, start, end, win.StartSweep, win.EndSweep, false};
  std::string status;
  for (long long s = start; s < end; ++s) {
    req.shot = static_cast<int>(s);
    if (row && row->read) row->read(st, req, status);
    const int n = clamp_count(st.NCAMP);
    // Each read leaves its shot in st.TRACE, so the pass overwrites whatever trace was there.
    for (int i = 1; i <= n; ++i) st.RMSTRACE.SWEEP[static_cast<std::size_t>(i)] += st.TRACE.SWEEP[static_cast<std::size_t>(i)];
  }
  // Shots 10 up to 14 are 10, 11, 12 and 13, so the divisor is 4. Widening before the subtraction
  // avoids overflow when StartShot is far below zero, and the early return rules out a zero
  // divisor.
  const double count = static_cast<double>(static_cast<long long>(end) - start);
  const int n = clamp_count(st.NCAMP);
  for (int i = 1; i <= n; ++i) st.RMSTRACE.SWEEP[static_cast<std::size_t>(i)] /= count;
  // The pass has read up to the end of the range, so the run would otherwise not begin at
  // StartShot.
  rewind_to_start();
}

}  // namespace tarvolin
