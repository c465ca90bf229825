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
#include "formats/sample_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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

// Tables of one length: the bit-reversed positions rev(4q) = rev'(q) of the quarter-length
// index q (the first two stages read their four inputs through it) and, for every stage of
// half size h, the twiddles e^(+i pi j / h), j = 0..h-1, stored at [h + j].
struct Plan {
  std::vector<std::uint32_t> rev4;
  std::vector<TCOMPLEX> twiddle;
};

const Plan& plan_for(int n) {
  thread_local std::array<std::unique_ptr<Plan>, 17> plans;
  const std::uint32_t bits = NUMBEROFBITSNEEDED(std::uint32_t(n));
  auto& slot = plans[bits];
  if (!slot) {
    auto p = std::make_unique<Plan>();
    if (bits >= 2)
      for (std::uint32_t q = 0; q < std::uint32_t(n / 4); ++q) p->rev4.push_back(REVERSEBITS(q, bits - 2));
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

// Bit-reversal permutation and the first two stages in one pass, from a copy of the input:
// output block q takes the inputs rev(4q + k) = rev(4q) + rev2(k) n/4 and combines them in a
// radix-4 butterfly whose twiddles are 1 and +-i, so it needs no multiplications.
template <int Sign>
void permute_first_stages(const TCOMPLEX* __restrict src, TCOMPLEX* __restrict dst, int n,
                          const Plan& plan) {
  const int quarter = n / 4;
  for (int q = 0; q < quarter; ++q) {
    const std::uint32_t r = plan.rev4[q];
    const TCOMPLEX p0 = src[r], p1 = src[r + 2 * quarter], p2 = src[r + quarter], p3 = src[r + 3 * quarter];
    const double x0r = p0.REAL + p1.REAL, x0i = p0.IMAG + p1.IMAG;
    const double x1r = p0.REAL - p1.REAL, x1i = p0.IMAG - p1.IMAG;
    const double x2r = p2.REAL + p3.REAL, x2i = p2.IMAG + p3.IMAG;
    const double x3r = p2.REAL - p3.REAL, x3i = p2.IMAG - p3.IMAG;
    // (x3) * (Sign i) = (-Sign x3i, Sign x3r)
    const double t3r = -Sign * x3i, t3i = Sign * x3r;
    TCOMPLEX* o = dst + 4 * q;
    o[0] = {x0r + x2r, x0i + x2i};
    o[2] = {x0r - x2r, x0i - x2i};
    o[1] = {x1r + t3r, x1i + t3i};
    o[3] = {x1r - t3r, x1i - t3i};
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TARVOLIN_FFT_AVX2 1
// The paired stages on two values per 256-bit register, for CPUs with AVX2. The arithmetic is
// the same operation for operation as above (no fused multiply-add), so the results do not
// depend on the path taken.
namespace avx {

using v4 = __m256d;

__attribute__((target("avx2"))) inline v4 mul(v4 z, v4 w, v4 sign_mask) {
  const v4 wr = _mm256_movedup_pd(w);                            // (wr, wr) per value
  const v4 wi = _mm256_xor_pd(_mm256_permute_pd(w, 0xF), sign_mask);  // (-wi, wi) for Sign +1
  const v4 swapped = _mm256_permute_pd(z, 0x5);
  return _mm256_add_pd(_mm256_mul_pd(z, wr), _mm256_mul_pd(swapped, wi));
}

template <int Sign>
__attribute__((target("avx2"))) void stage4(double* d, int n, int h, const TCOMPLEX* tw1,
                                            const TCOMPLEX* tw2) {
  // Lane masks: low lane of each value is its real part.
  const v4 wmask = Sign > 0 ? _mm256_set_pd(0.0, -0.0, 0.0, -0.0) : _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
  const v4 imask = Sign > 0 ? _mm256_set_pd(0.0, -0.0, 0.0, -0.0) : _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
  for (int start = 0; start < n; start += 4 * h) {
    double* p0 = d + 2 * start;
    double* p1 = p0 + 2 * h;
    double* p2 = p1 + 2 * h;
    double* p3 = p2 + 2 * h;
    for (int j = 0; j < h; j += 2) {
      const v4 w1 = _mm256_loadu_pd(&tw1[j].REAL), w2 = _mm256_loadu_pd(&tw2[j].REAL);
      const v4 a = _mm256_loadu_pd(p0 + 2 * j), b = _mm256_loadu_pd(p1 + 2 * j);
      const v4 c = _mm256_loadu_pd(p2 + 2 * j), e = _mm256_loadu_pd(p3 + 2 * j);
      const v4 tb = mul(b, w1, wmask), te = mul(e, w1, wmask);
      const v4 a1 = _mm256_add_pd(a, tb), b1 = _mm256_sub_pd(a, tb);
      const v4 c1 = _mm256_add_pd(c, te), e1 = _mm256_sub_pd(c, te);
      const v4 tc = mul(c1, w2, wmask);
      const v4 t = mul(e1, w2, wmask);
      const v4 te2 = _mm256_xor_pd(_mm256_permute_pd(t, 0x5), imask);  // t * (Sign i)
      _mm256_storeu_pd(p0 + 2 * j, _mm256_add_pd(a1, tc));
      _mm256_storeu_pd(p2 + 2 * j, _mm256_sub_pd(a1, tc));
      _mm256_storeu_pd(p1 + 2 * j, _mm256_add_pd(b1, te2));
      _mm256_storeu_pd(p3 + 2 * j, _mm256_sub_pd(b1, te2));
    }
  }
}

template <int Sign>
__attribute__((target("avx2"))) void stage2(double* d, int n, int h, const TCOMPLEX* tw) {
  const v4 wmask = Sign > 0 ? _mm256_set_pd(0.0, -0.0, 0.0, -0.0) : _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
  for (int start = 0; start < n; start += 2 * h) {
    double* a = d + 2 * start;
    double* b = a + 2 * h;
    for (int j = 0; j < h; j += 2) {
      const v4 x = _mm256_loadu_pd(a + 2 * j);
      const v4 t = mul(_mm256_loadu_pd(b + 2 * j), _mm256_loadu_pd(&tw[j].REAL), wmask);
      _mm256_storeu_pd(a + 2 * j, _mm256_add_pd(x, t));
      _mm256_storeu_pd(b + 2 * j, _mm256_sub_pd(x, t));
    }
  }
}

}  // namespace avx

bool& avx2_enabled() {
  static bool enabled = __builtin_cpu_supports("avx2");
  return enabled;
}
#endif

// The transform of src[0..n-1] into data[0..n-1] (two different arrays): the bit-reversal
// permutation and the first two stages read src, the other stages work in place in data.
template <int Sign>
void transform(const TCOMPLEX* src, TCOMPLEX* data, int n, const Plan& plan) {
  static_assert(sizeof(TCOMPLEX) == 2 * sizeof(double));
  double* d = reinterpret_cast<double*>(data);
  if (n == 2) {  // bit reversal of two points is the identity
    data[0] = src[0];
    data[1] = src[1];
    stage2<Sign>(d, n, 1, plan.twiddle.data() + 1);
    return;
  }
  permute_first_stages<Sign>(src, data, n, plan);
  int h = 4;
  const TCOMPLEX* tw = plan.twiddle.data();
#ifdef TARVOLIN_FFT_AVX2
  if (avx2_enabled()) {  // h >= 4 from here: the j loops run in pairs
    for (; 4 * h <= n; h *= 4) avx::stage4<Sign>(d, n, h, tw + h, tw + 2 * h);
    if (h < n) avx::stage2<Sign>(d, n, h, tw + h);
    return;
  }
#endif
  for (; 4 * h <= n; h *= 4) stage4<Sign>(d, n, h, tw + h, tw + 2 * h);
  if (h < n) stage2<Sign>(d, n, h, tw + h);
}

// Checks the length, as both entry points do.
int checked_length(std::size_t size) {
  const int n = int(std::min<std::size_t>(size, std::size_t(MAX_FFT_POINTS) + 1));
  if (!is_fft_length(n) || size != std::size_t(n)) throw TarvolinError("Invalid transform length: " + std::to_string(size));
  return n;
}

void transform_signed(const TCOMPLEX* src, TCOMPLEX* data, int n, int sign) {
  const Plan& plan = plan_for(n);
  if (sign >= 0)
    transform<1>(src, data, n, plan);
  else
    transform<-1>(src, data, n, plan);
}

}  // namespace

void fourier_transform_in_place(std::span<TCOMPLEX> data, int sign) {
  const int n = checked_length(data.size());
  if (n == 1) return;
  thread_local std::vector<TCOMPLEX> copy;
  if (copy.size() < std::size_t(n)) copy.resize(n);
  copy_doubles(&copy[0].REAL, &data[0].REAL, 2 * std::size_t(n));
  transform_signed(copy.data(), data.data(), n, sign);
}

void fourier_transform(std::span<const TCOMPLEX> in, std::span<TCOMPLEX> out, int sign) {
  const int n = checked_length(in.size());
  if (out.size() != in.size()) throw TarvolinError("Transform output of another length: " + std::to_string(out.size()));
  if (in.data() == out.data()) return fourier_transform_in_place(out, sign);
  if (n == 1) {
    out[0] = in[0];
    return;
  }
  transform_signed(in.data(), out.data(), n, sign);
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
  // The input is kept (FINBUFFER); the transform reads it there and writes the result.
  copy_doubles(&in_[0].REAL, &INSIG[0].REAL, 2 * std::size_t(n_));
  fourier_transform(std::span<const TCOMPLEX>(in_.data(), std::size_t(n_)),
                    std::span<TCOMPLEX>(out_.data(), std::size_t(n_)), sign);
}

void FASTFOURIER::FFT(const TCOMPLEXARRAY& INSIG, TCOMPLEXARRAY& OUTSIG) {
  FOURIERTRANSFORM(INSIG, +1);
  if (OUTSIG.size() < std::size_t(n_)) OUTSIG.resize(n_);
  copy_doubles(&OUTSIG[0].REAL, &out_[0].REAL, 2 * std::size_t(n_));
}

void FASTFOURIER::IFFT(const TCOMPLEXARRAY& INSIG, TCOMPLEXARRAY& OUTSIG) {
  FOURIERTRANSFORM(INSIG, -1);
  const double n = double(n_);
  for (int i = 0; i < n_; ++i) {
    out_[i].REAL /= n;
    out_[i].IMAG /= n;
  }
  if (OUTSIG.size() < std::size_t(n_)) OUTSIG.resize(n_);
  copy_doubles(&OUTSIG[0].REAL, &out_[0].REAL, 2 * std::size_t(n_));
}

bool detail::fft_vector_path(bool wide) {
#ifdef TARVOLIN_FFT_AVX2
  avx2_enabled() = wide && __builtin_cpu_supports("avx2");
  return avx2_enabled();
#else
  return false;
#endif
}

FASTFOURIER& fourier_unit() {
  thread_local FASTFOURIER unit;
  return unit;
}

}  // namespace tarvolin
