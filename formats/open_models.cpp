// Checks and button rules of the open dialogs that need no window.
#include "formats/open_models.h"

#include <algorithm>
#include <cmath>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/raw_inputs.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"

namespace tarvolin {

double parse_sampling_rate(const std::string& text) {
  const auto v = parse_double(text);
  // Infinity and NaN have to be caught here, since the test for 0 or less would let both through.
  if (!v || !std::isfinite(*v))
    throw TarvolinError("The sampling frequency \"" + text + "\" is not a number; type it in kHz, for example 2.0.");
  if (*v <= 0.0) throw TarvolinError("The sampling frequency must be above 0 kHz.");
  return *v;
}

int parse_water_depth(const std::string& text) {
  const auto v = parse_int(text);
  if (!v) throw TarvolinError("The water depth \"" + text + "\" is not a whole number of metres.");
  // 0 (the dialog's own default: no water column) is taken; a depth below the sea surface is not.
  if (*v < 0) throw TarvolinError("The water depth cannot be below 0 m.");
  return *v;
}

void apply_shot_selection(TraceState& st) {
  const ShotSelection& s = st.shots;
  if (s.EndShot <= s.StartShot)
    throw TarvolinError("TO SHOT (" + fmt_int(s.EndShot) + ") must be greater than FROM SHOT (" +
                        fmt_int(s.StartShot) + ").");
  if (input_kind(st.INFILENAME) == InputKind::Binary && s.chan_to_display > binary_channels(st))
    throw TarvolinError("The channel to display (" + fmt_int(s.chan_to_display) + ") is above the " +
                        fmt_int(binary_channels(st)) + " channels of the binary file.");
  const bool ascii_rate = takes_ascii_rate(st.INFILENAME);
  double rate = 0.0;
  // Parsed before anything is stored, because a bad rate throws and must leave the state as it
  // was.
  if (ascii_rate) rate = parse_sampling_rate(st.ascii_options.S_Redit);

  // EndShot itself is not processed: 1 to 101 gives 100 shots.
  st.SHOTNUM = s.EndShot - s.StartShot;
  if (ascii_rate) {
    st.S_R = rate;
    st.FIRSTRECORD.SAMPFREQIDX = vesko_code_of_rate(rate);
    // A rate without a code of its own is carried in SCAN_MARKER, rounded to nine decimals before
    // it is narrowed to float.
    if (st.FIRSTRECORD.SAMPFREQIDX == VESKO_RATE_IN_MARKER)
      st.FIRSTRECORD.SCAN_MARKER = static_cast<float>(std::nearbyint(rate * 1e9) / 1e9);
  }
}

void propose_shot_range(ShotSelection& s, const std::string& name, int shotnum, int start, int end) {
  s.Label1 = "File:  " + name;
  s.Label2 = total_label(shotnum);
  s.StartShot = std::clamp(start, ShotSelection::START_MIN, s.StartShotMax);
  // The maximum has to grow before EndShot is clamped to it: an end of 120001 against 100000 would
  // otherwise be cut. It is never lowered here.
  s.EndShotMax = std::max(s.EndShotMax, end);
  s.EndShot = std::clamp(end, ShotSelection::END_MIN, s.EndShotMax);
}

void propose_trace_range(ShotSelection& s, const std::string& name, int traces) {
  // 500 traces propose 1 to 501. The largest int is passed as it is, since adding 1 would
  // overflow.
  propose_shot_range(s, name, traces, 1, traces < 2147483647 ? traces + 1 : traces);
}

double auto_multiplier(const DATAREA& trace, int ncamp, int fullrange) {
  double a = 0.0;
  // Keeps the loop inside SWEEP whatever count comes in; 0 or less reads nothing and ends in the
  // multiplier 1.
  const int n = std::clamp(ncamp, 0, MAX_TRACE_SAMPLES);
  for (int i = 1; i <= n; ++i)
    if (trace.SWEEP[i] > a) a = trace.SWEEP[i];  // NaN samples never win
  // Only positive peaks count, as `a` starts at 0. A peak of 40000.7 truncates to 40000 and gives
  // 1, while 40001 gives 0.1.
  if (a >= 1.0) {
    const double t = std::trunc(a);
    if (t <= 40000.0) return 1.0;
    if (t <= 100000.0) return 0.1;
    if (t <= 1000000.0) return 0.01;
    if (t <= 10000000.0) return 0.001;
    if (t <= 1e15) return 0.0001;
    return 1.0;
  }
  // Brings a small peak up to the full range: 0.5 with fullrange 2000 gives 4000.
  if (a > 0.0) return fullrange / a;
  return 1.0;
}

std::string total_label(int shotnum) { return "Total: " + fmt_int(shotnum); }

}  // namespace tarvolin
