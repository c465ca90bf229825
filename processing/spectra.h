// Spectra and frequency-domain sequence routines built on the transform unit:
// CALC_FFTPOINTS, FFT_OLD and SPECTRUM (the instruments' amplitude and phase views),
// FFT_NEW (module FFTM) and FFT_FILTER (module FFTF).
//
// Trace arrays are 1-based (samples at 1..NCAMP); inputs are read as they were at entry,
// so the same array may be passed as input and output.
#pragma once

#include <string_view>

#include "formats/limits.h"
#include "formats/trace_state.h"

namespace tarvolin {

// M := smallest integer >= 0 with 2^M >= N; NFFTPOINTS := 2^M. N <= 1 gives 0 and 1.
void CALC_FFTPOINTS(int N, int& M, int& NFFTPOINTS);

// Transform of IN_SIG[1..state.NCAMP], zero-padded to NFFTPOINTS points: OUTRA[k+1] +
// i OUTIA[k+1] = sum x[n] e^(+i 2 pi n k / N), x[n] = IN_SIG[n+1]. NFFTPOINTS must be 2^M and
// fit the arrays (at most 32,768); TarvolinError otherwise.
void FFT_OLD(const TraceState& state, const DATAREA& IN_SIG, int M, int NFFTPOINTS,
             REALARRAY& OUTRA, REALARRAY& OUTIA);

// Normalised amplitude spectrum (largest of bins 1..N/2-1 = 1, or of bin 1 alone when N = 2;
// the upper half zero) and phase spectrum (ATAN2(-IA, RA)) from FFT_OLD's output. When that
// largest amplitude is 0 the amplitudes are left unnormalised. Inputs may be the same arrays as the outputs.
void SPECTRUM(const TraceState& state, int NFFTPOINTS, const REALARRAY& RA, const REALARRAY& IA,
              REALARRAY& AMP_SPECTRUM, REALARRAY& PHS_SPECTRUM);

// Module FFTM: OUTSIG[i] := sqrt(|Re X[i]| + |Im X[i]|), i = 1..state.NCAMP, where X is the
// transform of the trace with sample i at transform index i (N from CALC_FFTPOINTS(NUMSAM)).
// A trace of exactly N samples puts its last sample at index 0, the periodic position of N,
// and takes its last output sample from bin 0. SI is not used.
void FFT_NEW(const TraceState& state, int SI, int NUMSAM, const DATAREA& INSIG, DATAREA& OUTSIG);

// Module FFTF: one-sided mask over bins 1..N-1 (FT exactly "LP": keep bins below CUTFREQ;
// any other text: keep bins above CUTFREQ), bin 0 passes, inverse transform, real part
// into OUTSIG[1..state.NCAMP]. SI is not used.
void FFT_FILTER(const TraceState& state, int SI, int CUTFREQ, std::string_view FT, int NUMSAM,
                const DATAREA& INSIG, DATAREA& OUTSIG);

}  // namespace tarvolin
