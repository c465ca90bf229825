// The transform unit: iterative radix-2 decimation-in-time transform with cached
// bit-reversal and twiddle tables.
#include "processing/fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "formats/errors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvolin {

std::uint32_t NUMBEROFBITSNEEDED(std::uint32_t POWEROFTWO) {
  for (std::uint32_t i = 0; i < 32; ++i)
    if (POWEROFTWO & (std::uint32_t(1) << i)) return i;
  return 0;
}

std::uint32_t REVERSEBITS(std::uint32_t INDEX, std::uint32_t NUMBITS) {
  std::uint32_t rev = 0;
  for (std::uint32_t i = 0; i < NUMBITS && i < 32; ++i) {
    rev = (rev << 1) | (INDEX & 1u);
    INDEX >>= 1;
  }
  return rev;
}

bool is_fft_length(int n) { return n >= 1 && n <= MAX_FFT_POINTS && (n & (n - 1)) == 0; }

namespace {

// Tables of one length: the bit-reversal pairs and, for every stage of half size h, the
// twiddles e^(+i pi j / h), j = 0..h-1, stored at [h + j].
struct Plan {
  std::vector<std::uint32_t> swaps;  // pairs (i, rev(i)) with i < rev(i)
  std::vector<TCOMPLEX> twiddle;
};

const Plan& plan_for(int n) {
  thread_local std::array<std::unique_ptr<Plan>, 17> plans;
  const std::uint32_t bits = NUMBEROFBITSNEEDED(std::uint32_t(n));
  auto& slot = plans[bits];
  if (!slot) {
    auto p = std::make_unique<Plan>();
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
      const std::uint32_t r = REVERSEBITS(i, bits);
      if (i < r) {
        p->swaps.push_back(i);
        p->swaps.push_back(r);
      }
    }
    p->twiddle.resize(std::max(n, 2));
    for (int h = 1; h < n; h *= 2)
      for (int j = 0; j < h; ++j) {
        const double angle = std::numbers::pi * double(j) / double(h);
        p->twiddle[h + j] = {std::cos(angle), std::sin(angle)};
      }
    slot = std::move(p);
  }
  return *slot;
}

// Complex arithmetic on one value per 128-bit register (real in the low lane).
#if defined(__SSE2__)
using cplx = __m128d;
inline cplx load(const double* p) { return _mm_loadu_pd(p); }
inline void store(double* p, cplx v) { _mm_storeu_pd(p, v); }
inline cplx add(cplx a, cplx b) { return _mm_add_pd(a, b); }
inline cplx sub(cplx a, cplx b) { return _mm_sub_pd(a, b); }
// z * w with w given as (wr, wr) and (-wi, wi): (zr wr - zi wi, zi wr + zr wi).
inline cplx mul(cplx z, cplx wr2, cplx wi2) {
  const cplx swapped = _mm_shuffle_pd(z, z, 1);
  return _mm_add_pd(_mm_mul_pd(z, wr2), _mm_mul_pd(swapped, wi2));
}
// z * (Sign i) = (-Sign zi, Sign zr).
template <int Sign>
inline cplx mul_i(cplx z) {
  const cplx swapped = _mm_shuffle_pd(z, z, 1);
  return _mm_xor_pd(swapped, Sign > 0 ? _mm_set_pd(0.0, -0.0) : _mm_set_pd(-0.0, 0.0));
}
template <int Sign>
inline void twiddle_regs(const TCOMPLEX& w, cplx& wr2, cplx& wi2) {
  wr2 = _mm_set1_pd(w.REAL);
  const double wi = Sign * w.IMAG;
  wi2 = _mm_set_pd(wi, -wi);
}
#else
struct cplx { double re, im; };
inline cplx load(const double* p) { return {p[0], p[1]}; }
inline void store(double* p, cplx v) { p[0] = v.re; p[1] = v.im; }
inline cplx add(cplx a, cplx b) { return {a.re + b.re, a.im + b.im}; }
inline cplx sub(cplx a, cplx b) { return {a.re - b.re, a.im - b.im}; }
inline cplx mul(cplx z, cplx wr2, cplx wi2) {
  return {z.re * wr2.re + z.im * wi2.re, z.im * wr2.im + z.re * wi2.im};
}
template <int Sign>
inline cplx mul_i(cplx z) { return {-Sign * z.im, Sign * z.re}; }
template <int Sign>
inline void twiddle_regs(const TCOMPLEX& w, cplx& wr2, cplx& wi2) {
  wr2 = {w.REAL, w.REAL};
  const double wi = Sign * w.IMAG;
  wi2 = {-wi, wi};
}
#endif

// One radix-2 stage of half size h: (a, b) -> (a + w b, a - w b), w = e^(Sign i pi j / h).
template <int Sign>
void stage2(double* d, int n, int h, const TCOMPLEX* tw) {
  for (int start = 0; start < n; start += 2 * h) {
    double* a = d + 2 * start;
    double* b = a + 2 * h;
    for (int j = 0; j < h; ++j) {
      cplx wr2, wi2;
      twiddle_regs<Sign>(tw[j], wr2, wi2);
      const cplx x = load(a + 2 * j);
      const cplx t = mul(load(b + 2 * j), wr2, wi2);
      store(a + 2 * j, add(x, t));
      store(b + 2 * j, sub(x, t));
    }
  }
}

// Two radix-2 stages at once (half sizes h and 2h) over blocks of 4h values: one pass over
// the data and three twiddle products per four values instead of four.
template <int Sign>
void stage4(double* d, int n, int h, const TCOMPLEX* tw1, const TCOMPLEX* tw2) {
  for (int start = 0; start < n; start += 4 * h) {
    double* p0 = d + 2 * start;
    double* p1 = p0 + 2 * h;
    double* p2 = p1 + 2 * h;
    double* p3 = p2 + 2 * h;
    for (int j = 0; j < h; ++j) {
      cplx w1r, w1i, w2r, w2i;
      twiddle_regs<Sign>(tw1[j], w1r, w1i);
      twiddle_regs<Sign>(tw2[j], w2r, w2i);
      const cplx a = load(p0 + 2 * j), b = load(p1 + 2 * j);
      const cplx c = load(p2 + 2 * j), e = load(p3 + 2 * j);
      // Stage h.
      const cplx tb = mul(b, w1r, w1i), te = mul(e, w1r, w1i);
      const cplx a1 = add(a, tb), b1 = sub(a, tb);
      const cplx c1 = add(c, te), e1 = sub(c, te);
      // Stage 2h: twiddles w2 at j and w2 * (Sign i) at j + h.
      const cplx tc = mul(c1, w2r, w2i);
      const cplx te2 = mul_i<Sign>(mul(e1, w2r, w2i));
      store(p0 + 2 * j, add(a1, tc));
      store(p2 + 2 * j, sub(a1, tc));
      store(p1 + 2 * j, add(b1, te2));
      store(p3 + 2 * j, sub(b1, te2));
    }
  }
}

// The first two stages together need no multiplications: a radix-4 butterfly with the
// twiddle +-i.
template <int Sign>
void first_stages(double* __restrict d, int n) {
  for (int s = 0; s < n; s += 4) {
    double* p = d + 2 * s;
    const double x0r = p[0] + p[2], x0i = p[1] + p[3];
    const double x1r = p[0] - p[2], x1i = p[1] - p[3];
    const double x2r = p[4] + p[6], x2i = p[5] + p[7];
    const double x3r = p[4] - p[6], x3i = p[5] - p[7];
    // (x3) * (Sign i) = (-Sign x3i, Sign x3r)
    const double t3r = -Sign * x3i, t3i = Sign * x3r;
    p[0] = x0r + x2r;
    p[1] = x0i + x2i;
    p[4] = x0r - x2r;
    p[5] = x0i - x2i;
    p[2] = x1r + t3r;
    p[3] = x1i + t3i;
    p[6] = x1r - t3r;
    p[7] = x1i - t3i;
  }
}

template <int Sign>
void transform(TCOMPLEX* data, int n, const Plan& plan) {
  static_assert(sizeof(TCOMPLEX) == 2 * sizeof(double));
  for (std::size_t k = 0; k < plan.swaps.size(); k += 2) std::swap(data[plan.swaps[k]], data[plan.swaps[k + 1]]);
  double* d = reinterpret_cast<double*>(data);
  int h = 1;
  if (n >= 4) {
    first_stages<Sign>(d, n);
    h = 4;
  }
  for (; 4 * h <= n; h *= 4) stage4<Sign>(d, n, h, plan.twiddle.data() + h, plan.twiddle.data() + 2 * h);
  if (h < n) stage2<Sign>(d, n, h, plan.twiddle.data() + h);
}

}  // namespace

void fourier_transform_in_place(std::span<TCOMPLEX> data, int sign) {
  const int n = int(std::min<std::size_t>(data.size(), std::size_t(MAX_FFT_POINTS) + 1));
  if (!is_fft_length(n) || data.size() != std::size_t(n))
    throw TarvolinError("Invalid transform length: " + std::to_string(data.size()));
  if (n == 1) return;
  const Plan& plan = plan_for(n);
  if (sign >= 0)
    transform<1>(data.data(), n, plan);
  else
    transform<-1>(data.data(), n, plan);
}

void FASTFOURIER::SETNUMSAMPLES(int VALUE) {
  if (!is_fft_length(VALUE)) throw TarvolinError("Invalid transform length: " + std::to_string(VALUE));
  n_ = VALUE;
}

void FASTFOURIER::FOURIERTRANSFORM(const TCOMPLEXARRAY& INSIG, int sign) {
  if (n_ == 0) throw TarvolinError("Transform length not set");
  if (INSIG.size() < std::size_t(n_))
    throw TarvolinError("Transform input shorter than its length: " + std::to_string(INSIG.size()));
  if (in_.size() < std::size_t(n_)) in_.resize(n_);
  if (out_.size() < std::size_t(n_)) out_.resize(n_);
  std::copy(INSIG.begin(), INSIG.begin() + n_, in_.begin());
  std::copy(INSIG.begin(), INSIG.begin() + n_, out_.begin());
  fourier_transform_in_place(std::span<TCOMPLEX>(out_.data(), std::size_t(n_)), sign);
}

void FASTFOURIER::FFT(const TCOMPLEXARRAY& INSIG, TCOMPLEXARRAY& OUTSIG) {
  FOURIERTRANSFORM(INSIG, +1);
  if (OUTSIG.size() < std::size_t(n_)) OUTSIG.resize(n_);
  std::copy(out_.begin(), out_.begin() + n_, OUTSIG.begin());
}

void FASTFOURIER::IFFT(const TCOMPLEXARRAY& INSIG, TCOMPLEXARRAY& OUTSIG) {
  FOURIERTRANSFORM(INSIG, -1);
  const double n = double(n_);
  for (int i = 0; i < n_; ++i) {
    out_[i].REAL /= n;
    out_[i].IMAG /= n;
  }
  if (OUTSIG.size() < std::size_t(n_)) OUTSIG.resize(n_);
  std::copy(out_.begin(), out_.begin() + n_, OUTSIG.begin());
}

FASTFOURIER& fourier_unit() {
  thread_local FASTFOURIER unit;
  return unit;
}

}  // namespace tarvolin
