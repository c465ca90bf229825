// Fuzz target of the XTF reading and conversion: any bytes as an XTF file, read in place and
// through copies, converted to SEG-Y written to /dev/null. Nothing may read or write outside a
// buffer, hang, or crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>

#include "tools/segy/pellory_convert.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_record.h"
#include "tools/segy/segy_setup.h"
#include "tools/segy/xtf_run.h"
#include "tools/segy/xtf_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[pellory::kPacketBufferSize]);
    static std::FILE* null_err = std::fopen("/dev/null", "wb");
    std::ostream quiet(nullptr);

    // Walked in place (as a mapped file, gathering traces into blocks) and through copies (as a pipe).
    for (const pellory::XtfAccess access : {pellory::XtfAccess::InPlace, pellory::XtfAccess::CopiesOnly}) {
        segytools::segy_record out;
        if (segytools::open_segy(out, "/dev/null", "wb", 0) != 0) return 0;
        segytools::SegySettings settings;
        segytools::setup(settings);
        pellory::SegyConverter converter(out, settings, null_err);
        if (access == pellory::XtfAccess::InPlace) converter.gather_traces(pellory::SegyConverter::kLongestTrace);
        pellory::XtfMemorySource source(data, size, access);
        try {
            pellory::ReadXTFFile(source, buffer.get(), pellory::kPacketBufferSize, converter, quiet, quiet);
            converter.flush_traces();
            segytools::close_segy(out);
        } catch (const segytools::FatalError&) {
        }
    }
    return 0;
}
