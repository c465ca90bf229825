// Byte order and sample-format codecs of the console SEG-Y tools.
#include "tools/segy/segy_codecs.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "tools/segy/segy_error.h"

namespace segytools {

namespace {

std::uint32_t load_be32(const unsigned char* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

void store_be32(std::uint32_t w, unsigned char* b) {
    b[0] = static_cast<unsigned char>(w >> 24);
    b[1] = static_cast<unsigned char>(w >> 16);
    b[2] = static_cast<unsigned char>(w >> 8);
    b[3] = static_cast<unsigned char>(w);
}

std::uint16_t load_be16(const unsigned char* b) {
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

void store_be16(std::uint16_t w, unsigned char* b) {
    b[0] = static_cast<unsigned char>(w >> 8);
    b[1] = static_cast<unsigned char>(w);
}

// 16^(e - 64) * 2^-24 for every 7-bit IBM exponent e: the scale of the 24-bit fraction. Every
// entry is a power of two, so the table is exact.
constexpr std::array<double, 128> make_ibm_scales() {
    std::array<double, 128> s{};
    double v = 1.0;
    for (int i = 0; i < 280; ++i) v /= 2.0;  // 2^-280 = 16^-64 * 2^-24
    for (int e = 0; e < 128; ++e) {
        s[static_cast<std::size_t>(e)] = v;
        v *= 16.0;
    }
    return s;
}
constexpr std::array<double, 128> ibm_scale = make_ibm_scales();

[[noreturn]] void unknown_format() { prerror_and_exit("Error: Unknown Format.\n"); }

inline double ibm_value(std::uint32_t w) {
    const double v = static_cast<double>(w & 0x00FFFFFFu) * ibm_scale[(w >> 24) & 0x7Fu];
    // The sign goes straight into the sign bit: no branch on random signs.
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | (std::uint64_t{w & 0x80000000u} << 32));
}

// IBM word of an IEEE single given by its bits: the fraction with its hidden bit is shifted right
// until the binary exponent is a multiple of 4, then the exponent becomes base 16, excess 64.
// A denormal single has no hidden bit and the exponent of the smallest normal one.
inline std::uint32_t ibm_from_bits(std::uint32_t w) {
    if ((w & 0x7FFFFFFFu) == 0) return 0;  // +0 and -0
    const int field = static_cast<int>((w >> 23) & 0xFFu);
    int e = (field ? field : 1) - 126;
    const int shift = (4 - (e & 3)) & 3;
    const std::uint32_t f = ((w & 0x007FFFFFu) | (field ? 0x00800000u : 0u)) >> shift;
    e += shift;  // now a multiple of 4, so the shift below divides exactly
    const std::uint32_t exponent = static_cast<std::uint32_t>((e >> 2) + 64);
    return (w & 0x80000000u) | f | (exponent << 24);
}

inline std::uint32_t ibm_from_float(float value) { return ibm_from_bits(std::bit_cast<std::uint32_t>(value)); }

template <int Format>
inline double decode_one(const unsigned char* raw, std::size_t i) {
    if constexpr (Format == 1) return ibm_value(load_be32(raw + 4 * i));
    if constexpr (Format == 2) return static_cast<std::int32_t>(load_be32(raw + 4 * i));
    if constexpr (Format == 3) return static_cast<std::int16_t>(load_be16(raw + 2 * i));
    if constexpr (Format == 5) return std::bit_cast<float>(load_be32(raw + 4 * i));
}

template <int Format>
inline void encode_one(double value, unsigned char* raw, std::size_t i) {
    if constexpr (Format == 1) store_be32(ibm_from_float(static_cast<float>(value)), raw + 4 * i);
    if constexpr (Format == 2)
        store_be32(static_cast<std::uint32_t>(to_int32_saturated(value)), raw + 4 * i);
    if constexpr (Format == 3)
        store_be16(static_cast<std::uint16_t>(to_int16_saturated(value)), raw + 2 * i);
    if constexpr (Format == 5)
        store_be32(std::bit_cast<std::uint32_t>(static_cast<float>(value)), raw + 4 * i);
}

// IEEE single bits of an IBM word: the exact value rounded to the nearest single (overflow to
// infinity, underflow to a denormal or zero), as decode_one<1> and encode_one<5> give it.
inline std::uint32_t float_bits_from_ibm(std::uint32_t w) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(ibm_value(w)));
}

// Block loops: 4 samples at a time in 16-byte vectors (SSE2 and the like), or 8 in 32-byte vectors
// where the processor has AVX2. The same operations as ibm_from_bits and float_bits_from_ibm,
// lane by lane, so that the results are identical. The 8-lane helpers are only ever inlined into
// the AVX2 functions below, so the note on passing 32-byte vectors without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
struct Lanes4 {
    static constexpr std::size_t n = 4;
    typedef std::uint32_t U32 __attribute__((vector_size(16)));
    typedef std::int32_t I32 __attribute__((vector_size(16)));
    typedef float F32 __attribute__((vector_size(16)));
};

struct Lanes8 {
    static constexpr std::size_t n = 8;
    typedef std::uint32_t U32 __attribute__((vector_size(32)));
    typedef std::int32_t I32 __attribute__((vector_size(32)));
    typedef float F32 __attribute__((vector_size(32)));
};

template <class L>
__attribute__((always_inline)) inline typename L::U32 byteswap_lanes(typename L::U32 v) {
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (L::n == 8) {
            typedef unsigned char U8 __attribute__((vector_size(32)));
            const U8 b = reinterpret_cast<U8>(v);
            return reinterpret_cast<typename L::U32>(__builtin_shufflevector(
                b, b, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18, 17, 16, 23, 22, 21, 20, 27, 26, 25,
                24, 31, 30, 29, 28));
        } else {
            v = (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
        }
    }
    return v;
}

template <class L>
__attribute__((always_inline)) inline typename L::U32 load_be_lanes(const unsigned char* b) {
    typename L::U32 v;
    std::memcpy(&v, b, sizeof v);
    return byteswap_lanes<L>(v);
}

template <class L>
__attribute__((always_inline)) inline void store_be_lanes(typename L::U32 v, unsigned char* b) {
    v = byteswap_lanes<L>(v);
    std::memcpy(b, &v, sizeof v);
}

template <class L>
__attribute__((always_inline)) inline typename L::U32 ibm_from_bits_lanes(typename L::U32 w) {
    using U32 = typename L::U32;
    using I32 = typename L::I32;
    const U32 field = (w >> 23) & 0xFFu;
    const U32 denormal = reinterpret_cast<U32>(field == 0u);  // all ones: no hidden bit, exponent field 1
    const I32 e = reinterpret_cast<I32>(field - denormal) - 126;
    const I32 shift = (-e) & 3;  // (4 - e mod 4) mod 4
    const U32 f = (w & 0x007FFFFFu) | (~denormal & 0x00800000u);
    U32 fs;
    if constexpr (L::n == 8) {
        fs = f >> reinterpret_cast<U32>(shift);  // a shift per lane
    } else {
        // No shift per lane in SSE2: pick among the four shifted fractions.
        fs = (f & reinterpret_cast<U32>(shift == 0)) | ((f >> 1) & reinterpret_cast<U32>(shift == 1)) |
             ((f >> 2) & reinterpret_cast<U32>(shift == 2)) | ((f >> 3) & reinterpret_cast<U32>(shift == 3));
    }
    const U32 exponent = reinterpret_cast<U32>(((e + shift) >> 2) + 64);
    const U32 r = (w & 0x80000000u) | fs | (exponent << 24);
    return r & reinterpret_cast<U32>((w & 0x7FFFFFFFu) != 0u);  // +0 and -0 give 0
}

// The value of an IBM word is its 24-bit fraction times 2^(4e - 280). The fraction converts to a
// single exactly; adding 4e - 280 to that single's exponent gives the value itself whenever the
// exponent stays in the normal range (24 significant bits fit a single: no rounding). Above it
// the value rounds to infinity. Just below it the value is built 24 binary places higher (again
// exact) and brought down by one multiplication by 2^-24, which rounds to the nearest denormal as
// the conversion from the exact double does; further below it rounds to zero.
template <class L>
__attribute__((always_inline)) inline typename L::U32 float_bits_from_ibm_lanes(typename L::U32 w) {
    using U32 = typename L::U32;
    using I32 = typename L::I32;
    using F32 = typename L::F32;
    const U32 f = w & 0x00FFFFFFu;
    const U32 fb = reinterpret_cast<U32>(__builtin_convertvector(reinterpret_cast<I32>(f), F32));
    const I32 e = reinterpret_cast<I32>(fb >> 23) + reinterpret_cast<I32>(((w >> 24) & 0x7Fu) << 2) - 280;
    const U32 mantissa = fb & 0x007FFFFFu;
    const U32 normal = (reinterpret_cast<U32>(e) << 23) | mantissa;
    const U32 above_zero = reinterpret_cast<U32>(e > 0);
    const U32 overflow = reinterpret_cast<U32>(e > 254);
    const U32 tiny = reinterpret_cast<U32>(e > -24) & ~above_zero;
    // The other lanes multiply 1 (a denormal product costs a slow assist on many processors).
    const U32 raised = (((reinterpret_cast<U32>(e + 24) << 23) | mantissa) & tiny) | (0x3F800000u & ~tiny);
    const U32 denormal = reinterpret_cast<U32>(reinterpret_cast<F32>(raised) * (F32{} + 0x1p-24f));
    const U32 magnitude = (normal & above_zero & ~overflow) | (overflow & 0x7F800000u) | (denormal & tiny);
    return (magnitude & reinterpret_cast<U32>(f != 0u)) | (w & 0x80000000u);
}

template <class L>
__attribute__((always_inline)) inline std::size_t ibm_from_ieee_lanes(const unsigned char* in, unsigned char* out,
                                                                      std::size_t count) {
    std::size_t i = 0;
    for (; i + L::n <= count; i += L::n)
        store_be_lanes<L>(ibm_from_bits_lanes<L>(load_be_lanes<L>(in + 4 * i)), out + 4 * i);
    return i;
}

template <class L>
__attribute__((always_inline)) inline std::size_t ieee_from_ibm_lanes(const unsigned char* in, unsigned char* out,
                                                                      std::size_t count) {
    std::size_t i = 0;
    for (; i + L::n <= count; i += L::n)
        store_be_lanes<L>(float_bits_from_ibm_lanes<L>(load_be_lanes<L>(in + 4 * i)), out + 4 * i);
    return i;
}

#if defined(__x86_64__) || defined(__i386__)
#define SEGY_WIDE_BLOCKS 1
__attribute__((target("avx2"))) std::size_t ibm_from_ieee_wide(const unsigned char* in, unsigned char* out,
                                                                std::size_t count) {
    return ibm_from_ieee_lanes<Lanes8>(in, out, count);
}
__attribute__((target("avx2"))) std::size_t ieee_from_ibm_wide(const unsigned char* in, unsigned char* out,
                                                                std::size_t count) {
    return ieee_from_ibm_lanes<Lanes8>(in, out, count);
}
const bool has_wide_blocks = __builtin_cpu_supports("avx2");
#else
const bool has_wide_blocks = false;
#endif

// The samples the block loop of the chosen width leaves over go word by word.
void ibm_from_ieee_blocks(const unsigned char* in, unsigned char* out, std::size_t count, bool wide) {
    std::size_t i = 0;
#ifdef SEGY_WIDE_BLOCKS
    if (wide) i = ibm_from_ieee_wide(in, out, count);
#endif
    if (!wide) i = ibm_from_ieee_lanes<Lanes4>(in, out, count);
    for (; i < count; ++i) store_be32(ibm_from_bits(load_be32(in + 4 * i)), out + 4 * i);
}

void ieee_from_ibm_blocks(const unsigned char* in, unsigned char* out, std::size_t count, bool wide) {
    std::size_t i = 0;
#ifdef SEGY_WIDE_BLOCKS
    if (wide) i = ieee_from_ibm_wide(in, out, count);
#endif
    if (!wide) i = ieee_from_ibm_lanes<Lanes4>(in, out, count);
    for (; i < count; ++i) store_be32(float_bits_from_ibm(load_be32(in + 4 * i)), out + 4 * i);
}

template <int In, int Out>
void convert_loop(const unsigned char* in, unsigned char* out, std::size_t count) {
    if constexpr (In == 5 && Out == 1) {
        // IEEE single to IBM straight from the bits (the value is already a single).
        ibm_from_ieee_blocks(in, out, count, has_wide_blocks);
    } else if constexpr (In == 1 && Out == 5) {
        ieee_from_ibm_blocks(in, out, count, has_wide_blocks);
    } else {
        for (std::size_t i = 0; i < count; ++i) encode_one<Out>(decode_one<In>(in, i), out, i);
    }
}

template <int In>
void convert_from(const unsigned char* in, int out_format, unsigned char* out, std::size_t count) {
    switch (out_format) {
        case 1: convert_loop<In, 1>(in, out, count); return;
        case 2: convert_loop<In, 2>(in, out, count); return;
        case 3: convert_loop<In, 3>(in, out, count); return;
        case 5: convert_loop<In, 5>(in, out, count); return;
        default: unknown_format();
    }
}

template <int In>
void decode_loop(const unsigned char* raw, double* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = decode_one<In>(raw, i);
}

}  // namespace

bool is_little_endian() { return std::endian::native == std::endian::little; }

std::uint32_t swap4(std::uint32_t& word) {
    if (is_little_endian())
        word = ((word & 0xFFu) << 24) | ((word & 0xFF00u) << 8) | ((word >> 8) & 0xFF00u) | (word >> 24);
    return word;
}

std::uint16_t swap2(std::uint16_t& word) {
    if (is_little_endian()) word = static_cast<std::uint16_t>((word << 8) | (word >> 8));
    return word;
}

std::int16_t get_short(const unsigned char* bytes) { return static_cast<std::int16_t>(load_be16(bytes)); }
std::uint16_t get_ushort(const unsigned char* bytes) { return load_be16(bytes); }
std::int32_t get_int(const unsigned char* bytes) { return static_cast<std::int32_t>(load_be32(bytes)); }
float get_ieee(const unsigned char* bytes) { return std::bit_cast<float>(load_be32(bytes)); }
double get_ibm(const unsigned char* bytes) { return ibm_value(load_be32(bytes)); }

void set_short(int value, unsigned char* bytes) { store_be16(static_cast<std::uint16_t>(value), bytes); }
void set_ushort(unsigned value, unsigned char* bytes) { store_be16(static_cast<std::uint16_t>(value), bytes); }
void set_int(std::int32_t value, unsigned char* bytes) { store_be32(static_cast<std::uint32_t>(value), bytes); }
void set_ieee(float value, unsigned char* bytes) { store_be32(std::bit_cast<std::uint32_t>(value), bytes); }

std::uint32_t ibm_word(double value) { return ibm_from_float(static_cast<float>(value)); }
std::uint32_t ibm_word_of_ieee_bits(std::uint32_t bits) { return ibm_from_bits(bits); }
std::uint32_t ieee_bits_of_ibm_word(std::uint32_t word) { return float_bits_from_ibm(word); }

bool ibm_wide_blocks_available() { return has_wide_blocks; }

void ibm_blocks_of_ieee(const unsigned char* in, unsigned char* out, std::size_t count, bool wide) {
    ibm_from_ieee_blocks(in, out, count, wide && has_wide_blocks);
}

void ieee_blocks_of_ibm(const unsigned char* in, unsigned char* out, std::size_t count, bool wide) {
    ieee_from_ibm_blocks(in, out, count, wide && has_wide_blocks);
}
void set_ibm(double value, unsigned char* bytes) { store_be32(ibm_word(value), bytes); }

std::int32_t to_int32_saturated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int16_t to_int16_saturated(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 32767.0) return std::numeric_limits<std::int16_t>::max();
    if (value <= -32768.0) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(value);
}

int bytes_per_sample(int format_code) { return format_code == 3 ? 2 : 4; }

bool is_known_format(int format_code) {
    return format_code == 1 || format_code == 2 || format_code == 3 || format_code == 5;
}

double decode_sample(int format_code, const unsigned char* raw, std::size_t i) {
    switch (format_code) {
        case 1: return decode_one<1>(raw, i);
        case 2: return decode_one<2>(raw, i);
        case 3: return decode_one<3>(raw, i);
        case 5: return decode_one<5>(raw, i);
        default: unknown_format();
    }
}

void encode_sample(double value, int format_code, unsigned char* raw, std::size_t i) {
    switch (format_code) {
        case 1: encode_one<1>(value, raw, i); return;
        case 2: encode_one<2>(value, raw, i); return;
        case 3: encode_one<3>(value, raw, i); return;
        case 5: encode_one<5>(value, raw, i); return;
        default: unknown_format();
    }
}

void convert_samples(int in_format, const unsigned char* in, int out_format, unsigned char* out,
                     std::size_t count) {
    if (!is_known_format(in_format) || !is_known_format(out_format)) unknown_format();
    if (in_format == out_format) {
        if (count > 0) std::memcpy(out, in, count * static_cast<std::size_t>(bytes_per_sample(in_format)));
        return;
    }
    switch (in_format) {
        case 1: convert_from<1>(in, out_format, out, count); return;
        case 2: convert_from<2>(in, out_format, out, count); return;
        case 3: convert_from<3>(in, out_format, out, count); return;
        case 5: convert_from<5>(in, out_format, out, count); return;
        default: unknown_format();
    }
}

void decode_samples(int format_code, const unsigned char* raw, double* out, std::size_t count) {
    switch (format_code) {
        case 1: decode_loop<1>(raw, out, count); return;
        case 2: decode_loop<2>(raw, out, count); return;
        case 3: decode_loop<3>(raw, out, count); return;
        case 5: decode_loop<5>(raw, out, count); return;
        default: unknown_format();
    }
}

void reverse_words(unsigned char* bytes, std::size_t count, int width) {
    if (!is_little_endian()) return;
    if (width == 2) {
        for (std::size_t i = 0; i < count; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
    } else if (width == 4) {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* w = bytes + 4 * i;
            std::swap(w[0], w[3]);
            std::swap(w[1], w[2]);
        }
    }
}

}  // namespace segytools
