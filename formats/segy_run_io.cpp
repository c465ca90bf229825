// The SEG-Y input and output of a run: READ_SEGY, WRITE_SEGY, PROCESSING_STARTING/ENDING.
#include "formats/segy_run_io.h"

#include "formats/same_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "formats/sample_copy.h"
#include "formats/position_text.h"
#include "formats/segy_file.h"
#include "formats/segyhed_fields.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// The four reel-header lines logged when a file is opened.
void log_reel_lines(const TraceState& st, long long interval, long long traces, long long samples, long long format) {
  st.Log(1, "                                      sample_interval = " + fmt_int(interval));
  st.Log(1, "                     number_of_data_traces_per_record = " + fmt_int(traces));
  st.Log(1, "       number_of_samples_per_data_trace_for_this_reel = " + fmt_int(samples));
  st.Log(1, "  data_sample_format_code (1=IBM32, 2=INT32, 3=INT16) = " + fmt_int(format));
}

long long field(const TZHeader& h, std::string_view key) { return h.GETFIELDVALUE(key).as_int(); }

// Canonical form of a path for comparisons (the path itself when it cannot be resolved).
// Entries of the trace-header fields that every trace's reading and writing take, looked up by
// name once: every trace header has the same table.
struct ShotFields {
  explicit ShotFields(const TSEGYTraceHeader& h)
      : seq_line(h.find_field("trace_sequence_number_within_line")),
        seq_reel(h.find_field("trace_sequence_number_within_reel")),
        record(h.find_field("original_field_record_number")),
        source_point(h.find_field("source_point_number")),
        channel(h.find_field("trace_number_within_field_record")),
        trace_id(h.find_field("trace_identification_code")),
        interval(h.find_field("sample_interval_microseconds")),
        delay(h.find_field("delay_time_between_source_and_recording_time")),
        year(h.find_field("year_data_recorded")),
        day(h.find_field("day_of_year")),
        hour(h.find_field("hour_of_day_24_hour_clock")),
        minute(h.find_field("minute_of_hour")),
        second(h.find_field("second_of_minute_for_trace_start")),
        units(h.find_field("coordinate_units")),
        samples(h.find_field("number_of_samples_in_this_trace")) {}
  int seq_line, seq_reel, record, source_point, channel, trace_id, interval, delay, year, day, hour, minute, second,
      units, samples;
};

const ShotFields& shot_fields(const TSEGYTraceHeader& h) {
  static const ShotFields fields(h);
  return fields;
}

long long field(const TZHeader& h, int k) { return h.field_value(k).as_int(); }

// The effective sample interval of the trace just read: its own, else the reel header's.
int trace_interval(const TSEGYFile& f) {
  const int own = int(field(*f.TRACE->HEADER, shot_fields(*f.TRACE->HEADER).interval));
  if (own > 0) return own;
  return int(field(*f.HEADER, "sample_interval_for_this_reel_microseconds"));
}

}  // namespace

bool READ_SEGY(TraceState& st, const std::string& FILENAME, int STARTSHOT, int /*ENDSHOT*/, int /*STARTSWEEP*/,
               int /*ENDSWEEP*/, bool KEEPNAV, DATAREA& OUT_SIG) {
  if (!st.IN_SEGY) st.IN_SEGY = std::make_unique<TSEGYFile>();
  TSEGYFile& in = *st.IN_SEGY;
  if (!in.OPENED) {
    st.Log(1, "Opening " + FILENAME + " for reading.");
    if (FILENAME.empty()) {
      st.Log(1, "RSEG: Cannot open input file.");
      return false;
    }
    in.SETFILENAME(FILENAME);
    const std::string err = in.OPENFORREADING(STARTSHOT);
    if (!err.empty()) {
      st.Log(1, "RSEG: Cannot open input file.");
      if (err != "Cannot open input file \"" + FILENAME + "\".") st.Log(1, "RSEG: " + err);
      return false;
    }
    const TSEGYHeader& h = *in.HEADER;
    log_reel_lines(st, field(h, "sample_interval_for_this_reel_microseconds"),
                   field(h, "number_of_data_traces_per_record"),
                   field(h, "number_of_samples_per_data_trace_for_this_reel"), field(h, "data_sample_format_code"));
    if (in.EXTENDED_HEADERS > 0)
      st.Log(1, "RSEG: " + fmt_int(in.EXTENDED_HEADERS) + " extended text header(s) skipped.");
    if (in.PARTIAL_TRACE_BYTES > 0)
      st.Log(1, "RSEG: The file ends " + fmt_int(in.PARTIAL_TRACE_BYTES) + " bytes into trace " +
                    fmt_int(in.NUM_SHOTS + 1LL) + ", which is left out; " + fmt_int(in.NUM_SHOTS) +
                    " whole traces are read.");
  }

  // The samples go to OUT_SIG (index 1 on) in the pass that decodes them.
  const std::string err = in.READNEXTTRACE_CONDITIONED(OUT_SIG.SWEEP.data() + 1, MAX_TRACE_SAMPLES,
                                                      st.SEGY_OPTIONS.MUL, st.SEGY_OPTIONS.ADD);
  if (!err.empty()) {
    // Never deliver the previous trace again: zeros, with the header state unchanged. NCAMP may
    // be a window's count by now, so the zeros also cover every sample the previous trace left,
    // which a window that starts later would otherwise bring in.
    st.Log(1, "RSEG: " + err);
    const int n = std::clamp(std::max({st.NCAMP, OUT_SIG.FILLED, in.TRACE->NUMSAMPLES()}), 0, MAX_TRACE_SAMPLES);
    std::fill(OUT_SIG.SWEEP.begin() + 1, OUT_SIG.SWEEP.begin() + 1 + n, 0.0);
    OUT_SIG.FILLED = n;
    mark_written(OUT_SIG, n);
    return false;
  }

  const TSEGYTraceHeader& th = *in.TRACE->HEADER;
  const int ns = in.TRACE->NUMSAMPLES();
  st.NCAMP = std::min(ns, MAX_TRACE_SAMPLES);
  OUT_SIG.FILLED = st.NCAMP;
  mark_written(OUT_SIG, ns);
  SEGYHED& m = st.IN_SHOT_HEADER;
  const ShotFields& k = shot_fields(th);
  // Every field as the header holds it; the sample count is the one delivered.
  fill_segyhed(th, m);
  m.NUMBER_OF_SAMPLES = std::uint16_t(st.NCAMP);
  const int dt = trace_interval(in);
  if (dt > 0) {
    st.S_R = 1000.0 / double(dt);
  } else {
    st.Log(1, "RSEG: The sample interval of trace " + fmt_int(m.TRACE_NUMBER_REEL) +
                  " is not positive; the previous sampling rate is kept.");
  }
  st.MUNIT = int(field(th, k.units));

  if (KEEPNAV) {
    double lat = 0, lon = 0;
    th.GETSOURCELATLON(lat, lon);
    m.SOURCE_LAT = saturate_int32(lat);
    m.SOURCE_LONG = saturate_int32(lon);
    if (lat == 0.0 && lon == 0.0) {
      th.GETRECEIVERLATLON(lat, lon);
      m.GROUP_LAT = saturate_int32(lat);
      m.GROUP_LONG = saturate_int32(lon);
    }
    st.LATITUDE = lat * st.SEGY_OPTIONS.YEditScaler;
    st.LONGITUDE = lon * st.SEGY_OPTIONS.Xeditscaler;
    st.LATSTR = fmt_fixed(st.LATITUDE, 10);
    st.LONSTR = fmt_fixed(st.LONGITUDE, 10);
    st.YEARSTR = fmt_int(m.YEAR_RECORDED);
    st.DAYSTR = fmt_int(m.DAY_OF_YEAR);
    st.HSTR = fmt_int(m.HOUR_OF_DAY);
    st.MSTR = fmt_int(m.MINUTE_OF_HOUR);
    st.SSTR = fmt_int(m.SECOND_OF_MINUTE);
    // Each part followed by a blank, in the room the text already has.
    std::string& text = st.SEGY_POSITION;
    text = fmt_int(m.FIELD_RECORD_NUMB);
    text += ' ';
    for (const std::string* part : {&st.YEARSTR, &st.DAYSTR, &st.HSTR, &st.MSTR, &st.SSTR, &st.LATSTR, &st.LONSTR}) {
      text += *part;
      text += ' ';
    }
  }
  return true;
}

namespace {

// The output object of the run for PATH: OUT_SEGY for the first path, one more per other path.
TSEGYFile* output_for(TraceState& st, const std::string& path) {
  TSEGYFile& first = *st.OUT_SEGY;
  if (first.FILE_NAME == path) return &first;
  for (auto& f : st.SEGY_OUTPUTS)
    if (f->FILE_NAME == path) return f.get();
  if (!first.OPENED && first.FILE_NAME.empty()) return &first;
  const std::string key = canonical_key(path);
  if (!first.FILE_NAME.empty() && canonical_key(first.FILE_NAME) == key) return &first;
  for (auto& f : st.SEGY_OUTPUTS)
    if (canonical_key(f->FILE_NAME) == key) return f.get();
  st.SEGY_OUTPUTS.push_back(std::make_unique<TSEGYFile>());
  return st.SEGY_OUTPUTS.back().get();
}

// Position text fields 2..8 of a shot; parsing stops at the first field that is not a number.
struct ShotTime {
  long long v[5] = {0, 0, 0, 0, 0};  // year, day, hour, minute, second
  double lat = 0, lon = 0;
};
ShotTime parse_position(const std::string& text) {
  ShotTime t;
  for (int k = 0; k < 5; ++k) {
    const auto n = parse_int(GETTOKEN(text, " ", k + 2));
    if (!n) return t;
    t.v[k] = *n;
  }
  const auto lat = parse_double(GETTOKEN(text, " ", 7));
  if (!lat) return t;
  t.lat = *lat;
  const auto lon = parse_double(GETTOKEN(text, " ", 8));
  if (!lon) return t;
  t.lon = *lon;
  return t;
}

}  // namespace

void WRITE_SEGY(TraceState& st, const std::string& FILENAME, int FORMAT, int MUNIT, int SH, int /*STARTSWEEP*/,
                int /*ENDSWEEP*/, const DATAREA& /*INSIG*/) {
  if (!st.OUT_SEGY) {
    st.Log(1, "WSEG: No SEG-Y output outside a run; nothing written.");
    return;
  }
  TSEGYFile& out = *output_for(st, FILENAME);
  const int factor = std::max(st.RESAMFACTOR, 1);
  const int n = std::clamp(st.NCAMP / factor, 0, MAX_TRACE_SAMPLES);
  // The written interval: whole microseconds, rounded to the nearest.
  long long interval = 0;
  if (st.S_R > 0 && std::isfinite(st.S_R))
    interval = static_cast<long long>(saturate_int16(std::nearbyint(1000.0 * factor / st.S_R)));

  if (!out.OPENED) {
    st.Log(1, "Opening " + FILENAME + " for writing.");
    if (FILENAME.empty()) {
      st.Log(1, "WSEG: Cannot open output file \"\".");
      return;
    }
    if (!supported_format(FORMAT)) {
      st.Log(1, "WSEG: Cannot open output file \"" + FILENAME + "\": sample format code " + fmt_int(FORMAT) +
                    " is not supported (1, 2, 3, 5 and 8 are).");
      return;
    }
    if (same_file(FILENAME, st.INFILENAME) || (st.IN_SEGY && same_file(FILENAME, st.IN_SEGY->FILE_NAME))) {
      st.Log(1, "WSEG: Cannot open output file \"" + FILENAME + "\": it is the input file.");
      return;
    }
    out.SETFILENAME(FILENAME);
    out.write_failures = 0;
    const std::string err = out.OPENFORWRITING();
    if (!err.empty()) {
      st.Log(1, "WSEG: " + err);
      return;
    }
    TSEGYHeader& h = *out.HEADER;
    h.BIN_DATA.fill(0);
    h.SETFIELDVALUE("job_identification_number", 1);
    h.SETFIELDVALUE("line_number", SH);
    h.SETFIELDVALUE("reel_number", SH);
    h.SETFIELDVALUE("number_of_data_traces_per_record", 1);
    h.SETFIELDVALUE("number_of_samples_per_data_trace_for_this_reel", n);
    h.SETFIELDVALUE("data_sample_format_code", FORMAT);
    h.SETFIELDVALUE("sample_interval_for_this_reel_microseconds", interval);
    h.SETFIELDVALUE("measurement_system", MUNIT);
    log_reel_lines(st, interval, 1, n, FORMAT);
    const std::string herr = out.WRITEHEADER();
    if (!herr.empty()) {
      st.Log(1, "WSEG: " + herr);
      return;
    }
  }

  TSEGYTrace& tr = *out.TRACE;
  TSEGYTraceHeader& th = *tr.HEADER;
  th.BIN_DATA.fill(0);
  const ShotFields& k = shot_fields(th);
  th.set_field_value(k.seq_line, 1);
  th.set_field_value(k.seq_reel, 1);
  th.set_field_value(k.record, SH);
  th.set_field_value(k.channel, 1);
  th.set_field_value(k.samples, n);
  th.set_field_value(k.interval, interval);

  const ShotTime t = TraceState::valid_shot(SH) ? parse_position(st.POSITION_BUFFER[std::size_t(SH)]) : ShotTime{};
  th.set_field_value(k.year, t.v[0]);
  th.set_field_value(k.day, t.v[1]);
  th.set_field_value(k.hour, t.v[2]);
  th.set_field_value(k.minute, t.v[3]);
  th.set_field_value(k.second, t.v[4]);
  th.SETRECEIVERLATLON(t.lat, t.lon, 1, MUNIT);
  th.SETSOURCELATLON(t.lat, t.lon, 1, MUNIT);

  double* samples = st.TRACE.SWEEP.data() + 1;
  if (out.format_code() == 3) {
    const double full = double(st.FULLRANGE);
    for (int i = 0; i < n; ++i) {
      if (samples[i] > full) samples[i] = full;
      else if (samples[i] < -full) samples[i] = -full;
    }
  }
  copy_doubles(tr.CONVERTED_DATA.data(), samples, std::size_t(n));
  const std::string werr = out.WRITECURRENTTRACE();
  // A failed write is logged once per output; the count is reported when the run ends.
  if (!werr.empty() && out.write_failures++ == 0) st.Log(1, "WSEG: " + werr);
}

void PROCESSING_STARTING(TraceState& st) {
  st.SEGY_OUTPUTS.clear();
  st.OUT_SEGY = std::make_unique<TSEGYFile>();
}

void PROCESSING_ENDING(TraceState& st) {
  auto finish = [&](std::unique_ptr<TSEGYFile>& f) {
    if (!f) return;
    if (f->OPENED) {
      f->LAST_ERROR.clear();
      f->CLOSE();
      if (!f->LAST_ERROR.empty()) st.Log(1, "WSEG: " + f->LAST_ERROR);
      // Counted from what reached the file: buffered traces lost at the close count too.
      const long long stored = f->traces_stored();
      const long long lost = f->traces_written - stored;
      if (lost > 0)
        st.Log(1, "WSEG: " + fmt_int(lost) + " of " + fmt_int(f->traces_written) +
                      " trace(s) could not be written to \"" + f->FILE_NAME + "\" (from trace " + fmt_int(stored + 1) +
                      " on).");
    }
    f.reset();
  };
  finish(st.OUT_SEGY);
  for (auto& f : st.SEGY_OUTPUTS) finish(f);
  st.SEGY_OUTPUTS.clear();
}

}  // namespace tarvolin
