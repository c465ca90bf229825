// The SEG-Y header model: field tables, key accessors, header reads and writes, positions.
#include "formats/segy_header.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "formats/segy_byte_order.h"
#include "formats/segy_samples.h"
#include "formats/segy_stream.h"

namespace tarvolin {

// Maps text keys to typed fields inside a raw header block. A constructor fills the field table
// through add_field, and the accessors then decode or encode bytes in BIN_DATA on each call, so
// the block holds the only copy of the values. Access by name finds the entry through the index
// and hands over to access by entry number, where the bounds, type and byte order are handled.
// READ and WRITE move the block as it is, so LITTLEENDIAN has to match the bytes before a numeric
// field is used. The position operations of the trace header work through entry numbers looked up
// once, after its table is complete.
TZObject::TZObject(TZObject* owner) : OWNER(owner) { SETNAME(); }
void TZObject::SETNAME() { NAME = "TZObject"; }

// Floating values go through nearbyint, which under the default rounding mode takes ties to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN and empty give 0.
long long FieldValue::as_int() const {
  if (kind == Kind::Integer) return i;
  if (kind != Kind::Floating || std::isnan(f)) return 0;
  const double r = std::nearbyint(f);
  // The limits lie a little inside the 64-bit range (about 9.223e18), because casting a double
  // outside that range is undefined. Values from 9.2e18 up therefore already give the maximum.
  if (r >= 9.2e18) return std::numeric_limits<long long>::max();
  if (r <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(r);
}

// The size is both the byte count of READ and WRITE and the upper bound for field access, so it
// must not exceed BIN_DATA_SIZE. The derived headers pass 3600 and 240.
TZHeader::TZHeader(TZObject* owner, int size, bool little_endian)
    : TZObject(owner), SIZE(size), LITTLEENDIAN(little_endian) {
  // A virtual call inside a constructor reaches only the class being built, so each constructor
  // calls SETNAME again to replace the name its base has set.
  SETNAME();
  // Room for both tables of this file (28 and 71 entries), so filling them does not move the
  // strings that the index points into.
  HEADER_FIELDS.reserve(80);
}
void TZHeader::SETNAME() { NAME = "TZHeader"; }

// Appends one entry and indexes its key. Once the table holds MAX_FIELDS entries, further ones are
// dropped without an error.
void TZHeader::add_field(const char* name, const char* type, int offset, int size) {
  if (int(HEADER_FIELDS.size()) >= MAX_FIELDS) return;
  RHEADERFIELD f;
  f.FNAME = name;
  f.FTYPE = type;
  const std::string_view t = type;
  // The size argument counts for "ByteArray" only; the numeric types have fixed widths of 4 or 2
  // bytes whatever is passed.
  f.FTYPESIZE = (t == "Integer" || t == "Float") ? 4 : (t == "ByteArray") ? size : 2;
  f.FOFFSET = offset;
  // Keys point into the table's own strings: when the table grows, its strings move and the
  // index is made anew; else the new key is added (a key already there keeps its first entry).
  const bool grows = HEADER_FIELDS.size() == HEADER_FIELDS.capacity();
  // From here on f is moved from, so the index has to take its key from the stored entry and not
  // from f.
  HEADER_FIELDS.push_back(std::move(f));
  if (grows) {
    index_.clear();
    for (int i = 0; i < int(HEADER_FIELDS.size()); ++i) index_.emplace(HEADER_FIELDS[i].FNAME, i);
  } else {
    index_.emplace(HEADER_FIELDS.back().FNAME, int(HEADER_FIELDS.size()) - 1);
  }
}

// Sees only what add_field has indexed: an entry put into HEADER_FIELDS directly, or a key renamed
// there, is not found under its new name.
int TZHeader::find_field(std::string_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? -1 : it->second;
}

FieldValue TZHeader::GETFIELDVALUE(std::string_view FIELD_NAME) const { return field_value(find_field(FIELD_NAME)); }

// Decodes the entry from the block on each call, so a change to BIN_DATA or LITTLEENDIAN shows in
// the next read.
FieldValue TZHeader::field_value(int k) const {
  if (k < 0 || k >= int(HEADER_FIELDS.size())) return {};
  const RHEADERFIELD& f = HEADER_FIELDS[std::size_t(k)];
  // The whole field must lie within SIZE, not just within the larger BIN_DATA array. In a 240-byte
  // header a 4-byte field can start at 236 at the latest.
  if (f.FOFFSET < 0 || f.FOFFSET + f.FTYPESIZE > SIZE) return {};
  const std::uint8_t* p = BIN_DATA.data() + f.FOFFSET;
  // The cast to a signed 32-bit type comes before widening, so that the bytes FF FF FF FF read as
  // -1 and not as 4294967295.
  if (f.FTYPE == "Integer") return FieldValue(static_cast<long long>(std::int32_t(load_u32(p, LITTLEENDIAN))));
  if (f.FTYPE == "Short" || f.FTYPE == "Flag")
    return FieldValue(static_cast<long long>(std::int16_t(load_u16(p, LITTLEENDIAN))));
  // Unsigned, so counts above 32767 stay positive: 0x9C40 reads as 40000, where a "Short" would
  // give -25536.
  if (f.FTYPE == "Word") return FieldValue(static_cast<long long>(load_u16(p, LITTLEENDIAN)));
  if (f.FTYPE == "Float") return FieldValue(double(std::bit_cast<float>(load_u32(p, LITTLEENDIAN))));
  // A "ByteArray" has no FieldValue form and reads as empty; its bytes are reached through
  // BIN_DATA.
  return {};
}

namespace {
// An integer value keeps its low-order bits; a floating value is rounded and saturated.
std::uint32_t to_bits32(const FieldValue& v) {
  if (v.kind == FieldValue::Kind::Floating) return std::uint32_t(saturate_int32(std::nearbyint(v.f)));
  // An empty value has i = 0, so setting a field to it stores zero.
  return std::uint32_t(static_cast<unsigned long long>(v.i));
}
// The kind of the value decides what happens out of range: for an unsigned field the integer 70000
// wraps to 4464, while the floating 70000.0 is held at 65535.
std::uint16_t to_bits16(const FieldValue& v, bool is_unsigned) {
  if (v.kind == FieldValue::Kind::Floating) {
    const double r = std::nearbyint(v.f);
    if (is_unsigned) {
      // NaN and negative values are caught before the cast, which would be undefined for them.
      if (std::isnan(r) || r <= 0) return 0;
      return r >= 65535.0 ? 65535 : std::uint16_t(r);
    }
    return std::uint16_t(saturate_int16(r));
  }
  return std::uint16_t(static_cast<unsigned long long>(v.i));
}
}  // namespace

void TZHeader::SETFIELDVALUE(std::string_view FIELD_NAME, const FieldValue& VALUE) {
  set_field_value(find_field(FIELD_NAME), VALUE);
}

// A bad index, a field outside SIZE or a "ByteArray" entry leaves the block unchanged, and
// LAST_ERROR is not set. A caller that must know whether a key exists has to ask find_field first.
void TZHeader::set_field_value(int k, const FieldValue& VALUE) {
  if (k < 0 || k >= int(HEADER_FIELDS.size())) return;
  const RHEADERFIELD& f = HEADER_FIELDS[std::size_t(k)];
  if (f.FOFFSET < 0 || f.FOFFSET + f.FTYPESIZE > SIZE) return;
  std::uint8_t* p = BIN_DATA.data() + f.FOFFSET;
  if (f.FTYPE == "Integer") {
    store_u32(p, to_bits32(VALUE), LITTLEENDIAN);
  } else if (f.FTYPE == "Short" || f.FTYPE == "Flag") {
    store_u16(p, to_bits16(VALUE, false), LITTLEENDIAN);
  } else if (f.FTYPE == "Word") {
    store_u16(p, to_bits16(VALUE, true), LITTLEENDIAN);
  } else if (f.FTYPE == "Float") {
    // Goes through as_double, so an integer value is stored as the equivalent float and not as its
    // bit pattern.
    store_u32(p, std::bit_cast<std::uint32_t>(to_single(VALUE.as_double())), LITTLEENDIAN);
  }
}

// Reads straight into BIN_DATA without a temporary copy, so a caller that needs the previous
// header after a short read must keep it itself. An empty result means success.
std::string TZHeader::READ(SegyStream& FILE_STREAM) {
  LAST_ERROR.clear();
  const std::size_t got = FILE_STREAM.read(BIN_DATA.data(), std::size_t(SIZE));
  if (got < std::size_t(SIZE)) LAST_ERROR = "Cannot read header (SHORTREAD)";
  return LAST_ERROR;
}

// Writes the block as it stands, including bytes that no table entry names, so those survive a
// READ followed by a WRITE.
std::string TZHeader::WRITE(SegyStream& FILE_STREAM) {
  LAST_ERROR.clear();
  const std::size_t put = FILE_STREAM.write(BIN_DATA.data(), std::size_t(SIZE));
  if (put < std::size_t(SIZE)) LAST_ERROR = "Cannot write header (SHORTWRITE)";
  return LAST_ERROR;
}

TSEGYHeader::TSEGYHeader(TZObject* owner, bool little_endian) : TZHeader(owner, 3600, little_endian) {
  SETNAME();
  // Called here and not in the TZHeader constructor, where the call would reach the empty base
  // version. A second call would append every entry again.
  INITHEADERFIELDS();
}
void TSEGYHeader::SETNAME() { NAME = "TSEGYHeader"; }

// Offsets count from the start of the 3600-byte block, so the binary header's fields begin at
// 3200, after the text.
void TSEGYHeader::INITHEADERFIELDS() {
  add_field("job_identification_number", "Integer", 3200);
  add_field("line_number", "Integer", 3204);
  add_field("reel_number", "Integer", 3208);
  add_field("number_of_data_traces_per_record", "Short", 3212);
  add_field("number_of_auxillary_traces_per_record", "Short", 3214);
  add_field("sample_interval_for_this_reel_microseconds", "Short", 3216);
  add_field("sample_interval_for_original_field_recording_microseconds", "Short", 3218);
  add_field("number_of_samples_per_data_trace_for_this_reel", "Short", 3220);
  add_field("number_of_samples_per_data_trace_original_field_recording", "Short", 3222);
  add_field("data_sample_format_code", "Short", 3224);
  add_field("nominal_cdp_fold", "Short", 3226);
  add_field("trace_sorting_code", "Flag", 3228);
  add_field("number_of_vertically_summed_traces", "Short", 3230);
  add_field("sweep_frequency_at_start_hz", "Short", 3232);
  add_field("sweep_frequency_at_end_hz", "Short", 3234);
  add_field("sweep_length_milliseconds", "Short", 3236);
  add_field("sweep_type", "Flag", 3238);
  add_field("trace_number_of_sweep_channel", "Short", 3240);
  add_field("sweep_taper_length_at_start_milliseconds", "Short", 3242);
  add_field("sweep_taper_length_at_end_milliseconds", "Short", 3244);
  add_field("taper_type", "Flag", 3246);
  add_field("correlated_data_traces", "Flag", 3248);
  add_field("binary_gain_recovered", "Flag", 3250);
  add_field("amplitude_recovery_method", "Flag", 3252);
  add_field("measurement_system", "Flag", 3254);
  add_field("impulse_signal", "Flag", 3256);
  add_field("vibratory_polarity_code", "Flag", 3258);
  // The one entry that needs the size argument; it names the text block, which the value accessors
  // neither read nor change.
  add_field("ebcdic_data", "ByteArray", 0, 3200);
}

TSEGYTraceHeader::TSEGYTraceHeader(TZObject* owner, bool little_endian) : TZHeader(owner, 240, little_endian) {
  SETNAME();
  INITHEADERFIELDS();
}
void TSEGYTraceHeader::SETNAME() { NAME = "TSEGYTraceHeader"; }

void TSEGYTraceHeader::INITHEADERFIELDS() {
  // Keys are compared exactly, so their spelling and punctuation are part of the interface, and
  // altering one breaks lookups by the old text. The last entry ends at byte 180; the remaining 60
  // bytes have no key.
  static const struct {
    const char* name;
    const char* type;
    int offset;
  } table[] = {
      {"trace_sequence_number_within_line", "Integer", 0},
      {"trace_sequence_number_within_reel", "Integer", 4},
      {"original_field_record_number", "Integer", 8},
      {"trace_number_within_field_record", "Integer", 12},
      {"source_point_number", "Integer", 16},
      {"cdp_number", "Integer", 20},
      {"cdp_sequece_number", "Integer", 24},
      {"trace_identification_code", "Flag", 28},
      {"number_of_vertically_summed_traces", "Short", 30},
      {"number_of_horizontally_summed_traces_fold", "Short", 32},
      {"data_use", "Flag", 34},
      {"source-receiver_offset_in_feet_or_meters", "Integer", 36},
      {"receiver_group_elevation_in_feet_or_meters;", "Integer", 40},
      {"surface_elevation_at_source_feet_or_meters", "Integer", 44},
      {"source_depth_below_surface_>0", "Integer", 48},
      {"datum_elevation_at_receiver_group", "Integer", 52},
      {"datum_elevation_at_source", "Integer", 56},
      {"water_depth_at_source", "Integer", 60},
      {"water_depth_at_receiver_group", "Integer", 64},
      {"elevation_multiplication_scalar_for_bytes", "Short", 68},
      {"coordinate_multiplication_scalar_for_bytes_73-88", "Short", 70},
      {"source_x_feet_or_meters_or_longitude", "Integer", 72},
      {"source_y_feet_or_meters_or_latitude", "Integer", 76},
      {"receiver_x_feet_or_meters_or_longitude", "Integer", 80},
      {"receiver_y_feet_or_meters_or_latitude", "Integer", 84},
      {"coordinate_units", "Flag", 88},
      {"weathering_velocity", "Short", 90},
      {"sub-weathering_velocity", "Short", 92},
      {"uphole_time_at_source_milliseconds", "Short", 94},
      {"uphole_time_at_group_milliseconds", "Short", 96},
      {"source_static_correction_milliseconds", "Short", 98},
      {"receiver_static_correction_milliseconds", "Short", 100},
      {"total_static_applied", "Short", 102},
      {"lag_time_a_between_trace_header_time_and_time", "Short", 104},
      {"lag_time_b_between_time_break_and_source_time", "Short", 106},
      {"delay_time_between_source_and_recording_time", "Short", 108},
      {"brute_start_time_milliseconds", "Short", 110},
      {"mute_end_time_milliseconds", "Short", 112},
      {"number_of_samples_in_this_trace", "Word", 114},
      {"sample_interval_microseconds", "Short", 116},
      {"gain_type_1__fixed;_2__binary", "Flag", 118},
      {"instrument_gain_constant", "Short", 120},
      {"instrument_early_or_initial_gain", "Short", 122},
      {"correlated;_1__yes,_2__no", "Flag", 124},
      {"sweep_frequency_at_start_hz", "Short", 126},
      {"sweep_frequency_at_end_hz", "Short", 128},
      {"sweep_length_milliseconds", "Short", 130},
      {"sweep_type_1__linear;_2__parabolic", "Flag", 132},
      {"sweep_taper_length_at_start_milliseconds", "Short", 134},
      {"sweep_taper_length_at_end_milliseconds", "Short", 136},
      {"sweep_taper_type_1__linear", "Flag", 138},
      {"alias_filter_frequency_hz", "Short", 140},
      {"alias_filter_slope_dboctave", "Short", 142},
      {"notch_filter_frequency_hz", "Short", 144},
      {"notch_filter_slope_dboctave", "Short", 146},
      {"low-cut_frequency_hz", "Short", 148},
      {"high-cut_frequency_hz", "Short", 150},
      {"low-cut_filter_slope_dboctave", "Short", 152},
      {"high-cut_filter_slope_dboctave", "Short", 154},
      {"year_data_recorded", "Short", 156},
      {"day_of_year", "Short", 158},
      {"hour_of_day_24_hour_clock", "Short", 160},
      {"minute_of_hour", "Short", 162},
      {"second_of_minute_for_trace_start", "Short", 164},
      {"time_basis_code_1local_2gmt_3other", "Flag", 166},
      {"trace_weighting_factor_2n_volts_for_least", "Short", 168},
      {"receiver_group_number_at_roll_switch_position_1", "Short", 170},
      {"receiver_group_number_for_first_trace_in_field_record", "Short", 172},
      {"receiver_group_number_for_last_trace_in_field_record", "Short", 174},
      {"gap_size_number_of_receiver_groups_dropped", "Short", 176},
      {"overtravel_associated_with_taper_at_start_or_end", "Short", 178},
  };
  for (const auto& e : table) add_field(e.name, e.type, e.offset);
  // Has to follow the loop, since find_field gives -1 for entries not yet added and the accessors
  // would then silently do nothing. The order of the lookups must match the member order of
  // PositionFields.
  position_fields_ = {find_field("coordinate_multiplication_scalar_for_bytes_73-88"),
                      find_field("coordinate_units"),
                      find_field("source_x_feet_or_meters_or_longitude"),
                      find_field("source_y_feet_or_meters_or_latitude"),
                      find_field("receiver_x_feet_or_meters_or_longitude"),
                      find_field("receiver_y_feet_or_meters_or_latitude")};
}

// With unit 2, degrees become thousandths of arc-seconds: 2 degrees is stored as 7200000 with
// scalar -1000. Even 180 degrees gives 648000000, which fits the 32-bit field.
void TSEGYTraceHeader::set_latlon(int xk, int yk, double lat, double lon, int munit) {
  int scalar = 1;
  if (munit == 2) {
    set_field_value(position_fields_.units, 2);
    scalar = -1000;
    lat *= 3600000.0;
    lon *= 3600000.0;
  } else {
    set_field_value(position_fields_.units, 1);
  }
  // The block has one scalar and one units entry for source and receiver together, so this also
  // changes how the other position is read.
  set_field_value(position_fields_.scalar, scalar);
  set_field_value(xk, static_cast<long long>(saturate_int32(lon)));
  set_field_value(yk, static_cast<long long>(saturate_int32(lat)));
}

void TSEGYTraceHeader::get_latlon(int xk, int yk, double& lat, double& lon) const {
  // Scalar 0 counts as 1; a negative scalar divides. Dividing (rather than multiplying by the
  // reciprocal) keeps whole results exact: 7200000 / 1000 / 3600 is exactly 2.
  const long long s = field_value(position_fields_.scalar).as_int();
  // Only units code 2 is converted to degrees; under any other code the scaled number is returned
  // as it is.
  const bool arcsec = field_value(position_fields_.units).as_int() == 2;
  auto scale = [&](long long raw) {
    double v = double(raw);
    if (s > 0) v *= double(s);
    // s is a long long, so negating the lowest 16-bit value, -32768, does not overflow.
    if (s < 0) v /= double(-s);
    return arcsec ? v / 3600.0 : v;
  };
  // x carries the longitude and y the latitude, the same pairing as in set_latlon. In a
  // zero-filled header both come out as 0.
  lon = scale(field_value(xk).as_int());
  lat = scale(field_value(yk).as_int());
}

void TSEGYTraceHeader::SETSOURCELATLON(double LAT, double LON, int /*MSCALAR*/, int MUNIT) {
  set_latlon(position_fields_.source_x, position_fields_.source_y, LAT, LON, MUNIT);
}
void TSEGYTraceHeader::GETSOURCELATLON(double& LAT, double& LON) const {
  get_latlon(position_fields_.source_x, position_fields_.source_y, LAT, LON);
}
// Use the same MUNIT as for the source. If the source was set to 2 degrees with unit 2 and the
// receiver is then set with unit 1, the source reads back as 7200000.
void TSEGYTraceHeader::SETRECEIVERLATLON(double LAT, double LON, int /*MSCALAR*/, int MUNIT) {
  set_latlon(position_fields_.receiver_x, position_fields_.receiver_y, LAT, LON, MUNIT);
}
void TSEGYTraceHeader::GETRECEIVERLATLON(double& LAT, double& LON) const {
  get_latlon(position_fields_.receiver_x, position_fields_.receiver_y, LAT, LON);
}

}  // namespace tarvolin
