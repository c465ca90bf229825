// Forward trace mix over the current input.
#include "processing/trace_mix.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "formats/sample_copy.h"
#include "formats/input_files.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/segy_stream.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "processing/processing_state.h"
#include "processing/sample_index.h"

namespace tarvolin {

namespace {

// The shared values that the readers overwrite, kept across the read-ahead.
struct ReaderValues {
  int NCAMP;
  double S_R;
  double RITARDO;
  int MUNIT;
  SEGYHED header;
  explicit ReaderValues(const TraceState& st)
      : NCAMP(st.NCAMP), S_R(st.S_R), RITARDO(st.RITARDO), MUNIT(st.MUNIT), header(st.IN_SHOT_HEADER) {}
  void restore(TraceState& st) const {
    st.NCAMP = NCAMP;
    st.S_R = S_R;
    st.RITARDO = RITARDO;
    st.MUNIT = MUNIT;
    st.IN_SHOT_HEADER = header;
  }
};

void add_into(std::vector<double>& acc, const DATAREA& t, int n) {
  for (int j = 1; j <= n; ++j) acc[static_cast<std::size_t>(j)] += t.SWEEP[static_cast<std::size_t>(j)];
}

// SEG-Y: reads up to `want` traces after trace NSHOT; returns how many were added.
int mix_segy(TraceState& st, ProcessingState& ps, int NSHOT, int STARTS, int ENDS, int want, int n,
             std::vector<double>& acc) {
  TSEGYFile* in = st.IN_SEGY.get();
  if (!in || !in->OPENED) return 0;
  const int available = std::max(0, in->NUM_SHOTS - NSHOT);
  const int count = std::min(want, available);
  if (count == 0) return 0;
  const ReaderValues saved(st);
  const long long pos = in->STREAM ? in->STREAM->position() : -1;
  for (int k = 0; k < count; ++k) {
    READ_SEGY(st, st.INFILENAME, NSHOT + 1 + k, NSHOT + 1 + k, STARTS, ENDS, false, *ps.scratch_raw);
    APPLY_TIME_WIN(st, *ps.scratch_raw, *ps.scratch_win, STARTS, ENDS);
    add_into(acc, *ps.scratch_win, n);
  }
  saved.restore(st);
  // Back to the trace after the current one: the stream goes back to where it stood; should
  // that fail, the file is reopened positioned before trace NSHOT + 1.
  if (!(in->OPENED && in->STREAM && pos >= 0 && in->STREAM->seek(pos))) {
    in->CLOSE();
    in->OPENFORREADING(NSHOT + 1);
  }
  return count;
}

// Vesko 2.0 / 0.5: reads up to `want` records after the current position and goes back.
template <class Record>
int mix_vesko(TraceState& st, std::FILE* f, Record& last_record, long long record_bytes, bool v05, int STARTS,
              int ENDS, int want, int n, std::vector<double>& acc, DATAREA& scratch) {
  if (!f) return 0;
  const long pos = std::ftell(f);
  if (pos < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  std::fseek(f, pos, SEEK_SET);
  if (end < pos) return 0;
  const long long available = (static_cast<long long>(end) - pos) / record_bytes;
  const int count = static_cast<int>(std::min<long long>(want, available));
  if (count == 0) return 0;
  const int saved_ncamp = st.NCAMP;
  // The record kept aside lives as long as the thread, so that a mix allocates nothing per trace.
  thread_local const std::unique_ptr<Record> saved_record = std::make_unique<Record>();
  *saved_record = last_record;
  for (int k = 0; k < count; ++k) {
    if (v05) READ_VESKO05(st, STARTS, ENDS, scratch);
    else READ_VESKO20(st, STARTS, ENDS, scratch);
    add_into(acc, scratch, n);
  }
  last_record = *saved_record;
  st.NCAMP = saved_ncamp;
  std::fseek(f, pos, SEEK_SET);
  return count;
}

}  // namespace

void TRACE_MIX(TraceState& st, ProcessingState& ps, int /*SI*/, int NSHOT, int STARTS, int ENDS, int NUMTRACE,
               int NUMCAM, int /*WEIG*/, const DATAREA& INSIG, DATAREA& OUTSIG) {
  const int n = clamp_count(NUMCAM);
  const int want = NUMTRACE > 1 ? NUMTRACE - 1 : 0;
  thread_local std::vector<double> acc;
  if (acc.size() < static_cast<std::size_t>(n) + 1) acc.resize(static_cast<std::size_t>(n) + 1);
  copy_doubles(acc.data(), INSIG.SWEEP.data(), std::size_t(n) + 1);

  int added = 0;
  if (want > 0) {
    switch (current_input_kind(st)) {
      case InputKind::Segy:
        added = mix_segy(st, ps, NSHOT, STARTS, ENDS, want, n, acc);
        break;
      case InputKind::Vesko20:
        added = mix_vesko(st, st.INFILE.get(), st.SSIG, VESKO20_RECORD_BYTES, false, STARTS, ENDS, want, n, acc,
                          *ps.scratch_win);
        break;
      case InputKind::Vesko05:
        added = mix_vesko(st, st.IN05FILE.get(), st.S05SIG, VESKO05_RECORD_BYTES, true, STARTS, ENDS, want, n,
                          acc, *ps.scratch_win);
        break;
      default:
        break;
    }
  }
  const double count = 1.0 + added;
  for (int j = 1; j <= n; ++j) OUTSIG.SWEEP[static_cast<std::size_t>(j)] = acc[static_cast<std::size_t>(j)] / count;
}

}  // namespace tarvolin
