// A read-only mapping of the first bytes of an open file, unmapped when it goes: the tools walk
// large regular inputs in place instead of copying them through read buffers.
#pragma once

#include <sys/mman.h>

#include <cstddef>

namespace segytools {

class MappedFile {
public:
    MappedFile() = default;
    // `size` bytes of `fd` from its start, read front to back; `populate` maps every page at once.
    // No mapping (data() is nullptr) when the size is 0 or the file cannot be mapped.
    MappedFile(int fd, std::size_t size, bool populate) {
        if (size == 0) return;
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0), fd, 0);
        if (p == MAP_FAILED) return;
        ::madvise(p, size, MADV_SEQUENTIAL);
        data_ = static_cast<const unsigned char*>(p);
        size_ = size;
    }
    ~MappedFile() { reset(); }
    MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    MappedFile& operator=(MappedFile&& other) noexcept {
        if (this != &other) {
            reset();
            data_ = other.data_;
            size_ = other.size_;
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    void reset() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
        data_ = nullptr;
        size_ = 0;
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace segytools
