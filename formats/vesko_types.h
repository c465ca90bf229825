// The fixed records of the Vesko 2.0 (.D02, 33,056 bytes) and 0.5 (.D05, 8,480 bytes) files.
// In memory these are plain records; the little-endian byte layout is decoded and encoded
// field by field by the Vesko reader and writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolin {

constexpr int VESKO_HEADER_BYTES = 32;
constexpr int VESKO_POSITION_BYTES = 256;  // length byte + 255 characters
constexpr int VESKO20_SAMPLES = 16384;
constexpr int VESKO05_SAMPLES = 4096;
constexpr int VESKO20_RECORD_BYTES = VESKO_HEADER_BYTES + VESKO_POSITION_BYTES + 2 * VESKO20_SAMPLES;  // 33056
constexpr int VESKO05_RECORD_BYTES = VESKO_HEADER_BYTES + VESKO_POSITION_BYTES + 2 * VESKO05_SAMPLES;  // 8480

// A short string of up to 255 characters stored as a length byte and the characters.
struct PositionText {
  std::array<unsigned char, VESKO_POSITION_BYTES> raw{};  // raw[0] is the length
  std::string_view view() const { return {reinterpret_cast<const char*>(raw.data()) + 1, raw[0]}; }
  std::string text() const { return std::string(view()); }
  void set(const std::string& s) {
    raw.fill(0);
    const std::size_t n = s.size() < 255 ? s.size() : 255;
    raw[0] = static_cast<unsigned char>(n);
    for (std::size_t i = 0; i < n; ++i) raw[1 + i] = static_cast<unsigned char>(s[i]);
  }
};

template <int NSAMPLES>
struct VeskoRecord {
  float SCAN_MARKER = 0.0f;           // 0
  std::uint32_t SCAN_SEQ = 0;         // 4
  std::uint32_t USER_SIZE = 0;        // 8
  std::uint32_t TRIGDELAY = 0;        // 12
  std::uint32_t TRIGLENGHT = 0;       // 16
  std::uint16_t TRIGMODE = 0;         // 20
  std::uint16_t TRIGEXTTYPE = 0;      // 22
  std::uint16_t TRIGLEVEL = 0;        // 24
  std::uint16_t SAMPFREQIDX = 0;      // 26
  std::uint8_t BITSPERSAMPLE = 0;     // 28
  std::uint8_t NUMCHANNELS = 0;       // 29
  std::uint8_t OFFSETBIN = 0;         // 30
  std::uint8_t RESERVED = 0;          // 31
  PositionText POSITION;              // 32
  // SWEEP[1..NSAMPLES]; index 0 is unused so that indices match the record's own numbering.
  std::array<std::int16_t, NSAMPLES + 1> SWEEP{};  // 288
};

using VESKO20TYPE = VeskoRecord<VESKO20_SAMPLES>;
using VESKO05TYPE = VeskoRecord<VESKO05_SAMPLES>;

}  // namespace tarvolin
