// Helpers of the SEG-Y tests: byte-exact SEG-Y files built in memory and written to a
// per-test temporary folder, and a fresh shared state with a recording log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/log_sink.h"
#include "formats/trace_state.h"

namespace segy_test {

inline void put16(std::vector<std::uint8_t>& b, std::size_t off, int v) {
  b[off] = std::uint8_t((v >> 8) & 0xFF);
  b[off + 1] = std::uint8_t(v & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& b, std::size_t off, long long v) {
  for (int k = 0; k < 4; ++k) b[off + std::size_t(k)] = std::uint8_t((v >> (24 - 8 * k)) & 0xFF);
}

// Big-endian SEG-Y bytes: a reel header and traces appended with add_trace.
struct SegyBytes {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(3600, 0);
  explicit SegyBytes(int format, int reel_dt = 1000, int reel_ns = 0) {
    put16(bytes, 3224, format);
    put16(bytes, 3216, reel_dt);
    put16(bytes, 3220, reel_ns);
  }
  // A trace header with the sample count and interval, then the raw sample bytes.
  std::size_t add_trace(int ns, int dt, const std::vector<std::uint8_t>& data) {
    const std::size_t off = bytes.size();
    bytes.resize(off + 240, 0);
    put16(bytes, off + 114, ns);
    put16(bytes, off + 116, dt);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return off;
  }
  // A format-3 trace of the given values.
  std::size_t add_int16_trace(const std::vector<int>& v, int dt = 1000) {
    std::vector<std::uint8_t> d(v.size() * 2);
    for (std::size_t i = 0; i < v.size(); ++i) put16(d, 2 * i, v[i]);
    return add_trace(int(v.size()), dt, d);
  }
};

class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tarvolin_segy_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& b) const {
    const std::string p = file(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p;
  }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct State {
  std::unique_ptr<tarvolin::TraceState> st = std::make_unique<tarvolin::TraceState>();
  tarvolin::MemoryLog log{5};
  State() { st->log_sink = &log; }
  tarvolin::TraceState& operator*() { return *st; }
  tarvolin::TraceState* operator->() { return st.get(); }
};

}  // namespace segy_test
