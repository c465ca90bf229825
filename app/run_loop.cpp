// The shot loop of a run and its start and end steps on the shared state.
#include "app/run_loop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/segy_run_io.h"
#include "formats/text_numbers.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "positioning/positioning_grid.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

namespace tarvolin {

namespace {

// Takes a range of shots through reading, position storing, processing, fix recording and drawing,
// with start steps before and end steps after. run_shots picks the reader and the position source
// once from the input's name; then each shot passes through the steps in a fixed order, sharing
// the trace and sample count in TraceState. STOPFLAG ends the loop after the current shot is
// drawn, and a standard exception becomes the result's error text. finish_run_files then resets
// the files and clears the flags that must not reach the next run.
constexpr std::size_t MAX_POSITION_TEXT = 255;

// In the room of the text the shot's store held: a second run over a line allocates nothing.
void store_position(TraceState& st, int shot, std::string_view text) {
  // A shot outside the store is dropped silently, and the run goes on.
  if (!TraceState::valid_shot(shot)) return;
  st.POSITION_BUFFER[std::size_t(shot)].assign(text.substr(0, MAX_POSITION_TEXT));
}

// The SEG-Y position text straight into the shot's store, in the same way.
void store_segy_position(TraceState& st, int shot) {
  if (!TraceState::valid_shot(shot)) return;
  std::string& text = st.POSITION_BUFFER[std::size_t(shot)];
  put_segy_position_text(st, text);
  // The text is built whole in the store and cut afterwards; shrinking a string keeps its room for
  // the next run.
  if (text.size() > MAX_POSITION_TEXT) text.resize(MAX_POSITION_TEXT);
}

}  // namespace

int run_sample_count(int StartSweep, int EndSweep, double S_R) {
  // S_R counts samples per ms here: 0 to 250 ms at 4 gives 1000.
  const double n = std::nearbyint(EndSweep * S_R - StartSweep * S_R);
  if (!(n > 0)) return 0;  // also NaN
  // The limit is applied while the value is still a double, so a huge count cannot overflow the
  // int.
  return int(std::min(n, double(MAXSAM)));
}

RunResult run_shots(RunContext& rc, const RunSettings& set, const RunReaders& readers, const RunHooks& hooks) {
  TraceState& st = rc.st;
  RunResult res;
  const int start_shot = st.shots.StartShot;
  const int end_shot = st.shots.EndShot;
  const ProcessWindow win{set.StartSweep, set.EndSweep, set.display.SoundSpeedEdit};
  // Declared outside the try block because the steps after the catch need both the counter and the
  // started flag.
  int SHOTCOUNTER = start_shot;
  bool started = false;
  try {
    st.MEASURING = false;
    rc.pos.NAVCELL = 0;
    // The window's sample count has to be set before the mean trace is calculated below.
    st.NCAMP = run_sample_count(set.StartSweep, set.EndSweep, st.S_R);
    if (sequence_needs_mean_trace(rc.grid)) {
      // Stays set through the whole run; finish_run_files clears it.
      rc.ps.RMSFLAG = true;
      CALCULATE_RMSTRACE(st, rc.ps, win);
    }
    // A run that draws paints the reused profile's band itself, column by column.
    if (PaletteTable(set.display.PaletteBar).valid())
      init_display_for_run(rc.profile, set.display.NVP, st.SHOTNUM, set.display.Rep);
    else
      INIT_DISPLAY(rc.profile, set.display.NVP, st.SHOTNUM, set.display.Rep);
    res.profile_created = true;
    ProfileDrawer drawer(rc.profile, set.display.PaletteBar, set.display.Gain, st.FULLRANGE);
    st.STOPFLAG = false;
    PROCESSING_STARTING(st);
    // Set only once PROCESSING_STARTING has returned, so a run that failed earlier skips
    // PROCESSING_ENDING.
    started = true;

    // The reader by the extension of the input: the text from the file name's last "." on.
    const InputKindRow* row = input_row(st.INFILENAME, InputQuestion::Run);
    const bool window_reader = row && row->kind == InputKind::Bitmap;
    const ShotReader read = row ? row->read : nullptr;
    const PositionSource position = row ? row->position : PositionSource::None;
    if (row && row->start_at) row->start_at(st, start_shot);
    ShotRequest req{start_shot, start_shot, end_shot, set.StartSweep, set.EndSweep, rc.pos.Keep_NAV_BOX};
    std::string status;

    // At least one column per shot; with Rep 3, 100 shots fill 300 columns.
    const int rep = std::clamp(set.display.Rep, 1, 10);
    while (SHOTCOUNTER < end_shot) {
      if (SHOTCOUNTER % 100 == 0 && hooks.pump_events) hooks.pump_events();
      const int shot = SHOTCOUNTER;
      req.shot = shot;
      bool got = false;
      if (read) {
        got = read(st, req, status);
        if (!status.empty() && hooks.status) hooks.status(status);
      } else if (window_reader && readers.SCAN_BMP) {
        got = readers.SCAN_BMP(req);
      }
      // A shot without a delivered trace is still processed and drawn, so read can be smaller than
      // processed.
      if (got) ++res.read;
      switch (position) {
        case PositionSource::Record20:
          store_position(st, shot, st.SSIG.POSITION.view());
          break;
        case PositionSource::Record05:
          store_position(st, shot, st.S05SIG.POSITION.view());
          break;
        case PositionSource::SegyHeaders:
          st.PINGSTR = fmt_int(shot);
          st.LATSTR = fmt_fixed(st.LATITUDE, 8);
          st.LONSTR = fmt_fixed(st.LONGITUDE, 8);
          // Keep_NAV_BOX takes the text and the coordinates from the trace; otherwise the text
          // comes from the positioning grid and LONLATBUFFER is left alone.
          if (rc.pos.Keep_NAV_BOX) {
            store_segy_position(st, shot);
            if (TraceState::valid_shot(shot)) st.LONLATBUFFER[std::size_t(shot)] = {st.LONGITUDE, st.LATITUDE};
          } else {
            store_position(st, shot, rc.pos.grid.Cells(shot));
          }
          break;
        case PositionSource::None:
          break;
      }
      DO_PROCESS(st, rc.ps, rc.grid, win, shot);
      WRITE_FIX(rc.pos, st, shot);
      if (SHOTCOUNTER % 10 == 0 && st.SHOTNUM > 0 && hooks.progress) {
        // Shot 300 of a run from 100 with SHOTNUM 400 gives 50; the clamp holds the range when
        // SHOTNUM does not match the shots run.
        const double pos = double(SHOTCOUNTER - start_shot) / st.SHOTNUM * 100.0;
        hooks.progress(int(std::clamp(std::trunc(pos), 0.0, 100.0)));
      }
      // Counted before drawing: an error in DRAW_PROFILE still leaves this shot processed, an
      // error in reading or processing does not.
      ++SHOTCOUNTER;
      // 1000 samples at a RESAMFACTOR of 4 leave 250 to draw; a factor of 0 counts as 1.
      const int samples = st.NCAMP / std::max(1, st.RESAMFACTOR);
      for (int r = 0; r < rep; ++r) {
        ++res.columns;
        // The first column is x = 51, as columns is already raised. After three columns the white
        // fill below starts at 54.
        drawer.DRAW_PROFILE(st.TRACE, 50 + res.columns, samples);
      }
      if (st.STOPFLAG) break;
    }
  } catch (const std::exception& e) {
    res.error = e.what();
  }
  res.processed = std::max(0, SHOTCOUNTER - start_shot);
  // Single-trace mode again: an inspection after the run must not pass for the run's next shot.
  st.MEASURING = true;
  // The drawer is gone (its last block written): what the run did not reach, white.
  paint_undrawn_white(rc.profile, 51 + res.columns);
  if (started) {
    try {
      PROCESSING_ENDING(st);
    } catch (const std::exception& e) {
      // The loop's own error wins, being the earlier one.
      if (res.error.empty()) res.error = e.what();
    }
  }
  return res;
}

void finish_run_files(RunContext& rc) {
  TraceState& st = rc.st;
  // Caught here so that a failed reset does not keep the flags and the reflectivity output from
  // being dealt with.
  try {
    const ResetResult r = RESET_FILES(st);
    if (r.vesko_output_closed) rc.grid.clear_all();
  } catch (const std::exception& e) {
    st.Log(0, e.what());
  }
  rc.ps.RMSFLAG = false;
  if (rc.ps.CLEAR_SEQUENCE) {
    // The request holds for one run only.
    rc.ps.CLEAR_SEQUENCE = false;
    rc.grid.clear_all();
  }
  if (st.RCFILEOPEN) {
    // Ownership is given up before fclose, because a stream may not be closed twice, even when the
    // first close failed.
    std::FILE* f = st.RCFILE.release();
    errno = 0;
    if (f && std::fclose(f) != 0) {
      st.Log(0, std::string("Closing the reflectivity output failed: ") + std::strerror(errno));
    } else {
      st.RCFILEOPEN = false;
    }
  }
}

std::vector<SummaryLine> run_summary(int C, const std::string& SEQUENCE, const std::string& data_file) {
  return {{true, "Tarvolin LCL v. 2.0"}, {true, ""}, {false, "Data File : " + data_file},
          {true, "Read " + fmt_int(C) + " Traces"}, {true, ""}, {true, SEQUENCE}};
}

}  // namespace tarvolin
