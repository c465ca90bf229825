// Gains and amplitude routines of the trace processing: AGC, TVG, LINEAR, NORMALIZE, DEBIAS,
// ABS_VALUE, DERIVATIVE, GRADIENT, SPIKE_NOISE_FILTER and RANDOM_NOISE_FILTER.
//
// Trace arrays are 1-based (samples at 1..count). Every routine computes its output from the
// input as it was at entry, so the executor may pass TRACE as input and output; a routine
// writes only the output indices it names. Routines with a count argument work on that many
// samples (the executor passes NCAMP div RESAMFACTOR); those taking the TraceState use its
// NCAMP. Counts are limited to 0..MAX_TRACE_SAMPLES.
#pragma once

#include "formats/limits.h"
#include "formats/trace_state.h"

namespace tarvolin {

// Window gain towards the trace's mean absolute amplitude. LENWIN <= 0, a count of 0 or a
// trace shorter than the (odd) window leave the output untouched. Cost O(NCAMP).
void AGC(int NCAMP, const DATAREA& IN_SIG, int LENWIN, DATAREA& OUT_SIG);

// OUT_SIG[i] := i * TVGSLOPE * IN_SIG[i], i = 1..state.NCAMP.
void TVG(const TraceState& state, double TVGSLOPE, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// OUT_SIG[i] := IN_SIG[i] * LINGAIN, clipped to +-state.FULLRANGE with the sign of the product
// when its magnitude reaches FULLRANGE; i = 1..NSAMPLE.
void LINEAR(const TraceState& state, int NSAMPLE, double LINGAIN, const DATAREA& IN_SIG,
            DATAREA& OUT_SIG);

// Scales the extent min(0, samples)..max(0, samples) to length |MINVAL| + MAXVAL (no offset).
// An all-zero trace is left untouched.
void NORMALIZE(int NCAMP, double MINVAL, double MAXVAL, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// OUTP_SIG[i] := INP_SIG[i] - mean over 1..NCAMP. A count of 0 writes nothing.
void DEBIAS(int NCAMP, const DATAREA& INP_SIG, DATAREA& OUTP_SIG);

// OUT_SIG[i] := |IN_SIG[i]|, i = 1..state.NCAMP. SI is not used.
void ABS_VALUE(const TraceState& state, int SI, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// OUT_SIG[i] := IN_SIG[i] - IN_SIG[i+1], i = 1..state.NCAMP-1.
void DERIVATIVE(const TraceState& state, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// Two-sample line measure, i = 1..state.NCAMP-2.
void GRADIENT(const TraceState& state, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// OUTSIG[i] := INSIG[i] when INSIG[i] < THR, else 0; i = 1..state.NCAMP. SI is not used.
void SPIKE_NOISE_FILTER(const TraceState& state, int SI, int THR, const DATAREA& INSIG,
                        DATAREA& OUTSIG);

// Has no effect: the output is not written.
void RANDOM_NOISE_FILTER(const DATAREA& INSIG, DATAREA& OUTSIG);

}  // namespace tarvolin
