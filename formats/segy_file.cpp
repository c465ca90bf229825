// SEG-Y trace and file objects: sequential reading (with the trace count), writing, closing.
#include "formats/segy_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "formats/segy_byte_order.h"
#include "formats/segy_trace_count.h"

namespace tarvolin {

namespace {
// Reads and writes SEG-Y files one trace at a time over a stream, with a file object that owns one
// reel header and one reusable trace. Opening for reading settles the byte order, the place of the
// first trace, the trace count and whether a fixed sample count applies, and then positions the
// stream at the requested shot. Each trace read relies on those results through its owner. Methods
// that return text give an empty string on success and keep the same text in LAST_ERROR. Writing
// also records runs of equally long traces, from which the number of traces actually stored is
// worked out.
constexpr int kReelSize = 3600;
constexpr int kTraceHeaderSize = 240;
constexpr int kSamplesOffset = 114;   // "number_of_samples_in_this_trace"
constexpr int kIntervalOffset = 116;  // "sample_interval_microseconds"
constexpr int kExtendedOffset = 3504; // number of extended text headers (bytes 3505-3506)
constexpr long long kTextSize = 3200;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// TSEGYTrace

TSEGYTrace::TSEGYTrace(TZObject* owner, bool little_endian)
    : TZObject(owner),
      LITTLEENDIAN(little_endian),
      HEADER(std::make_unique<TSEGYTraceHeader>(this, little_endian)),
      DATA(std::size_t(MAX_FILE_SAMPLES) * 4, 0),
      CONVERTED_DATA(std::size_t(MAX_FILE_SAMPLES), 0.0) {
  SETNAME();
}
void TSEGYTrace::SETNAME() { NAME = "TSEGYTrace"; }

// The format belongs to the file and not to the trace, so it is looked up through the owner. A
// trace whose owner is not a TSEGYFile gets 0.
int TSEGYTrace::format_code() const {
  const auto* file = dynamic_cast<const TSEGYFile*>(OWNER);
  return file ? file->format_code() : 0;
}

int TSEGYTrace::NUMSAMPLES() const {
  return int(HEADER->GETFIELDVALUE("number_of_samples_in_this_trace").as_int());
}

int TSEGYTrace::DATASIZE() const { return bytes_per_sample(format_code()) * NUMSAMPLES(); }

// Common path of READ, READ_CONDITIONED and SKIP. The header goes into a local buffer first, so a
// trace cut off by the end of the file leaves the old header in place; DATA may already be partly
// overwritten by then.
std::string TSEGYTrace::read_impl(SegyStream& s, bool convert, const Conditioning* cond) {
  std::uint8_t head[kTraceHeaderSize];
  if (s.read(head, sizeof head) < sizeof head) return LAST_ERROR = "Cannot read header (SHORTREAD)";
  const auto* file = dynamic_cast<const TSEGYFile*>(OWNER);
  const int fixed = file ? file->FIXED_SAMPLES : 0;
  // A fixed count set at the open takes precedence over the trace's own count, which did not fit
  // the file's length in that case.
  const int n = fixed > 0 ? fixed : int(load_u16(head + kSamplesOffset, HEADER->LITTLEENDIAN));
  const int code = format_code();
  const std::size_t bytes = std::size_t(bytes_per_sample(code)) * std::size_t(n);  // <= DATA.size()
  // When skipping, the end is compared with the file size explicitly, because seeking past the end
  // of a file is not in itself an error.
  if (convert) {
    if (s.read(DATA.data(), bytes) < bytes) return LAST_ERROR = "Cannot read trace data from file (SHORTREAD)";
  } else if (s.position() + static_cast<long long>(bytes) > s.size() ||
             !s.seek(s.position() + static_cast<long long>(bytes))) {
    return LAST_ERROR = "Cannot read trace data from file (SHORTREAD)";
  }
  // The whole trace arrived: only now does the header change.
  std::memcpy(HEADER->BIN_DATA.data(), head, sizeof head);
  // Puts the count actually used into the header, so NUMSAMPLES and DATASIZE agree with the
  // samples just read.
  if (fixed > 0) store_u16(HEADER->BIN_DATA.data() + kSamplesOffset, std::uint16_t(fixed), HEADER->LITTLEENDIAN);
  if (convert && cond) {
    // A negative n_out is passed as 0, since converting it to size_t would make it enormous.
    decode_samples_conditioned(code, DATA.data(), std::size_t(n), LITTLEENDIAN, CONVERTED_DATA.data(), cond->out,
                               std::size_t(std::max(cond->n_out, 0)), cond->mul, cond->add);
  } else if (convert) {
    const std::string_view kind = format_kind(code);
    if (!kind.empty()) FROMINTERNALFORMATTODOUBLE(kind);
  }
  LAST_ERROR.clear();
  return LAST_ERROR;
}

std::string TSEGYTrace::READ(SegyStream& FILE_STREAM) { return read_impl(FILE_STREAM, true, nullptr); }
std::string TSEGYTrace::READ_CONDITIONED(SegyStream& FILE_STREAM, double* out, int n_out, double mul, double add) {
  const Conditioning c{out, n_out, mul, add};
  return read_impl(FILE_STREAM, true, &c);
}
// The header becomes that of the skipped trace, while DATA and CONVERTED_DATA still hold the
// samples decoded earlier.
std::string TSEGYTrace::SKIP(SegyStream& FILE_STREAM) { return read_impl(FILE_STREAM, false, nullptr); }

std::string TSEGYTrace::WRITE(SegyStream& FILE_STREAM) {
  if (!HEADER->WRITE(FILE_STREAM).empty()) return LAST_ERROR = "Cannot write header (SHORTWRITE)";
  const std::string_view kind = format_kind(format_code());
  // Refills DATA from CONVERTED_DATA, so edits to the converted samples reach the file. Without a
  // known kind, DATA is written as it stands.
  if (!kind.empty()) FROMDOUBLETOINTERNALFORMAT(kind);
  const std::size_t bytes = std::size_t(DATASIZE());
  if (FILE_STREAM.write(DATA.data(), bytes) < bytes) return LAST_ERROR = "Cannot write trace data to file (SHORTWRITE)";
  LAST_ERROR.clear();
  return LAST_ERROR;
}

namespace {
// Finds the code by trying each supported one against format_kind; 0 means no match.
int code_of_kind(std::string_view kind) {
  for (int code : {1, 2, 3, 5, 8})
    if (format_kind(code) == kind) return code;
  return 0;
}
}  // namespace

void TSEGYTrace::FROMINTERNALFORMATTODOUBLE(std::string_view DATA_TYPE) {
  decode_samples(code_of_kind(DATA_TYPE), DATA.data(), std::size_t(NUMSAMPLES()), LITTLEENDIAN,
                 CONVERTED_DATA.data());
}

void TSEGYTrace::FROMDOUBLETOINTERNALFORMAT(std::string_view DATA_TYPE) {
  encode_samples(code_of_kind(DATA_TYPE), CONVERTED_DATA.data(), std::size_t(NUMSAMPLES()), LITTLEENDIAN,
                 DATA.data());
}

// ---------------------------------------------------------------------------------------------
// TSEGYFile

TSEGYFile::TSEGYFile(TZObject* owner)
    : TZObject(owner),
      HEADER(std::make_unique<TSEGYHeader>(this, false)),
      TRACE(std::make_unique<TSEGYTrace>(this, false)) {
  SETNAME();
}

TSEGYFile::~TSEGYFile() {
  if (STREAM) STREAM->close();
}

void TSEGYFile::SETNAME() { NAME = "TSEGYFile"; }

int TSEGYFile::format_code() const { return int(HEADER->GETFIELDVALUE("data_sample_format_code").as_int()); }

// The flag is held in four places, and all must change together, or headers and samples would be
// decoded in different orders.
void TSEGYFile::set_byte_order(bool little) {
  LITTLEENDIAN = little;
  HEADER->LITTLEENDIAN = little;
  TRACE->LITTLEENDIAN = little;
  TRACE->HEADER->LITTLEENDIAN = little;
}

std::string TSEGYFile::SETFILENAME(const std::string& FNAME) {
  FILE_NAME = FNAME;
  LAST_ERROR.clear();
  return LAST_ERROR;
}

std::string TSEGYFile::OPENFORREADING(int START_SHOT) {
  if (STREAM) STREAM->close();
  STREAM.reset();
  OPENED = false;
  NUM_SHOTS = 0;
  FIXED_SAMPLES = 0;
  EXTENDED_HEADERS = 0;
  PARTIAL_TRACE_BYTES = 0;
  // Starts as big-endian, the usual SEG-Y order; the format code test below depends on this
  // starting point.
  set_byte_order(false);
  const std::string cannot = "Cannot open input file " + quoted(FILE_NAME);
  // Drops the stream on a refusal. OPENED is still false at that time, because it is set only at
  // the very end.
  auto fail = [&](const std::string& why) {
    STREAM.reset();
    NUM_SHOTS = 0;
    LAST_ERROR = why.empty() ? cannot + "." : cannot + ": " + why + ".";
    return LAST_ERROR;
  };

  STREAM = SegyStream::open_read(FILE_NAME);
  if (!STREAM) return fail("");
  if (!READHEADER().empty()) return fail("the file is shorter than a SEG-Y reel header (3600 bytes)");

  // Byte order: a format code that only makes sense byte-swapped marks a little-endian file.
  int code = format_code();
  if (!supported_format(code)) {
    // A little-endian code 1 is stored as 01 00 and reads as 256 in big-endian order; swapping
    // gives 1 again, which is supported.
    const int swapped = std::int16_t(bswap16(std::uint16_t(code)));
    if (!supported_format(swapped))
      return fail("sample format code " + std::to_string(code) + " is not supported (1, 2, 3, 5 and 8 are)");
    // Has to come before the other header fields are read, since they are decoded with this flag.
    set_byte_order(true);
    code = swapped;
  }
  const long long bps = bytes_per_sample(code);
  const long long size = STREAM->size();
  const bool le = LITTLEENDIAN;

  // Extended text headers (reel header bytes 3505-3506) follow the reel header, 3200 bytes each.
  const int extended = std::int16_t(load_u16(HEADER->BIN_DATA.data() + kExtendedOffset, le));
  if (extended < 0)
    return fail("the reel header announces a variable number of extended text headers (" +
                std::to_string(extended) + "), which is not supported");
  // Two extended headers put the first trace at byte 3600 + 6400 = 10,000.
  const long long first_trace = kReelSize + kTextSize * (long long)extended;
  if (first_trace > size)
    return fail("the file ends inside its " + std::to_string(extended) + " extended text headers");
  EXTENDED_HEADERS = extended;

  // The traces: the trace-header chain when it tiles the file; else the reel header's sample
  // count when it gives one (whole traces up to one partial last trace); else the chain up to
  // the first trace that runs past the end.
  const long long want = std::max(START_SHOT, 1) - 1;
  const TraceChain chain = count_trace_chain(STREAM->fd(), size, bps, le, want, first_trace);
  // Taken as unsigned, so counts above 32,767 do not turn negative.
  const long long reel_ns =
      std::uint16_t(HEADER->GETFIELDVALUE("number_of_samples_per_data_trace_for_this_reel").as_int());
  long long count = chain.count;
  long long start_off = chain.start >= 0 ? chain.start : size;  // past the last trace: at the end
  long long partial = 0;
  if (chain.end != size && reel_ns > 0) {
    // For 1000 samples of 4 bytes a trace takes 4240 bytes. If 12,820 bytes follow the headers,
    // that makes 3 whole traces and a partial one of 100 bytes.
    const long long t = kTraceHeaderSize + reel_ns * bps;
    // Switches read_impl to this count, so reading steps through the file by the same trace length
    // as the count made here.
    FIXED_SAMPLES = int(reel_ns);
    count = std::min<long long>((size - first_trace) / t, INT_MAX);
    partial = (size - first_trace) - count * t;
    // A start beyond the last trace is held at the end of the whole traces, where the next read
    // reports a short read.
    start_off = first_trace + std::min(want, count) * t;
  } else if (chain.end != size) {
    partial = size - chain.end;
  }
  PARTIAL_TRACE_BYTES = partial;

  // The first trace must have a positive sample interval (its own or the reel header's).
  if (count > 0) {
    std::uint8_t b[2];
    STREAM->read_at(first_trace + kIntervalOffset, b, 2);
    const int trace_dt = std::int16_t(load_u16(b, le));
    const int reel_dt = int(HEADER->GETFIELDVALUE("sample_interval_for_this_reel_microseconds").as_int());
    // One positive interval is enough; the refusal needs both to be zero or negative.
    if (trace_dt <= 0 && reel_dt <= 0)
      return fail("the sample interval (" + std::to_string(trace_dt) + " microseconds) is not positive");
  }

  if (!STREAM->seek(start_off)) return fail("");
  NUM_SHOTS = int(count);
  OPENED = true;
  LAST_ERROR.clear();
  return LAST_ERROR;
}

std::string TSEGYFile::OPENFORWRITING() {
  if (STREAM) STREAM->close();
  STREAM = SegyStream::create(FILE_NAME);
  FIXED_SAMPLES = 0;
  traces_written = 0;
  // The runs and the stored byte count belong to one output file; old entries would falsify
  // traces_stored for the new one.
  written_runs_.clear();
  stored_bytes_ = 0;
  if (!STREAM) {
    OPENED = false;
    return LAST_ERROR = "Cannot open output file " + quoted(FILE_NAME) + ".";
  }
  OPENED = true;
  LAST_ERROR.clear();
  return LAST_ERROR;
}

std::string TSEGYFile::READHEADER() {
  LAST_ERROR = STREAM ? HEADER->READ(*STREAM) : "Cannot read header (SHORTREAD)";
  return LAST_ERROR;
}

std::string TSEGYFile::WRITEHEADER() {
  LAST_ERROR = STREAM ? HEADER->WRITE(*STREAM) : "Cannot write header (SHORTWRITE)";
  return LAST_ERROR;
}

std::string TSEGYFile::READNEXTTRACE() {
  LAST_ERROR = STREAM ? TRACE->READ(*STREAM) : "Cannot read header (SHORTREAD)";
  return LAST_ERROR;
}

std::string TSEGYFile::READNEXTTRACE_CONDITIONED(double* out, int n_out, double mul, double add) {
  LAST_ERROR = STREAM ? TRACE->READ_CONDITIONED(*STREAM, out, n_out, mul, add) : "Cannot read header (SHORTREAD)";
  return LAST_ERROR;
}

std::string TSEGYFile::WRITECURRENTTRACE() {
  if (STREAM) {
    const long long bytes = kTraceHeaderSize + TRACE->DATASIZE();
    // A new run starts only when the trace length changes, so the list stays short. Three traces
    // of 4240 bytes followed by two of 2240 give two runs, starting at traces 0 and 3.
    if (written_runs_.empty() || written_runs_.back().bytes != bytes)
      written_runs_.push_back({traces_written, STREAM->position(), bytes});
    // Counted before the write is known to succeed; traces_stored limits the result by the bytes
    // that were really stored.
    ++traces_written;
  }
  LAST_ERROR = STREAM ? TRACE->WRITE(*STREAM) : "Cannot write header (SHORTWRITE)";
  return LAST_ERROR;
}

long long TSEGYFile::traces_stored() const {
  // Uses the live stream while it is open, and the figure saved by CLOSE afterwards.
  const long long stored = STREAM ? STREAM->stored() : stored_bytes_;
  long long whole = 0;
  for (std::size_t r = 0; r < written_runs_.size(); ++r) {
    const WrittenRun& run = written_runs_[r];
    const long long end = r + 1 < written_runs_.size() ? written_runs_[r + 1].first : traces_written;
    const long long in_run = end - run.first;
    // Counts whole traces only: with a run at byte 3600, traces of 4240 bytes and 13,000 bytes
    // stored, 9400 / 4240 gives 2.
    const long long held = stored < run.offset ? 0 : std::min(in_run, (stored - run.offset) / run.bytes);
    whole += held;
    // Later runs lie further on in the file, so none of their traces can be stored when this run
    // is incomplete.
    if (held < in_run) break;
  }
  return whole;
}

void TSEGYFile::CLOSE() {
  if (STREAM) {
    const bool ok = STREAM->close();
    // Read after closing and before the stream is released, so the count outlives the stream.
    if (STREAM->writing()) stored_bytes_ = STREAM->stored();
    // CLOSE returns nothing, so a caller learns of an incomplete file only from LAST_ERROR. A
    // successful close leaves an earlier error text in place.
    if (!ok) LAST_ERROR = "Cannot write the output file " + quoted(FILE_NAME) + " completely.";
  }
  STREAM.reset();
  OPENED = false;
}

}  // namespace tarvolin
