// The palettes, the profile bitmap and the drawing of trace columns.
#include "app/profile_display.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/errors.h"

namespace tarvolin {

const std::array<std::string_view, PALETTE_COUNT> PALETTE_NAMES = {
    "+ gray levels         ", "- gray levels         ", "+/- gray levels       ", "+ CP1                 ",
    "+ CP2                 ", "+ CP3                 ", "+ CP4                 ", "+/- green-white-violet",
    "+/- red-white-blue    ", "+/- red-white-black   ",
};

namespace {

std::uint8_t b(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }
std::uint32_t rgb(int r, int g, int bl) { return RGB(b(r), b(g), b(bl)); }
int clamp255(int c) { return std::clamp(c, 0, 255); }

}  // namespace

std::uint32_t palette_colour(int palette, int c) {
  switch (palette) {
    case 1:
      c = -c;
      [[fallthrough]];
    case 0: {
      c = clamp255(c);
      return rgb(255 - c, 255 - c, 255 - c);
    }
    case 2: {
      const int g = std::clamp(int(std::nearbyint((c + 255) * 0.5)), 0, 255);
      const int l = 255 - g;
      if (l >= 127 && l <= 129) return rgb(200, 200, 200);
      return rgb(l, l, l);
    }
    case 3:
    case 4: {
      c = clamp255(c);
      if (c == 0) return rgb(255, 255, 255);
      if (c == 255) return rgb(0, 0, 0);
      if (c < 128) return palette == 3 ? rgb(255 - c, 255 - c, 255) : rgb(255 - c, 255 - c, 0);
      return rgb(255, 255 - c, 255 - c);
    }
    case 5: {
      c = clamp255(c);
      if (c == 255) return rgb(0, 0, 0);
      return rgb(255, 255 - c, 255 - c);
    }
    case 6: {
      if (c <= 0) return rgb(255 + c, 255 + c, 255);
      if (c == 50) return rgb(255, 128, 205);
      if (c > 50) return rgb(200, 255 - c, 255 - c);
      // Levels 1..49 run from white towards the colour of level 50.
      return rgb(255, 255 - int(std::nearbyint(127.0 * c / 50.0)), 255 - c);
    }
    case 7:
      if (c < 0) return rgb(255 + c, 25, 255 + c);
      if (c == 0) return rgb(250, 255, 255);
      return rgb(45, 128, 255 - c);
    case 8:
      if (c < 0) return rgb(255 + c, 255 + c, 255);
      if (c == 0) return rgb(250, 255, 255);
      return rgb(200, 255 - c, 255 - c);
    case 9:
      if (c < 0) return rgb(255 + c, 255 + c, 255 + c);
      if (c == 0) return rgb(250, 255, 255);
      return rgb(200, 255 - c, 255 - c);
    default:
      return rgb(255, 255, 255);
  }
}

PaletteTable::PaletteTable(int palette) : valid_(palette >= 0 && palette < PALETTE_COUNT) {
  if (!valid_) return;
  for (int c = -255; c <= 255; ++c) table_[std::size_t(c + 255)] = qrgb_of(palette_colour(palette, c));
}

int colour_level(double sample, int gain, int fullrange) {
  const int h = fullrange / 2;
  if (h <= 0 || std::isnan(sample)) return 0;
  const int lo = (-fullrange) / 2;
  const double g = 10.0 / double(std::max(gain, 1));
  double v = g * sample;
  if (std::isnan(v)) return 0;
  v = std::clamp(std::trunc(v), double(lo), double(h));
  return std::clamp(int(std::nearbyint(v / h * 255.0)), -255, 255);
}

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
// Bitmaps from this size on ask for huge pages: far fewer page faults while filling, and the
// column writes of a run, one row after the other, stop missing the address cache.
constexpr std::size_t HUGE_PAGE_FROM = 4 * HUGE_PAGE;

struct PixelMapping {
  void* base;
  std::size_t length;
};

void unmap_pixels(void* info) {
  auto* m = static_cast<PixelMapping*>(info);
  ::munmap(m->base, m->length);
  delete m;
}

// All bits set in `bytes` bytes (RGB32 white). A large bitmap is filled by several threads: one
// core alone can neither write memory nor have the system supply fresh pages as fast as several.
void fill_white(uchar* p, std::size_t bytes) {
  constexpr std::size_t PIECE_FROM = std::size_t(32) << 20;
  const unsigned hw = std::thread::hardware_concurrency();
  const std::size_t pieces = std::min<std::size_t>({hw == 0 ? 1 : hw, 8, bytes / PIECE_FROM + 1});
  if (pieces <= 1) {
    std::memset(p, 0xff, bytes);
    return;
  }
  const std::size_t piece = (bytes / pieces + 4095) / 4096 * 4096;
  std::vector<std::thread> threads;
  std::size_t at = piece;  // the first piece is this thread's
  try {
    for (; at < bytes; at += piece)
      threads.emplace_back([p, at, n = std::min(piece, bytes - at)] { std::memset(p + at, 0xff, n); });
  } catch (const std::system_error&) {
    std::memset(p + at, 0xff, bytes - at);  // no more threads to be had: the rest here
  }
  std::memset(p, 0xff, std::min(piece, bytes));
  for (auto& t : threads) t.join();
}

// A white RGB32 image whose rows start on 64-byte boundaries (so that a block of 16 pixels of a
// row is one cache line), in its own mapping. A null image when the memory cannot be had.
QImage white_profile_image(int w, int h) {
  const qsizetype bpl = (qsizetype(w) * 4 + 63) / 64 * 64;
  const std::size_t bytes = std::size_t(bpl) * std::size_t(h);
  const bool huge = bytes >= HUGE_PAGE_FROM;
  const std::size_t align = huge ? HUGE_PAGE : std::size_t(4096);
  const std::size_t length = (bytes + align - 1) / align * align;
  const std::size_t extra = huge ? HUGE_PAGE : 0;  // room to start on a huge-page boundary
  void* raw = ::mmap(nullptr, length + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return QImage();
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + align - 1) / align * align;
  if (extra != 0) {
    const std::size_t head = start - at;
    if (head != 0) ::munmap(raw, head);
    if (extra - head != 0) ::munmap(reinterpret_cast<void*>(start + length), extra - head);
  }
  void* const base = reinterpret_cast<void*>(start);
  if (huge) ::madvise(base, length, MADV_HUGEPAGE);  // a refusal only costs speed
  PixelMapping* info = new (std::nothrow) PixelMapping{base, length};
  if (info == nullptr) {
    ::munmap(base, length);
    return QImage();
  }
  // RGB32 white is all bits set; one pass, so each page is faulted in and written once.
  fill_white(static_cast<uchar*>(base), bytes);
  try {
    QImage img(static_cast<uchar*>(base), w, h, bpl, QImage::Format_RGB32, unmap_pixels, info);
    if (img.isNull()) unmap_pixels(info);
    return img;
  } catch (const std::bad_alloc&) {
    unmap_pixels(info);
    return QImage();
  }
}

}  // namespace

int profile_band_rows(const ProfileState& p) {
  const int last_row = std::min(p.PROF_HEIGHT + 50, p.BITMAP.height() - 1);
  return std::max(0, last_row - 50 + 1);
}

namespace {

enum class Repaint { Everything, OutsideBand };

// Columns 51 .. PROF_WIDTH + 50 clipped to the bitmap, as [first, end).
std::pair<int, int> band_columns(const ProfileState& p) {
  return {std::min(51, p.BITMAP.width()), std::clamp(p.PROF_WIDTH + 51, 51, std::max(51, p.BITMAP.width()))};
}

// Everything of the reused bitmap but the band, white.
void paint_outside_band_white(ProfileState& p) {
  uchar* const bits = p.BITMAP.bits();
  const std::size_t bpl = std::size_t(p.BITMAP.bytesPerLine());
  const int h = p.BITMAP.height();
  const int rows = profile_band_rows(p);
  if (rows == 0) {
    fill_white(bits, bpl * std::size_t(h));
    return;
  }
  const auto [x0, x1] = band_columns(p);
  fill_white(bits, bpl * 50);
  fill_white(bits + bpl * std::size_t(50 + rows), bpl * std::size_t(h - 50 - rows));
  for (int y = 50; y < 50 + rows; ++y) {
    uchar* const row = bits + bpl * std::size_t(y);
    std::memset(row, 0xff, 4 * std::size_t(x0));
    std::memset(row + 4 * std::size_t(x1), 0xff, bpl - 4 * std::size_t(x1));  // with the row's padding
  }
}

void init_display(ProfileState& p, int NVP, int SHOTNUM, int Rep, Repaint repaint) {
  const int height = (NVP % 2 != 0) ? NVP : NVP - 1;
  const long long width = (long long)SHOTNUM * Rep;
  const long long w = std::max(0LL, width) + 100;
  const long long h = std::max(1LL, (long long)height + 100);
  const long long bytes = w * h * 4;
  auto too_large = [&] {
    return TarvolinError("The profile of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (" +
                         std::to_string(bytes / (1024 * 1024)) + " MB) is too large to allocate.");
  };
  if (width > MAXSHOT * 10LL || bytes > MAX_PROFILE_BYTES) throw too_large();
  // A run over the same extent again paints the previous profile white, in place, when nothing
  // else holds it: no new mapping whose every page the system must clear first. A run that
  // draws its band paints only what lies outside it now.
  if (p.BITMAP.width() == w && p.BITMAP.height() == h && p.BITMAP.format() == QImage::Format_RGB32 &&
      p.BITMAP.isDetached()) {
    p.PROF_HEIGHT = height;
    p.PROF_WIDTH = int(width);
    if (repaint == Repaint::OutsideBand) {
      paint_outside_band_white(p);
      p.band_unpainted = true;
    } else {
      fill_white(p.BITMAP.bits(), std::size_t(p.BITMAP.sizeInBytes()));
      p.band_unpainted = false;
    }
    return;
  }
  // The previous profile goes first, so that two never coexist.
  p.BITMAP = QImage();
  p.band_unpainted = false;
  QImage img = white_profile_image(int(w), int(h));
  if (img.isNull()) throw too_large();
  p.PROF_HEIGHT = height;
  p.PROF_WIDTH = int(width);
  p.BITMAP = std::move(img);
}

}  // namespace

void INIT_DISPLAY(ProfileState& p, int NVP, int SHOTNUM, int Rep) {
  init_display(p, NVP, SHOTNUM, Rep, Repaint::Everything);
}

void init_display_for_run(ProfileState& p, int NVP, int SHOTNUM, int Rep) {
  init_display(p, NVP, SHOTNUM, Rep, Repaint::OutsideBand);
}

void paint_undrawn_white(ProfileState& p, int first_undrawn) {
  if (!p.band_unpainted) return;
  p.band_unpainted = false;
  const auto [x0, x1] = band_columns(p);
  const int from = std::clamp(first_undrawn, x0, x1);
  if (from >= x1) return;
  uchar* const bits = p.BITMAP.bits();
  const std::size_t bpl = std::size_t(p.BITMAP.bytesPerLine());
  const int rows = profile_band_rows(p);
  for (int y = 50; y < 50 + rows; ++y)
    std::memset(bits + bpl * std::size_t(y) + 4 * std::size_t(from), 0xff, 4 * std::size_t(x1 - from));
}

ProfileDrawer::ProfileDrawer(ProfileState& p, int palette, int gain, int fullrange)
    : p_(p), palette_(palette), gain_(gain), fullrange_(fullrange) {
  row_index_.assign(std::size_t(std::max(0, p.PROF_HEIGHT + 1)), 0);
  rows_ = profile_band_rows(p);
  gain_factor_ = 10.0 / double(std::max(gain, 1));
  hi_ = fullrange / 2;
  lo_ = (-fullrange) / 2;
  constexpr long long MAX_TABLE = 1 << 20;
  if (palette_.valid() && hi_ > 0 && (long long)hi_ - lo_ + 1 <= MAX_TABLE) {
    colour_of_amplitude_.resize(std::size_t(hi_ - lo_ + 1));
    for (int v = lo_; v <= hi_; ++v)
      colour_of_amplitude_[std::size_t(v - lo_)] = palette_[colour_level(double(v), 10, fullrange)];
  }
  // Columns of the block lie `stride_` entries apart: an odd multiple of 64 bytes, so that the
  // BLOCK entries of one row fall into BLOCK different cache sets when a flush gathers them (a
  // stride of 4096 bytes would put them all into one set). With a table of at most 65,536
  // amplitudes a column stages its table positions (2 bytes each, half the room of colours)
  // and the flush looks their colours up; otherwise it stages colours.
  stages_positions_ = !colour_of_amplitude_.empty() && hi_ - lo_ < 0x10000;
  const int per_line = stages_positions_ ? 32 : 16;
  const int lines = (rows_ + per_line - 1) / per_line;
  stride_ = (lines % 2 == 0 ? lines + 1 : lines) * per_line;
  if (stages_positions_)
    positions_.assign(std::size_t(stride_) * BLOCK, std::uint16_t(-lo_));
  else
    staging_.assign(std::size_t(stride_) * BLOCK, 0);
}

void ProfileDrawer::map_rows(int samples) {
  mapped_samples_ = samples;
  const int ph = p_.PROF_HEIGHT;
  for (int r = 0; r <= ph; ++r) {
    // PROF_HEIGHT is odd and positive whenever there is a row.
    const double i = std::nearbyint(double(samples) * r / ph);
    row_index_[std::size_t(r)] = int(std::clamp(i, 0.0, double(MAX_TRACE_SAMPLES)));
  }
}

namespace {

// Staged entry k (column k of the block) of one row as a colour: staged colours are the colour,
// staged positions index the colour table.
struct StagedColours {
  const QRgb* staged;
  QRgb operator()(std::size_t at) const { return staged[at]; }
};
struct StagedPositions {
  const std::uint16_t* staged;
  const QRgb* table;
  QRgb operator()(std::size_t at) const { return table[staged[at]]; }
};

}  // namespace

void ProfileDrawer::flush() {
  if (block_ < 0 || drawn_ == 0) {
    block_ = -1;
    return;
  }
  if (stages_positions_)
    write_block(StagedPositions{positions_.data(), colour_of_amplitude_.data()});
  else
    write_block(StagedColours{staging_.data()});
  block_ = -1;
  drawn_ = 0;
}

template <class Staged>
void ProfileDrawer::write_block(const Staged& colour) {
  QImage& img = p_.BITMAP;
  uchar* const first = img.scanLine(0);
  const qsizetype bpl = img.bytesPerLine();
  const int x0 = block_ * BLOCK;
  const bool whole = drawn_ == 0xffffu && x0 + BLOCK <= img.width();
  const int rows = rows_;
  const std::size_t stride = std::size_t(stride_);
  const std::uint32_t drawn = drawn_;
#if defined(__SSE2__)
  // A whole block of a bitmap with 64-byte aligned rows: each row of the block is one cache
  // line, written around the cache, since the run writes far more than the cache holds and
  // never reads it back.
  const bool streamed = whole && BLOCK == 16 && (reinterpret_cast<std::uintptr_t>(first) + 4u * unsigned(x0)) % 64 == 0 &&
                        bpl % 64 == 0;
  if (streamed) {
    int r = 0;
    if constexpr (std::is_same_v<Staged, StagedColours>) {
      // Four rows at a time: four columns' 4 x 4 colours turned by unpacking, then one row
      // after the other (each a cache line) written out.
      const QRgb* const staged = colour.staged;
      for (; r + 4 <= rows; r += 4) {
        uchar* const row0 = first + bpl * (50 + r) + 4 * qsizetype(x0);
        for (int q = 0; q < 4; ++q) {
          const QRgb* const c = staged + std::size_t(4 * q) * stride + std::size_t(r);
          const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
          const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + stride));
          const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2 * stride));
          const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 3 * stride));
          const __m128i t0 = _mm_unpacklo_epi32(c0, c1), t1 = _mm_unpacklo_epi32(c2, c3);
          const __m128i t2 = _mm_unpackhi_epi32(c0, c1), t3 = _mm_unpackhi_epi32(c2, c3);
          _mm_stream_si128(reinterpret_cast<__m128i*>(row0) + q, _mm_unpacklo_epi64(t0, t1));
          _mm_stream_si128(reinterpret_cast<__m128i*>(row0 + bpl) + q, _mm_unpackhi_epi64(t0, t1));
          _mm_stream_si128(reinterpret_cast<__m128i*>(row0 + 2 * bpl) + q, _mm_unpacklo_epi64(t2, t3));
          _mm_stream_si128(reinterpret_cast<__m128i*>(row0 + 3 * bpl) + q, _mm_unpackhi_epi64(t2, t3));
        }
      }
    }
    // The rows left (every row when positions are staged): the sixteen columns' colours of a
    // row looked up, then written as one line.
    for (; r < rows; ++r) {
      auto* const dst = reinterpret_cast<__m128i*>(first + bpl * (50 + r) + 4 * qsizetype(x0));
      for (int q = 0; q < 4; ++q) {
        const std::size_t at = std::size_t(4 * q) * stride + std::size_t(r);
        _mm_stream_si128(dst + q, _mm_set_epi32(int(colour(at + 3 * stride)), int(colour(at + 2 * stride)),
                                                int(colour(at + stride)), int(colour(at))));
      }
    }
    _mm_sfence();
    return;
  }
#endif
  for (int r = 0; r < rows; ++r) {
    QRgb* const dst = reinterpret_cast<QRgb*>(first + bpl * (50 + r)) + x0;
    const std::size_t at = std::size_t(r);  // column k of the block at at + k * stride
    if (whole) {
      for (int k = 0; k < BLOCK; ++k) dst[k] = colour(at + std::size_t(k) * stride);
    } else {
      for (int k = 0; k < BLOCK; ++k)
        if (drawn & (1u << k)) dst[k] = colour(at + std::size_t(k) * stride);
    }
  }
}

void ProfileDrawer::DRAW_PROFILE(const DATAREA& SWEEP, int XP, int SAMPLES) {
  const QImage& img = p_.BITMAP;
  if (!palette_.valid() || XP < 0 || XP >= img.width() || rows_ == 0) return;
  if (SAMPLES != mapped_samples_) map_rows(SAMPLES);
  if (XP / BLOCK != block_) {
    flush();
    block_ = XP / BLOCK;
  }
  const int k = XP % BLOCK;
  drawn_ |= 1u << k;
  const int rows = rows_;
  const int* const index = row_index_.data();
  const double* const sweep = SWEEP.SWEEP.data();
  if (colour_of_amplitude_.empty()) {
    QRgb* const out = staging_.data() + std::size_t(k) * std::size_t(stride_);
    for (int r = 0; r < rows; ++r) {
      const int i = index[r];
      const int c = i < 1 ? 0 : colour_level(sweep[std::size_t(i)], gain_, fullrange_);
      out[r] = palette_[c];
    }
    return;
  }
  // Clipping to the whole amplitudes lo..h first and truncating after gives the same amplitude
  // as truncating first, since both limits are whole; NaN reads as 0.
  const double lo = lo_, hi = hi_, g = gain_factor_;
  auto position = [&](int r) {  // the table position of row r's amplitude
    double x = g * sweep[index[r]];
    x = x == x ? x : 0.0;
    x = x < lo ? lo : x;
    x = x > hi ? hi : x;
    return int(x) - lo_;
  };
  // The sample index grows with the row: the rows that show index 0 come first.
  int r = 0;
  if (stages_positions_) {
    std::uint16_t* const out = positions_.data() + std::size_t(k) * std::size_t(stride_);
    while (r < rows && index[r] < 1) out[r++] = std::uint16_t(-lo_);
#if defined(__SSE2__) && defined(__x86_64__)
    // Eight rows at a time, without branches: the same NaN, clipping and truncation as below.
    // The clipping keeps a NaN (max and min give their second operand when one is NaN), which
    // the conversion turns into INT_MIN; plus the bias its low 16 bits are the bias, the
    // position of amplitude 0. Every other position fits 16 bits, so the low 16 bits are kept.
    const __m128d vg = _mm_set1_pd(g), vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
    const __m128i vbias = _mm_set1_epi32(-lo_);
    auto positions = [&](int q) {
      const __m128d a = _mm_mul_pd(vg, _mm_set_pd(sweep[index[q + 1]], sweep[index[q]]));
      const __m128d b = _mm_mul_pd(vg, _mm_set_pd(sweep[index[q + 3]], sweep[index[q + 2]]));
      const __m128i v = _mm_add_epi32(_mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_min_pd(vhi, _mm_max_pd(vlo, a))),
                                                         _mm_cvttpd_epi32(_mm_min_pd(vhi, _mm_max_pd(vlo, b)))),
                                      vbias);
      return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);  // the low 16 bits, as signed for the pack
    };
    for (; r + 8 <= rows; r += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r), _mm_packs_epi32(positions(r), positions(r + 4)));
#endif
    for (; r < rows; ++r) out[r] = std::uint16_t(position(r));
    return;
  }
  QRgb* const out = staging_.data() + std::size_t(k) * std::size_t(stride_);
  const QRgb* const table = colour_of_amplitude_.data();  // amplitude a at a - lo
  while (r < rows && index[r] < 1) out[r++] = table[-lo_];
#if defined(__SSE2__) && defined(__x86_64__)
  // Four rows at a time, without branches: the same NaN, clipping and truncation as below. The
  // clipping keeps a NaN (max and min give their second operand when one is NaN), which the
  // conversion turns into INT_MIN: that is then read as amplitude 0.
  const __m128d vg = _mm_set1_pd(g), vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
  const __m128i vnan = _mm_set1_epi32(INT32_MIN), vbias = _mm_set1_epi32(-lo_);
  for (; r + 4 <= rows; r += 4) {
    const __m128d a = _mm_mul_pd(vg, _mm_set_pd(sweep[index[r + 1]], sweep[index[r]]));
    const __m128d b = _mm_mul_pd(vg, _mm_set_pd(sweep[index[r + 3]], sweep[index[r + 2]]));
    __m128i v = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_min_pd(vhi, _mm_max_pd(vlo, a))),
                                   _mm_cvttpd_epi32(_mm_min_pd(vhi, _mm_max_pd(vlo, b))));
    v = _mm_add_epi32(_mm_andnot_si128(_mm_cmpeq_epi32(v, vnan), v), vbias);
    // Two table positions (both non-negative) in each 64-bit word.
    const std::uint64_t p01 = std::uint64_t(_mm_cvtsi128_si64(v));
    const std::uint64_t p23 = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    out[r] = table[std::uint32_t(p01)];
    out[r + 1] = table[p01 >> 32];
    out[r + 2] = table[std::uint32_t(p23)];
    out[r + 3] = table[p23 >> 32];
  }
#endif
  for (; r < rows; ++r) out[r] = table[position(r)];
}

void DRAW_PROFILE(ProfileState& p, int palette, int gain, int fullrange, const DATAREA& SWEEP, int XP,
                  int SAMPLES) {
  ProfileDrawer d(p, palette, gain, fullrange);
  d.DRAW_PROFILE(SWEEP, XP, SAMPLES);
}

}  // namespace tarvolin
