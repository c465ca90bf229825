// Byte order and sample-format codecs of the console SEG-Y tools.
//
// Every binary number of a SEG-Y file is big-endian. The helpers below read and write big-endian
// values from byte pointers whatever the host order; swap2/swap4 reverse bytes only on a
// little-endian host (on a big-endian host they are plain copies).
//
// Sample format codes: 1 IBM System/360 float (4 bytes), 2 32-bit integer, 3 16-bit integer,
// 5 IEEE single (4 bytes). Any other code has no codec.
#pragma once

#include <cstddef>
#include <cstdint>

namespace segytools {

bool is_little_endian();

// Reverse the bytes of a word in place (little-endian host only) and return it.
std::uint32_t swap4(std::uint32_t& word);
std::uint16_t swap2(std::uint16_t& word);

// Big-endian getters.
std::int16_t get_short(const unsigned char* bytes);
std::uint16_t get_ushort(const unsigned char* bytes);
std::int32_t get_int(const unsigned char* bytes);
float get_ieee(const unsigned char* bytes);
// IBM single of 4 big-endian bytes, exactly, as a double.
double get_ibm(const unsigned char* bytes);

// Big-endian setters (the low 16 or 32 bits of the value).
void set_short(int value, unsigned char* bytes);
void set_ushort(unsigned value, unsigned char* bytes);
void set_int(std::int32_t value, unsigned char* bytes);
void set_ieee(float value, unsigned char* bytes);
// Stores value as an IBM float: the value is first rounded to the nearest IEEE single, whose
// fraction is then truncated to the IBM hexadecimal exponent. +0 and -0 both give four zero bytes.
void set_ibm(double value, unsigned char* bytes);

// The 32-bit IBM word of a value (the bytes set_ibm stores, as a number).
std::uint32_t ibm_word(double value);

// Word-by-word forms of the two IBM conversions of convert_samples, which its block loops match
// bit for bit: the IBM word of an IEEE single given by its bits (NaN and infinity included, no
// rounding), and the IEEE single bits of an IBM word (its exact value rounded to the nearest single).
std::uint32_t ibm_word_of_ieee_bits(std::uint32_t bits);
std::uint32_t ieee_bits_of_ibm_word(std::uint32_t word);
// The block loops behind those two conversions of convert_samples, count big-endian words from in
// to out: `wide` picks the 8-lane loop, taken only where the processor has it
// (ibm_wide_blocks_available(); else the 4-lane loop runs), so that each can be compared with the
// word-by-word forms on any machine.
bool ibm_wide_blocks_available();
void ibm_blocks_of_ieee(const unsigned char* in, unsigned char* out, std::size_t count, bool wide);
void ieee_blocks_of_ibm(const unsigned char* in, unsigned char* out, std::size_t count, bool wide);

// Conversions to integers: truncated toward zero, saturated at the limits of the width; NaN gives 0.
std::int32_t to_int32_saturated(double value);
std::int16_t to_int16_saturated(double value);

// Bytes per sample of a format code: 2 for code 3, 4 for every other code (as the trace length
// counts them).
int bytes_per_sample(int format_code);
// True for the codes with a codec (1, 2, 3, 5).
bool is_known_format(int format_code);

// Decodes sample i of a raw sample buffer in the given format. Throws the fatal
// "Error: Unknown Format.\n" for a code without a codec.
double decode_sample(int format_code, const unsigned char* raw, std::size_t i);
// Encodes value into sample i of a raw buffer in the given format (same error).
void encode_sample(double value, int format_code, unsigned char* raw, std::size_t i);

// Converts count samples from one format to another (both must have a codec, else the fatal
// "Error: Unknown Format.\n"). Equal formats copy the bytes.
void convert_samples(int in_format, const unsigned char* in, int out_format, unsigned char* out,
                     std::size_t count);
// Decodes count samples into doubles.
void decode_samples(int format_code, const unsigned char* raw, double* out, std::size_t count);

// Reverses the bytes of count consecutive words of the given width (2 or 4) in place.
void reverse_words(unsigned char* bytes, std::size_t count, int width);

}  // namespace segytools
