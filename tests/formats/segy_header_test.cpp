// The SEG-Y header model: field tables, key access, byte order, positions.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/segy_byte_order.h"
#include "formats/segy_file.h"

using namespace tarvolin;

// Pins the names, sizes, owner links and field tables that the key lookups below rely on. Field
// keys are matched as plain text, so odd spellings belong to the interface and must stay as they
// are.
TEST(SegyHeader, ClassNamesAndTables) {
  // Headers here have no owner, and the false flag selects big-endian storage.
  TSEGYHeader reel(nullptr, false);
  TSEGYTraceHeader trace(nullptr, false);
  TSEGYFile file;
  EXPECT_EQ(reel.NAME, "TSEGYHeader");
  EXPECT_EQ(trace.NAME, "TSEGYTraceHeader");
  EXPECT_EQ(file.NAME, "TSEGYFile");
  EXPECT_EQ(file.TRACE->HEADER->OWNER, file.TRACE.get());
  EXPECT_EQ(file.TRACE->OWNER, &file);
  EXPECT_EQ(reel.SIZE, 3600);
  EXPECT_EQ(trace.SIZE, 240);
  // ASSERT rather than EXPECT, because entry 27 is indexed below and a shorter table would be read
  // past its end.
  ASSERT_EQ(reel.HEADER_FIELDS.size(), 28u);
  ASSERT_EQ(trace.HEADER_FIELDS.size(), 71u);
  EXPECT_EQ(reel.HEADER_FIELDS[27].FNAME, "ebcdic_data");
  EXPECT_EQ(reel.HEADER_FIELDS[27].FTYPESIZE, 3200);
  // Offsets of a few fields, as the SEG-Y standard places them.
  const struct { const char* key; int offset; int size; } cases[] = {
      {"cdp_sequece_number", 24, 4},
      {"receiver_group_elevation_in_feet_or_meters;", 40, 4},
      {"coordinate_multiplication_scalar_for_bytes_73-88", 70, 2},
      {"number_of_samples_in_this_trace", 114, 2},
      {"overtravel_associated_with_taper_at_start_or_end", 178, 2},
  };
  for (const auto& c : cases) {
    // A lookup result below 0 must stop the test before the cast to size_t turns it into a huge
    // index. Offsets count from 0, so offset 114 is the header's 115th byte.
    const int k = trace.find_field(c.key);
    ASSERT_GE(k, 0) << c.key;
    EXPECT_EQ(trace.HEADER_FIELDS[std::size_t(k)].FOFFSET, c.offset) << c.key;
    EXPECT_EQ(trace.HEADER_FIELDS[std::size_t(k)].FTYPESIZE, c.size) << c.key;
  }
  EXPECT_GE(reel.find_field("number_of_auxillary_traces_per_record"), 0);
}

TEST(SegyHeader, GetFieldValueBySignednessAndKey) {
  TSEGYTraceHeader h(nullptr, false);
  // Big-endian 0x9C40 is 40000 as an unsigned sample count, where a signed read would give -25536.
  // The interval field is signed, so 0xFF38 reads as -200.
  h.BIN_DATA[114] = 0x9C;
  h.BIN_DATA[115] = 0x40;
  h.BIN_DATA[116] = 0xFF;
  h.BIN_DATA[117] = 0x38;
  EXPECT_EQ(h.GETFIELDVALUE("number_of_samples_in_this_trace").as_int(), 40000);
  EXPECT_EQ(h.GETFIELDVALUE("sample_interval_microseconds").as_int(), -200);
  // Keys are case-sensitive, and an unknown key gives an empty value rather than 0.
  EXPECT_TRUE(h.GETFIELDVALUE("Number_Of_Samples_In_This_Trace").empty());
  EXPECT_TRUE(h.GETFIELDVALUE("").empty());
  TSEGYHeader reel(nullptr, false);
  // The 3200-byte text block is in the field table but has no integer value, so reading it gives
  // empty and writing it changes no byte.
  EXPECT_TRUE(reel.GETFIELDVALUE("ebcdic_data").empty());
  reel.SETFIELDVALUE("ebcdic_data", 5);  // ignored
  reel.SETFIELDVALUE("no_such_key", 5);  // ignored
  for (std::uint8_t b : reel.BIN_DATA) ASSERT_EQ(b, 0);
}

TEST(SegyHeader, SetFieldValueBytesAndRanges) {
  TSEGYTraceHeader h(nullptr, false);
  h.SETFIELDVALUE("original_field_record_number", 0x01020304);
  EXPECT_EQ(h.BIN_DATA[8], 0x01);
  EXPECT_EQ(h.BIN_DATA[11], 0x04);
  // Integers outside a 16-bit field keep their low-order bits.
  h.SETFIELDVALUE("sample_interval_microseconds", 40000);
  // 40000 is 0x9C40; both bytes are kept although the signed field would read them back as -25536.
  EXPECT_EQ(h.BIN_DATA[116], 0x9C);
  EXPECT_EQ(h.BIN_DATA[117], 0x40);
  // A floating value is rounded (halves to even) and saturates.
  h.SETFIELDVALUE("year_data_recorded", 2.5);
  EXPECT_EQ(h.GETFIELDVALUE("year_data_recorded").as_int(), 2);
  h.SETFIELDVALUE("year_data_recorded", 1e12);
  // Unlike the integer case above, 1e12 is clamped to the field's limit instead of losing its high
  // bits.
  EXPECT_EQ(h.GETFIELDVALUE("year_data_recorded").as_int(), 32767);
  h.SETFIELDVALUE("source_x_feet_or_meters_or_longitude", -1e30);
  EXPECT_EQ(h.GETFIELDVALUE("source_x_feet_or_meters_or_longitude").as_int(), -2147483648LL);
  h.SETFIELDVALUE("number_of_samples_in_this_trace", std::nan(""));
  EXPECT_EQ(h.GETFIELDVALUE("number_of_samples_in_this_trace").as_int(), 0);
  // Little-endian headers store the other way round.
  TSEGYTraceHeader le(nullptr, true);
  le.SETFIELDVALUE("number_of_samples_in_this_trace", 0x1234);
  EXPECT_EQ(le.BIN_DATA[114], 0x34);
  EXPECT_EQ(le.GETFIELDVALUE("number_of_samples_in_this_trace").as_int(), 0x1234);
}

TEST(SegyHeader, ByteOrderSwap) {
  std::uint8_t b[6] = {1, 2, 3, 4, 5, 6};
  // The last argument is the data's byte order. Passing the opposite of the host's forces a swap
  // on either kind of machine: three 2-byte items become 2 1 4 3 6 5.
  ADJUSTTOENDIANESS(b, 2, 3, !ISLITTLEENDIAN());
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[5], 5);
  ADJUSTTOENDIANESS(b, 2, 3, ISLITTLEENDIAN());  // same order: nothing
  EXPECT_EQ(b[0], 2);
  std::uint8_t w[4] = {1, 2, 3, 4};
  ADJUSTTOENDIANESS(w, 4, 1, !ISLITTLEENDIAN());
  EXPECT_EQ(w[0], 4);
  EXPECT_EQ(w[3], 1);
}

TEST(SegyHeader, Positions) {
  TSEGYTraceHeader h(nullptr, false);
  // Degrees are stored as scaled arc seconds, longitude in x and latitude in y: 12.25 * 3600 *
  // 1000 = 44100000. The scalar -1000 tells readers to divide by 1000.
  h.SETSOURCELATLON(44.5, 12.25, 1, 2);
  EXPECT_EQ(h.GETFIELDVALUE("coordinate_units").as_int(), 2);
  EXPECT_EQ(h.GETFIELDVALUE("coordinate_multiplication_scalar_for_bytes_73-88").as_int(), -1000);
  EXPECT_EQ(h.GETFIELDVALUE("source_x_feet_or_meters_or_longitude").as_int(), 44100000);
  EXPECT_EQ(h.GETFIELDVALUE("source_y_feet_or_meters_or_latitude").as_int(), 160200000);
  double lat = 0, lon = 0;
  h.GETSOURCELATLON(lat, lon);
  EXPECT_DOUBLE_EQ(lat, 44.5);
  EXPECT_DOUBLE_EQ(lon, 12.25);

  // With 0 as the last argument, plain degrees are stored with scalar 1, so the fractions are
  // lost: 12.25 becomes 12. The units and scalar left by the previous call are overwritten.
  h.SETSOURCELATLON(44.5, 12.25, 1, 0);
  EXPECT_EQ(h.GETFIELDVALUE("coordinate_units").as_int(), 1);
  EXPECT_EQ(h.GETFIELDVALUE("coordinate_multiplication_scalar_for_bytes_73-88").as_int(), 1);
  EXPECT_EQ(h.GETFIELDVALUE("source_x_feet_or_meters_or_longitude").as_int(), 12);
  EXPECT_EQ(h.GETFIELDVALUE("source_y_feet_or_meters_or_latitude").as_int(), 44);

  // Receiver operations use their own fields.
  h.SETRECEIVERLATLON(-10.0, 20.0, 1, 2);
  h.GETRECEIVERLATLON(lat, lon);
  EXPECT_DOUBLE_EQ(lat, -10.0);
  EXPECT_DOUBLE_EQ(lon, 20.0);
  // The raw source x from the previous call must survive the receiver write.
  EXPECT_EQ(h.GETFIELDVALUE("source_x_feet_or_meters_or_longitude").as_int(), 12);

  // Scalars: 0 counts as 1, positive multiplies, negative divides.
  const struct { int scalar; double lon; } cases[] = {{0, 7.0}, {100, 700.0}, {-100, 0.07}, {1, 7.0}};
  for (const auto& c : cases) {
    // A fresh header for each case leaves the coordinate units at 0, so x is only scaled and not
    // converted from arc seconds: 7 with scalar -100 gives 0.07.
    TSEGYTraceHeader g(nullptr, false);
    g.SETFIELDVALUE("coordinate_multiplication_scalar_for_bytes_73-88", c.scalar);
    g.SETFIELDVALUE("source_x_feet_or_meters_or_longitude", 7);
    g.GETSOURCELATLON(lat, lon);
    EXPECT_DOUBLE_EQ(lon, c.lon) << c.scalar;
  }
}
