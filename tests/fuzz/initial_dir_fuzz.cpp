// Fuzz target of the initial-folder file reader: any bytes as the file. The folder read back,
// written out by the program and read again, is the same.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string root = fuzz_support::scratch_file("config");
  static const std::string path = [] {
    const std::string p = tarvolin::initial_dir_file(root);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    return p;
  }();
  if (!fuzz_support::write_file(path, data, size)) return 0;
  const auto first = tarvolin::read_initial_dir(root);
  if (!first) std::abort();  // the file is there
  if (first->find('\n') != std::string::npos) std::abort();
  if (!tarvolin::write_initial_dir(root, *first)) return 0;
  const auto again = tarvolin::read_initial_dir(root);
  if (!again || *again != *first) std::abort();
  return 0;
}
