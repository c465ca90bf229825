// A file's bytes as one string (empty when it cannot be read), for tests that compare outputs.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace tarvolin_test {

inline std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace tarvolin_test
