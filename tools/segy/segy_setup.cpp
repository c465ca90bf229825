// Defaults of the tools' option state and the reading of the -EBCDIC text.
#include "tools/segy/segy_setup.h"

#include <cstdio>
#include <memory>

#include "tools/segy/segy_ebcdic.h"
#include "tools/segy/segy_error.h"

namespace segytools {

void setup(SegySettings& settings) { settings = SegySettings{}; }

void read_ebcdic_file(const std::string& path, SegySettings& settings) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) prerror_and_exit("Cannot open \"%s\" file, aborting.", path.c_str());
    settings.my_ebcdic.fill(0);
    std::size_t stored = 0;
    int c;
    while (stored < settings.my_ebcdic.size() && (c = std::fgetc(file.get())) != EOF) {
        if (c == '\r' || c == '\n') continue;
        settings.my_ebcdic[stored++] = static_cast<unsigned char>(ascii2ebcdic[static_cast<unsigned char>(c)]);
    }
    // A file that opens but cannot be read (a folder, say) would leave an empty text header.
    if (std::ferror(file.get())) prerror_and_exit("Cannot open \"%s\" file, aborting.", path.c_str());
    settings.replace_ebcdic = true;
}

}  // namespace segytools
