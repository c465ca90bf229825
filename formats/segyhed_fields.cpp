// The SEGYHED field table and the fill of the mirror from a trace header.
#include "formats/segyhed_fields.h"

#include <array>

#include "formats/segy_byte_order.h"
#include "formats/segy_header.h"

namespace tarvolin {

// Pairs the members of a trace-header mirror with text keys, and uses that one table both to fill
// the mirror from raw header bytes and to read a value back by index. The first fill turns the
// keys into byte offsets through the header's own field table; later fills reuse those offsets and
// only load bytes. Position k links the table, the offsets and segyhed_value, so moving an entry
// changes what a caller gets for that index. The member pointer in each entry also carries the
// field's width and sign.
const SegyhedField SEGYHED_FIELDS[SEGYHED_FIELD_COUNT] = {
    {&SEGYHED::TRACE_NUMBER_LINE, "trace_sequence_number_within_line"},
    {&SEGYHED::TRACE_NUMBER_REEL, "trace_sequence_number_within_reel"},
    {&SEGYHED::FIELD_RECORD_NUMB, "original_field_record_number"},
    {&SEGYHED::CHANNEL_NUMBER, "trace_number_within_field_record"},
    {&SEGYHED::ENERGY_SOURCE_PO, "source_point_number"},
    {&SEGYHED::CDP_ENSEMBLE_NUM, "cdp_number"},
    {&SEGYHED::CDP_ENSEMBLE_TN, "cdp_sequece_number"},
    {&SEGYHED::TRACEID, "trace_identification_code"},
    {&SEGYHED::VERSTACK, "number_of_vertically_summed_traces"},
    {&SEGYHED::HORSTACK, "number_of_horizontally_summed_traces_fold"},
    {&SEGYHED::DATA_USE, "data_use"},
    {&SEGYHED::DIST_SOU_REC, "source-receiver_offset_in_feet_or_meters"},
    {&SEGYHED::REC_ELEVATION, "receiver_group_elevation_in_feet_or_meters;"},
    {&SEGYHED::SURF_ELEV_SOU, "surface_elevation_at_source_feet_or_meters"},
    {&SEGYHED::SOURCE_DEPTH, "source_depth_below_surface_>0"},
    {&SEGYHED::DATUM_ELE_REC, "datum_elevation_at_receiver_group"},
    {&SEGYHED::DATUM_ELE_SOU, "datum_elevation_at_source"},
    {&SEGYHED::WATER_DEPTH_SOU, "water_depth_at_source"},
    {&SEGYHED::WATER_DEPTH_GROU, "water_depth_at_receiver_group"},
    {&SEGYHED::SCALE_ELEV, "elevation_multiplication_scalar_for_bytes"},
    {&SEGYHED::SCALE_COORD, "coordinate_multiplication_scalar_for_bytes_73-88"},
    {&SEGYHED::SOURCE_LONG, "source_x_feet_or_meters_or_longitude"},
    {&SEGYHED::SOURCE_LAT, "source_y_feet_or_meters_or_latitude"},
    {&SEGYHED::GROUP_LONG, "receiver_x_feet_or_meters_or_longitude"},
    {&SEGYHED::GROUP_LAT, "receiver_y_feet_or_meters_or_latitude"},
    {&SEGYHED::COORD_UNITS, "coordinate_units"},
    {&SEGYHED::WEATH_VEL, "weathering_velocity"},
    {&SEGYHED::SUB_WEATH_VEL, "sub-weathering_velocity"},
    {&SEGYHED::UPHOLE_TIME_SOURCE, "uphole_time_at_source_milliseconds"},
    {&SEGYHED::UPHOLE_TIME_GROUP, "uphole_time_at_group_milliseconds"},
    {&SEGYHED::SOURCE_STATIC_CORR, "source_static_correction_milliseconds"},
    {&SEGYHED::GROUP_STATIC_CORR, "receiver_static_correction_milliseconds"},
    {&SEGYHED::TOTAL_STATIC_APPL, "total_static_applied"},
    {&SEGYHED::LAG_TIMEA, "lag_time_a_between_trace_header_time_and_time"},
    {&SEGYHED::LAG_TIMEB, "lag_time_b_between_time_break_and_source_time"},
    {&SEGYHED::DELAY_RECORDING, "delay_time_between_source_and_recording_time"},
    {&SEGYHED::MUTE_TIME_START, "brute_start_time_milliseconds"},
    {&SEGYHED::MUTE_TIME_END, "mute_end_time_milliseconds"},
    {&SEGYHED::NUMBER_OF_SAMPLES, "number_of_samples_in_this_trace"},
    {&SEGYHED::SAMPLE_INTERVAL, "sample_interval_microseconds"},
    {&SEGYHED::GAIN_TYPE, "gain_type_1__fixed;_2__binary"},
    {&SEGYHED::INSTRUMENT_GAIN, "instrument_gain_constant"},
    {&SEGYHED::INSTR_EARLY_GAIN, "instrument_early_or_initial_gain"},
    {&SEGYHED::CORRELATED, "correlated;_1__yes,_2__no"},
    {&SEGYHED::SWEEP_FREQ_START, "sweep_frequency_at_start_hz"},
    {&SEGYHED::SWEEP_FREQ_END, "sweep_frequency_at_end_hz"},
    {&SEGYHED::SWEEP_LENGTH, "sweep_length_milliseconds"},
    {&SEGYHED::SWEEP_TYPE, "sweep_type_1__linear;_2__parabolic"},
    {&SEGYHED::TAPER_LENGTH_START, "sweep_taper_length_at_start_milliseconds"},
    {&SEGYHED::TAPER_LENGTH_END, "sweep_taper_length_at_end_milliseconds"},
    {&SEGYHED::TAPER_TYPE, "sweep_taper_type_1__linear"},
    {&SEGYHED::ALIAS_FILTER_FREQ, "alias_filter_frequency_hz"},
    {&SEGYHED::ALIAS_FILTER_SLOPE, "alias_filter_slope_dboctave"},
    {&SEGYHED::NOTCH_FILTER_FREQ, "notch_filter_frequency_hz"},
    {&SEGYHED::NOTCH_FILTER_SLOPE, "notch_filter_slope_dboctave"},
    {&SEGYHED::LOW_CUT_FREQUENCY, "low-cut_frequency_hz"},
    {&SEGYHED::HIGH_CUT_FREQUENCY, "high-cut_frequency_hz"},
    {&SEGYHED::LOW_CUT_SLOPE, "low-cut_filter_slope_dboctave"},
    {&SEGYHED::HIGH_CUT_SLOPE, "high-cut_filter_slope_dboctave"},
    {&SEGYHED::YEAR_RECORDED, "year_data_recorded"},
    {&SEGYHED::DAY_OF_YEAR, "day_of_year"},
    {&SEGYHED::HOUR_OF_DAY, "hour_of_day_24_hour_clock"},
    {&SEGYHED::MINUTE_OF_HOUR, "minute_of_hour"},
    {&SEGYHED::SECOND_OF_MINUTE, "second_of_minute_for_trace_start"},
    {&SEGYHED::TIME_BASIS_CODE, "time_basis_code_1local_2gmt_3other"},
    {&SEGYHED::TRACE_WEIGHTING, "trace_weighting_factor_2n_volts_for_least"},
    {&SEGYHED::GEO_GRO_NUM_ROLL, "receiver_group_number_at_roll_switch_position_1"},
    {&SEGYHED::GEO_GRO_NUM_FTRACE, "receiver_group_number_for_first_trace_in_field_record"},
    {&SEGYHED::GEO_GRO_NUM_LTRACE, "receiver_group_number_for_last_trace_in_field_record"},
    {&SEGYHED::GAP_SIZE, "gap_size_number_of_receiver_groups_dropped"},
    {&SEGYHED::OVERTRAVEL, "overtravel_associated_with_taper_at_start_or_end"},};

// An index outside the table gives 0, which a caller cannot tell from a field that holds 0.
// Widening from the member's own type keeps the sign: an int16 of -1 stays -1, a uint16 of 65535
// stays 65535.
long long segyhed_value(const SEGYHED& h, int k) {
  if (k < 0 || k >= SEGYHED_FIELD_COUNT) return 0;
  return std::visit([&h](auto m) { return static_cast<long long>(h.*m); }, SEGYHED_FIELDS[k].member);
}

namespace {

// Byte offset of each field in the 240-byte header, -1 when the header's table lacks the key
// or gives it another size.
std::array<int, SEGYHED_FIELD_COUNT> field_offsets(const TSEGYTraceHeader& th) {
  std::array<int, SEGYHED_FIELD_COUNT> off{};
  for (int k = 0; k < SEGYHED_FIELD_COUNT; ++k) {
    // Set before any check, because the array starts as zeros and 0 is a valid offset: a field
    // skipped below would otherwise be read from the start of the header.
    off[std::size_t(k)] = -1;
    const int f = th.find_field(SEGYHED_FIELDS[k].key);
    if (f < 0) continue;
    const RHEADERFIELD& e = th.HEADER_FIELDS[std::size_t(f)];
    // The width comes from the mirror member, 4 or 2 bytes; sizeof does not evaluate its operand,
    // so no SEGYHED is built here.
    const int size = std::visit([](auto m) { return int(sizeof(SEGYHED{}.*m)); }, SEGYHED_FIELDS[k].member);
    // The whole field must lie inside the header: with SIZE 240 a 2-byte field may start at 238
    // but not at 239. fill_segyhed reads without a further check and relies on this.
    if (e.FTYPESIZE == size && e.FOFFSET >= 0 && e.FOFFSET + size <= th.SIZE) off[std::size_t(k)] = e.FOFFSET;
  }
  return off;
}

}  // namespace

void fill_segyhed(const TSEGYTraceHeader& th, SEGYHED& out) {
  // Initialised by the first call only, from that call's header. Headers passed later must
  // therefore have the same field layout, and BIN_DATA must reach as far as these offsets.
  static const std::array<int, SEGYHED_FIELD_COUNT> OFFSETS = field_offsets(th);
  // Taken anew on each call, unlike the offsets, so headers of either byte order can follow one
  // another.
  const bool little = th.LITTLEENDIAN;
  for (int k = 0; k < SEGYHED_FIELD_COUNT; ++k) {
    const int o = OFFSETS[std::size_t(k)];
    // The member keeps what it held before, so a mirror reused for several traces carries its old
    // value here.
    if (o < 0) continue;
    const std::uint8_t* p = th.BIN_DATA.data() + o;
    std::visit(
        [&](auto m) {
          using T = std::remove_reference_t<decltype(out.*m)>;
          // The branch is chosen at compile time for each member type. The loaders give unsigned
          // patterns and the cast to T restores the sign: bytes FF FF become -1 in an int16 member
          // and 65535 in a uint16 one.
          if constexpr (sizeof(T) == 4)
            out.*m = static_cast<T>(load_u32(p, little));
          else
            out.*m = static_cast<T>(load_u16(p, little));
        },
        SEGYHED_FIELDS[k].member);
  }
}

}  // namespace tarvolin
