// A small XTF writer for the tests: builds file headers and packets byte by byte from the layouts
// of the format (little-endian), so that each test can make exactly the file it needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xtftest {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint16_t v);
void put32(Bytes& b, std::size_t at, std::uint32_t v);
void putf32(Bytes& b, std::size_t at, float v);
void putf64(Bytes& b, std::size_t at, double v);

struct Channel {
    std::uint8_t type = 1;  // PORT
    std::uint16_t bytes_per_sample = 2;
    std::uint32_t reserved = 0;  // samples per channel
    float offset_roll = 0.0f;
};

struct HeaderSpec {
    std::string version = "223";
    std::uint16_t nav_units = 3;
    std::vector<Channel> sonar;
    std::vector<Channel> bathy;
    std::uint8_t file_format = 123;
};

// The 1024-byte header plus its channel blocks when there are more than six channels.
Bytes make_header(const HeaderSpec& spec);

struct Date {
    std::uint16_t year = 2024;
    std::uint8_t month = 3, day = 9, hour = 14, minute = 30, second = 5;
    std::uint16_t julian_day = 69;
};

struct ChannelData {
    std::uint16_t channel_number = 0;
    float duration = 0.1f;
    std::uint32_t count_field = 0;     // written at byte 42 of the channel header
    Bytes samples;                     // raw sample bytes following the channel header
};

struct PingSpec {
    std::uint8_t type = 0;  // 0 sonar, 2 bathymetry, 5 ELAC, 8 hidden sonar
    std::uint32_t ping_number = 1;
    Date date;
    double ship_x = 0, ship_y = 0, sensor_x = 0, sensor_y = 0;
    std::vector<ChannelData> channels;
    int channel_count_field = -1;  // -1: the number of channels given
};

// A ping packet: 14-byte packet header, 256-byte ping header, then per channel 64 bytes + samples.
Bytes make_ping(const PingSpec& spec);

// int16 samples as raw little-endian bytes.
Bytes int16_samples(const std::vector<std::int16_t>& values);

// A notes packet (type 1, 256 bytes, text from byte 56), a raw serial packet (type 6, text from
// byte 30), and a plain packet of a type with `size` bytes.
Bytes make_notes(const std::string& text);
Bytes make_serial(std::uint8_t port, const std::string& text);
Bytes make_packet(std::uint8_t type, std::uint32_t size);

void append(Bytes& to, const Bytes& from);
void write_file(const std::string& path, const Bytes& bytes);
Bytes read_file(const std::string& path);

// A fresh path in the test's temporary folder.
std::string temp_path(const std::string& name);

}  // namespace xtftest

namespace xtftest {

// The sample value that the standard file holds at sample i of channel ch in ping p (1-based).
std::int16_t standard_sample(int ping, int ch, int i);

// Options of the standard test file.
struct StandardFile {
    int pings = 10;
    int samples = 2000;
    float duration = 0.1f;
    bool unknown_packet = false;  // a type-4 packet after the last ping
};

// Header with two sonar channels (PORT, STBD, 2 bytes per sample), a notes packet, `pings` sonar
// pings numbered from 1 with two channels each, position and date, a bathymetry packet numbered 1,
// an attitude packet and a type-7 packet; optionally a type-4 packet at the end.
// Ping p: ship lon 12.25 + p e-4, lat 45.5 + p 2e-4, sensor 1e-5 east and 1e-5 south of it,
// 2024-03-09 (day 69) 14:30:p.
Bytes make_standard_file(const StandardFile& options = {});

}  // namespace xtftest
