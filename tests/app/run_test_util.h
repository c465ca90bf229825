// Helpers of the run and display tests: SEG-Y inputs written by segyio into a temporary
// folder, the core part of opening one for a run, and pixel readers of profile images.
#pragma once

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/profile_display.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"

namespace run_test {

class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tarvolin_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes PATH with segyio (see write_test_segy.py for PATTERN); false when the writer failed.
inline bool write_segy(const std::string& path, int traces, int samples, int interval_us, const std::string& pattern) {
  const std::string script = std::string(TARVOLIN_TEST_SOURCE_DIR) + "/write_test_segy.py";
  const std::string cmd = "/usr/bin/python3 '" + script + "' '" + path + "' " + std::to_string(traces) + " " +
                          std::to_string(samples) + " " + std::to_string(interval_us) + " '" + pattern + "'";
  return std::system(cmd.c_str()) == 0 && std::filesystem::exists(path);
}

// What the SEG-Y dialog's OK and the shot dialog's OK leave in the state: the input counted and
// closed, the sampling rate of its first trace, the range [start, end).
inline void open_segy(tarvolin::TraceState& st, const std::string& path, int start, int end) {
  st.INFILENAME = path;
  st.IN_SEGY = std::make_unique<tarvolin::TSEGYFile>();
  st.INFILEOPEN = true;
  tarvolin::READ_SEGY(st, path, 0, 0, 0, 0, true, st.TRACE);
  st.IN_SEGY->CLOSE();
  st.shots.StartShot = start;
  st.shots.EndShot = end;
  st.SHOTNUM = end - start;
}

// The colour value R + 256 G + 65536 B of a pixel.
inline std::uint32_t colour_at(const QImage& img, int x, int y) { return tarvolin::colour_of(img.pixel(x, y)); }
// A pixel drawn by the black pen or a dark profile level.
inline bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }
inline bool white(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xffffff) == 0xffffff; }

}  // namespace run_test
