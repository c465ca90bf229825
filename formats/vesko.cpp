// Vesko 2.0 and 0.5 record files: rate codes, codecs, opens, readers and the 2.0 writer.
#include "formats/vesko.h"

#include "formats/same_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// --- Rate table ---------------------------------------------------------------------------------
struct RateCode {
  std::uint16_t code;
  double khz;
};
// Searched in both directions, so codes and rates must each stay unique. The codes have gaps,
// which is why the lookup compares codes instead of indexing.
constexpr RateCode RATE_TABLE[] = {
    {0, 0.5},  {1, 1.0},    {2, 2.0},     {4, 4.0},  {5, 8.0},           {6, 11.025},
    {7, 22.05}, {8, 44.1},  {9, 16.5},    {10, 100.0}, {12, 48.0}, {13, 15.151515152}, {20, 2000.0},
};

// --- Little-endian helpers ----------------------------------------------------------------------
std::uint16_t get_u16(const unsigned char* p) { return std::uint16_t(p[0] | (unsigned(p[1]) << 8)); }
// Bytes are widened before the shift, because a top byte of 0x80 or more shifted by 24 would not
// fit a signed int. Building the value by hand also makes it independent of host byte order and
// alignment: 78 56 34 12 gives 0x12345678.
std::uint32_t get_u32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
void put_u16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xff);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put_u32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

// Fills a record from fixed offsets and checks nothing: the caller must supply a full record of
// bytes and judge the fields itself.
template <int N>
void decode_record(const unsigned char* b, VeskoRecord<N>& r) {
  // The same 32 bits are reread as a float. A numeric conversion would turn 0x3F800000 into
  // 1065353216 instead of 1.0.
  r.SCAN_MARKER = std::bit_cast<float>(get_u32(b + 0));
  r.SCAN_SEQ = get_u32(b + 4);
  r.USER_SIZE = get_u32(b + 8);
  r.TRIGDELAY = get_u32(b + 12);
  r.TRIGLENGHT = get_u32(b + 16);
  r.TRIGMODE = get_u16(b + 20);
  r.TRIGEXTTYPE = get_u16(b + 22);
  r.TRIGLEVEL = get_u16(b + 24);
  r.SAMPFREQIDX = get_u16(b + 26);
  r.BITSPERSAMPLE = b[28];
  r.NUMCHANNELS = b[29];
  r.OFFSETBIN = b[30];
  r.RESERVED = b[31];
  // The position block is copied as raw bytes, so it survives a read and write unchanged.
  std::memcpy(r.POSITION.raw.data(), b + VESKO_HEADER_BYTES, VESKO_POSITION_BYTES);
  const unsigned char* s = b + VESKO_HEADER_BYTES + VESKO_POSITION_BYTES;
  // SWEEP counts from 1 as the traces do; element 0 has no place in the file and is only given a
  // defined value.
  r.SWEEP[0] = 0;
  for (int i = 1; i <= N; ++i, s += 2) r.SWEEP[i] = static_cast<std::int16_t>(get_u16(s));
}

// Exact mirror of decode_record: an offset changed in one must change in the other. SWEEP[0] is
// not written.
template <int N>
void encode_record(const VeskoRecord<N>& r, unsigned char* b) {
  put_u32(b + 0, std::bit_cast<std::uint32_t>(r.SCAN_MARKER));
  put_u32(b + 4, r.SCAN_SEQ);
  put_u32(b + 8, r.USER_SIZE);
  put_u32(b + 12, r.TRIGDELAY);
  put_u32(b + 16, r.TRIGLENGHT);
  put_u16(b + 20, r.TRIGMODE);
  put_u16(b + 22, r.TRIGEXTTYPE);
  put_u16(b + 24, r.TRIGLEVEL);
  put_u16(b + 26, r.SAMPFREQIDX);
  b[28] = r.BITSPERSAMPLE;
  b[29] = r.NUMCHANNELS;
  b[30] = r.OFFSETBIN;
  b[31] = r.RESERVED;
  std::memcpy(b + VESKO_HEADER_BYTES, r.POSITION.raw.data(), VESKO_POSITION_BYTES);
  unsigned char* s = b + VESKO_HEADER_BYTES + VESKO_POSITION_BYTES;
  for (int i = 1; i <= N; ++i, s += 2) put_u16(s, static_cast<std::uint16_t>(r.SWEEP[i]));
}

std::string sys_error_text(int err) { return std::system_category().message(err); }

// The parts of the open that differ between 2.0 and 0.5.
template <int N>
struct Flavour;
// Maps a sample count to the state members and record size of its format, so that the open, read
// and seek templates need no branch on the version.
template <>
struct Flavour<VESKO20_SAMPLES> {
  static FileHandle& file(TraceState& st) { return st.INFILE; }
  static VESKO20TYPE& first(TraceState& st) { return st.FIRSTRECORD; }
  static VESKO20TYPE& last(TraceState& st) { return st.SSIG; }
  static constexpr int BYTES = VESKO20_RECORD_BYTES;
  static constexpr const char* NAME = "Vesko 2.0";
};
template <>
struct Flavour<VESKO05_SAMPLES> {
  static FileHandle& file(TraceState& st) { return st.IN05FILE; }
  static VESKO05TYPE& first(TraceState& st) { return st.FIRST05RECORD; }
  static VESKO05TYPE& last(TraceState& st) { return st.S05SIG; }
  static constexpr int BYTES = VESKO05_RECORD_BYTES;
  static constexpr const char* NAME = "Vesko 0.5";
};

// The new file stays in a local handle until every check has passed, and only then is the shared
// state filled. A throw on the way therefore leaves this format closed and INFILEOPEN false.
template <int N>
void open_vesko(TraceState& st) {
  using F = Flavour<N>;
  // Nothing of a previous input of this format stays open, whatever happens below.
  F::file(st).reset();
  st.INFILEOPEN = false;
  const std::string& name = st.INFILENAME;

  // The C standard does not oblige fopen to set errno, so it is cleared first; a value still 0
  // means no reason is added to the message.
  errno = 0;
  FileHandle f(std::fopen(name.c_str(), "rb"));
  if (!f) {
    // Saved at once, since building the message could change errno.
    const int err = errno;
    throw TarvolinError("Cannot open input file " + name + (err ? ": " + sys_error_text(err) : std::string()));
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(name, ec);
  if (ec) throw TarvolinError("Cannot read the size of " + name + ": " + ec.message());
  // Integer division counts whole records only: a file of two and a half records gives 2, and
  // SHOTNUM becomes 3.
  const unsigned long long records = size / F::BYTES;
  if (records == 0)
    throw TarvolinError("File " + name + " is shorter than one " + F::NAME + " record (" + fmt_int(F::BYTES) +
                        " bytes).");
  // SHOTNUM is records + 1 and shot numbers run from the first scan number up to it.
  if (records >= static_cast<unsigned long long>(std::numeric_limits<int>::max()))
    throw TarvolinError("File " + name + " holds too many records.");

  std::array<unsigned char, F::BYTES> buf;
  if (std::fread(buf.data(), 1, buf.size(), f.get()) != buf.size())
    throw TarvolinError("Cannot read the first record of " + name + ".");
  VeskoRecord<N> first;
  decode_record(buf.data(), first);

  const auto rate = vesko_rate_of_code(first.SAMPFREQIDX, first.SCAN_MARKER);
  if (!rate) {
    if (first.SAMPFREQIDX == VESKO_RATE_IN_MARKER)
      throw TarvolinError("File " + name + ": sampling rate code 99 with no valid rate in the scan marker (" +
                          fmt_fixed(first.SCAN_MARKER, 4) + ").");
    throw TarvolinError("File " + name + ": unknown sampling rate code " + fmt_int(first.SAMPFREQIDX) + ".");
  }
  const int shotnum = static_cast<int>(records) + 1;
  // Keeps scan number + SHOTNUM within int. With 9 records shotnum is 10, so the highest first
  // scan accepted is 2147483637.
  if (first.SCAN_SEQ > static_cast<std::uint32_t>(std::numeric_limits<int>::max() - shotnum))
    throw TarvolinError("File " + name + ": scan number " + fmt_int(first.SCAN_SEQ) + " is out of range.");
  // The first record was consumed by the checks; without the rewind the first read would return
  // record 1.
  if (std::fseek(f.get(), 0, SEEK_SET) != 0) throw TarvolinError("Cannot rewind " + name + ".");

  // Every check passed: the file becomes the input.
  F::file(st) = std::move(f);
  F::first(st) = first;
  st.INFILEOPEN = true;
  st.SHOTNUM = shotnum;
  st.S_R = *rate;
  // The file's delay is unsigned 32-bit, so values beyond int are held at the int maximum.
  st.REC_SAM_DELAY = first.TRIGDELAY > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
                         ? std::numeric_limits<int>::max()
                         : static_cast<int>(first.TRIGDELAY);
  // Samples divided by samples per millisecond: 4000 samples at 8 kHz are 500 ms. S_R must already
  // be set, and it is above 0 because vesko_rate_of_code() yields nothing else.
  st.REC_MS_DELAY = first.TRIGDELAY / st.S_R;
  st.RITARDO = st.REC_MS_DELAY;
  // WRITE_VESKO20 later clips the trace to this range.
  st.FULLRANGE = first.BITSPERSAMPLE == 16 ? 32767 : 128;
}

template <int N>
void read_vesko(TraceState& st, int startsweep, DATAREA& out) {
  using F = Flavour<N>;
  // The decoded record stays in the state because WRITE_VESKO20 takes its header from there.
  VeskoRecord<N>& rec = F::last(st);
  if (std::FILE* f = F::file(st).get()) {
    std::array<unsigned char, F::BYTES> buf;
    // A short read is the end of the file: nothing is taken and the last record stays.
    if (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) decode_record(buf.data(), rec);
  }
  // Offset from window index to record sample. A window starting at 600 ms at 8 kHz with a delay
  // of 4000 samples gives 4800 - 4000 = 800, so output 1 takes sample 801. Doubles avoid an int
  // overflow.
  const double first_d = std::nearbyint(double(startsweep) * st.S_R) - double(st.REC_SAM_DELAY);
  // Window index m takes record sample m + first where that lies in 1..N, else 0.
  double* o = out.SWEEP.data();
  mark_written(out, MAXSAM);
  // lo > hi stands for a window with no sample in the record, and stays so unless the test below
  // passes.
  int lo = 1, hi = 0;  // window indices that fall inside the record
  // Outside these bounds no index can hit 1..N. Testing before the cast matters, as converting a
  // double too large for int is undefined.
  if (first_d > -double(MAXSAM) && first_d < double(N)) {
    const int first = static_cast<int>(first_d);
    // When the window starts before the record, first is negative: -200 gives lo = 201, and output
    // 201 takes sample 1.
    lo = std::max(1, 1 - first);
    hi = std::min(MAXSAM, N - first);
    for (int m = lo; m <= hi; ++m) o[m] = rec.SWEEP[m + first];
  }
  if (lo > hi) {
    std::fill(o + 1, o + MAXSAM + 1, 0.0);
    return;
  }
  // The fills use half-open ranges, so each is empty when the record reaches that edge of the
  // window. Together with the copy they overwrite all of 1..MAXSAM, leaving nothing of the
  // previous trace.
  std::fill(o + 1, o + lo, 0.0);
  std::fill(o + hi + 1, o + MAXSAM + 1, 0.0);
}

// Works on whole records, as the files have no header before record 0. The count is not checked
// against the file's length.
template <int N>
bool seek_vesko(TraceState& st, long long record) {
  using F = Flavour<N>;
  std::FILE* f = F::file(st).get();
  if (!f) return false;
  if (record < 0) record = 0;
  // fseek takes a long, which has 32 bits on some platforms; the limit keeps record * BYTES within
  // it.
  const long long max_record = std::numeric_limits<long>::max() / F::BYTES;
  if (record > max_record) record = max_record;
  return std::fseek(f, static_cast<long>(record * F::BYTES), SEEK_SET) == 0;
}

}  // namespace

std::optional<double> vesko_rate_of_code(std::uint16_t code, float scan_marker) {
  if (code == VESKO_RATE_IN_MARKER) {
    const double r = scan_marker;
    // Zero, negative, infinite and NaN markers are refused because the rate is used as a divisor.
    if (std::isfinite(r) && r > 0.0) return r;
    return std::nullopt;
  }
  for (const auto& e : RATE_TABLE)
    if (e.code == code) return e.khz;
  return std::nullopt;
}

// Exact comparison still matches after halving, as 44.1 / 2 equals the table's 22.05. A rate such
// as 8 / 3 finds no entry and must travel in the marker.
std::uint16_t vesko_code_of_rate(double rate) {
  for (const auto& e : RATE_TABLE)
    if (e.khz == rate) return e.code;
  return VESKO_RATE_IN_MARKER;
}

void decode_vesko20(const unsigned char* bytes, VESKO20TYPE& rec) { decode_record(bytes, rec); }
void decode_vesko05(const unsigned char* bytes, VESKO05TYPE& rec) { decode_record(bytes, rec); }
void encode_vesko20(const VESKO20TYPE& rec, unsigned char* bytes) { encode_record(rec, bytes); }
void encode_vesko05(const VESKO05TYPE& rec, unsigned char* bytes) { encode_record(rec, bytes); }

void OPEN_VESKO20(TraceState& st) { open_vesko<VESKO20_SAMPLES>(st); }
void OPEN_VESKO05(TraceState& st) { open_vesko<VESKO05_SAMPLES>(st); }

// Uses the record kept at the open, not the last one read, so the answer does not move as reading
// advances.
std::uint32_t vesko_first_scan(const TraceState& st, bool v05) {
  return v05 ? st.FIRST05RECORD.SCAN_SEQ : st.FIRSTRECORD.SCAN_SEQ;
}

void READ_VESKO20(TraceState& st, int STARTSWEEP, int /*ENDSWEEP*/, DATAREA& OUTSIG) {
  read_vesko<VESKO20_SAMPLES>(st, STARTSWEEP, OUTSIG);
}
void READ_VESKO05(TraceState& st, int STARTSWEEP, int /*ENDSWEEP*/, DATAREA& OUTSIG) {
  read_vesko<VESKO05_SAMPLES>(st, STARTSWEEP, OUTSIG);
}

bool seek_vesko20(TraceState& st, long long record) { return seek_vesko<VESKO20_SAMPLES>(st, record); }
bool seek_vesko05(TraceState& st, long long record) { return seek_vesko<VESKO05_SAMPLES>(st, record); }

void CREATE_VESKO20_OUTPUT(TraceState& st, const std::string& filename) {
  if (filename.empty()) throw TarvolinError("No output file name for the Vesko 2.0 output.");
  // Must come before fopen, since mode "wb" empties an existing file at once and would destroy the
  // input.
  if (same_file(filename, st.INFILENAME))
    throw TarvolinError("The output file " + filename + " is the input file; choose another output file.");
  errno = 0;
  FileHandle f(std::fopen(filename.c_str(), "wb"));
  if (!f) {
    const int err = errno;
    throw TarvolinError("Cannot create output file " + filename + (err ? ": " + sys_error_text(err) : std::string()));
  }
  // The state is touched only once the file exists, so a failure keeps the previous output
  // settings.
  st.OUTFILENAME = filename;
  st.OUTFILE = std::move(f);
  st.OUTFILEOPEN = true;
}

void WRITE_VESKO20(TraceState& st, int SH, int STARTSWEEP, int /*ENDSWEEP*/, const DATAREA& /*INSIG*/) {
  if (!st.OUTFILE) throw TarvolinError("The Vesko 2.0 output file is not open.");
  // After a resampling row the trace holds NCAMP div RESAMFACTOR samples at the decimated rate.
  const int factor = st.RESAMFACTOR >= 1 ? st.RESAMFACTOR : 1;
  // At 8 kHz a factor of 2 gives 4 kHz, which is written as code 4.
  const double rate = st.S_R / factor;
  // With NCAMP 4000 and factor 2, 2000 samples are live, limited to what one record can hold.
  const int live = std::clamp(st.NCAMP / factor, 0, VESKO20_SAMPLES);
  // A copy, so the changes below do not reach SSIG. Fields not set here, such as the position,
  // come from the last record read, or are defaults after forget_vesko_input().
  VESKO20TYPE rec = st.SSIG;
  rec.SAMPFREQIDX = vesko_code_of_rate(rate);
  if (rec.SAMPFREQIDX == VESKO_RATE_IN_MARKER)
    rec.SCAN_MARKER = static_cast<float>(std::nearbyint(rate * 1e5) / 1e5);
  // The first sample written is TRACE[1], which lies STARTSWEEP ms after the shot.
  const double delay = std::nearbyint(double(STARTSWEEP) * rate);
  // The bounds are tested before the cast, which is undefined for values outside the unsigned
  // range. A start of 500 ms at 4 kHz gives 2000; negative and non-finite delays become 0.
  rec.TRIGDELAY = delay <= 0.0 || !std::isfinite(delay) ? 0u
                  : delay >= 4294967295.0            ? 4294967295u
                                                      : static_cast<std::uint32_t>(delay);
  rec.SCAN_SEQ = static_cast<std::uint32_t>(SH - 1);
  rec.BITSPERSAMPLE = 16;
  rec.NUMCHANNELS = 1;

  // The clip changes the shared TRACE itself, so code that uses it afterwards sees the limited
  // values. A NaN fails both comparisons and passes through.
  const double fr = st.FULLRANGE;
  double* t = st.TRACE.SWEEP.data();
  for (int i = 1; i <= MAXSAM; ++i) {
    if (t[i] > fr) t[i] = fr;
    else if (t[i] < -fr) t[i] = -fr;
  }
  // The live samples; the rest of the record is zero, never left-over data.
  for (int i = 1; i <= VESKO20_SAMPLES; ++i) {
    const double v = i <= live ? std::trunc(t[i]) : 0.0;
    // NaN, the one value unequal to itself, is stored as 0. Saturation is still needed after the
    // clip, because a FULLRANGE of 32768 lets 32768 through, one more than 16 bits can hold.
    rec.SWEEP[i] = !(v == v) ? 0 : v > 32767.0 ? 32767 : v < -32768.0 ? -32768 : static_cast<std::int16_t>(v);
  }
  std::array<unsigned char, VESKO20_RECORD_BYTES> buf;
  encode_record(rec, buf.data());
  if (std::fwrite(buf.data(), 1, buf.size(), st.OUTFILE.get()) != buf.size())
    throw TarvolinError("Cannot write to the output file " + st.OUTFILENAME + ".");
}

// Clears only the decoded last records and limits; the input handles and the first records are
// left as they are.
void forget_vesko_input(TraceState& st) {
  st.SSIG = VESKO20TYPE{};
  st.S05SIG = VESKO05TYPE{};
  st.FULLRANGE = 32768;
  // The first shot of another input is no longer bounded by the Vesko file's last shot.
  st.shots.StartShotMax = ShotSelection::START_MAX;
}

}  // namespace tarvolin
