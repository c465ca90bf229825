// The tests' XTF writer.
#include "tools/segy/xtf_test_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace xtftest {

// Works through at(), so a write beyond the end throws std::out_of_range; the buffer never grows
// here and must already have its full size.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the bit pattern, not the numeric value: 1.0f is 0x3F800000 and lands as 00 00 80 3F.
void putf32(Bytes& b, std::size_t at, float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    put32(b, at, w);
}
void putf64(Bytes& b, std::size_t at, double v) {
    std::uint64_t w;
    std::memcpy(&w, &v, 8);
    // The low word goes first, which keeps all eight bytes little-endian.
    put32(b, at, static_cast<std::uint32_t>(w));
    put32(b, at + 4, static_cast<std::uint32_t>(w >> 32));
}

Bytes make_header(const HeaderSpec& spec) {
    const std::size_t channels = spec.sonar.size() + spec.bathy.size();
    // Rounds 256 + 128 * channels up to whole 1024-byte blocks, less the first block. Seven
    // channels give 1151 / 1024 = 1 extra block; fourteen still fit in 2048 bytes, and the
    // fifteenth needs a third block.
    std::size_t extra = channels > 6 ? (channels * 128 + 255) / 1024 * 1024 : 0;
    Bytes b(1024 + extra, 0);
    b[0] = spec.file_format;
    b[1] = 1;
    // A longer version is cut to 8 bytes; a shorter one keeps its zero padding.
    std::memcpy(&b[10], spec.version.data(), std::min<std::size_t>(spec.version.size(), 8));
    put16(b, 164, spec.nav_units);
    put16(b, 166, static_cast<std::uint16_t>(spec.sonar.size()));
    put16(b, 168, static_cast<std::uint16_t>(spec.bathy.size()));
    std::size_t i = 0;
    auto put_channel = [&](const Channel& c) {
        // The index runs on across both calling loops, so bathymetry blocks follow directly after
        // the sonar blocks.
        const std::size_t at = 256 + 128 * i++;
        if (at + 128 > b.size()) return;
        b[at] = c.type;
        put16(b, at + 6, c.bytes_per_sample);
        put32(b, at + 8, c.reserved);
        putf32(b, at + 68, c.offset_roll);
    };
    for (const auto& c : spec.sonar) put_channel(c);
    for (const auto& c : spec.bathy) put_channel(c);
    return b;
}

// Call this once the buffer has its final length, at least 14 bytes: the packet's size field is
// taken from b.size().
static void packet_header(Bytes& b, std::uint8_t type, std::uint16_t channels) {
    b[0] = 0xCE;
    b[1] = 0xFA;
    b[2] = type;
    put16(b, 4, channels);
    put32(b, 10, static_cast<std::uint32_t>(b.size()));
}

Bytes make_ping(const PingSpec& spec) {
    // The fixed 256 bytes include the 14-byte packet header.
    std::size_t size = 256;
    for (const auto& c : spec.channels) size += 64 + c.samples.size();
    Bytes b(size, 0);
    // A field value of zero or more replaces the real count, so a ping can announce more or fewer
    // channels than it carries. The layout below still follows the channels given.
    packet_header(b, spec.type,
                  static_cast<std::uint16_t>(spec.channel_count_field >= 0 ? spec.channel_count_field
                                                                           : static_cast<int>(spec.channels.size())));
    put16(b, 14, spec.date.year);
    b[16] = spec.date.month;
    b[17] = spec.date.day;
    b[18] = spec.date.hour;
    b[19] = spec.date.minute;
    b[20] = spec.date.second;
    put16(b, 22, spec.date.julian_day);
    put32(b, 28, spec.ping_number);
    putf64(b, 128, spec.ship_y);
    putf64(b, 136, spec.ship_x);
    putf64(b, 160, spec.sensor_y);
    putf64(b, 168, spec.sensor_x);
    std::size_t at = 256;
    for (const auto& c : spec.channels) {
        put16(b, at, c.channel_number);
        putf32(b, at + 16, c.duration);
        // Written as given and not checked against samples.size(), so the two may disagree.
        put32(b, at + 42, c.count_field);
        std::copy(c.samples.begin(), c.samples.end(), b.begin() + static_cast<long>(at + 64));
        at += 64 + c.samples.size();
    }
    return b;
}

Bytes int16_samples(const std::vector<std::int16_t>& values) {
    Bytes b(values.size() * 2);
    // The cast keeps the two's complement bits: -32768 becomes 0x8000, stored as 00 80.
    for (std::size_t i = 0; i < values.size(); ++i) put16(b, 2 * i, static_cast<std::uint16_t>(values[i]));
    return b;
}

Bytes make_notes(const std::string& text) {
    Bytes b(256, 0);
    packet_header(b, 1, 0);
    // At most 199 bytes from offset 56 end at 254, which leaves byte 255 as a terminating zero.
    std::memcpy(&b[56], text.data(), std::min<std::size_t>(text.size(), 199));
    return b;
}

Bytes make_serial(std::uint8_t port, const std::string& text) {
    Bytes b(64 + text.size() + 1, 0);
    // Pads to a multiple of four before the header records the size: 5 characters make 70 bytes,
    // padded to 72.
    b.resize((b.size() + 3) / 4 * 4, 0);
    packet_header(b, 6, 0);
    b[3] = port;
    std::memcpy(&b[30], text.data(), text.size());
    return b;
}

Bytes make_packet(std::uint8_t type, std::uint32_t size) {
    Bytes b(size < 14 ? 14 : size, 0);
    packet_header(b, type, 0);
    // Overwrites the recorded length with the requested one. With size 0 the packet still has 14
    // bytes but claims 0.
    put32(b, 10, size);
    return b;
}

// The two arguments must be different vectors, because insert may not read from the vector it is
// growing.
void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since writing to an unopened stream leaves it in a failed state.
    if (!f) throw std::runtime_error("cannot write " + path);
}

// A file that can't be opened yields an empty result, not an exception.
Bytes read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

namespace {

// The test program's own folder under the temporary folder, removed when the program ends.
struct TempRoot {
    std::filesystem::path dir;
    // The process id keeps test programs running at the same time in separate folders.
    TempRoot() : dir(std::filesystem::temp_directory_path() / ("pellory-test-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~TempRoot() {
        std::error_code ec;
        // The error_code overload reports failure without a filesystem exception, which must not
        // escape a destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

std::string temp_path(const std::string& name) {
    // Built on the first call and shared by later ones, so the same name gives the same path
    // again. The file itself is not created.
    static const TempRoot root;
    return (root.dir / name).string();
}

}  // namespace xtftest

namespace xtftest {

std::int16_t standard_sample(int ping, int ch, int i) {
    if (i == 0) return ch == 0 ? -32768 : 32767;  // the extremes survive the conversion
    // The remainder is 0 to 65535 for non-negative arguments, so the shift fills exactly the int16
    // range. Ping 1, channel 0, sample 1 gives 8050 - 32768 = -24718.
    return static_cast<std::int16_t>(((ping * 7919 + ch * 3001 + i * 131) % 65536) - 32768);
}

// With the defaults each sonar ping takes 256 + 2 * (64 + 4000) = 8384 bytes, and the whole file
// 85504.
Bytes make_standard_file(const StandardFile& o) {
    HeaderSpec h;
    h.sonar = {Channel{1, 2, static_cast<std::uint32_t>(o.samples), 0.0f},
               Channel{2, 2, static_cast<std::uint32_t>(o.samples), 0.0f}};
    Bytes file = make_header(h);
    append(file, make_notes("survey line 7"));
    for (int p = 1; p <= o.pings; ++p) {
        PingSpec s;
        s.ping_number = static_cast<std::uint32_t>(p);
        // Stays a real clock second only up to ping 59.
        s.date.second = static_cast<std::uint8_t>(p);
        s.ship_x = 12.25 + p * 1e-4;
        s.ship_y = 45.5 + p * 2e-4;
        s.sensor_x = s.ship_x + 1e-5;
        s.sensor_y = s.ship_y - 1e-5;
        for (int ch = 0; ch < 2; ++ch) {
            std::vector<std::int16_t> v(static_cast<std::size_t>(o.samples));
            for (int i = 0; i < o.samples; ++i) v[static_cast<std::size_t>(i)] = standard_sample(p, ch, i);
            s.channels.push_back(ChannelData{static_cast<std::uint16_t>(ch), o.duration,
                                             static_cast<std::uint32_t>(o.samples), int16_samples(v)});
        }
        append(file, make_ping(s));
    }
    // Has no channels, so it is just the 256 fixed bytes, with the default date and zero
    // positions.
    PingSpec bathy;
    bathy.type = 2;
    bathy.ping_number = 1;
    append(file, make_ping(bathy));
    append(file, make_packet(3, 64));
    append(file, make_packet(7, 64));
    if (o.unknown_packet) append(file, make_packet(4, 64));
    return file;
}

}  // namespace xtftest
