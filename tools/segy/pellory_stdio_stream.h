// A std::ostream that writes straight through to a C stdio stream, so that the tool's text and
// the SEG-Y library's own printing on the same FILE keep their order.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace pellory {

class StdioStreamBuf final : public std::streambuf {
public:
    explicit StdioStreamBuf(std::FILE* file) : file_(file) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

private:
    std::FILE* file_;
};

class StdioOStream final : public std::ostream {
public:
    explicit StdioOStream(std::FILE* file) : std::ostream(nullptr), buf_(file) { rdbuf(&buf_); }

private:
    StdioStreamBuf buf_;
};

}  // namespace pellory
