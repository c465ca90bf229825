// Field tables of the SEG-Y binary header and trace header, and header fields as decimal text.
//
// Type letters: 'I' 32-bit signed integer, 'S' 16-bit signed integer, 'U' a byte string that is
// never byte-swapped, 'F' a 4-byte IEEE float. Binary-header fields are addressed by their
// absolute file offset (3200 to 3258), trace-header fields by their offset inside the 240-byte
// trace header. Each types table ends with the entry {-1, -1}, each names table with "".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace segytools {

struct FieldType {
    int offset;
    int type;  // 'I', 'S', 'U' or 'F'; -1 in the closing entry
};

inline constexpr int segy_header_field_count = 27;
inline constexpr int trace_header_field_count = 90;
inline constexpr int trace_header_named_count = 71;

extern const std::array<FieldType, segy_header_field_count + 1> segy_header_types;
extern const std::array<const char*, segy_header_field_count + 1> segy_header_names;
extern const std::array<FieldType, trace_header_field_count + 1> trace_header_types;
extern const std::array<const char*, trace_header_named_count + 1> trace_header_names;

// Byte width of a typed field: 4 for 'I' and 'F', 2 for 'S', 0 for anything else.
int field_width(int type);

// The field at `offset` of a header image as "%d" text: 'I' a big-endian 32-bit value, 'S' a
// big-endian 16-bit signed value; any other letter gives "Unknown type". The caller keeps the
// field inside the image.
std::string get_str_val(const unsigned char* bytes, int offset, int type);

// Stores decimal text into the field: 'I' stores the low 32 bits of the number, 'S' its low 16
// bits (70000 stores 4464); text that is no number stores 0. Any other letter is the fatal
// "Unknown type." (no line feed).
void set_str_val(unsigned char* bytes, std::string_view text, int offset, int type);

// Index of `name` in a names table; a name that is not there is the fatal
// "FATAL ERROR: wrong parameter name.\n".
int get_parameter_index_by_name(std::span<const char* const> names, std::string_view name);
// Index of the entry with `offset` in a types table; else the fatal
// "FATAL ERROR: wrong parameter offset.\n".
int get_parameter_index_by_offset(std::span<const FieldType> types, int offset);

// Converts a comma-separated list of names, or of name:value items, into the offset form
// "offset:type[:value]" (LINE_NUMBER:5,REEL_NUMBER:2 gives 3204:I:5,3208:I:2).
std::string from_names_to_offsets(std::span<const char* const> names, std::span<const FieldType> types,
                                  std::string_view list);

// Decimal integer prefix in the manner of the C library's strtol/atoi: leading blanks and a sign
// are allowed, parsing stops at the first non-digit, no digits give 0. Out-of-range values
// saturate at the limits of the result type.
long long parse_long_prefix(std::string_view text);
int parse_int_prefix(std::string_view text);
// Decimal real prefix in the manner of atof, always with "." as decimal separator; no number gives 0.
double parse_real_prefix(std::string_view text);

}  // namespace segytools
