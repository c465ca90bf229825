// Trace counting by header hops: positioned reads of the two bytes of each sample count.
#include "formats/segy_trace_count.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "formats/segy_byte_order.h"

namespace tarvolin {

namespace {

constexpr long long kHeader = 240;
constexpr long long kSamplesOffset = 114;
constexpr long long kParallelTraces = 8192;  // below this a single pass is fast enough

// Sample count of the trace header at OFF (OFF + 240 <= size is checked by the caller).
class HeaderReader {
 public:
  HeaderReader(int fd, bool little) : fd_(fd), little_(little) {}
  int fd() const { return fd_; }
  bool little() const { return little_; }

  // -1 when the bytes cannot be read.
  int samples_at(long long off) const {
    std::uint8_t b[2];
    const long long at = off + kSamplesOffset;
    std::size_t done = 0;
    while (done < 2) {
      const ssize_t r = ::pread(fd_, b + done, 2 - done, off_t(at + static_cast<long long>(done)));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return -1;
      done += std::size_t(r);
    }
    return load_u16(b, little_);
  }

 private:
  int fd_;
  bool little_;
};

// First index k in [1, n) whose header (at first + k * stride) does not hold NS, or N.
long long first_different(const HeaderReader& r, long long first_trace, long long stride, long long n, int ns) {
  const unsigned hw = std::thread::hardware_concurrency();
  const long long workers = std::clamp<long long>(hw == 0 ? 1 : hw, 1, 16);
  std::atomic<long long> first{n};
  constexpr long long BLOCK = 256;
  std::atomic<long long> next{1};
  auto scan = [&](bool own_descriptor) {
    // A helper thread reads through a descriptor of its own: threads sharing one open file
    // contend on it in every read.
    int fd = -1;
    if (own_descriptor) fd = ::open(("/proc/self/fd/" + std::to_string(r.fd())).c_str(), O_RDONLY | O_CLOEXEC);
    const HeaderReader mine(fd >= 0 ? fd : r.fd(), r.little());
    struct Closer {
      int fd;
      ~Closer() {
        if (fd >= 0) ::close(fd);
      }
    } closer{fd};
    // Blocks of traces are taken in order as each thread comes to them, so that the threads
    // started last (each start costs its time) do less.
    for (;;) {
      const long long from = next.fetch_add(BLOCK);
      if (from >= n || from >= first.load(std::memory_order_relaxed)) return;
      const long long to = std::min(n, from + BLOCK);
      for (long long k = from; k < to; ++k) {
        if (mine.samples_at(first_trace + k * stride) != ns) {
          long long cur = first.load();
          while (k < cur && !first.compare_exchange_weak(cur, k)) {
          }
          return;
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (long long w = 1; w < workers && w * BLOCK < n; ++w) {
    try {
      threads.emplace_back(scan, true);
    } catch (const std::system_error&) {
      break;  // fewer helpers: the blocks are shared by those there are
    }
  }
  scan(false);
  for (auto& t : threads) t.join();
  return first.load();
}

}  // namespace

TraceChain count_trace_chain(int fd, long long size, long long bytes_per_sample, bool little, long long want,
                             long long first_trace) {
  TraceChain c;
  c.end = first_trace;
  if (size < first_trace + kHeader) {
    if (want == 0 && size >= first_trace) c.start = first_trace;
    return c;
  }
  const HeaderReader r(fd, little);
  c.first_ns = r.samples_at(first_trace);
  if (c.first_ns < 0) return c;

  // Equal traces: verify the predicted headers in parallel.
  const long long stride = kHeader + c.first_ns * bytes_per_sample;
  const long long fit = std::min<long long>((size - first_trace) / stride, INT_MAX);
  if (fit >= kParallelTraces) {
    const long long verified = first_different(r, first_trace, stride, fit, c.first_ns);
    c.count = verified;
    c.end = first_trace + verified * stride;
    if (want < verified) c.start = first_trace + want * stride;
  }

  // One trace at a time for the rest.
  long long off = c.end;
  while (off + kHeader <= size && c.count < INT_MAX) {
    if (c.count == want) c.start = off;
    const int ns = r.samples_at(off);
    if (ns < 0) break;
    const long long next = off + kHeader + ns * bytes_per_sample;
    if (next > size) break;
    ++c.count;
    off = next;
  }
  c.end = off;
  if (c.start < 0 && c.count == want) c.start = off;
  return c;
}

}  // namespace tarvolin
