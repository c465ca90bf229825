// The transform unit: a radix-2 complex fast Fourier transform of 2^k points over
// complex buffers, with a forward and an inverse entry.
//
// Sign convention: FFT computes X[k] = sum x[n] e^(+i 2 pi n k / N), IFFT the opposite sign
// divided by N, so IFFT(FFT(x)) = x. Lengths run up to MAX_FFT_POINTS (65,536), enough for
// a trace of the full 65,532 samples; indices and loop counters are 32-bit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvolin {

struct TCOMPLEX {
  double REAL = 0.0;
  double IMAG = 0.0;
};

// A complex buffer, indices 0..size-1. The transforms read and write entries 0..N-1.
using TCOMPLEXARRAY = std::vector<TCOMPLEX>;

constexpr int MAX_FFT_POINTS = 65536;

// Index (0..31) of the lowest set bit, that is log2 of a power of two; 0 when no bit is set.
std::uint32_t NUMBEROFBITSNEEDED(std::uint32_t POWEROFTWO);
// INDEX with its lowest NUMBITS bits reversed; higher bits dropped.
std::uint32_t REVERSEBITS(std::uint32_t INDEX, std::uint32_t NUMBITS);

// True for 1, 2, 4, ... MAX_FFT_POINTS.
bool is_fft_length(int n);

// Forward (+1) or inverse (-1, unscaled) transform of data[0..n-1] in place; n must satisfy
// is_fft_length (throws TarvolinError otherwise). Twiddle and bit-reversal tables are cached
// per thread, so repeated calls at one length allocate nothing.
void fourier_transform_in_place(std::span<TCOMPLEX> data, int sign);
// The same transform of `in` into `out` (of the same length), without the copy of the input
// that the in-place form makes; `out` may be `in`.
void fourier_transform(std::span<const TCOMPLEX> in, std::span<TCOMPLEX> out, int sign);

// The unit with its state: the length set by SETNUMSAMPLES, the copy of the last input and
// the result buffer.
class FASTFOURIER {
 public:
  // Sets the transform length N (a power of two up to MAX_FFT_POINTS; TarvolinError otherwise).
  void SETNUMSAMPLES(int VALUE);
  int FNUMSAMPLES() const { return n_; }

  // OUTSIG[0..N-1] := forward transform of INSIG[0..N-1]. INSIG needs at least N entries;
  // OUTSIG grows to N entries when shorter; its entries from N on are left alone.
  // INSIG and OUTSIG may be the same array.
  void FFT(const TCOMPLEXARRAY& INSIG, TCOMPLEXARRAY& OUTSIG);
  // The inverse, divided by N.
  void IFFT(const TCOMPLEXARRAY& INSIG, TCOMPLEXARRAY& OUTSIG);

  const TCOMPLEXARRAY& FINBUFFER() const { return in_; }
  const TCOMPLEXARRAY& FOUTBUFFER() const { return out_; }

 private:
  void FOURIERTRANSFORM(const TCOMPLEXARRAY& INSIG, int sign);
  int n_ = 0;
  TCOMPLEXARRAY in_;
  TCOMPLEXARRAY out_;
};

namespace detail {
// Chooses the 256-bit path (when the CPU has AVX2) or the 128-bit one; returns whether the
// wide path is now in use. The two give identical results; tests compare them.
bool fft_vector_path(bool wide);
}  // namespace detail

// The program's one transform unit (per thread), used by FFT_NEW and FFT_FILTER.
FASTFOURIER& fourier_unit();

}  // namespace tarvolin
