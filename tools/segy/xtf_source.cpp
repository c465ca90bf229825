// File and memory byte sources of the XTF reader.
#include "tools/segy/xtf_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace pellory {

// Serves bytes at a 64-bit position from a file or from memory. Opening a file first tries to map
// it whole; when that fails, reads go through stdio with a large buffer. Both paths keep pos_ up
// to date themselves, and read and seek choose between them by whether the mapping has data.
XtfFileSource::~XtfFileSource() { close(); }

namespace {

// Files up to this size are mapped with all their pages at once (one pass over the page tables);
// larger ones page in as they are read, ahead of the reader.
constexpr std::uint64_t kPopulateLimit = std::uint64_t{1} << 30;

}  // namespace

bool XtfFileSource::map_file() {
    struct stat st {};
    // Pipes, devices and empty files are refused here and left to stdio.
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const auto bytes = static_cast<std::uint64_t>(st.st_size);
    if (bytes > std::numeric_limits<std::size_t>::max() ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<long>::max()))
        return false;
    mapping_ = segytools::MappedFile(fileno(file_), static_cast<std::size_t>(bytes), bytes <= kPopulateLimit);
    if (!mapping_.data()) return false;
    size_ = bytes;
    pos_ = 0;
    return true;
}

bool XtfFileSource::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    if (map_file()) return true;
    constexpr std::size_t buffer_size = 1 << 20;
    // A failed allocation is no error: stdio then keeps its own buffer.
    stdio_buffer_.reset(new (std::nothrow) char[buffer_size]);
    // setvbuf has to come before any other operation on the stream, so before the fseek below.
    if (stdio_buffer_) std::setvbuf(file_, stdio_buffer_.get(), _IOFBF, buffer_size);
    pos_ = 0;
    size_ = 0;
    // Where seeking fails, as on a pipe, size_ stays 0.
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        long end = std::ftell(file_);
        if (end > 0) size_ = static_cast<std::uint64_t>(end);
    }
    std::fseek(file_, 0, SEEK_SET);
    return true;
}

void XtfFileSource::close() {
    mapping_.reset();
    // stdio_buffer_ must still exist here, as the stream uses it until fclose returns; open()
    // replaces it only after close().
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pos_ = size_ = 0;
}

std::uint64_t XtfFileSource::read(void* dst, std::uint64_t n) {
    if (!file_ || n == 0) return 0;
    if (mapping_.data()) {
        // A seek may leave pos_ beyond the end, where size_ - pos_ would wrap. With size 100 and
        // position 90, asking for 64 gives 10.
        const std::uint64_t got = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
        if (got) std::memcpy(dst, mapping_.data() + pos_, static_cast<std::size_t>(got));
        pos_ += got;
        return got;
    }
    std::uint64_t got = std::fread(dst, 1, static_cast<std::size_t>(n), file_);
    pos_ += got;
    return got;
}

bool XtfFileSource::seek(std::uint64_t pos) {
    if (!file_ || pos > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
    if (mapping_.data()) {
        pos_ = pos;
        return true;
    }
    if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0) return false;
    pos_ = pos;
    return true;
}

std::uint64_t XtfMemorySource::read(void* dst, std::uint64_t n) {
    std::uint64_t got = pos_ < size_ ? std::min(n, size_ - pos_) : 0;
    if (got) std::memcpy(dst, data_ + pos_, static_cast<std::size_t>(got));
    pos_ += got;
    return got;
}

bool XtfMemorySource::seek(std::uint64_t pos) {
    pos_ = pos;
    return true;
}

}  // namespace pellory
