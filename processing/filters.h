// Time-domain filters: the windowed-sinc FIR filter FILTER (module FLTM) with its design,
// half windows and convolution, and the horizontal-bands filter HOR_BAND_FILTER (HBFM).
//
// Trace arrays are 1-based (samples at 1..count); inputs are read as they were at entry.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "formats/limits.h"
#include "formats/trace_state.h"

namespace tarvolin {

// Taps of one designed filter, taps[0] being the first; `designed` is false until the first
// design into the slot.
struct FilterSlot {
  std::vector<double> taps;
  bool designed = false;
};

// The filter state that persists across traces and runs: one slot per sequence item
// (1..MAXPROCITEM), the slot of AUTCORR_FILTER's fixed band pass, the window code and filter
// type every design uses (set by the executor from an FLTM row, or by the editor), and the
// half response and shift of the last design and zero-phase convolution.
struct FilterSlots {
  std::array<FilterSlot, MAXPROCITEM + 1> items;  // index = item number; 0 unused
  FilterSlot autocorr;
  int TAPER = 0;     // 0 HANWND, 1 HAMWND, 2 COSWND, 3 TRNWND; any other value: no window
  int FLT_TYPE = 0;  // 0 band pass, 1 low pass, 2 high pass, 3 notch
  std::vector<double> H;  // H[1] centre tap .. H[N]; index 0 unused
  int PHASE = 0;
};

// Module FLTM. Designs into slot SI when DESIGN is true (or the slot was never designed),
// with slots.TAPER and slots.FLT_TYPE and the sampling rate state.S_R; then convolves
// IN_SIG[1..NCAMP] with the slot's first LENFLT taps, shifted by (LENFLT + 1) div 2:
// OUT_SIG[1..NCAMP] the shifted result, OUT_SIG[NCAMP+1..NCAMP+LENFLT] the unshifted tail.
// FTYPE is not used. Throws TarvolinError (ending the run) for an item outside
// 1..MAXPROCITEM, a length below 1 or one that overruns the trace (NCAMP + LENFLT >
// MAX_TRACE_SAMPLES), a filter type outside 0..3 or a sampling rate that is not positive.
void FILTER(FilterSlots& slots, const TraceState& state, int SI, int NCAMP, const DATAREA& IN_SIG,
            double LCUT, double HCUT, int LENFLT, bool DESIGN, int FTYPE, DATAREA& OUT_SIG);

// FILTER's work on one given slot (AUTCORR_FILTER passes its own): design into `slot` when
// DESIGN is true or the slot was never designed, then the shifted convolution. Same errors.
void filter_with_slot(FilterSlots& slots, FilterSlot& slot, double S_R, int NCAMP,
                      const DATAREA& IN_SIG, double LCUT, double HCUT, int LENFLT, bool DESIGN,
                      DATAREA& OUT_SIG);

// Windowed-sinc design: L = LENFLT (+1 when even) symmetric taps into FLTRSP (FLTRSP[0] is
// tap 1, the centre at index L/2), the half response into H (H[1] centre .. H[N], N = (L+1)/2).
// S_R in samples per ms, cut-offs in Hz. Throws TarvolinError for LENFLT < 1, a length whose
// half exceeds 32,766 taps, FLT_TYPE outside 0..3 or S_R <= 0.
void FILTER_DESIGN(double S_R, int LENFLT, int TAPER, int FLT_TYPE, double LCUT, double HCUT,
                   std::vector<double>& FLTRSP, std::vector<double>& H);

// Half windows for the odd length LENFLT: W[1] (centre) .. W[N], N = (LENFLT + 1) div 2;
// W is resized to N + 1 (index 0 unused). A length of 1 gives W[1] = 1.
void HANWND(int LENFLT, std::vector<double>& W);
void HAMWND(int LENFLT, std::vector<double>& W);
void COSWND(int LENFLT, std::vector<double>& W);
void TRNWND(int LENFLT, std::vector<double>& W);

// Full linear convolution of IN_SIG[1..NCAMP] with the taps FILTER[0..LENFLT-1] (taps beyond
// FILTER's size count as 0) into OUT_SIG[1..LENSWP] (zeros beyond the convolution); when
// REC_PH, OUT_SIG[i] := OUT_SIG[i + PHASE] for i = 1..NCAMP with PHASE = (LENFLT + 1) div 2.
// Nothing is written beyond MAX_TRACE_SAMPLES. Returns PHASE (0 when REC_PH is false).
int CONVOLUTION(int NCAMP, int LENFLT, int LENSWP, bool REC_PH, const DATAREA& IN_SIG,
                std::span<const double> FILTER, DATAREA& OUT_SIG);

// Module HBFM: OUTSIG[i] := INSIG[i] - (100 div PERCENT) * RMSTRACE[i], i = 1..state.NCAMP.
// PERCENT 0 leaves the trace as it is. SI is not used.
void HOR_BAND_FILTER(const TraceState& state, int SI, int PERCENT, const DATAREA& INSIG,
                     const DATAREA& RMSTRACE, DATAREA& OUTSIG);

}  // namespace tarvolin
