// Trace counting by header hops: positioned reads of the two bytes of each sample count.
#include "formats/segy_trace_count.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "formats/segy_byte_order.h"

namespace tarvolin {

namespace {

constexpr long long kReelSize = 3600;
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

// First index k in [1, n) whose header (at reel + k * stride) does not hold NS, or N.
long long first_different(const HeaderReader& r, long long stride, long long n, int ns) {
  const unsigned hw = std::thread::hardware_concurrency();
  const long long workers = std::clamp<long long>(hw == 0 ? 1 : hw, 1, 16);
  std::atomic<long long> first{n};
  // The predicted headers are looked at through a read-only mapping of the span for the
  // duration of the count (a page fault per trace instead of a system call); where the file
  // cannot be mapped, by positioned reads.
  const long long span = kReelSize + (n - 1) * stride + kHeader;
  void* map = ::mmap(nullptr, std::size_t(span), PROT_READ, MAP_SHARED, r.fd(), 0);
  if (map == MAP_FAILED) map = nullptr;
  if (map) ::madvise(map, std::size_t(span), MADV_RANDOM);
  const std::uint8_t* const bytes = static_cast<const std::uint8_t*>(map);
  auto scan = [&](long long from, long long to) {
    for (long long k = from; k < to; ++k) {
      if ((k & 1023) == 0 && k >= first.load(std::memory_order_relaxed)) return;
      const long long at = kReelSize + k * stride;
      const int got = bytes ? int(load_u16(bytes + at + kSamplesOffset, r.little())) : r.samples_at(at);
      if (got != ns) {
        long long cur = first.load();
        while (k < cur && !first.compare_exchange_weak(cur, k)) {
        }
        return;
      }
    }
  };
  std::vector<std::thread> threads;
  const long long chunk = (n - 1 + workers - 1) / workers;
  for (long long w = 1; w < workers; ++w) {
    const long long from = 1 + w * chunk;
    if (from < n) threads.emplace_back(scan, from, std::min(n, from + chunk));
  }
  scan(1, std::min(n, 1 + chunk));
  for (auto& t : threads) t.join();
  if (map) ::munmap(map, std::size_t(span));
  return first.load();
}

}  // namespace

TraceChain count_trace_chain(int fd, long long size, long long bytes_per_sample, bool little, long long want) {
  TraceChain c;
  c.end = kReelSize;
  if (size < kReelSize + kHeader) {
    if (want == 0 && size >= kReelSize) c.start = kReelSize;
    return c;
  }
  const HeaderReader r(fd, little);
  c.first_ns = r.samples_at(kReelSize);
  if (c.first_ns < 0) return c;

  // Equal traces: verify the predicted headers in parallel.
  const long long stride = kHeader + c.first_ns * bytes_per_sample;
  const long long fit = std::min<long long>((size - kReelSize) / stride, INT_MAX);
  if (fit >= kParallelTraces) {
    const long long verified = first_different(r, stride, fit, c.first_ns);
    c.count = verified;
    c.end = kReelSize + verified * stride;
    if (want < verified) c.start = kReelSize + want * stride;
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
