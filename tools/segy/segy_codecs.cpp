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
inline std::uint32_t ibm_from_bits(std::uint32_t w) {
    if ((w & 0x7FFFFFFFu) == 0) return 0;  // +0 and -0
    int e = static_cast<int>((w >> 23) & 0xFFu) - 126;
    const int shift = (4 - (e & 3)) & 3;
    const std::uint32_t f = ((w & 0x007FFFFFu) | 0x00800000u) >> shift;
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

template <int In, int Out>
void convert_loop(const unsigned char* in, unsigned char* out, std::size_t count) {
    if constexpr (In == 5 && Out == 1) {
        // IEEE single to IBM straight from the bits (the value is already a single).
        for (std::size_t i = 0; i < count; ++i) store_be32(ibm_from_bits(load_be32(in + 4 * i)), out + 4 * i);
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
