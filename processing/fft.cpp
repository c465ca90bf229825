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

// One stage of half size h over the whole array; sign +1 uses the twiddles as stored,
// -1 their conjugates.
template <int Sign>
void stage(double* __restrict d, int n, int h, const TCOMPLEX* __restrict tw) {
  for (int start = 0; start < n; start += 2 * h) {
    double* a = d + 2 * start;
    double* b = a + 2 * h;
    for (int j = 0; j < h; ++j) {
      const double wr = tw[j].REAL;
      const double wi = Sign * tw[j].IMAG;
      const double br = b[2 * j], bi = b[2 * j + 1];
      const double tr = wr * br - wi * bi;
      const double ti = wr * bi + wi * br;
      const double ar = a[2 * j], ai = a[2 * j + 1];
      b[2 * j] = ar - tr;
      b[2 * j + 1] = ai - ti;
      a[2 * j] = ar + tr;
      a[2 * j + 1] = ai + ti;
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
  for (; h < n; h *= 2) stage<Sign>(d, n, h, plan.twiddle.data() + h);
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
