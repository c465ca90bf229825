// SEG-2 shot records: the checked open and the conversion of one trace into SIGNAL.
#include "formats/seg2.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/segy_byte_order.h"
#include "formats/text_numbers.h"

namespace tarvolin {

namespace {

// Opens a SEG-2 file, checks its descriptors and keeps a block of bytes for each trace, then
// converts single traces into columns of the signal array. Opening works on local copies and moves
// them into the state after the last check, which is why the conversion can use the sizes in those
// blocks without testing them again. Reading a trace first takes its descriptor strings, since the
// sweep length depends on the interval they may set. Closing drops the blocks, after which a read
// returns at once.
constexpr std::uint16_t TRACE_ID = 0x4422;
constexpr int FDB_BYTES = 32;
constexpr int TDB_MIN_BYTES = 32;

[[noreturn]] void refuse(const std::string& file, const std::string& why) {
  throw TarvolinError("SEG-2 file " + file_name_only(file) + ": " + why);
}
[[noreturn]] void refuse_trace(const std::string& file, int k, const std::string& why) {
  throw TarvolinError("SEG-2 file " + file_name_only(file) + ", trace " + std::to_string(k) + ": " + why);
}

// Reads n bytes at `offset`; false when the file does not hold them all.
bool read_at(std::FILE* f, std::uint64_t offset, void* dst, std::size_t n) {
  // A larger value would turn negative or be cut when converted to off_t.
  if (offset > std::uint64_t(std::numeric_limits<off_t>::max())) return false;
  if (fseeko(f, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(dst, 1, n, f) == n;
}

std::uint64_t file_size(std::FILE* f) {
  // A failure gives size 0, which makes the first trace's bounds check refuse the file. The moved
  // file position does not matter, because read_at seeks for itself.
  if (fseeko(f, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(f);
  return end < 0 ? 0 : std::uint64_t(end);
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

// The first blank-separated word of `s` and the rest after it.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
  // The casts to unsigned char are needed because isspace is undefined for negative char values.
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  std::size_t e = b;
  while (e < s.size() && !std::isspace(static_cast<unsigned char>(s[e]))) ++e;
  return {s.substr(b, e - b), s.substr(e)};
}

// One descriptor string: the keywords this reader takes.
void take_string(Seg2State& s, int k, std::string_view text) {
  // A keyword without a usable number changes nothing. DELAY, SAMPLE_INTERVAL and CHANNEL_NUMBER
  // are reset at the open and not per trace, so a trace lacking a keyword keeps the value of the
  // trace read before it.
  const auto [word, rest] = first_word(text);
  if (word == "CHANNEL_NUMBER") {
    if (const auto v = parse_int(rest)) {
      s.CHANNEL_NUMBER = *v;
      // Replaces the default label, the trace number, which READ_SEG2_TRACE stores before it walks
      // the strings.
      s.TABLABEL[std::size_t(k)] = *v;
    }
  } else if (word == "DELAY") {
    if (const auto v = parse_double(rest); v && std::isfinite(*v)) s.DELAY = *v;
  } else if (word == "SAMPLE_INTERVAL") {
    if (const auto v = parse_double(rest); v && std::isfinite(*v) && *v > 0.0) s.SAMPLE_INTERVAL = *v;
  }
}

// Walks the strings of a descriptor block of `size` bytes. Each string starts with the 2-byte
// distance to the next; its text runs to that distance, cut at its first terminator byte. The
// walk ends at a distance below 3 (0 ends the list; 1 and 2 hold no text and could not move on)
// and at the descriptor's end: a string reaching past it is not read.
void walk_strings(Seg2State& s, int k, const std::uint8_t* tdb, std::size_t size) {
  const std::string_view term = s.TERMINATORE_DI_STRINGA;
  // The strings start right after the fixed 32-byte part of the descriptor.
  std::size_t pos = TDB_MIN_BYTES;
  while (pos + 2 <= size) {
    const std::size_t n = load_u16(tdb + pos, s.BE);
    // Compared with size - pos, which cannot wrap because the loop condition keeps pos below size.
    if (n < 3 || n > size - pos) break;
    std::string_view text(reinterpret_cast<const char*>(tdb + pos + 2), n - 2);
    // A zero byte also ends the text, whatever terminator the file declares. Blanks in the
    // terminator are passed over below, since cutting at one would separate a keyword from its
    // value. With no terminator found, cut stays npos and the whole text is taken.
    std::size_t cut = text.find('\0');
    for (char t : term)
      if (t != ' ') cut = std::min(cut, text.find(t));
    take_string(s, k, text.substr(0, cut));
    pos += n;
  }
}

// Samples of one data block into column k of SIGNAL from index 1.
void convert(DATA_ARRAY& sig, int k, const std::uint8_t* d, int code, int n, bool le) {
  switch (code) {
    case 1:
      for (int i = 0; i < n; ++i) sig[i + 1][k] = std::int16_t(load_u16(d + 2 * i, le));
      break;
    case 2:
      for (int i = 0; i < n; ++i) sig[i + 1][k] = std::int32_t(load_u32(d + 4 * i, le));
      break;
    case 3:
      // Groups of 10 bytes: one 16-bit word of four exponents (bits 0-3 first), then four
      // 16-bit mantissas in one's complement. The last group may be used in part.
      for (int g = 0; 4 * g < n; ++g) {
        const std::uint8_t* p = d + 10 * g;
        const std::uint16_t ex = load_u16(p, le);
        for (int j = 0; j < 4 && 4 * g + j < n; ++j) {
          int m = std::int16_t(load_u16(p + 2 + 2 * j, le));
          // Turns one's complement into the machine's two's complement: 0xFFFE loads as -2 and
          // means -1, and 0xFFFF, the negative zero, becomes 0.
          if (m < 0) ++m;
          // The value is mantissa times 2 to its exponent. With exponent word 0x0021, a mantissa
          // of 5 gives 10 in the first place and 20 in the second.
          sig[4 * g + j + 1][k] = std::ldexp(double(m), (ex >> (4 * j)) & 0xF);
        }
      }
      break;
    case 4:
      for (int i = 0; i < n; ++i) {
        const std::uint32_t u = load_u32(d + 4 * i, le);
        float f;
        // Copies the bits instead of casting the pointer, which would break the aliasing rules. An
        // infinity or NaN is then stored as 0.
        std::memcpy(&f, &u, 4);
        sig[i + 1][k] = finite_or_zero(f);
      }
      break;
    case 5:
      for (int i = 0; i < n; ++i) {
        // Joins two 32-bit loads into 64 bits. The low half comes first in a little-endian file
        // and second in a big-endian one, hence the swapped offsets.
        const std::uint64_t lo = load_u32(d + 8 * i + (le ? 0 : 4), le);
        const std::uint64_t hi = load_u32(d + 8 * i + (le ? 4 : 0), le);
        const std::uint64_t u = lo | (hi << 32);
        double v;
        std::memcpy(&v, &u, 8);
        sig[i + 1][k] = finite_or_zero(v);
      }
      break;
    default: break;
  }
}

}  // namespace

// Format 3 is counted in whole 10-byte groups, so 5 samples need 20 bytes just as 8 do. An unknown
// code gives 0, so callers must check the code first, as OPEN_SEG2_IN does.
std::uint64_t seg2_data_bytes(int code, std::uint64_t samples) {
  switch (code) {
    case 1: return 2 * samples;
    case 2:
    case 4: return 4 * samples;
    case 3: return (samples + 3) / 4 * 10;
    case 5: return 8 * samples;
    default: return 0;
  }
}

void OPEN_SEG2_IN(TraceState& st, const std::string& FILENAME) {
  FileHandle f(std::fopen(FILENAME.c_str(), "rb"));
  if (!f) refuse(FILENAME, "cannot be opened");
  const std::uint64_t size = file_size(f.get());

  // One byte longer than what is read; the last byte stays 0.
  std::array<std::uint8_t, 33> fdb{};
  if (!read_at(f.get(), 0, fdb.data(), FDB_BYTES)) refuse(FILENAME, "shorter than its 32-byte file descriptor");
  bool le;
  // The identifier 0x3A55 lies in the file as 55 3A when the low byte comes first. Each later load
  // depends on the order found here.
  if (fdb[0] == 0x55 && fdb[1] == 0x3A)
    le = true;
  else if (fdb[0] == 0x3A && fdb[1] == 0x55)
    le = false;
  else
    refuse(FILENAME, "not a SEG-2 file (no block identifier 3A55)");
  const std::uint16_t rev = load_u16(&fdb[2], le);
  const std::uint16_t m = load_u16(&fdb[4], le);
  const int n = load_u16(&fdb[6], le);
  if (n < 1 || n > MAXTRACE)
    refuse(FILENAME, std::to_string(n) + " traces (1 to " + std::to_string(MAXTRACE) + " can be read)");
  if (m < 4 * n) refuse(FILENAME, "trace pointer sub-block of " + std::to_string(m) + " bytes for " + std::to_string(n) + " traces");

  std::vector<std::uint8_t> ptr_bytes(std::size_t(4 * n));
  if (!read_at(f.get(), FDB_BYTES, ptr_bytes.data(), ptr_bytes.size()))
    refuse(FILENAME, "trace pointers past the end of the file");
  // Slot 0 of the pointers, blocks and codes is unused, so that traces keep their numbers from 1.
  std::array<std::uint32_t, MAXTRACE + 1> ptrs{};
  std::vector<std::vector<std::uint8_t>> blocks(std::size_t(n + 1));
  std::array<int, MAXTRACE + 1> codes{};
  for (int k = 1; k <= n; ++k) {
    // Held in 64 bits, so that adding descriptor and data sizes to a 32-bit pointer cannot wrap
    // around and pass the size checks.
    const std::uint64_t p = ptrs[std::size_t(k)] = load_u32(&ptr_bytes[std::size_t(4 * (k - 1))], le);
    std::array<std::uint8_t, TDB_MIN_BYTES> h{};
    if (p + TDB_MIN_BYTES > size || !read_at(f.get(), p, h.data(), h.size()))
      refuse_trace(FILENAME, k, "descriptor at byte " + std::to_string(p) + " past the end of the file");
    if (load_u16(&h[0], le) != TRACE_ID) refuse_trace(FILENAME, k, "no trace descriptor identifier 4422");
    const std::uint64_t tds = load_u16(&h[2], le);
    const std::uint64_t dbs = load_u32(&h[4], le);
    const std::uint32_t ns = load_u32(&h[8], le);
    const int code = h[12];
    if (tds < TDB_MIN_BYTES) refuse_trace(FILENAME, k, "descriptor of " + std::to_string(tds) + " bytes");
    if (p + tds + dbs > size) refuse_trace(FILENAME, k, "data block past the end of the file");
    // This bound also lets READ_SEG2_TRACE convert the count to int.
    if (ns > std::uint32_t(SEG2_MAX_SAMPLES))
      refuse_trace(FILENAME, k, std::to_string(ns) + " samples (at most " + std::to_string(SEG2_MAX_SAMPLES) + ")");
    if (code < 1 || code > 5) refuse_trace(FILENAME, k, "data format code " + std::to_string(code));
    const std::uint64_t need = seg2_data_bytes(code, ns);
    if (dbs < need)
      refuse_trace(FILENAME, k, "data block of " + std::to_string(dbs) + " bytes for " + std::to_string(ns) + " samples");
    std::vector<std::uint8_t>& b = blocks[std::size_t(k)];
    // Keeps only what the samples use: a 256-byte descriptor with 1000 samples of format 2 takes
    // 4256 bytes, even if the data block is declared longer.
    b.resize(std::size_t(tds + need));
    if (!read_at(f.get(), p, b.data(), b.size())) refuse_trace(FILENAME, k, "cannot be read");
    codes[std::size_t(k)] = code;
  }

  // Checked: the state takes the file.
  Seg2State& s = st.seg2;
  s.SEG2INFILEHANDLE = std::move(f);
  s.BE = le;
  s.REVNUM = rev;
  s.M = m;
  s.TOTAL_TRACES = n;
  // A terminator size of 1 takes one character, and any other size takes two. The braces build the
  // string from both characters even when one is a zero byte.
  s.TERMINATORE_DI_STRINGA = fdb[8] == 1 ? std::string(1, char(fdb[9])) : std::string{char(fdb[9]), char(fdb[10])};
  s.FDB_BUFFER = fdb;
  s.PUNTA_A_TRACCIA = ptrs;
  s.blocks = std::move(blocks);
  s.codes = codes;
  s.CHANNEL_NUMBER = 1;
  s.DELAY = 0.0;
  s.SAMPLE_INTERVAL = 0.000125;
}

void READ_SEG2_TRACE(TraceState& st, int TRACENUMBER) {
  Seg2State& s = st.seg2;
  const int k = TRACENUMBER;
  // The test on blocks covers a closed file: CLOSE_SEG2_IN empties them but leaves TOTAL_TRACES as
  // it was.
  if (k < 1 || k > s.TOTAL_TRACES || std::size_t(k) >= s.blocks.size()) return;
  s.BUFFER_TRACCIA.assign(s.blocks[std::size_t(k)].begin(), s.blocks[std::size_t(k)].end());
  const std::uint8_t* b = s.BUFFER_TRACCIA.data();
  const int code = s.codes[std::size_t(k)];
  s.TRACE_DESCRIPTOR_SIZE = load_u16(b + 2, s.BE);
  s.DATA_BLOCK_SIZE = load_u32(b + 4, s.BE);
  s.SAMPLES_PER_TRACE = int(load_u32(b + 8, s.BE));
  s.TABLABEL[std::size_t(k)] = k;
  walk_strings(s, k, b, std::size_t(s.TRACE_DESCRIPTOR_SIZE));
  // Must follow walk_strings, which may have changed the interval. 1000 samples at the default
  // 0.000125 s give 0.125 s.
  s.SWEEP_LENGTH = s.SAMPLES_PER_TRACE * s.SAMPLE_INTERVAL;
  s.TRACE_SAMPLES[std::size_t(k)] = s.SAMPLES_PER_TRACE;
  s.TRACE_SWEEP[std::size_t(k)] = s.SWEEP_LENGTH;
  s.TRACE_DELAY[std::size_t(k)] = s.DELAY;

  DATA_ARRAY& sig = st.SIGNAL;
  sig[0][k] = 0.0;
  convert(sig, k, b + s.TRACE_DESCRIPTOR_SIZE, code, s.SAMPLES_PER_TRACE, s.BE);
  // Without this, a trace shorter than the one before would leave old samples at the end of the
  // column.
  for (int i = s.SAMPLES_PER_TRACE + 1; i < DATA_ARRAY_SAMPLES; ++i) sig[i][k] = 0.0;
}

void CLOSE_SEG2_IN(TraceState& st) {
  st.seg2.SEG2INFILEHANDLE.reset();
  st.seg2.blocks.clear();
}

}  // namespace tarvolin
