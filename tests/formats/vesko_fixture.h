// Test fixtures of Vesko record files, built byte by byte from the record layout
// (little-endian, 32-byte header, 256-byte position text, samples), independently of the
// program's own codec.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "support/temp_cleanup.h"

namespace vesko_fixture {

struct Header {
  float scan_marker = 0.0f;
  std::uint32_t scan_seq = 0;
  std::uint32_t user_size = 256;
  std::uint32_t trig_delay = 0;
  std::uint32_t trig_length = 16384;
  std::uint16_t trig_mode = 0;
  std::uint16_t trig_ext_type = 0;
  std::uint16_t trig_level = 0;
  std::uint16_t rate_code = 5;
  std::uint8_t bits = 16;
  std::uint8_t channels = 1;
  std::uint8_t offset_bin = 0;
  std::uint8_t reserved = 0;
  std::string position;
};

inline void le16(std::vector<unsigned char>& b, std::size_t off, std::uint16_t v) {
  b[off] = v & 0xff;
  b[off + 1] = v >> 8;
}
inline void le32(std::vector<unsigned char>& b, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = (v >> (8 * i)) & 0xff;
}
inline std::uint16_t rd16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t rd32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline float rdf(const unsigned char* p) {
  const std::uint32_t u = rd32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// One record of `nsamples` samples; sample(i) gives SWEEP[i], i from 1.
template <class SampleFn>
std::vector<unsigned char> record(const Header& h, int nsamples, SampleFn sample) {
  std::vector<unsigned char> b(288 + 2 * std::size_t(nsamples), 0);
  std::uint32_t m;
  std::memcpy(&m, &h.scan_marker, 4);
  le32(b, 0, m);
  le32(b, 4, h.scan_seq);
  le32(b, 8, h.user_size);
  le32(b, 12, h.trig_delay);
  le32(b, 16, h.trig_length);
  le16(b, 20, h.trig_mode);
  le16(b, 22, h.trig_ext_type);
  le16(b, 24, h.trig_level);
  le16(b, 26, h.rate_code);
  b[28] = h.bits;
  b[29] = h.channels;
  b[30] = h.offset_bin;
  b[31] = h.reserved;
  b[32] = static_cast<unsigned char>(h.position.size());
  std::memcpy(b.data() + 33, h.position.data(), h.position.size());
  for (int i = 1; i <= nsamples; ++i) le16(b, 288 + 2 * std::size_t(i - 1), static_cast<std::uint16_t>(sample(i)));
  return b;
}

// The sample i of record k in the standard fixtures: distinct and easy to predict.
inline std::int16_t std_sample(int k, int i) { return static_cast<std::int16_t>((i % 10000) + 10000 * (k % 3) - 12000); }

// A file of `records` records; record k has scan number first_scan + k and std_sample(k, i).
inline std::string write_file(const std::string& path, Header h, int nsamples, int records) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  const std::uint32_t s0 = h.scan_seq;
  for (int k = 0; k < records; ++k) {
    h.scan_seq = s0 + k;
    h.position = "P" + std::to_string(k);
    const auto b = record(h, nsamples, [k](int i) { return std_sample(k, i); });
    o.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  return path;
}

// The 2.0 file of the worked example: 10 records, first scan 101, code 5 (8 kHz), TRIGDELAY
// 400, `bits` bits per sample.
inline std::string ten_record_file(const std::string& path, std::uint8_t bits = 16) {
  Header h;
  h.scan_seq = 101;
  h.rate_code = 5;
  h.trig_delay = 400;
  h.bits = bits;
  return write_file(path, h, 16384, 10);
}

inline std::vector<unsigned char> read_all(const std::string& path) {
  std::ifstream i(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
}

// A fresh folder per test.
inline std::string temp_dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto d = std::filesystem::path(::testing::TempDir()) /
           (std::string("tarvolin_") + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  test_support::remove_at_exit(d);
  return d.string();
}

}  // namespace vesko_fixture
