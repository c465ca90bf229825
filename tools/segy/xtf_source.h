// Byte sources that the XTF reader reads from: a file opened for reading, or bytes in memory
// (tests and the fuzz target). Positions and counts are 64-bit. A regular file is mapped into
// memory, so that the reader can walk its packets in place instead of copying them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/segy/mapped_file.h"

namespace pellory {

class XtfSource {
public:
    virtual ~XtfSource() = default;
    // Reads up to n bytes at the current position; returns how many arrived (0 at the end).
    virtual std::uint64_t read(void* dst, std::uint64_t n) = 0;
    // Moves to an absolute position; false when it cannot.
    virtual bool seek(std::uint64_t pos) = 0;
    virtual std::uint64_t tell() const = 0;
    virtual std::uint64_t size() const = 0;

    // Every byte of the source in memory (size() of them) when it is there: a mapped file or bytes
    // in memory. The packet reader then hands out packets where they are. nullptr otherwise (a
    // pipe or a device is read through copies).
    virtual const std::uint8_t* contents() const { return nullptr; }

    // Reads up to n bytes at pos (moves the position).
    std::uint64_t read_at(std::uint64_t pos, void* dst, std::uint64_t n) {
        return seek(pos) ? read(dst, n) : 0;
    }
};

class XtfFileSource final : public XtfSource {
public:
    XtfFileSource() = default;
    ~XtfFileSource() override;
    XtfFileSource(const XtfFileSource&) = delete;
    XtfFileSource& operator=(const XtfFileSource&) = delete;

    bool open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    void close();

    std::uint64_t read(void* dst, std::uint64_t n) override;
    bool seek(std::uint64_t pos) override;
    std::uint64_t tell() const override { return pos_; }
    std::uint64_t size() const override { return size_; }
    const std::uint8_t* contents() const override { return mapping_.data(); }

private:
    bool map_file();

    std::FILE* file_ = nullptr;
    segytools::MappedFile mapping_;  // the whole file, when it is a regular file that maps
    std::unique_ptr<char[]> stdio_buffer_;  // large reads of whole packets, few system calls
    std::uint64_t pos_ = 0;
    std::uint64_t size_ = 0;
};

// How a memory source gives its bytes: in place, as a mapped file does, or only through copies,
// as a pipe does (so that tests can run the reader both ways over the same bytes).
enum class XtfAccess { InPlace, CopiesOnly };

class XtfMemorySource final : public XtfSource {
public:
    XtfMemorySource(const std::uint8_t* data, std::uint64_t size, XtfAccess access = XtfAccess::InPlace)
        : data_(data), size_(size), in_place_(access == XtfAccess::InPlace) {}
    explicit XtfMemorySource(const std::vector<std::uint8_t>& bytes, XtfAccess access = XtfAccess::InPlace)
        : XtfMemorySource(bytes.data(), bytes.size(), access) {}

    std::uint64_t read(void* dst, std::uint64_t n) override;
    bool seek(std::uint64_t pos) override;
    std::uint64_t tell() const override { return pos_; }
    std::uint64_t size() const override { return size_; }
    const std::uint8_t* contents() const override { return in_place_ ? data_ : nullptr; }

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
    bool in_place_;
    std::uint64_t pos_ = 0;
};

}  // namespace pellory
