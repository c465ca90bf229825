// A SEG-2 file writer for the tests: either byte order, any data format code, free strings,
// and the raw fields open to damage (identifiers, sizes, pointers, counts).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace seg2_writer {

struct Trace {
  int code = 2;
  std::vector<std::uint8_t> data;     // the data block's samples, already in the file's order
  std::vector<std::string> strings;   // descriptor strings, written with offset and terminator
  // Overrides of the written fields (-1: as computed).
  long long samples = -1;
  long long descriptor_size = -1;
  long long data_block_size = -1;
  int id = 0x4422;
  std::vector<std::uint8_t> raw_strings;  // written in place of `strings` when not empty
};

inline Trace trace(int code, std::vector<std::uint8_t> data, std::vector<std::string> strings = {}) {
  Trace t;
  t.code = code;
  t.data = std::move(data);
  t.strings = std::move(strings);
  return t;
}

struct File {
  bool little = true;
  std::vector<Trace> traces;
  long long n_override = -1;   // traces count in the file descriptor
  long long m_override = -1;   // pointer sub-block size
  std::vector<long long> pointer_override;  // per trace, -1 keeps the computed one
  std::uint16_t id = 0x3A55;
  long long cut = -1;  // the file's bytes cut to this length

  void put16(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) const {
    if (b.size() < off + 2) b.resize(off + 2);
    b[off + (little ? 0 : 1)] = std::uint8_t(v);
    b[off + (little ? 1 : 0)] = std::uint8_t(v >> 8);
  }
  void put32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) const {
    if (b.size() < off + 4) b.resize(off + 4);
    for (int i = 0; i < 4; ++i) b[off + std::size_t(little ? i : 3 - i)] = std::uint8_t(v >> (8 * i));
  }

  // Encoders of samples in this file's order.
  std::vector<std::uint8_t> code1(const std::vector<int>& v) const {
    std::vector<std::uint8_t> d;
    for (std::size_t i = 0; i < v.size(); ++i) put16(d, 2 * i, std::uint32_t(v[i]));
    return d;
  }
  std::vector<std::uint8_t> code2(const std::vector<long long>& v) const {
    std::vector<std::uint8_t> d;
    for (std::size_t i = 0; i < v.size(); ++i) put32(d, 4 * i, std::uint32_t(v[i]));
    return d;
  }
  // Groups of four: exponents (e1 in bits 0-3) and 16-bit mantissa words as they stand.
  std::vector<std::uint8_t> code3(const std::vector<std::uint16_t>& exps,
                                  const std::vector<std::uint16_t>& mantissas) const {
    std::vector<std::uint8_t> d;
    for (std::size_t g = 0; g < exps.size(); ++g) {
      put16(d, 10 * g, exps[g]);
      for (std::size_t j = 0; j < 4; ++j) put16(d, 10 * g + 2 + 2 * j, mantissas[4 * g + j]);
    }
    return d;
  }
  std::vector<std::uint8_t> code4(const std::vector<float>& v) const {
    std::vector<std::uint8_t> d;
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::uint32_t u;
      std::memcpy(&u, &v[i], 4);
      put32(d, 4 * i, u);
    }
    return d;
  }
  std::vector<std::uint8_t> code5(const std::vector<double>& v) const {
    std::vector<std::uint8_t> d;
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::uint64_t u;
      std::memcpy(&u, &v[i], 8);
      put32(d, 8 * i + (little ? 0 : 4), std::uint32_t(u));
      put32(d, 8 * i + (little ? 4 : 0), std::uint32_t(u >> 32));
    }
    return d;
  }

  static long long samples_of(const Trace& t) {
    const long long n = (long long)t.data.size();
    switch (t.code) {
      case 1: return n / 2;
      case 3: return n / 10 * 4;
      case 5: return n / 8;
      default: return n / 4;
    }
  }

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> b(32, 0);
    const std::size_t n = traces.size();
    b[0] = std::uint8_t(little ? id & 0xFF : id >> 8);
    b[1] = std::uint8_t(little ? id >> 8 : id & 0xFF);
    put16(b, 2, 1);
    const std::size_t m = m_override >= 0 ? std::size_t(m_override) : 4 * n;
    put16(b, 4, std::uint32_t(m));
    put16(b, 6, std::uint32_t(n_override >= 0 ? n_override : (long long)n));
    b[8] = 1;
    b[9] = 0;
    b.resize(32 + m, 0);
    for (std::size_t k = 0; k < n; ++k) {
      const Trace& t = traces[k];
      std::vector<std::uint8_t> tdb(32, 0);
      if (!t.raw_strings.empty()) {
        tdb.insert(tdb.end(), t.raw_strings.begin(), t.raw_strings.end());
      } else {
        for (const std::string& s : t.strings) {
          const std::size_t at = tdb.size();
          put16(tdb, at, std::uint32_t(s.size() + 3));
          tdb.insert(tdb.end(), s.begin(), s.end());
          tdb.push_back(0);
        }
        tdb.push_back(0);
        tdb.push_back(0);
      }
      while (tdb.size() % 4) tdb.push_back(0);
      const std::size_t ds = t.descriptor_size >= 0 ? std::size_t(t.descriptor_size) : tdb.size();
      if (tdb.size() < ds) tdb.resize(ds, 0);
      put16(tdb, 0, std::uint32_t(t.id));
      put16(tdb, 2, std::uint32_t(ds));
      put32(tdb, 4, std::uint32_t(t.data_block_size >= 0 ? t.data_block_size : (long long)t.data.size()));
      put32(tdb, 8, std::uint32_t(t.samples >= 0 ? t.samples : samples_of(t)));
      tdb[12] = std::uint8_t(t.code);
      long long ptr = (long long)b.size();
      if (k < pointer_override.size() && pointer_override[k] >= 0) ptr = pointer_override[k];
      if (4 * k + 4 <= m) put32(b, 32 + 4 * k, std::uint32_t(ptr));
      b.insert(b.end(), tdb.begin(), tdb.begin() + std::ptrdiff_t(std::min(ds, tdb.size())));
      b.insert(b.end(), t.data.begin(), t.data.end());
    }
    if (cut >= 0 && std::size_t(cut) < b.size()) b.resize(std::size_t(cut));
    return b;
  }
};

}  // namespace seg2_writer
