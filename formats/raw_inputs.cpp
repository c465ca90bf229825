// Raw 16-bit binary traces and the XTF input of the run.
#include "formats/raw_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/segy_byte_order.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// From the file itself, not through a seek to the end (which fills the stream's buffer).
long long length_of(std::FILE* f) {
  struct stat sb;
  if (fstat(fileno(f), &sb) != 0) return -1;
  return sb.st_size;
}

}  // namespace

// The stored option counts from 0, so 0 means one channel and 3 means four. The lower bound of 1
// keeps a negative option from giving a zero or negative shot size.
int binary_channels(const TraceState& st) { return std::max(1, st.SEGY_OPTIONS.NumofChanRadio + 1); }

void check_binary_layout(const BinaryLayout& l) {
  if (l.samples_per_sweep < 1 || l.samples_per_sweep > MAXSAM)
    throw TarvolinError("Samples per Sweep must be 1 to " + std::to_string(MAXSAM) + ".");
  if (l.bits_per_sample != 16) throw TarvolinError("Only 16 Bits per Sample can be read.");
  if (l.Sampling_frequency <= 0) throw TarvolinError("The Sampling Freq. (Hz) must be above 0.");
}

void OPEN_BIN(TraceState& st, const std::string& path) {
  const BinaryLayout& l = st.bin_layout;
  // Runs before the size arithmetic, so that shot_bytes is above 0 when it divides the file
  // length.
  check_binary_layout(l);
  const std::string name = file_name_only(path);
  FileHandle f(std::fopen(path.c_str(), "rb"));
  if (!f) throw TarvolinError("Binary file " + name + " cannot be opened");
  const long long length = length_of(f.get());
  if (length < 0) throw TarvolinError("Binary file " + name + " cannot be read");
  // With 1000 samples and 2 channels a shot takes 4000 bytes; a 10,000-byte file then holds 2
  // shots and leaves a rest of 2000 bytes.
  const long long shot_bytes = 2LL * l.samples_per_sweep * binary_channels(st);
  const long long shots = length / shot_bytes;
  if (shots < 1)
    throw TarvolinError("Binary file " + name + " holds no whole shot of " + std::to_string(shot_bytes) + " bytes");
  // SHOTNUM is an int, so a larger count would not survive the conversion below.
  if (shots > 2147483647LL) throw TarvolinError("Binary file " + name + " holds too many shots");
  if (const long long rest = length - shots * shot_bytes; rest > 0)
    st.Log(0, "Binary file " + name + ": " + std::to_string(rest) + " bytes after the last whole shot are not read");
  st.BININFILEHANDLE = std::move(f);
  st.IFILELENGTH = length;
  st.SHOTNUM = int(shots);
  st.S_R = l.Sampling_frequency / 1000.0;
  st.INFILEOPEN = true;
}

bool READ_BIN(TraceState& st, int SH, int channel, int /*STARTSWEEP*/, int /*ENDSWEEP*/, DATAREA& OUTSIG) {
  // The layout is taken from the state on each call and not from the open, so its sample count is
  // bounded again before it sizes the buffer and indexes SWEEP.
  const int n = std::clamp(st.bin_layout.samples_per_sweep, 0, MAXSAM);
  double* out = OUTSIG.SWEEP.data();
  OUTSIG.FILLED = n;
  std::FILE* f = st.BININFILEHANDLE.get();
  if (!f || st.bin_layout.bits_per_sample != 16 || SH < 0 || channel < 1 || n == 0) {
    clear_after(OUTSIG, 0);
    return false;
  }
  // Widened before multiplying, because shot times channels can exceed an int. Shot 2, channel 1
  // of a two-channel file is trace 4.
  const long long trace = (long long)SH * binary_channels(st) + channel - 1;
  // One buffer per thread, kept between calls to spare an allocation for each trace.
  thread_local std::vector<std::uint8_t> bytes;
  bytes.resize(std::size_t(2 * n));
  // One positioned read of the file itself: no stream buffer, so bytes cut off since the open
  // are missing, not stale.
  std::size_t got = 0;
  const int fd = fileno(f);
  for (off_t at = off_t(trace * 2 * n); got < bytes.size();) {
    const ssize_t r = pread(fd, bytes.data() + got, bytes.size() - got, at + off_t(got));
    // A signal can interrupt the read before any byte arrives, which is retried. End of file or
    // another error stops the loop and leaves the trace short.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += std::size_t(r);
  }
  // Half a sample at the cut is dropped: 5 bytes give 2 samples.
  const std::size_t whole = got / 2;
  for (std::size_t i = 0; i < whole; ++i) out[i + 1] = std::int16_t(load_u16(&bytes[2 * i], true));
  // Samples missing at the end of the file read 0, and so does everything after the trace.
  std::fill(out + 1 + whole, out + 1 + n, 0.0);
  clear_after(OUTSIG, n);
  return got == bytes.size();
}

void OPEN_XTF(TraceState& st, const std::string& path) {
  FileHandle f(std::fopen(path.c_str(), "rb"));
  if (!f) throw TarvolinError("XTF file " + file_name_only(path) + " cannot be opened");
  // Unlike OPEN_BIN, an unreadable length is no refusal here; it is recorded as 0.
  st.IFILELENGTH = std::max(0LL, length_of(f.get()));
  st.XTFINFILEHANDLE = std::move(f);
  st.INFILEOPEN = true;
}

void READ_XTF(TraceState& st, int /*SH*/, int /*STARTSWEEP*/, int /*ENDSWEEP*/, DATAREA& OUTSIG) {
  if (std::FILE* f = st.XTFINFILEHANDLE.get()) {
    char skip[1024];
    (void)std::fread(skip, 1, sizeof skip, f);
    // Clears the end-of-file and error marks, so a short read does not stay flagged on the stream
    // for later calls.
    std::clearerr(f);
  }
  clear_after(OUTSIG, 0);
  OUTSIG.FILLED = 0;
}

}  // namespace tarvolin
