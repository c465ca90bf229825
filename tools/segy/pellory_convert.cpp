// Conversion of XTF sonar packets into 16-bit SEG-Y traces.
#include "tools/segy/pellory_convert.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "tools/segy/segy_codecs.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/xtf_print.h"

namespace pellory {

using namespace segytools;

// Neither pointer needs alignment, since the vector loop copies through memcpy. The buffers must
// not be the same one, because the scalar loop would read back a byte it had just overwritten. For
// 1500 samples the vector loop takes 187 rounds (1496 samples) and the scalar loop the last 4.
void swap_int16_samples(const std::uint8_t* in, unsigned char* out, std::size_t count) {
    // Eight samples at a time in a 16-byte vector (SSE2 and the like): each lane's two bytes swapped.
    typedef std::uint16_t Lanes __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Lanes v;
        std::memcpy(&v, in + 2 * i, sizeof v);
        // Within a 16-bit lane 0x1234 becomes 0x0012 | 0x3400 = 0x3412, so the result doesn't
        // depend on the host's byte order.
        v = (v >> 8) | (v << 8);
        std::memcpy(out + 2 * i, &v, sizeof v);
    }
    for (; i < count; ++i) {
        out[2 * i] = in[2 * i + 1];
        out[2 * i + 1] = in[2 * i];
    }
}

// Writes whole blocks to a descriptor on a thread of its own, one block at a time, so that the
// next block is built while the last one is written.
class BlockWriter {
public:
    explicit BlockWriter(int fd) : fd_(fd), thread_([this] { loop(); }) {}
    // A block still pending is written before the thread ends, as loop() looks at data_ before it
    // gives in to stop_. The join has to come before the mutex and the condition variables are
    // destroyed.
    ~BlockWriter() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Waits for the block before to be written, then hands this one over. False when a write
    // has failed (the block is then not written).
    bool hand_over(const unsigned char* data, std::size_t n) {
        // The block isn't copied: the caller must leave its bytes alone until the next hand_over()
        // or wait() returns. `data` can't be nullptr, which stands for idle. A failure shows up
        // one call late, and failed_ is never cleared, so every later call returns false too.
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return data_ == nullptr; });
        if (failed_) return false;
        data_ = data;
        size_ = n;
        wake_.notify_all();
        return true;
    }

    // Waits until every block handed over is written. False when a write failed.
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return data_ == nullptr; });
        return !failed_;
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return data_ != nullptr || stop_; });
            if (data_ == nullptr) return;
            const unsigned char* const p = data_;
            const std::size_t n = size_;
            // The write runs without the mutex, but data_ stays set, so a caller of hand_over()
            // keeps waiting and can't replace the block halfway.
            lock.unlock();
            const bool ok = write_all_to_descriptor(fd_, p, n);
            lock.lock();
            // Set under the same lock as the clearing of data_, so whoever is woken by the idle
            // state also sees the result of that write.
            if (!ok) failed_ = true;
            data_ = nullptr;
            done_.notify_all();
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const unsigned char* data_ = nullptr;  // the block being written, nullptr when idle
    std::size_t size_ = 0;
    bool failed_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is set up
};

SegyConverter::SegyConverter(segytools::segy_record& out, const segytools::SegySettings& settings, std::FILE* err)
    : out_(out), settings_(settings), err_file_(err) {}

// Defined here, where BlockWriter is a complete type, because unique_ptr needs that to delete it.
SegyConverter::~SegyConverter() = default;

int sample_interval_us(float duration, std::uint32_t count) {
    if (count == 0) return 0;
    const double us = 1'000'000.0 * static_cast<double>(duration) / count;
    if (!(us > 0.0)) return 0;  // also NaN
    // Compared before the cast, since converting an infinite or oversized double to int is
    // undefined.
    if (us >= 65535.0) return 65535;
    return static_cast<int>(std::nearbyint(us));
}

// Only fills the header bytes in memory; they reach the file with the first trace, in
// write_trace().
bool SegyConverter::ProcessXTFHeader(const XtfFileHeader& header, std::ostream& out) {
    print_xtf_header(header, out);
    unsigned char* h = out_.header();
    set_short(header.NUMBEROFSONARCHANNELS, h + 3212);
    set_short(3, h + 3224);  // 16-bit integer samples
    set_short(2, h + 3254);  // metres
    return true;
}

// Walks the packet with `off` at the start of the next channel header. A channel whose extent
// can't be trusted ends the walk, since the next offset depends on it, while one that is merely of
// the wrong sample size is stepped over. The result is true either way. The packet must hold a
// whole ping header, which is decoded before `size` is consulted.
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
        // The first test is against the channel count the header states, the second against the
        // entries that can really be indexed.
        if (channel.channel_number >= header.channel_count() || channel.channel_number >= header.CHANINFO.size()) {
            xtf_printf(err,
                       "\nPing %u: channel number %u is not in the file's %zu channels; the rest of the packet is "
                       "skipped\n",
                       ping.ping_number, unsigned{channel.channel_number}, header.channel_count());
            break;
        }
        const ChanInfo& info = header.CHANINFO[channel.channel_number];
        // A channel header that gives no sample count falls back on the count in the file header's
        // entry for that channel.
        const std::uint32_t count = channel.samples ? channel.samples : info.RESERVED;
        const std::size_t data = off + kPingChanHeaderSize;
        // Computed in 64 bits: 3,000,000,000 samples of 2 bytes are 6,000,000,000 bytes, which
        // would wrap in 32. The subtraction below can't wrap, as the channel header was already
        // found to fit.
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
    // Only the stored samples are cut; the interval still uses the full count. 70,000 samples over
    // 0.07 s keep 1 us spacing, with the first 65,535 written.
    const std::uint32_t written = std::min(count, kMaxTraceSamples);
    const int interval = sample_interval_us(channel.duration, count);
    unsigned char* h = out_.header();
    unsigned char* th = out_.trace_header();
    set_ushort(written, th + 114);
    set_ushort(static_cast<unsigned>(interval), th + 116);
    set_int(static_cast<std::int32_t>(counters.NumSonar), th + 12);
    set_int(static_cast<std::int32_t>(ping.ping_number), th + 8);

    // A zero interval in the file header means that no trace has supplied one yet. It can stay
    // zero after the first trace, so header_written_ is what keeps the header from being written
    // twice.
    if (get_short(h + 3216) == 0) {
        set_ushort(static_cast<unsigned>(interval), h + 3216);
        if (!header_written_) {
            set_ushort(written, h + 3220);
            write_segy_header(out_, settings_);
            flush_segy(out_);
            header_written_ = true;
        }
    }
    if (!block_) resize_trace_buffer(out_.raw, trace_data_length(out_));

    // ", Channel(%d):sample_rate(us)=%d;duration(s)=%f"
    LineText line;
    line.text(", Channel(").number(k).text("):sample_rate(us)=").number(interval).text(";duration(s)=");
    line.fixed(static_cast<double>(channel.duration), 6).write_to(out);

    if (header.NAVUNITS == 3) {
        // Degrees stored as thousandths of arc seconds with the scalar -1000, units code 2.
        set_short(-1000, th + 70);
        // 10.5 degrees become 37,800,000, and even 180 degrees give 648,000,000, well inside 32
        // bits.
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

    const std::size_t length = trace_data_length(out_);
    if (block_) {
        // Built straight into the block; it counts as gathered only once it is whole.
        if (block_size_ - block_used_ < trace_header_size + length) pass_block();
        // Taken after pass_block(), which may have swapped in the other block. A trace always fits
        // an empty block, because gather_traces() refuses sizes below kLongestTrace. With 1500
        // samples of 2 bytes a trace takes 3240 bytes, so 161 of them fit in 512 KiB.
        unsigned char* at = block_.get() + block_used_;
        std::memcpy(at, th, trace_header_size);
        encode_samples(samples, written, at + trace_header_size);
        block_used_ += trace_header_size + length;
        std::fprintf(err_file_, "%d\n", static_cast<int>(length));
        ++traces_;
        return;
    }
    encode_samples(samples, written, out_.raw.data());
    write_segy_trace_header(out_);
    write_segy_trace_data(out_, err_file_);
    flush_segy(out_);
    ++traces_;
}

void SegyConverter::encode_samples(const std::uint8_t* samples, std::uint32_t count, unsigned char* raw) {
    if (out_.format_code() == 3) {
        swap_int16_samples(samples, raw, count);
    } else {
        for (std::uint32_t i = 0; i < count; ++i)
            set_val(le16s(samples + 2 * i), out_, raw, i);
    }
}

bool SegyConverter::gather_traces(std::size_t bytes) {
    if (bytes < kLongestTrace || !out_.file) return false;
    block_.reset(new (std::nothrow) unsigned char[bytes]);
    spare_.reset(new (std::nothrow) unsigned char[bytes]);
    // Both blocks or neither: a set block_ is what tells write_trace() and flush_traces() that
    // traces are gathered.
    if (!block_ || !spare_) {
        block_.reset();
        spare_.reset();
        return false;
    }
    try {
        writer_ = std::make_unique<BlockWriter>(fileno(out_.file));
    } catch (const std::system_error&) {
        writer_.reset();  // no thread to be had: each block is written where it fills
    } catch (const std::bad_alloc&) {
        writer_.reset();
    }
    block_size_ = bytes;
    block_used_ = 0;
    return true;
}

void SegyConverter::pass_block() {
    if (block_used_ == 0) return;
    const std::size_t n = block_used_;
    // Cleared before anything that can throw, so that a flush_traces() after a fatal stop doesn't
    // write the same block again.
    block_used_ = 0;
    // Whatever the stream holds (the file header) goes first; then the blocks, past the stream.
    flush_segy(out_);
    if (writer_) {
        if (!writer_->hand_over(block_.get(), n)) prerror_and_exit("Cannot write output file.\n");
        std::swap(block_, spare_);  // the writer was done with the spare before taking this one
        return;
    }
    if (!write_all_to_descriptor(fileno(out_.file), block_.get(), n)) prerror_and_exit("Cannot write output file.\n");
}

// Has to run before the output is closed, as the writer thread uses its descriptor. It does
// nothing when traces aren't gathered, since each was then flushed as it was written.
void SegyConverter::flush_traces() {
    if (!block_) return;
    pass_block();
    if (writer_ && !writer_->wait()) prerror_and_exit("Cannot write output file.\n");
}

}  // namespace pellory
