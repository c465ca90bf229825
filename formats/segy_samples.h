// Sample formats of SEG-Y traces: the format-code table (kind text, bytes per sample) and the
// block conversions between the file's sample bytes and doubles. Every conversion to an
// integer format truncates toward zero and saturates; NaN is written as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvolin {

// Kind texts of the sample formats.
inline constexpr std::string_view KIND_IBM = "4bytes_ibm_floating_point";
inline constexpr std::string_view KIND_INT32 = "4bytes_integer";
inline constexpr std::string_view KIND_INT16 = "2bytes_integer";
inline constexpr std::string_view KIND_IEEE = "4bytes_ieee_floating_point";
inline constexpr std::string_view KIND_INT8 = "1byte_integer";

// Bytes per sample of a format code: 4 for 1, 2, 5; 2 for 3; 1 for 8; 0 for any other code.
constexpr int bytes_per_sample(int code) {
  return (code == 1 || code == 2 || code == 5) ? 4 : code == 3 ? 2 : code == 8 ? 1 : 0;
}
constexpr bool supported_format(int code) { return bytes_per_sample(code) != 0; }
// Kind text of a code, empty for an unsupported one.
std::string_view format_kind(int code);

// One IBM System/360 single word (as a 32-bit value) to double, through IEEE single precision
// with the low bits dropped; and a double to an IBM word (NaN -> 0, out of range saturates).
double ibm_to_double(std::uint32_t w);
std::uint32_t double_to_ibm(double v);

// Saturating truncation toward zero; NaN gives 0.
std::int32_t saturate_int32(double v);
std::int16_t saturate_int16(double v);
std::int8_t saturate_int8(double v);
// Double to single: out-of-range values become infinities of their sign.
float to_single(double v);

// N samples of format CODE in BYTES (byte order: LITTLE) to doubles in OUT.
void decode_samples(int code, const std::uint8_t* bytes, std::size_t n, bool little, double* out);
// The same, also writing the first N_CONDITIONED samples as MUL * (ADD + value) to CONDITIONED
// in the same pass (the reader's signal conditioning).
void decode_samples_conditioned(int code, const std::uint8_t* bytes, std::size_t n, bool little, double* out,
                                double* conditioned, std::size_t n_conditioned, double mul, double add);
// N doubles of IN to the sample bytes of format CODE in BYTES.
void encode_samples(int code, const double* in, std::size_t n, bool little, std::uint8_t* bytes);

}  // namespace tarvolin
