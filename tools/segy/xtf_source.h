// Byte sources that the XTF reader reads from: a file opened for reading, or bytes in memory
// (tests and the fuzz target). Positions and counts are 64-bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

private:
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> stdio_buffer_;  // large reads of whole packets, few system calls
    std::uint64_t pos_ = 0;
    std::uint64_t size_ = 0;
};

class XtfMemorySource final : public XtfSource {
public:
    XtfMemorySource(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) {}
    explicit XtfMemorySource(const std::vector<std::uint8_t>& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    std::uint64_t read(void* dst, std::uint64_t n) override;
    bool seek(std::uint64_t pos) override;
    std::uint64_t tell() const override { return pos_; }
    std::uint64_t size() const override { return size_; }

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
    std::uint64_t pos_ = 0;
};

}  // namespace pellory
