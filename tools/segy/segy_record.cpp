// segy_record: file access, trace length, byte flips, sample access, coordinates, writers, copies.
#include "tools/segy/segy_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "tools/segy/segy_error.h"
#include "tools/segy/segy_fields.h"

namespace segytools {

namespace {

// 1 MiB. The same constant sizes the allocation and the setvbuf call in open_segy, so stdio is
// never told of more bytes than the record holds.
constexpr std::size_t file_buffer_size = 1 << 20;

[[noreturn]] void write_failed() { prerror_and_exit("Cannot write output file.\n"); }

// An empty write succeeds even with no file open; any other write without a file is fatal. A full
// count from fwrite may only mean that the bytes reached the stdio buffer, so some disk errors
// show first in flush_segy or close_segy.
void write_all(segy_record& record, const void* data, std::size_t n) {
    if (n == 0) return;
    if (!record.file || std::fwrite(data, 1, n, record.file) != n) write_failed();
}

// Asks the open descriptor rather than the path, so standard input redirected from a disk file
// also counts as seekable. A failed fstat gives false, which selects the read-and-discard route.
bool is_regular_file(std::FILE* file) {
    struct stat st {};
    return fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}

// The base must match the table's offsets: header() for the binary-header table, whose offsets
// count from the start of the file, and trace_header() for the trace table. Applying the flip
// twice restores the bytes.
void flip_fields(unsigned char* base, std::span<const FieldType> types) {
    for (const FieldType& field : types) {
        if (field.offset < 0) break;
        const int width = (field.type == 'I' || field.type == 'F') ? 4 : field.type == 'S' ? 2 : 0;
        if (width) reverse_words(base + field.offset, 1, width);
    }
}

}  // namespace

segy_record::~segy_record() {
    // The body runs before the members are destroyed, so stream_buffer still exists while fclose
    // writes out what it holds.
    if (file && owns_file) std::fclose(file);
    file = nullptr;
}

int open_segy(segy_record& record, const std::string& path, const char* mode, long long offset,
              std::FILE* std_in, std::FILE* std_out) {
    // The previous owned file has to be closed before stream_buffer is replaced below, because
    // stdio still uses the old buffer until then.
    if (record.file && record.owns_file) std::fclose(record.file);
    record.file = nullptr;
    record.owns_file = false;
    // No byte before the start of a file to be positioned at: refused before anything is opened
    // (or an output truncated).
    if (offset < 0) return 1;
    if (!path.empty() && path[0] == '-' && (mode[0] == 'r' || mode[0] == 'w')) {
        record.file = mode[0] == 'r' ? std_in : std_out;
        record.name = mode[0] == 'r' ? "stdin" : "stdout";
    } else {
        record.file = std::fopen(path.c_str(), mode);
        if (!record.file) return 1;
        record.owns_file = true;
        record.name = path;
        // glibc ignores the size when it allocates the buffer itself, so the record owns it.
        record.stream_buffer = std::make_unique<char[]>(file_buffer_size);
        // setvbuf is only valid before the first read, write or seek on the stream, hence its
        // place ahead of the positioning below.
        std::setvbuf(record.file, record.stream_buffer.get(), _IOFBF, file_buffer_size);
    }
    if (!record.file) return 1;
    // Set before the positioning because skip_segy_bytes chooses its route by this flag.
    record.seekable = is_regular_file(record.file);
    if (offset > 0) {
        if (record.seekable && mode[0] == 'r') {
            if (fseeko(record.file, static_cast<off_t>(offset), SEEK_SET) != 0) return 1;
        } else if (mode[0] == 'r') {
            // The skipped count is not examined: input that ends before the offset still opens,
            // and the next read returns 0 bytes, just as after a seek past the end of a regular
            // file.
            skip_segy_bytes(record, static_cast<unsigned long long>(offset));
        } else if (fseeko(record.file, static_cast<off_t>(offset), SEEK_SET) != 0) {
            return 1;
        }
    }
    return 0;
}

void flush_segy(segy_record& record) {
    if (record.file && std::fflush(record.file) != 0) write_failed();
}

void close_segy(segy_record& record) {
    if (!record.file) return;
    std::FILE* file = record.file;
    const bool owned = record.owns_file;
    // The record lets go of the file before closing it. write_failed throws, and a pointer left
    // here would make the destructor close the same stream a second time.
    record.file = nullptr;
    record.owns_file = false;
    if (owned) {
        if (std::fclose(file) != 0) write_failed();
    } else if (std::fflush(file) != 0) {
        write_failed();
    }
}

std::size_t read_segy_bytes(segy_record& record, void* destination, std::size_t n) {
    if (!record.file || n == 0) return 0;
    return std::fread(destination, 1, n, record.file);
}

unsigned long long skip_segy_bytes(segy_record& record, unsigned long long n) {
    if (!record.file || n == 0) return 0;
    if (record.seekable) {
        const off_t here = ftello(record.file);
        struct stat st {};
        if (here >= 0 && fstat(fileno(record.file), &st) == 0) {
            // fseeko accepts positions beyond the end, so the step is limited to what remains. At
            // position 3600 of a 4000-byte file, a skip of 1000 moves 400 bytes and returns 400.
            const unsigned long long left =
                st.st_size > here ? static_cast<unsigned long long>(st.st_size - here) : 0;
            const unsigned long long step = std::min(n, left);
            if (fseeko(record.file, static_cast<off_t>(here + static_cast<off_t>(step)), SEEK_SET) == 0)
                return step;
        }
    }
    char scratch[65536];
    unsigned long long done = 0;
    // Reached for pipes and when a seek step above failed. Skipping 70000 bytes reads 65536 and
    // then 4464; a short read means end of input or an error and ends the loop.
    while (done < n) {
        const std::size_t want = static_cast<std::size_t>(std::min<unsigned long long>(sizeof scratch, n - done));
        const std::size_t got = std::fread(scratch, 1, want, record.file);
        done += got;
        if (got < want) break;
    }
    return done;
}

// The format code comes from the binary header and the count from the trace header, both read as
// big-endian, so swapped headers must be flipped first. Format 3 with 1500 samples gives 3000
// bytes.
std::size_t trace_data_length(const segy_record& record) {
    return static_cast<std::size_t>(bytes_per_sample(record.format_code())) *
           get_ushort(record.trace_header() + 114);
}

void flip_trace_data_endianess(segy_record& record, bool flip) {
    if (!flip) return;
    // Flip the binary header before the samples: a format code 5 still in little-endian order
    // reads as 1280, which is no known format, and the samples would stay unflipped.
    const int code = record.format_code();
    if (!is_known_format(code)) return;
    const int width = bytes_per_sample(code);
    // The division drops an incomplete last sample: 10 bytes at width 4 are two words, and the
    // last 2 bytes stay as they are.
    reverse_words(record.raw.data(), record.raw.size() / static_cast<std::size_t>(width), width);
}

void flip_header_endianess(segy_record& record, bool flip) {
    if (flip) flip_fields(record.header(), segy_header_types);
}

void flip_trace_header_endianess(segy_record& record, bool flip) {
    if (flip) flip_fields(record.trace_header(), trace_header_types);
}

double get_val(const segy_record& record, const unsigned char* raw, std::size_t i) {
    return decode_sample(record.format_code(), raw, i);
}

void set_val(double value, const segy_record& record, unsigned char* raw, std::size_t i) {
    encode_sample(value, record.format_code(), raw, i);
}

double coordinate_multiplier(int scalar) {
    if (scalar > 0) return scalar;
    // The conversion to double comes before the negation, so even the lowest int does not
    // overflow. A scalar of -100 gives 0.01, turning a stored 12345 into 123.45.
    if (scalar < 0) return 1.0 / -static_cast<double>(scalar);
    return 1.0;
}

namespace {
void get_xy(const segy_record& record, int x_offset, double& x, double& y, int& unit) {
    const unsigned char* th = record.trace_header();
    const double m = coordinate_multiplier(get_short(th + 70));
    x = get_int(th + x_offset) * m;
    y = get_int(th + x_offset + 4) * m;
    unit = get_short(th + 88);
}
}  // namespace

void get_source_xy(const segy_record& record, double& x, double& y, int& unit) { get_xy(record, 72, x, y, unit); }
void get_receiver_xy(const segy_record& record, double& x, double& y, int& unit) { get_xy(record, 80, x, y, unit); }

void write_segy_header(segy_record& record, const SegySettings& settings) {
    // The replacement overwrites the record's own text header, so later copies made from this
    // record carry it too. The binary header behind it is untouched.
    if (settings.replace_ebcdic)
        std::memcpy(record.header(), settings.my_ebcdic.data(), text_header_size);
    write_all(record, record.header(), segy_header_size);
}

void write_segy_trace_header(segy_record& record) {
    write_all(record, record.trace_header(), trace_header_size);
}

void write_segy_trace_data(segy_record& record, std::FILE* err) {
    const std::size_t n = trace_data_length(record);
    // A short buffer grows with zero bytes, so the data written matches the count in the trace
    // header. A longer buffer is kept, but only its first n bytes are written.
    if (record.raw.size() < n) resize_trace_buffer(record.raw, n);
    write_all(record, record.raw.data(), n);
    std::fprintf(err, "%d\n", static_cast<int>(n));
}

void write_segy_raw_samples(segy_record& record, std::FILE* err) {
    write_all(record, record.raw.data(), record.raw.size());
    std::fprintf(err, "%d\n", static_cast<int>(record.raw.size()));
}

void copy_segy_header(const segy_record& from, segy_record& to, int samples) {
    std::memcpy(to.header(), from.header(), segy_header_size);
    // Stored after the copy, which would otherwise overwrite it. The copy also replaces the
    // output's format code, so a caller that wants conversion sets the new code after this call.
    if (samples != -1) set_short(samples, to.header() + 3220);
}

void copy_segy_trace_header(const segy_record& from, segy_record& to, int samples) {
    std::memcpy(to.trace_header(), from.trace_header(), trace_header_size);
    if (samples != -1) set_short(samples, to.trace_header() + 114);
}

void resize_trace_buffer(std::vector<unsigned char>& buffer, std::size_t size) {
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        prerror_and_exit("Error: Cannot allocate memory for TRACE DATA.\n");
    } catch (const std::length_error&) {
        prerror_and_exit("Error: Cannot allocate memory for TRACE DATA.\n");
    }
}

void copy_segy_trace_data(const segy_record& from, segy_record& to, int first, int count) {
    // The output trace header must be filled in before this call, since its sample count fixes the
    // output length.
    copy_segy_trace_data(from, to, first, count, get_ushort(to.trace_header() + 114));
}

void copy_segy_trace_data(const segy_record& from, segy_record& to, int first, int count,
                          std::size_t out_samples) {
    const int out_format = to.format_code();
    const int in_format = from.format_code();
    // Equal codes copy bytes, also for a code without a codec (4 bytes per sample then).
    if (in_format != out_format && (!is_known_format(out_format) || !is_known_format(in_format)))
        prerror_and_exit("Error: Unknown Format.\n");
    const std::size_t out_width = static_cast<std::size_t>(bytes_per_sample(out_format));
    const std::size_t in_width = static_cast<std::size_t>(bytes_per_sample(in_format));
    const std::size_t out_length = out_samples * out_width;
    resize_trace_buffer(to.raw, out_length);
    // Counts whole input samples only; the width is 2 or 4, never zero.
    const std::size_t in_samples = from.raw.size() / in_width;
    std::size_t n = 0;
    if (first >= 0 && count > 0 && static_cast<std::size_t>(first) < in_samples) {
        // With first 100, count 500, 300 output samples and 350 input samples, the smallest of
        // 500, 300 and 250 wins: 250 are copied and 50 are zeroed. The two records must be
        // different, as memcpy does not allow overlap.
        n = std::min({static_cast<std::size_t>(count), out_samples, in_samples - static_cast<std::size_t>(first)});
        const unsigned char* source = from.raw.data() + static_cast<std::size_t>(first) * in_width;
        if (in_format == out_format) std::memcpy(to.raw.data(), source, n * out_width);
        else convert_samples(in_format, source, out_format, to.raw.data(), n);
    }
    // Resizing keeps old bytes, so without this the tail could still show samples of the previous
    // trace.
    if (n * out_width < out_length) std::memset(to.raw.data() + n * out_width, 0, out_length - n * out_width);
}

// Flush the stdio stream of the same file first, or its buffered bytes would land after these.
bool write_all_to_descriptor(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        // write may accept fewer bytes than asked, so the loop advances by what was taken.
        // Requests are capped at 1 GiB because systems limit the size of a single write.
        const ssize_t put = ::write(fd, p, std::min<std::size_t>(n, std::size_t{1} << 30));
        if (put < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure too; retrying it could loop forever. Bytes already
        // accepted stay written.
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace segytools
