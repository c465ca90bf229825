// Field tables of the SEG-Y headers and header fields as decimal text.
#include "tools/segy/segy_fields.h"

#include <charconv>
#include <cctype>
#include <climits>

#include "tools/segy/segy_codecs.h"
#include "tools/segy/segy_error.h"

namespace segytools {

// Maps header fields between symbolic names, byte offsets and decimal text by way of parallel
// tables. A name's index in a names table is also the index of its offset and type, which is how
// from_names_to_offsets rewrites a whole list. get_str_val and set_str_val turn the big-endian
// bytes at an offset into text and back, the setter through parse_long_prefix and
// parse_int_prefix. The tables end in a sentinel, offset -1 or an empty name, that stops the
// searches, and a failed lookup is fatal.
const std::array<FieldType, segy_header_field_count + 1> segy_header_types = {{
    {3200, 'I'}, {3204, 'I'}, {3208, 'I'}, {3212, 'S'}, {3214, 'S'}, {3216, 'S'}, {3218, 'S'},
    {3220, 'S'}, {3222, 'S'}, {3224, 'S'}, {3226, 'S'}, {3228, 'S'}, {3230, 'S'}, {3232, 'S'},
    {3234, 'S'}, {3236, 'S'}, {3238, 'S'}, {3240, 'S'}, {3242, 'S'}, {3244, 'S'}, {3246, 'S'},
    {3248, 'S'}, {3250, 'S'}, {3252, 'S'}, {3254, 'S'}, {3256, 'S'}, {3258, 'S'}, {-1, -1},
}};

// Entry i names entry i of segy_header_types, so an insertion or removal must be made in both.
// Index 9, DATA_SAMPLE_FORMAT_CODE, belongs to {3224, 'S'}, an offset counted from the start of
// the text header.
const std::array<const char*, segy_header_field_count + 1> segy_header_names = {
    "JOB_IDENTIFICATION_NUMBER",
    "LINE_NUMBER",
    "REEL_NUMBER",
    "NUMBER_OF_DATA_TRACES_PER_RECORD",
    "NUMBER_OF_AUXILLARY_TRACES_PER_RECORD",
    "SAMPLE_INTERVAL_FOR_THIS_REEL_MICROSECONDS",
    "SAMPLE_INTERVAL_FOR_ORIGINAL_FIELD_RECORDING_MICROSECONDS",
    "NUMBER_OF_SAMPLES_PER_DATA_TRACE_FOR_THIS_REEL",
    "NUMBER_OF_SAMPLES_PER_DATA_TRACE_ORIGINAL_FIELD_RECORDING",
    "DATA_SAMPLE_FORMAT_CODE",
    "NOMINAL_CDP_FOLD",
    "TRACE_SORTING_CODE",
    "NUMBER_OF_VERTICALLY_SUMMED_TRACES",
    "SWEEP_FREQUENCY_AT_START_HZ",
    "SWEEP_FREQUENCY_AT_END_HZ",
    "SWEEP_LENGTH_MILLISECONDS",
    "SWEEP_TYPE",
    "TRACE_NUMBER_OF_SWEEP_CHANNEL",
    "SWEEP_TAPER_LENGTH_AT_START_MILLISECONDS",
    "SWEEP_TAPER_LENGTH_AT_END_MILLISECONDS",
    "TAPER_TYPE",
    "CORRELATED_DATA_TRACES",
    "BINARY_GAIN_RECOVERED",
    "AMPLITUDE_RECOVERY_METHOD",
    "MEASUREMENT_SYSTEM",
    "IMPULSE_SIGNAL",
    "VIBRATORY_POLARITY_CODE",
    "",
};

// Offsets count from the start of the trace header. The named fields come first, in the order of
// trace_header_names, and the unnamed ones must stay behind them or the shared indices shift.
const std::array<FieldType, trace_header_field_count + 1> trace_header_types = {{
    {0, 'I'},   {4, 'I'},   {8, 'I'},   {12, 'I'},  {16, 'I'},  {20, 'I'},  {24, 'I'},  {28, 'S'},
    {30, 'S'},  {32, 'S'},  {34, 'S'},  {36, 'I'},  {40, 'I'},  {44, 'I'},  {48, 'I'},  {52, 'I'},
    {56, 'I'},  {60, 'I'},  {64, 'I'},  {68, 'S'},  {70, 'S'},  {72, 'I'},  {76, 'I'},  {80, 'I'},
    {84, 'I'},  {88, 'S'},  {90, 'S'},  {92, 'S'},  {94, 'S'},  {96, 'S'},  {98, 'S'},  {100, 'S'},
    {102, 'S'}, {104, 'S'}, {106, 'S'}, {108, 'S'}, {110, 'S'}, {112, 'S'}, {114, 'S'}, {116, 'S'},
    {118, 'S'}, {120, 'S'}, {122, 'S'}, {124, 'S'}, {126, 'S'}, {128, 'S'}, {130, 'S'}, {132, 'S'},
    {134, 'S'}, {136, 'S'}, {138, 'S'}, {140, 'S'}, {142, 'S'}, {144, 'S'}, {146, 'S'}, {148, 'S'},
    {150, 'S'}, {152, 'S'}, {154, 'S'}, {156, 'S'}, {158, 'S'}, {160, 'S'}, {162, 'S'}, {164, 'S'},
    {166, 'S'}, {168, 'S'}, {170, 'S'}, {172, 'S'}, {174, 'S'}, {176, 'S'}, {178, 'S'},
    // Unnamed entries.
    {180, 'U'}, {186, 'U'}, {194, 'U'}, {198, 'S'}, {200, 'I'}, {204, 'S'}, {206, 'S'}, {208, 'S'},
    {210, 'S'}, {212, 'S'}, {214, 'S'}, {216, 'S'}, {218, 'S'}, {220, 'F'}, {224, 'S'}, {226, 'S'},
    {228, 'I'}, {232, 'I'}, {236, 'I'}, {-1, -1},
}};

// Shorter than trace_header_types: the empty string ends the names where the unnamed fields begin.
// Index 38, NUMBER_OF_SAMPLES_IN_THIS_TRACE, belongs to {114, 'S'}. Lookups compare the spelling
// exactly, so changing even an odd one changes which input is accepted.
const std::array<const char*, trace_header_named_count + 1> trace_header_names = {
    "TRACE_SEQUENCE_NUMBER_WITHIN_LINE",
    "TRACE_SEQUENCE_NUMBER_WITHIN_REEL",
    "ORIGINAL_FIELD_RECORD_NUMBER",
    "TRACE_NUMBER_WITHIN_FIELD_RECORD",
    "SOURCE_POINT_NUMBER",
    "CDP_NUMBER",
    "CDP_SEQUECE_NUMBER",
    "TRACE_IDENTIFICATION_CODE",
    "NUMBER_OF_VERTICALLY_SUMMED_TRACES",
    "NUMBER_OF_HORIZONTALLY_SUMMED_TRACES_FOLD",
    "DATA_USE",
    "SOURCE_RECEIVER_OFFSET_IN_FEET_OR_METERS",
    "RECEIVER_GROUP_ELEVATION_IN_FEET_OR_METERS",
    "SURFACE_ELEVATION_AT_SOURCE_FEET_OR_METERS",
    "SOURCE_DEPTH_BELOW_SURFACE",
    "DATUM_ELEVATION_AT_RECEIVER_GROUP",
    "DATUM_ELEVATION_AT_SOURCE",
    "WATER_DEPTH_AT_SOURCE",
    "WATER_DEPTH_AT_RECEIVER_GROUP",
    "ELEVATION_MULTIPLICATION_SCALAR_FOR_BYTES",
    "COORDINATE_MULTIPLICATION_SCALAR_FOR_BYTES_73_88",
    "SOURCE_X_FEET_OR_METERS_OR_LONGITUDE",
    "SOURCE_Y_FEET_OR_METERS_OR_LATITUDE",
    "RECEIVER_X_FEET_OR_METERS_OR_LONGITUDE",
    "RECEIVER_Y_FEET_OR_METERS_OR_LATITUDE",
    "COORDINATE_UNITS",
    "WEATHERING_VELOCITY",
    "SUB_WEATHERING_VELOCITY",
    "UPHOLE_TIME_AT_SOURCE_MILLISECONDS",
    "UPHOLE_TIME_AT_GROUP_MILLISECONDS",
    "SOURCE_STATIC_CORRECTION_MILLISECONDS",
    "RECEIVER_STATIC_CORRECTION_MILLISECONDS",
    "TOTAL_STATIC_APPLIED",
    "LAG_TIME_A_BETWEEN_TRACE_HEADER_TIME_AND_TIME",
    "LAG_TIME_B_BETWEEN_TIME_BREAK_AND_SOURCE_TIME",
    "DELAY_TIME_BETWEEN_SOURCE_AND_RECORDING_TIME",
    "BRUTE_START_TIME_MILLISECONDS",
    "MUTE_END_TIME_MILLISECONDS",
    "NUMBER_OF_SAMPLES_IN_THIS_TRACE",
    "SAMPLE_INTERVAL_MICROSECONDS",
    "GAIN_TYPE_1__FIXED_2__BINARY",
    "INSTRUMENT_GAIN_CONSTANT",
    "INSTRUMENT_EARLY_OR_INITIAL_GAIN",
    "CORRELATED_1__YES_2__NO",
    "SWEEP_FREQUENCY_AT_START_HZ",
    "SWEEP_FREQUENCY_AT_END_HZ",
    "SWEEP_LENGTH_MILLISECONDS",
    "SWEEP_TYPE_1__LINEAR_2__PARABOLIC",
    "SWEEP_TAPER_LENGTH_AT_START_MILLISECONDS",
    "SWEEP_TAPER_LENGTH_AT_END_MILLISECONDS",
    "SWEEP_TAPER_TYPE_1__LINEAR",
    "ALIAS_FILTER_FREQUENCY_HZ",
    "ALIAS_FILTER_SLOPE_DBOCTAVE",
    "NOTCH_FILTER_FREQUENCY_HZ",
    "NOTCH_FILTER_SLOPE_DBOCTAVE",
    "LOW_CUT_FREQUENCY_HZ",
    "HIGH_CUT_FREQUENCY_HZ",
    "LOW_CUT_FILTER_SLOPE_DBOCTAVE",
    "HIGH_CUT_FILTER_SLOPE_DBOCTAVE",
    "YEAR_DATA_RECORDED",
    "DAY_OF_YEAR",
    "HOUR_OF_DAY_24_HOUR_CLOCK",
    "MINUTE_OF_HOUR",
    "SECOND_OF_MINUTE_FOR_TRACE_START",
    "TIME_BASIS_CODE_1LOCAL_2GMT_3OTHER",
    "TRACE_WEIGHTING_FACTOR_2N_VOLTS_FOR_LEAST",
    "RECEIVER_GROUP_NUMBER_AT_ROLL_SWITCH_POSITION_1",
    "RECEIVER_GROUP_NUMBER_FOR_FIRST_TRACE_IN_FIELD_RECORD",
    "RECEIVER_GROUP_NUMBER_FOR_LAST_TRACE_IN_FIELD_RECORD",
    "GAP_SIZE_NUMBER_OF_RECEIVER_GROUPS_DROPPED",
    "OVERTRAVEL_ASSOCIATED_WITH_TAPER_AT_START_OR_END",
    "",
};

// A width of 0 means the type has no fixed size here, as for the 'U' entries and the -1 of the
// sentinel.
int field_width(int type) {
    if (type == 'I' || type == 'F') return 4;
    if (type == 'S') return 2;
    return 0;
}

// No buffer length is passed, so the caller must make sure that the field lies inside the bytes.
// Types without a text form, 'F' and 'U' among them, give a placeholder text, whereas set_str_val
// stops with the fatal error.
std::string get_str_val(const unsigned char* bytes, int offset, int type) {
    if (type == 'I') return std::to_string(get_int(bytes + offset));
    if (type == 'S') return std::to_string(get_short(bytes + offset));
    return "Unknown type";
}

void set_str_val(unsigned char* bytes, std::string_view text, int offset, int type) {
    if (type == 'I') {
        // Going through unsigned types keeps the low 32 bits, so values above the signed range
        // wrap: "4294967295" is stored as -1.
        set_int(static_cast<std::int32_t>(static_cast<std::uint32_t>(
                    static_cast<unsigned long long>(parse_long_prefix(text)))),
                bytes + offset);
    } else if (type == 'S') {
        // The text is clamped to int first and set_short then keeps the low 16 bits, so "40000"
        // reads back as -25536.
        set_short(parse_int_prefix(text), bytes + offset);
    } else {
        prerror_and_exit("Unknown type.");
    }
}

int get_parameter_index_by_name(std::span<const char* const> names, std::string_view name) {
    // Stopping at the empty string also means that an empty name matches nothing and ends in the
    // fatal error.
    for (std::size_t i = 0; i < names.size() && names[i][0] != '\0'; ++i)
        if (name == names[i]) return static_cast<int>(i);
    prerror_and_exit("FATAL ERROR: wrong parameter name.\n");
}

int get_parameter_index_by_offset(std::span<const FieldType> types, int offset) {
    // The sentinel ends the search before it is compared, so looking up -1 fails instead of
    // returning its index.
    for (std::size_t i = 0; i < types.size() && types[i].offset != -1; ++i)
        if (types[i].offset == offset) return static_cast<int>(i);
    prerror_and_exit("FATAL ERROR: wrong parameter offset.\n");
}

// Replaces each name of a comma-separated list by offset and type letter and keeps what follows
// its colon. With the segy_header tables "LINE_NUMBER:7,REEL_NUMBER" becomes "3204:I:7,3208:I".
// Both spans must belong to the same header, because the index found in names is used on types
// unchecked.
std::string from_names_to_offsets(std::span<const char* const> names, std::span<const FieldType> types,
                                  std::string_view list) {
    std::string result;
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = list.find(',', pos);
        // An empty list or a trailing comma yields an empty item, which the name lookup rejects as
        // fatal.
        const std::string_view item =
            list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        const std::size_t colon = item.find(':');
        const std::string_view name = item.substr(0, colon);
        const int index = get_parameter_index_by_name(names, name);
        const FieldType& field = types[static_cast<std::size_t>(index)];
        result += std::to_string(field.offset);
        result += ':';
        result += static_cast<char>(field.type);
        // The suffix is copied with its own colon and is not interpreted.
        if (colon != std::string_view::npos) result += item.substr(colon);
        if (comma == std::string_view::npos) break;
        result += ',';
        pos = comma + 1;
    }
    return result;
}

namespace {
std::string_view skip_blanks(std::string_view text) {
    // The cast in the loop is needed because isspace is undefined for negative char values.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}
}  // namespace

// Reads blanks, one optional sign and decimal digits, and stops at the first other character:
// "12ab" gives 12, and text without digits gives 0. Values beyond long long saturate at its
// limits.
long long parse_long_prefix(std::string_view text) {
    text = skip_blanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With magnitude
        // 1844674407370955161 a digit 5 still fits, giving ULLONG_MAX, while a digit 6 lowers the
        // quotient to 1844674407370955160 and counts as overflow.
        if (magnitude > (ULLONG_MAX - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // The negative range reaches one further than the positive one. A magnitude of exactly
        // LLONG_MAX + 1 is LLONG_MIN, but has no positive long long to negate, so it is returned
        // directly below.
        if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
        return magnitude == static_cast<unsigned long long>(LLONG_MAX) + 1
                   ? LLONG_MIN
                   : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

// Clamps to the int limits instead of cutting bits off, so "99999999999" gives INT_MAX.
int parse_int_prefix(std::string_view text) {
    const long long v = parse_long_prefix(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double parse_real_prefix(std::string_view text) {
    text = skip_blanks(text);
    // from_chars does not accept a leading plus sign, so it is dropped here.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // from_chars leaves its output unmodified on error, so this initial value is also the result
    // for an out-of-range number such as "1e999".
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Covers empty text and text that does not begin with a number; trailing characters are no
    // error, so "1.5ms" gives 1.5.
    if (result.ec == std::errc::invalid_argument) return 0.0;
    return value;  // out of range leaves the value as parsed by from_chars' rules
}

}  // namespace segytools
