// Correlation-based routines: CROSSAUTO, the Wiener deconvolution DECONVOLUTION (module DECM)
// with NRMAUT, LEVINSON and ERRPRF, AUTCORR_FILTER (module ACFM) and DECHIRP (DECHIRPM).
//
// Trace arrays are 1-based (samples at 1..count); inputs are read as they were at entry.
// The vectors of NRMAUT, LEVINSON and ERRPRF's A are 1-based as well (index 0 unused).
#pragma once

#include <vector>

#include "formats/limits.h"
#include "formats/trace_state.h"
#include "processing/filters.h"

namespace tarvolin {

// G[i] := sum over j = 1..min(LY, LX - i + 1) of X[i+j-1] * Y[j], i = 1..LG (lag i-1);
// 0 where the range is empty. Counts are limited to 0..MAX_TRACE_SAMPLES. G may be X or Y.
void CROSSAUTO(int LX, int LY, int LG, const DATAREA& X, const DATAREA& Y, DATAREA& G);

int MIN0(int VAL1, int VAL2);

// Normalises AUTFUN[1..NUMLAG] by AUTFUN[1], sets AUTFUN[1] := 1 + PREWHI and
// GAMMA[j - LENGAP] := AUTFUN[j], j = LENGAP+1..NUMLAG. AUTFUN needs NUMLAG + 1 entries;
// GAMMA grows as needed. Returns false (and changes nothing) when AUTFUN[1] is 0 or LENGAP is
// negative.
bool NRMAUT(int NUMLAG, int LENGAP, double PREWHI, std::vector<double>& AUTFUN,
            std::vector<double>& GAMMA);

// Levinson recursion: solves sum_j A[j] R[|i-j|+1] = G[i], i = 1..LENOPD. A is resized to
// LENOPD + 1; E receives sum A[i] G[i]. A zero denominator ends the recursion at the order
// reached: the higher coefficients stay 0.
void LEVINSON(int LENOPD, const std::vector<double>& R, const std::vector<double>& G,
              std::vector<double>& A, double& E);

// Prediction-error operator: FLTRSP := (1, LENGAP-1 zeros, -A[1] .. -A[LENOPD]) as a tap list
// (FLTRSP[0] = 1); LENFIL := LENGAP + LENOPD.
void ERRPRF(int LENGAP, int LENOPD, const std::vector<double>& A, int& LENFIL,
            std::vector<double>& FLTRSP);

// Module DECM: spiking (gap 1) or predictive deconvolution of IN_SIG[1..state.NCAMP] into
// OUT_SIG: OUT_SIG[1..NCAMP] the deconvolved trace, the convolution's tail after it (up to
// MAX_TRACE_SAMPLES). Operator length above 1024 becomes 1024, at 1 or below 128; a gap below
// 1 or one that does not fit beside the operator becomes 1. An all-zero trace is copied
// unchanged. RECLEN is not used.
void DECONVOLUTION(const TraceState& state, int RECLEN, int OPDLEN, int GAPLEN, double PREWHI,
                   const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// Module ACFM: the normalised sum of the trace's mean-free autocorrelation / RATE (RATE < 1
// counts as 1) and the trace band-passed by a fixed filter (300 to 5000 Hz, 32 taps, with
// slots.TAPER and slots.FLT_TYPE) kept in slots.autocorr. The filter is designed when DESIGN
// is true (the executor passes: first shot of a run or single-trace mode) or was never
// designed. Works on state.NCAMP samples; the filter on NCAMP div RESAMFACTOR. NSHOT is not used.
void AUTCORR_FILTER(FilterSlots& slots, const TraceState& state, int NSHOT, int RATE, bool DESIGN,
                    const DATAREA& INSIG, DATAREA& OUTSIG);

// Module DECHIRPM: OUTSIG[i] := INSIG[i] + C[i], i = 1..NCAMP, C the autocorrelation of INSIG
// over NCAMP lags with its mean removed. SI, NSHOT and RATE have no effect.
void DECHIRP(int SI, int NCAMP, int NSHOT, int RATE, const DATAREA& INSIG, DATAREA& OUTSIG);

}  // namespace tarvolin
