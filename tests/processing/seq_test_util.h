// Helpers of the sequence and curve tests: a fresh state with a trace, a scratch folder per
// test, and small text-file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>
#include <vector>

#include "formats/limits.h"
#include "formats/trace_state.h"
#include "processing/processing_state.h"
#include "support/temp_cleanup.h"

namespace tarvolin::seqtest {

inline std::unique_ptr<TraceState> state_with(int ncamp, double s_r) {
  auto st = std::make_unique<TraceState>();
  st->NCAMP = ncamp;
  st->S_R = s_r;
  return st;
}

// TRACE[i] = f(i) for i = 1..n.
template <class F>
void fill(DATAREA& t, int n, F f) {
  for (int i = 1; i <= n; ++i) t.SWEEP[static_cast<std::size_t>(i)] = f(i);
}

// A folder of its own under the system's temp folder for the running test, removed with the
// object. The process id is in its name: the same test may run at the same time from another
// build folder.
class ScratchDir {
 public:
  explicit ScratchDir(std::filesystem::path p) : p_(std::move(p)) {}
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(p_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path operator/(const std::filesystem::path& name) const { return p_ / name; }
  operator const std::filesystem::path&() const { return p_; }

 private:
  std::filesystem::path p_;
};

inline ScratchDir scratch_dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("tarvolin_procb_") + info->test_suite_name() + "_" + info->name() + "_" +
                     std::to_string(::getpid());
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return ScratchDir(dir);
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarvolin::seqtest
