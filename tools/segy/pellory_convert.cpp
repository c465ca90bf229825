// Conversion of XTF sonar packets into 16-bit SEG-Y traces.
#include "tools/segy/pellory_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/segy/segy_codecs.h"
#include "tools/segy/xtf_print.h"

namespace pellory {

using namespace segytools;

void swap_int16_samples(const std::uint8_t* in, unsigned char* out, std::size_t count) {
    // Eight samples at a time in a 16-byte vector (SSE2 and the like): each lane's two bytes swapped.
    typedef std::uint16_t Lanes __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Lanes v;
        std::memcpy(&v, in + 2 * i, sizeof v);
        v = (v >> 8) | (v << 8);
        std::memcpy(out + 2 * i, &v, sizeof v);
    }
    for (; i < count; ++i) {
        out[2 * i] = in[2 * i + 1];
        out[2 * i + 1] = in[2 * i];
    }
}

int sample_interval_us(float duration, std::uint32_t count) {
    if (count == 0) return 0;
    const double us = 1'000'000.0 * static_cast<double>(duration) / count;
    if (!(us > 0.0)) return 0;  // also NaN
    if (us >= 65535.0) return 65535;
    return static_cast<int>(std::nearbyint(us));
}

bool SegyConverter::ProcessXTFHeader(const XtfFileHeader& header, std::ostream& out) {
    print_xtf_header(header, out);
    unsigned char* h = out_.header();
    set_short(header.NUMBEROFSONARCHANNELS, h + 3212);
    set_short(3, h + 3224);  // 16-bit integer samples
    set_short(2, h + 3254);  // metres
    return true;
}

bool SegyConverter::ProcessSidescanPing(const std::uint8_t* p, std::size_t size, const XtfFileHeader& header,
                                        const XtfCounters& counters, std::ostream& out, std::ostream& err) {
    const PacketHeader packet = decode_packet_header(p);
    const PingHeader ping = decode_ping_header(p);
    std::size_t off = kPingHeaderSize;
    for (int k = 0; k < packet.channels; ++k) {
        if (off + kPingChanHeaderSize > size) {
            xtf_printf(err, "\nPing %u: channel %d runs past the end of its packet; the rest of the packet is skipped\n",
                       ping.ping_number, k);
            break;
        }
        const PingChanHeader channel = decode_ping_chan_header(p + off);
        if (channel.channel_number >= header.channel_count() || channel.channel_number >= header.CHANINFO.size()) {
            xtf_printf(err,
                       "\nPing %u: channel number %u is not in the file's %zu channels; the rest of the packet is "
                       "skipped\n",
                       ping.ping_number, unsigned{channel.channel_number}, header.channel_count());
            break;
        }
        const ChanInfo& info = header.CHANINFO[channel.channel_number];
        const std::uint32_t count = channel.samples ? channel.samples : info.RESERVED;
        const std::size_t data = off + kPingChanHeaderSize;
        const std::uint64_t data_bytes = std::uint64_t{count} * info.BYTESPERSAMPLE;
        if (data_bytes > size - data) {
            xtf_printf(err,
                       "\nPing %u: the %u samples of channel %d run past the end of its packet; the rest of the "
                       "packet is skipped\n",
                       ping.ping_number, count, k);
            break;
        }
        if (info.BYTESPERSAMPLE != 2) {
            xtf_printf(err,
                       "\nPing %u: channel %d has %u byte(s) per sample; only 2-byte samples are converted, the "
                       "channel is skipped\n",
                       ping.ping_number, k, unsigned{info.BYTESPERSAMPLE});
        } else {
            write_trace(ping, header, counters, k, channel, count, p + data, out);
        }
        off = data + static_cast<std::size_t>(data_bytes);
    }
    xtf_printf(out, "\n");
    return true;
}

void SegyConverter::write_trace(const PingHeader& ping, const XtfFileHeader& header,
                                const XtfCounters& counters, int k, const PingChanHeader& channel,
                                std::uint32_t count, const std::uint8_t* samples, std::ostream& out) {
    const std::uint32_t written = std::min(count, kMaxTraceSamples);
    const int interval = sample_interval_us(channel.duration, count);
    unsigned char* h = out_.header();
    unsigned char* th = out_.trace_header();
    set_ushort(written, th + 114);
    set_ushort(static_cast<unsigned>(interval), th + 116);
    set_int(static_cast<std::int32_t>(counters.NumSonar), th + 12);
    set_int(static_cast<std::int32_t>(ping.ping_number), th + 8);

    if (get_short(h + 3216) == 0) {
        set_ushort(static_cast<unsigned>(interval), h + 3216);
        if (!header_written_) {
            set_ushort(written, h + 3220);
            write_segy_header(out_, settings_);
            flush_segy(out_);
            header_written_ = true;
        }
    }
    resize_trace_buffer(out_.raw, trace_data_length(out_));

    xtf_printf(out, ", Channel(%d):sample_rate(us)=%d;duration(s)=%f", k, interval,
               static_cast<double>(channel.duration));

    if (header.NAVUNITS == 3) {
        // Degrees stored as thousandths of arc seconds with the scalar -1000, units code 2.
        set_short(-1000, th + 70);
        set_int(to_int32_saturated(ping.ship_x * 3'600'000.0), th + 72);
        set_int(to_int32_saturated(ping.ship_y * 3'600'000.0), th + 76);
        set_int(to_int32_saturated(ping.sensor_x * 3'600'000.0), th + 80);
        set_int(to_int32_saturated(ping.sensor_y * 3'600'000.0), th + 84);
        set_short(2, th + 88);
    } else {
        set_short(1, th + 88);
    }
    set_short(ping.year, th + 156);
    set_short(ping.julian_day, th + 158);
    set_short(ping.hour, th + 160);
    set_short(ping.minute, th + 162);
    set_short(ping.second, th + 164);

    unsigned char* raw = out_.raw.data();
    if (out_.format_code() == 3) {
        swap_int16_samples(samples, raw, written);
    } else {
        for (std::uint32_t i = 0; i < written; ++i)
            set_val(le16s(samples + 2 * i), out_, raw, i);
    }
    write_segy_trace_header(out_);
    write_segy_trace_data(out_, err_file_);
    flush_segy(out_);
    ++traces_;
}

}  // namespace pellory
