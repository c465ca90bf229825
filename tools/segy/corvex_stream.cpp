// Corvex's streaming trace loop for a regular input file and a regular output file, taken by the
// runs that change nothing in a trace but perhaps its sample format: a whole copy, a selection, a
// skip or a count, -convert. The input is mapped and its trace headers are read in place. Runs of
// consecutive traces that go out unchanged are handed to the kernel (copy_file_range, falling back
// to write() from the mapping where the kernel cannot copy between the two files); converted or
// padded traces are built in a large buffer and written in big writes. The byte counts are
// gathered and written in blocks. Every other run, and every pipe, keeps the general loop.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "tools/segy/corvex_state.h"
#include "tools/segy/mapped_file.h"
#include "tools/segy/segy_error.h"

namespace corvex {

using segytools::prerror_and_exit;

namespace {

// True when no option of the run prints or changes anything per trace besides the sample
// format, and both files are regular files this run opened itself.
bool qualifies(const CorvexState& st) {
    const segytools::SegySettings& s = st.s;
    const segytools::segy_record& in = st.segy_file;
    const segytools::segy_record& out = st.out_segy_file;
    if (!s.output_segy || !in.file || !out.file || !in.owns_file || !out.owns_file || !in.seekable ||
        !out.seekable)
        return false;
    if (s.verbose == 2 || s.verbose == 3) return false;  // the per-trace blocks
    if (s.flip_endianess || s.dump || s.plot_data || s.print_rec_seq_num || s.dump_xy || s.dump_fields ||
        s.change_fields || s.add_xy || s.shot_renumber || s.trace_renumber)
        return false;
    if (s.skip_nsamples != 0 || s.only_nsamples != -1) return false;
    // A conversion needs both codecs; without one the general loop gives its message.
    const int in_code = in.format_code();
    const int out_code = out.format_code();
    return in_code == out_code || (segytools::is_known_format(in_code) && segytools::is_known_format(out_code));
}

// The byte counts printed after each trace, gathered and written to err in blocks. Anything else
// written to err must come after flush().
class CountLines {
public:
    explicit CountLines(std::FILE* err) : err_(err) {}
    void add(int bytes) {
        if (bytes != last_) {
            last_ = bytes;
            char* end = std::to_chars(line_, line_ + sizeof line_ - 1, bytes).ptr;
            *end++ = '\n';
            line_size_ = static_cast<std::size_t>(end - line_);
        }
        if (used_ + line_size_ > sizeof block_) flush();
        std::memcpy(block_ + used_, line_, line_size_);
        used_ += line_size_;
    }
    void flush() {
        if (used_) std::fwrite(block_, 1, used_, err_);
        used_ = 0;
    }

private:
    std::FILE* err_;
    char block_[1 << 16];
    std::size_t used_ = 0;
    char line_[16];
    std::size_t line_size_ = 0;
    long long last_ = -1LL << 40;  // no count yet
};

// The output file written in order: runs of input bytes (copied by the kernel) and bytes built
// in a buffer.
class StreamOut {
public:
    static constexpr std::size_t capacity = std::size_t{4} << 20;

    StreamOut(int in_fd, int out_fd, const unsigned char* map, CountLines& counts)
        : in_fd_(in_fd), out_fd_(out_fd), map_(map), counts_(counts) {
        segytools::resize_trace_buffer(buffer_, capacity);
    }

    // Queues the input bytes [offset, offset + n) for the output.
    void copy_input(std::size_t offset, std::size_t n) {
        if (used_) write_buffer();
        if (run_size_ && run_start_ + run_size_ == offset) {
            run_size_ += n;
            return;
        }
        write_run();
        run_start_ = offset;
        run_size_ = n;
    }

    // Room for n bytes (at most `capacity`) at the end of the buffered output.
    unsigned char* room(std::size_t n) {
        if (run_size_) write_run();
        if (used_ + n > capacity) write_buffer();
        unsigned char* at = buffer_.data() + used_;
        used_ += n;
        return at;
    }

    void finish() {
        write_run();
        write_buffer();
    }

private:
    [[noreturn]] void failed() {
        counts_.flush();
        prerror_and_exit("Cannot write output file.\n");
    }

    void write_all(const unsigned char* data, std::size_t n) {
        if (!segytools::write_all_to_descriptor(out_fd_, data, n)) failed();
    }

    void write_buffer() {
        write_all(buffer_.data(), used_);
        used_ = 0;
    }

    void write_run() {
        while (run_size_ > 0 && kernel_copy_) {
            loff_t from = static_cast<loff_t>(run_start_);
            const ssize_t w = copy_file_range(in_fd_, &from, out_fd_, nullptr, run_size_, 0);
            if (w > 0) {
                run_start_ += static_cast<std::size_t>(w);
                run_size_ -= static_cast<std::size_t>(w);
            } else if (w < 0 && errno == EINTR) {
                continue;
            } else if (w < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                       errno != EBADF && errno != ETXTBSY && errno != EPERM) {
                failed();
            } else {
                kernel_copy_ = false;  // this pair of files cannot be copied by the kernel
            }
        }
        write_all(map_ + run_start_, run_size_);
        run_start_ += run_size_;
        run_size_ = 0;
    }

    int in_fd_, out_fd_;
    const unsigned char* map_;
    CountLines& counts_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
    std::size_t run_start_ = 0, run_size_ = 0;
    bool kernel_copy_ = true;
};

// Appends `n` samples converted (or copied, for equal codes) from `in`, then `pad` zero samples,
// in pieces that fit the buffer.
void put_samples(StreamOut& out, int in_code, const unsigned char* in, int out_code, std::size_t n,
                 std::size_t pad) {
    const std::size_t in_width = static_cast<std::size_t>(segytools::bytes_per_sample(in_code));
    const std::size_t out_width = static_cast<std::size_t>(segytools::bytes_per_sample(out_code));
    const std::size_t piece = StreamOut::capacity / 4 / out_width;
    while (n > 0) {
        const std::size_t k = std::min(n, piece);
        unsigned char* at = out.room(k * out_width);
        if (in_code == out_code) std::memcpy(at, in, k * out_width);
        else segytools::convert_samples(in_code, in, out_code, at, k);
        in += k * in_width;
        n -= k;
    }
    while (pad > 0) {
        const std::size_t k = std::min(pad, piece);
        std::memset(out.room(k * out_width), 0, k * out_width);
        pad -= k;
    }
}

}  // namespace

bool stream_traces(CorvexState& st) {
    if (!qualifies(st)) return false;
    segytools::SegySettings& s = st.s;
    segytools::segy_record& in = st.segy_file;
    const int in_fd = fileno(in.file);
    const off_t here = ftello(in.file);
    struct stat info {};
    if (here < 0 || fstat(in_fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    std::size_t at = static_cast<std::size_t>(here);

    const int in_code = in.format_code();
    const int out_code = st.out_segy_file.format_code();
    const bool converting = in_code != out_code;
    // A conversion reads every byte; a copy only the trace headers.
    const segytools::MappedFile map(in_fd, size > at ? size : 0, converting);
    if (size > at && !map.data()) return false;
    segytools::flush_segy(st.out_segy_file);

    const std::size_t in_width = static_cast<std::size_t>(segytools::bytes_per_sample(in_code));
    const std::size_t out_width = static_cast<std::size_t>(segytools::bytes_per_sample(out_code));
    CountLines counts(st.err);
    StreamOut out(in_fd, fileno(st.out_segy_file.file), map.data(), counts);

    // Writes what is pending, prints the reader's line and stops as the general loop does.
    auto give_up = [&](auto report) {
        out.finish();
        counts.flush();
        report();
        prerror_and_exit("Unexpected error while reading trace.\nGiving up.\n");
    };

    while (!(s.only_ntraces >= 0 && s.processed_traces >= s.only_ntraces) && at < size) {
        const std::size_t left = size - at;
        if (left < segytools::trace_header_size) give_up([&] { report_short_trace_header(st, left); });
        const unsigned char* th = map.data() + at;
        const bool selected = is_selected(s, th);
        if (s.n_samples <= 0) {
            counts.flush();
            settle_run_samples(st, th);
        }
        const std::size_t length = trace_sample_bytes(st, th);
        if (left - segytools::trace_header_size < length) give_up([&] { report_short_trace_data(st); });
        ++s.processed_traces;

        if (selected) {
            const std::size_t out_samples = static_cast<std::size_t>(s.n_samples);
            if (!converting && length == out_samples * out_width) {
                out.copy_input(at, segytools::trace_header_size + length);
            } else {
                std::memcpy(out.room(segytools::trace_header_size), th, segytools::trace_header_size);
                const std::size_t n = std::min(out_samples, length / in_width);
                put_samples(out, in_code, th + segytools::trace_header_size, out_code, n, out_samples - n);
            }
            counts.add(static_cast<int>(out_samples * out_width));
            ++s.count;
            st.current_trace = numbering_add(st.current_trace, 1);
        }
        at += segytools::trace_header_size + length;
    }
    out.finish();
    counts.flush();
    return true;
}

}  // namespace corvex
