// Tests of the console SEG-Y library: codecs, tables, header text fields, record access, writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "tools/segy/segy_lib.h"

using namespace segytools;

namespace {

// Runs the callable and returns the text of the FatalError it throws, checking its exit status on
// the way. A call that returns normally gives the marker text instead, so a missing error shows up
// as a readable string mismatch. Other exception types pass through to the test framework.
template <typename F>
std::string fatal_message(F&& f) {
    try {
        f();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.status(), -1);
        return e.what();
    }
    return "<no fatal error>";
}

// Splits the word by shifts, most significant byte first, so the result is the same on hosts of
// either byte order: 0x42640000 becomes 42 64 00 00.
std::array<unsigned char, 4> be32(std::uint32_t w) {
    return {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
            static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w)};
}

// Inverse of be32. The upper bytes are widened to unsigned before the shift, because a plain byte
// promotes to signed int and 0xC2 << 24 would run into its sign bit.
std::uint32_t word(const unsigned char* b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

}  // namespace

TEST(SegyCodecs, IbmDecodeAndEncodeKnownWords) {
    struct Case { double value; std::uint32_t ibm; };
    const Case cases[] = {
        {100.0, 0x42640000u}, {-1.0, 0xC1100000u}, {0.25, 0x40400000u}, {1.0, 0x41100000u},
        {0.0, 0u},            {-0.0, 0u},          {-100.0, 0xC2640000u}, {0.5, 0x40800000u},
        {118.625, 0x4276A000u},  // the classic IBM example value (-118.625 is 0xC276A000)
        {-118.625, 0xC276A000u},
        // Denormal singles carry no hidden bit: 2^-148 is fraction 1 at 16^-31, not 2^-127.
        {std::ldexp(1.0, -148), 0x21000001u}, {-std::ldexp(3.0, -140), 0xA1000300u},
        {std::ldexp(static_cast<double>(0x3FFFFF), -148), 0x213FFFFFu},
    };
    for (const Case& c : cases) {
        unsigned char bytes[4];
        set_ibm(c.value, bytes);
        EXPECT_EQ(word(bytes), c.ibm) << c.value;
        // Decoding starts from the expected word, not from the bytes just encoded, so an encoder
        // and a decoder that share the same mistake cannot agree their way through. Negative zero
        // is stored as the zero word and comes back as plain zero.
        EXPECT_EQ(get_ibm(be32(c.ibm).data()), c.value == 0.0 ? 0.0 : c.value) << c.value;
    }
}

TEST(SegyCodecs, IbmRoundTripLosesAtMostTheTruncatedHexDigits) {
    // The fixed seed makes a failing value come back on the next run.
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    // These exponents keep the values well inside the range of both formats, so truncation of the
    // fraction is the one source of error.
    std::uniform_int_distribution<int> exponent(-60, 60);
    for (int i = 0; i < 20000; ++i) {
        const float f = std::ldexp(mantissa(gen), exponent(gen));
        unsigned char bytes[4];
        set_ibm(f, bytes);
        const double back = get_ibm(bytes);
        // Truncation of the fraction: never larger in magnitude, relative error below 16^-5.
        EXPECT_LE(std::fabs(back), std::fabs(static_cast<double>(f)));
        // The leading hex digit of a normalised fraction may start with up to three zero bits,
        // leaving as few as 21 significant bits of the 24. Dropping the rest costs less than 2^-20
        // of the value.
        EXPECT_LE(std::fabs(back - f), std::fabs(static_cast<double>(f)) * std::ldexp(1.0, -20)) << f;
        EXPECT_EQ(std::signbit(back), std::signbit(f)) << f;
    }
}

// Works in two stages: the block loops have to match the single-word functions bit for bit, and
// those functions are then held against plain double arithmetic. The first stage alone would pass
// if both shared an error.
TEST(SegyCodecs, IbmBlockLoopsMatchTheWordByWordConversions) {
    // Random words and the corners of both formats, at counts and starts around the vector widths.
    std::mt19937 gen(7);
    // The longest run is 4096 words from start 3, which ends exactly at word 4099.
    std::vector<std::uint32_t> words(4099);
    for (auto& w : words) w = static_cast<std::uint32_t>(gen());
    const std::uint32_t specials[] = {0,           0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFFFFFFFu,
                                      1,           0x80000001u, 0x007FFFFFu, 0x00800000u, 0x00FFFFFFu, 0x7F7FFFFFu,
                                      0x3F800000u, 0x41100000u, 0x21000001u, 0x20FFFFFFu, 0x1A000001u, 0x60FFFFFFu,
                                      0x61100000u, 0x7FFFFFFFu, 0x00100000u, 0x3B000001u, 0x3A800000u};
    // The 23 special words go to the front, where the short counts from starts 0, 1 and 3 also
    // meet them.
    std::copy(std::begin(specials), std::end(specials), words.begin());
    std::vector<unsigned char> in(4 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) std::memcpy(&in[4 * i], be32(words[i]).data(), 4);

    for (const bool wide : {false, true}) {
        // The wide pass is left out where the library reports that wide blocks are unavailable;
        // the plain pass still runs there.
        if (wide && !ibm_wide_blocks_available()) continue;
        for (std::size_t start : {0u, 1u, 3u}) {
            for (std::size_t count : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 4096u}) {
                // One spare byte in front makes the output begin at an odd offset from the buffer
                // start, so the loops have to cope with unaligned stores. It also keeps the
                // buffers non-empty at count 0.
                std::vector<unsigned char> to_ibm(4 * count + 1), to_ieee(4 * count + 1);
                ibm_blocks_of_ieee(in.data() + 4 * start, to_ibm.data() + 1, count, wide);
                ieee_blocks_of_ibm(in.data() + 4 * start, to_ieee.data() + 1, count, wide);
                for (std::size_t i = 0; i < count; ++i) {
                    const std::uint32_t w = words[start + i];
                    ASSERT_EQ(word(&to_ibm[1 + 4 * i]), ibm_word_of_ieee_bits(w)) << std::hex << w << " wide " << wide;
                    ASSERT_EQ(word(&to_ieee[1 + 4 * i]), ieee_bits_of_ibm_word(w)) << std::hex << w << " wide " << wide;
                }
            }
        }
    }
    // The word forms themselves: an IBM word is its fraction times 16^(exponent - 64) / 2^24, rounded
    // once to the nearest single (overflow to infinity, underflow through denormals to zero).
    for (const std::uint32_t w : words) {
        // The scale folds 16^(e - 64) / 2^24 into one power of two, 4e - 280. For 0x41100000 this
        // is 0x100000 * 2^(260 - 280) = 1. A double holds such a product exactly, so the cast to
        // float below is the only rounding.
        const double magnitude = std::ldexp(static_cast<double>(w & 0x00FFFFFFu), 4 * int((w >> 24) & 0x7Fu) - 256 - 24);
        const float expect = static_cast<float>((w & 0x80000000u) ? -magnitude : magnitude);
        std::uint32_t bits;
        std::memcpy(&bits, &expect, 4);
        // A zero fraction means zero whatever the exponent says, so only the sign may remain:
        // 0xC1000000 is expected to give 0x80000000.
        if ((w & 0x00FFFFFFu) == 0) bits &= 0x80000000u;
        ASSERT_EQ(ieee_bits_of_ibm_word(w), bits) << std::hex << w;
    }
    // And the IBM words of singles read back as the singles (a finite normal single has at most 24
    // significant bits; the hex shift loses none of them, except the lowest 1 to 3 of the fraction).
    for (const std::uint32_t w : words) {
        float f;
        std::memcpy(&f, &w, 4);
        // Zeros, denormals, infinities and NaNs are passed over, since the relative error bound
        // below is meant for normal singles.
        if (!std::isnormal(f)) continue;
        const std::uint32_t ibm = ibm_word_of_ieee_bits(w);
        const double back = get_ibm(be32(ibm).data());
        EXPECT_LE(std::fabs(back - f), std::fabs(static_cast<double>(f)) * std::ldexp(1.0, -20)) << std::hex << w;
    }
}

// Integer formats drop the fraction toward zero, clamp to the limits of the stored type and turn
// NaN into 0. Thus -3.9 gives -3, and 1e10 gives 2147483647 in format 2 but 32767 in format 3.
TEST(SegyCodecs, IntegerEncodingsTruncateAndSaturate) {
    struct Case { int format; double value; std::int64_t stored; };
    const Case cases[] = {
        {2, 3.9, 3},           {2, -3.9, -3},          {2, -2.7, -2},
        {2, 1e10, 2147483647}, {2, -1e10, -2147483648LL}, {2, NAN, 0},
        {3, 3.9, 3},           {3, -3.9, -3},          {3, 1e10, 32767},
        {3, -1e10, -32768},    {3, 32767.9, 32767},    {3, -32768.5, -32768},
    };
    for (const Case& c : cases) {
        segy_record r;
        // The format code sits at byte 3224 of the file header. set_val and get_val take it from
        // the record, so it has to be set before either is called.
        set_short(c.format, r.header() + 3224);
        unsigned char raw[8] = {};
        // Writing sample 1 rather than 0 also tests the stride: format 2 puts it at byte 4 and
        // format 3 at byte 2, which is where the next line looks.
        set_val(c.value, r, raw, 1);
        const std::int64_t stored = c.format == 2 ? get_int(raw + 4) : get_short(raw + 2);
        EXPECT_EQ(stored, c.stored) << c.format << " " << c.value;
        EXPECT_EQ(get_val(r, raw, 1), static_cast<double>(c.stored));
    }
}

TEST(SegyCodecs, IeeeRoundsToNearestSingle) {
    segy_record r;
    set_short(5, r.header() + 3224);
    unsigned char raw[4];
    set_val(0.1, r, raw, 0);
    // The repeating pattern of 0.1 continues past the last stored bit, so rounding to nearest ends
    // in D where cutting off would end in C. This is where the IEEE path differs from the
    // truncating IBM path.
    EXPECT_EQ(word(raw), 0x3DCCCCCDu);
    EXPECT_EQ(get_val(r, raw, 0), static_cast<double>(0.1f));
}

TEST(SegyCodecs, UnknownFormatIsFatal) {
    segy_record r;
    // Code 8 has no codec. Reading and writing a sample both have to raise the error instead of
    // falling back to some default format.
    set_short(8, r.header() + 3224);
    unsigned char raw[4] = {};
    EXPECT_EQ(fatal_message([&] { get_val(r, raw, 0); }), "Error: Unknown Format.\n");
    EXPECT_EQ(fatal_message([&] { set_val(1.0, r, raw, 0); }), "Error: Unknown Format.\n");
}

TEST(SegyCodecs, BigEndianAccessorsAndSwaps) {
    const unsigned char b[] = {0xFF, 0xFE, 0x12, 0x34};
    EXPECT_EQ(get_short(b), -2);
    // The same two bytes are -2 when read as signed and 65534 when read as unsigned.
    EXPECT_EQ(get_ushort(b), 0xFFFE);
    EXPECT_EQ(get_int(b), static_cast<std::int32_t>(0xFFFE1234u));
    std::uint32_t w = 0x11223344u;
    EXPECT_EQ(swap4(w), 0x44332211u);
    std::uint16_t h = 0x1122;
    EXPECT_EQ(swap2(h), 0x2211);
    unsigned char out[4];
    set_short(70000, out);
    // set_short keeps the low 16 bits, 70000 - 65536 = 4464. It does not clamp as set_val does for
    // samples, so a caller that needs a limit has to apply it first.
    EXPECT_EQ(get_short(out), 4464);
    set_ieee(-2.5f, out);
    EXPECT_EQ(get_ieee(out), -2.5f);
}

TEST(SegyEbcdic, TablesArePermutationsAndInverse) {
    // 256 distinct values in a table of bytes mean that no character is lost or doubled, which is
    // what makes an exact inverse possible.
    std::set<int> seen(ebcdic2ascii.begin(), ebcdic2ascii.end());
    EXPECT_EQ(seen.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(ascii2ebcdic[static_cast<std::size_t>(ebcdic2ascii[static_cast<std::size_t>(i)])], i);
    }
    // The checks above would accept any permutation, so these fixed points pin the actual code
    // page. The brackets matter most, as their positions differ between EBCDIC variants.
    EXPECT_EQ(ebcdic2ascii[0x40], ' ');
    EXPECT_EQ(ebcdic2ascii[0xC1], 'A');
    EXPECT_EQ(ebcdic2ascii[0x4A], '[');
    EXPECT_EQ(ebcdic2ascii[0x5A], ']');
    EXPECT_EQ(ebcdic2ascii[0xF0], '0');
    EXPECT_EQ(ebcdic2ascii[0x81], 'a');
    EXPECT_EQ(ebcdic2ascii[0xE9], 'Z');
    EXPECT_EQ(ascii2ebcdic['*'], 0x5C);
}

TEST(SegyEbcdic, MarkerCardReadsBackAsCard40) {
    std::array<unsigned char, 3200> text{};
    stamp_marker_card(text.data());
    std::string card;
    // The text header is 40 cards of 80 characters, so card 40 starts at 39 * 80 = 3120. Its bytes
    // are decoded before the comparison because the stamp is stored in EBCDIC.
    for (int i = 3120; i < 3200; ++i) card += static_cast<char>(ebcdic2ascii[text[static_cast<std::size_t>(i)]]);
    EXPECT_EQ(card, std::string(marker_card));
    // The last byte of card 39 must stay as it was, which shows that the stamp does not begin too
    // early.
    EXPECT_EQ(text[3119], 0);
}

TEST(SegyFields, TablesHaveTheirSizesAndSentinels) {
    // Both pairs of tables close with an entry of offset -1 and an empty name. The loops below
    // stop one short of the size to leave it out.
    EXPECT_EQ(segy_header_types.back().offset, -1);
    EXPECT_EQ(std::string(segy_header_names.back()), "");
    EXPECT_EQ(trace_header_types.back().offset, -1);
    EXPECT_EQ(std::string(trace_header_names.back()), "");
    EXPECT_EQ(trace_header_types[70].offset, 178);
    EXPECT_EQ(trace_header_types[71].offset, 180);
    // Type 'U' covers bytes without a numeric meaning; the flip test further down expects them to
    // keep their order.
    EXPECT_EQ(trace_header_types[71].type, 'U');
    EXPECT_EQ(trace_header_types[89].offset, 236);
    // Offsets strictly increase and every typed field lies inside its header.
    for (std::size_t i = 1; i + 1 < trace_header_types.size(); ++i)
        EXPECT_GT(trace_header_types[i].offset, trace_header_types[i - 1].offset);
    // 240 is the length of a trace header, so a field that passes this limit would read or write
    // into the samples.
    for (std::size_t i = 0; i + 1 < trace_header_types.size(); ++i)
        EXPECT_LE(trace_header_types[i].offset + field_width(trace_header_types[i].type), 240);
    // The first three fields are 4 bytes wide from 3200, the rest 2 bytes wide from 3212. Index 9,
    // for example, lands on 3212 + 2 * 6 = 3224, the format code.
    for (std::size_t i = 0; i + 1 < segy_header_types.size(); ++i)
        EXPECT_EQ(segy_header_types[i].offset, i < 3 ? 3200 + 4 * static_cast<int>(i) : 3212 + 2 * (static_cast<int>(i) - 3));
}

TEST(SegyFields, TextValuesOfFields) {
    unsigned char h[16] = {};
    h[0] = 0xFF;
    h[1] = 0xFE;
    EXPECT_EQ(get_str_val(h, 0, 'S'), "-2");
    // Reading a field of an unknown type gives a text in place of a value, while writing one,
    // checked at the end of this test, is fatal.
    EXPECT_EQ(get_str_val(h, 0, 'X'), "Unknown type");
    // The number at the front of the text counts and the rest is ignored; text without one stores
    // 0. Values too large for the field keep their low bits, so "70000" becomes 4464 as 'S' and
    // "4294967295" becomes -1 as 'I'.
    struct Case { const char* text; int type; const char* back; };
    const Case cases[] = {
        {"70000", 'S', "4464"}, {"-5", 'S', "-5"}, {"abc", 'S', "0"}, {"  42xyz", 'I', "42"},
        {"-2147483648", 'I', "-2147483648"}, {"4294967295", 'I', "-1"}, {"", 'I', "0"}, {"+7", 'S', "7"},
    };
    for (const Case& c : cases) {
        set_str_val(h, c.text, 4, c.type);
        EXPECT_EQ(get_str_val(h, 4, c.type), c.back) << c.text;
    }
    EXPECT_EQ(fatal_message([&] { set_str_val(h, "1", 4, 'F'); }), "Unknown type.");
}

TEST(SegyFields, NameListsBecomeOffsetLists) {
    // Each NAME:value item turns into offset:type:value, with the value carried over as text.
    // Items without a value become offset:type.
    EXPECT_EQ(from_names_to_offsets(segy_header_names, segy_header_types, "LINE_NUMBER:5,REEL_NUMBER:2"),
              "3204:I:5,3208:I:2");
    // Both results are taken before either is checked, so the second call must not disturb what
    // the first returned.
    const std::string first = from_names_to_offsets(trace_header_names, trace_header_types, "CDP_NUMBER,DATA_USE");
    const std::string second =
        from_names_to_offsets(trace_header_names, trace_header_types, "OVERTRAVEL_ASSOCIATED_WITH_TAPER_AT_START_OR_END");
    EXPECT_EQ(first, "20:I,34:S");
    EXPECT_EQ(second, "178:S");
    EXPECT_EQ(fatal_message([] { from_names_to_offsets(segy_header_names, segy_header_types, "LINE_NUMBER,NOPE"); }),
              "FATAL ERROR: wrong parameter name.\n");
    // Offset 181 lies inside the header but is not the start of a field, and the lookup accepts
    // exact starts only.
    EXPECT_EQ(fatal_message([] { get_parameter_index_by_offset(trace_header_types, 181); }),
              "FATAL ERROR: wrong parameter offset.\n");
    EXPECT_EQ(get_parameter_index_by_offset(trace_header_types, 236), 89);
    EXPECT_EQ(get_parameter_index_by_name(trace_header_names, "DATA_USE"), 10);
}

// Leading blanks and a sign are accepted, and parsing stops at the first character that does not
// fit. Without digits the result is 0. Values out of range clamp to the limit of the type, unlike
// the field texts above, which keep the low bits.
TEST(SegyFields, NumberPrefixesParseLikeTheCLibrary) {
    EXPECT_EQ(parse_int_prefix("  -12abc"), -12);
    EXPECT_EQ(parse_int_prefix("x12"), 0);
    EXPECT_EQ(parse_int_prefix("99999999999"), 2147483647);
    EXPECT_EQ(parse_long_prefix("-99999999999999999999999"), LLONG_MIN);
    EXPECT_EQ(parse_real_prefix("0.005"), 0.005);
    EXPECT_EQ(parse_real_prefix(" +2.5e1x"), 25.0);
    EXPECT_EQ(parse_real_prefix("abc"), 0.0);
}

TEST(SegyRecord, TraceDataLengthCountsUnsignedSamples) {
    struct Case { int format; unsigned samples; std::size_t length; };
    const Case cases[] = {{3, 1500, 3000}, {1, 1500, 6000}, {2, 1500, 6000}, {5, 1500, 6000},
                          {4, 1500, 6000}, {1, 0xFFFF, 65535u * 4}, {3, 0, 0}};
    for (const Case& c : cases) {
        segy_record r;
        set_short(c.format, r.header() + 3224);
        // The sample count is a 16-bit field at byte 114 and is treated as unsigned: 65535 samples
        // of 4 bytes make 262140 bytes, where a signed reading would give -1 samples.
        set_ushort(c.samples, r.trace_header() + 114);
        EXPECT_EQ(trace_data_length(r), c.length);
    }
}

// A negative scalar divides, a positive one multiplies and 0 leaves the value alone: 100000
// becomes 1000 with -100 and 1000000 with 10.
TEST(SegyRecord, CoordinatesApplyTheScalar) {
    struct Case { int scalar; double x, y; };
    const Case cases[] = {{-100, 1000.0, 2000.0}, {10, 1000000.0, 2000000.0}, {0, 100000.0, 200000.0},
                          {1, 100000.0, 200000.0}};
    for (const Case& c : cases) {
        segy_record r;
        set_short(c.scalar, r.trace_header() + 70);
        set_int(100000, r.trace_header() + 72);
        set_int(200000, r.trace_header() + 76);
        set_int(100000, r.trace_header() + 80);
        set_int(200000, r.trace_header() + 84);
        set_short(2, r.trace_header() + 88);
        double x = 0, y = 0;
        int unit = 0;
        get_source_xy(r, x, y, unit);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_EQ(unit, 2);
        get_receiver_xy(r, x, y, unit);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

TEST(SegyRecord, FlipsReverseTypedFieldsAndHeldSamples) {
    segy_record r;
    // The sample flip at the end of the test takes the width of 2 bytes from this code.
    set_short(3, r.header() + 3224);
    const unsigned char u_before[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(r.trace_header() + 180, u_before, 6);
    // Only the first byte is set, so the field reads as 0x01000000 in big-endian order until the
    // flip turns it into 1.
    r.trace_header()[0] = 0x01;  // 'I' at 0
    r.trace_header()[28] = 0x02; // 'S' at 28
    flip_trace_header_endianess(r, true);
    EXPECT_EQ(get_int(r.trace_header()), 0x01);
    EXPECT_EQ(get_short(r.trace_header() + 28), 0x02);
    EXPECT_EQ(std::memcmp(r.trace_header() + 180, u_before, 6), 0);
    // With false the fields stay as the first call left them.
    flip_trace_header_endianess(r, false);
    EXPECT_EQ(get_int(r.trace_header()), 0x01);

    // The binary header's format code is itself flipped.
    segy_record h;
    // Before the flip these bytes read as 0x0300 = 768, so the header has to be flipped before its
    // format code can be used to choose a codec.
    h.header()[3224] = 3;  // little-endian 3
    h.header()[3300] = 9;  // unassigned bytes stay
    flip_header_endianess(h, true);
    EXPECT_EQ(h.format_code(), 3);
    EXPECT_EQ(h.header()[3300], 9);

    // Samples: the bytes held, whatever count the run expects.
    r.raw = {0x01, 0x00, 0x02, 0x00, 0x03};  // two samples and a stray byte
    // This record's trace header was given no sample count, yet both held samples are swapped. The
    // fifth byte has no partner and stays in place.
    flip_trace_data_endianess(r, true);
    EXPECT_EQ(get_short(r.raw.data()), 1);
    EXPECT_EQ(get_short(r.raw.data() + 2), 2);
    EXPECT_EQ(r.raw[4], 0x03);
}

TEST(SegyRecord, SampleCopyStaysInsideBothBuffers) {
    struct Case { int in_format, out_format; int in_samples, out_samples, first, count; };
    const Case cases[] = {
        {3, 3, 10, 4, 2, 4},    // plain window
        {3, 3, 10, 10, 2, 8},   // tail beyond the input is zero
        {3, 5, 10, 20, 0, 20},  // window past the input trace
        {5, 1, 10, 5, 8, 5},    // starts near the end
        {2, 3, 10, 3, 12, 3},   // starts past the end: all zero
        {1, 2, 4, 8, 0, 8},
    };
    for (const Case& c : cases) {
        segy_record in, out;
        set_short(c.in_format, in.header() + 3224);
        set_short(c.out_format, out.header() + 3224);
        // The output's own sample count decides the size of its buffer; the window length passed
        // to the copy only limits how many samples are filled.
        set_short(c.out_samples, out.trace_header() + 114);
        in.raw.assign(static_cast<std::size_t>(c.in_samples * bytes_per_sample(c.in_format)), 0);
        // Sample i holds i + 1, so a 0 in the output can only mean padding. Such small whole
        // numbers are exact in each format used here, and conversions add no rounding.
        for (int i = 0; i < c.in_samples; ++i) set_val(i + 1, in, in.raw.data(), static_cast<std::size_t>(i));
        copy_segy_trace_data(in, out, c.first, c.count);
        ASSERT_EQ(out.raw.size(), static_cast<std::size_t>(c.out_samples * bytes_per_sample(c.out_format)));
        for (int j = 0; j < c.out_samples; ++j) {
            const int src = c.first + j;
            // For the case starting at 8 of 10 samples, outputs 0 and 1 take inputs 8 and 9
            // (values 9 and 10), and outputs 2 to 4 fall past the input and must be 0.
            const double expect = (j < c.count && src < c.in_samples) ? src + 1 : 0;
            EXPECT_EQ(get_val(out, out.raw.data(), static_cast<std::size_t>(j)), expect)
                << c.in_format << "->" << c.out_format << " j=" << j;
        }
    }
}

TEST(SegyRecord, SampleCopyOfACodeWithoutCodec) {
    segy_record in, out;
    set_short(8, in.header() + 3224);
    set_short(8, out.header() + 3224);
    set_short(2, out.trace_header() + 114);
    in.raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    copy_segy_trace_data(in, out, 1, 2);  // equal codes: bytes, 4 per sample
    EXPECT_EQ(out.raw, (std::vector<unsigned char>{5, 6, 7, 8, 9, 10, 11, 12}));
    set_short(1, out.header() + 3224);
    // Once the two codes differ, samples have to be decoded and encoded again, and code 8 has no
    // codec for that.
    EXPECT_EQ(fatal_message([&] { copy_segy_trace_data(in, out, 0, 2); }), "Error: Unknown Format.\n");
}

TEST(SegyRecord, HeaderCopiesSetTheSampleCounts) {
    segy_record a, b;
    a.header()[5] = 7;
    a.trace_header()[10] = 9;
    copy_segy_header(a, b, 500);
    copy_segy_trace_header(a, b, -1);
    EXPECT_EQ(b.header()[5], 7);
    // The count passed to the header copy replaces the one at byte 3220, while other bytes, such
    // as byte 5 above, come from the source.
    EXPECT_EQ(get_short(b.header() + 3220), 500);
    EXPECT_EQ(b.trace_header()[10], 9);
    copy_segy_trace_header(a, b, 250);
    EXPECT_EQ(get_short(b.trace_header() + 114), 250);
}

TEST(SegyRecord, DashMeansTheStandardStreams) {
    std::FILE* fake_in = std::tmpfile();
    std::FILE* fake_out = std::tmpfile();
    ASSERT_TRUE(fake_in && fake_out);
    std::fputs("0123456789", fake_in);
    std::rewind(fake_in);
    // A leading dash is enough to select the standard streams, whatever follows it.
    for (const char* path : {"-", "-anything"}) {
        segy_record in, out;
        std::rewind(fake_in);
        // The fourth argument is the number of bytes to pass over on opening, so the first byte
        // read is the '4' at offset 4.
        ASSERT_EQ(open_segy(in, path, "rb", 4, fake_in, fake_out), 0);
        EXPECT_EQ(in.name, "stdin");
        char c = 0;
        ASSERT_EQ(read_segy_bytes(in, &c, 1), 1u);
        EXPECT_EQ(c, '4');
        ASSERT_EQ(open_segy(out, path, "wb", 0, fake_in, fake_out), 0);
        EXPECT_EQ(out.name, "stdout");
        EXPECT_EQ(out.file, fake_out);
        // Closing these records must leave the two streams open: the second pass rewinds and uses
        // them again, and the test closes them itself.
        close_segy(in);
        close_segy(out);
    }
    std::fclose(fake_in);
    std::fclose(fake_out);
    segy_record missing;
    // A file that cannot be opened is reported by the return value, not by a FatalError, so
    // callers have to check it.
    EXPECT_NE(open_segy(missing, "/nonexistent/dir/x.sgy", "rb", 0), 0);
}

TEST(SegyRecord, SkipStopsAtTheEndOfTheInput) {
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    std::fputs("abcdefghij", f);
    std::rewind(f);
    segy_record r;
    ASSERT_EQ(open_segy(r, "-", "rb", 0, f, nullptr), 0);
    EXPECT_EQ(skip_segy_bytes(r, 3), 3u);
    char c = 0;
    ASSERT_EQ(read_segy_bytes(r, &c, 1), 1u);
    EXPECT_EQ(c, 'd');
    // Ten bytes less the 3 skipped and the 1 read leave 6. The return value is what was really
    // passed over, so a short input shows as a smaller number.
    EXPECT_EQ(skip_segy_bytes(r, 100), 6u);
    EXPECT_EQ(read_segy_bytes(r, &c, 1), 0u);
    std::fclose(f);
}

TEST(SegyRecord, WritesAreCheckedOnAFullDisk) {
    segy_record out;
    // On Linux this device opens normally and fails on writing as a full disk does.
    ASSERT_EQ(open_segy(out, "/dev/full", "wb", 0), 0);
    SegySettings settings;
    setup(settings);
    const std::string message = fatal_message([&] {
        write_segy_header(out, settings);
        // Output is buffered, so a failed write may come to light only when the buffer is flushed.
        // The flush therefore belongs inside the same check.
        flush_segy(out);
    });
    EXPECT_EQ(message, "Cannot write output file.\n");
}

TEST(SegyRecord, WritersPutTheReplacementTextAndPrintByteCounts) {
    char path[] = "/tmp/segy_lib_testXXXXXX";
    // mkstemp fills in the X's and creates the file. Only the unique name is wanted here, so the
    // descriptor is closed and the library opens the path itself.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SegySettings settings;
    setup(settings);
    settings.replace_ebcdic = true;
    // 0x40 is the EBCDIC blank, which tells the replacement text apart from the zero bytes of an
    // unset header.
    settings.my_ebcdic.fill(0x40);
    std::FILE* err = std::tmpfile();
    {
        segy_record out;
        ASSERT_EQ(open_segy(out, path, "wb", 0), 0);
        set_short(3, out.header() + 3224);
        set_short(3, out.trace_header() + 114);
        out.raw = {0, 1, 0, 2, 0, 3};
        write_segy_header(out, settings);
        write_segy_trace_header(out);
        write_segy_trace_data(out, err);
        close_segy(out);
    }
    std::rewind(err);
    char text[16] = {};
    ASSERT_NE(std::fgets(text, sizeof text, err), nullptr);
    EXPECT_STREQ(text, "6\n");
    std::fclose(err);
    std::FILE* back = std::fopen(path, "rb");
    ASSERT_TRUE(back);
    std::vector<unsigned char> all(5000);
    const std::size_t n = std::fread(all.data(), 1, all.size(), back);
    std::fclose(back);
    std::remove(path);
    // 3200 bytes of text plus 400 of binary header, one trace header of 240 and three samples of 2
    // bytes: 3846 in all.
    ASSERT_EQ(n, 3600u + 240u + 6u);
    EXPECT_EQ(all[0], 0x40);
    EXPECT_EQ(all[3199], 0x40);
    EXPECT_EQ(get_short(all.data() + 3224), 3);
    // The third sample starts 4 bytes after the end of the trace header at 3840.
    EXPECT_EQ(get_short(all.data() + 3840 + 4), 3);
}

TEST(SegySetup, EbcdicFileDropsLineBreaksAndStopsAt3200) {
    char path[] = "/tmp/segy_ebcdic_testXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string text;
    // Lines of 79 characters, one short of a card, run on across card borders once the breaks are
    // dropped. The 50 lines give 3950 characters, more than the header can hold, which exercises
    // the stop at 3200.
    for (int line = 0; line < 50; ++line) text += std::string(79, static_cast<char>('A' + line % 26)) + "\r\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    SegySettings s;
    setup(s);
    read_ebcdic_file(path, s);
    std::remove(path);
    EXPECT_TRUE(s.replace_ebcdic);
    EXPECT_EQ(ebcdic2ascii[s.my_ebcdic[0]], 'A');
    EXPECT_EQ(ebcdic2ascii[s.my_ebcdic[79]], 'B');      // line breaks dropped
    EXPECT_EQ(ebcdic2ascii[s.my_ebcdic[3199]], 'A' + 40 % 26);  // 3200 = 40 * 79 + 40
    EXPECT_EQ(fatal_message([&] { read_ebcdic_file("/nonexistent/e.txt", s); }),
              "Cannot open \"/nonexistent/e.txt\" file, aborting.");
}
