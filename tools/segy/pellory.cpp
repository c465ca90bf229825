// The pellory program run: arguments, files, the reading run and the SEG-Y output.
#include "tools/segy/pellory.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <new>

#include "tools/segy/pellory_convert.h"
#include "tools/segy/pellory_stdio_stream.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_record.h"
#include "tools/segy/segy_setup.h"
#include "tools/segy/xtf_print.h"
#include "tools/segy/xtf_run.h"
#include "tools/segy/xtf_source.h"

namespace pellory {

namespace {

// Index of the first argument equal to `option`, or -1.
int find_option(const std::vector<std::string>& args, const char* option) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == option) return static_cast<int>(i);
    return -1;
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// True when the output is a regular file of its own: not one that the text streams also write
// to, where gathered traces would change the order of what lands in it.
bool output_is_own_regular_file(std::FILE* output, std::FILE* out_file, std::FILE* err_file) {
    struct stat st {};
    if (fstat(fileno(output), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    for (std::FILE* text : {out_file, err_file}) {
        struct stat other {};
        const int fd = text ? fileno(text) : -1;
        if (fd >= 0 && fstat(fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino)
            return false;
    }
    return true;
}

// Bytes of traces gathered before each write to a regular output file: small enough that a block
// is still in the cache when it is written, large enough for the longest trace.
constexpr std::size_t kTraceBlockSize = std::size_t{512} << 10;

int convert(const std::vector<std::string>& args, std::FILE* out_file, std::FILE* err_file, std::ostream& out,
            std::ostream& err, segytools::segy_record& segy, std::unique_ptr<char[]>& out_buffer) {
    if (args.size() < 2) {
        xtf_printf(out, "Usage: pellory input.XTF output.SGY [-EBCDIC filename] [-no_header]\n");
        xtf_printf(out, "       Reads an XTF file and converts it to SEGY.\n");
        return kStatusFailed;
    }
    const std::string& input = args[0];
    const std::string& output = args[1];

    XtfFileSource source;
    if (!source.open(input)) {
        xtf_printf(out, "Error: Can't open %s for reading!\n", input.c_str());
        return kStatusFailed;
    }
    // Opening for writing truncates: never when the output names the input file.
    if (!(output.size() && output[0] == '-') && same_file(input, output)) {
        xtf_printf(err, "Error: the output file %s is the input file!\n", output.c_str());
        return kStatusFailed;
    }
    if (segytools::open_segy(segy, output, "wb", 0, stdin, out_file) != 0)
        segytools::prerror_and_exit("Cannot open output file.\n");
    if (segy.owns_file) {
        // Room for a whole trace, so that each trace leaves in one write when it is flushed.
        constexpr std::size_t buffer_size = 1 << 20;
        out_buffer.reset(new (std::nothrow) char[buffer_size]);
        if (out_buffer) std::setvbuf(segy.file, out_buffer.get(), _IOFBF, buffer_size);
    }

    std::fill(segy.bytes.begin(), segy.bytes.begin() + segytools::segy_header_size, 0);
    segytools::SegySettings settings;
    segytools::setup(settings);
    // -no_header is accepted; the header is always written.
    const int ebcdic = find_option(args, "-EBCDIC");
    if (ebcdic >= 0) {
        if (static_cast<std::size_t>(ebcdic) + 1 >= args.size())
            segytools::prerror_and_exit("Cannot open \"%s\" file, aborting.", "");
        segytools::read_ebcdic_file(args[static_cast<std::size_t>(ebcdic) + 1], settings);
    }

    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kPacketBufferSize]);
    if (!buffer) {
        xtf_printf(out, "Can't allocate memory!\n");
        segytools::close_segy(segy);
        return kStatusFailed;
    }

    SegyConverter converter(segy, settings, err_file);
    if (segy.owns_file && output_is_own_regular_file(segy.file, out_file, err_file))
        converter.gather_traces(kTraceBlockSize);
    XtfRunResult result;
    try {
        result = ReadXTFFile(source, buffer.get(), kPacketBufferSize, converter, out, err);
    } catch (const std::bad_alloc&) {
        xtf_printf(out, "\nCan't allocate memory for XTF header\n");
        result.status = kStatusFailed;
    } catch (const segytools::FatalError&) {
        converter.flush_traces();  // the traces converted before the stop stay in the output
        throw;
    }
    converter.flush_traces();
    source.close();
    // The traces converted so far stay in the output, whatever ended the run.
    segytools::close_segy(segy);
    if (converter.traces_written() == 0 && result.status != kStatusUnknownPacket) {
        xtf_printf(err, "\nNo ping was converted: %s holds no trace\n", output.c_str());
        result.status = kStatusFailed;
    }
    return result.status;
}

}  // namespace

int run_pellory(const std::vector<std::string>& args, std::FILE* out_file, std::FILE* err_file) {
    StdioOStream out(out_file);
    StdioOStream err(err_file);
    std::unique_ptr<char[]> out_buffer;  // the output's stdio buffer: outlives the record's file
    segytools::segy_record segy;
    int status;
    try {
        status = convert(args, out_file, err_file, out, err, segy, out_buffer);
    } catch (const segytools::FatalError& e) {
        std::fflush(out_file);
        xtf_printf(err, "%s", e.what());
        try {
            segytools::close_segy(segy);
        } catch (const segytools::FatalError&) {
            // Already said why the output failed.
        }
        status = e.status() & 0xFF;
    }
    // The console text is checked like the output file: a lost write is not a success.
    if (std::fflush(out_file) != 0 || std::ferror(out_file)) {
        xtf_printf(err, "Cannot write standard output.\n");
        if (status == kStatusOk) status = kStatusFailed;
    }
    std::fflush(err_file);
    return status;
}

}  // namespace pellory
