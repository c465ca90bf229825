// A reflectivity table as the bottom detection writes it, for the view's tests.
#pragma once

#include <string>

namespace ref_test {

// `count` lines from shot `first`: five zeros, the position, a time of 100.25 to 122.25 ms in a
// repeating order and a mean amplitude falling by 1 from 1000.5.
inline std::string bottom_table(int first, int count) {
  std::string t;
  for (int k = 0; k < count; ++k)
    t += std::to_string(first + k) + " 0 0 0 0 0 44.12345678 12.00000000 " + std::to_string(100 + (k * 7) % 23) +
         ".250 " + std::to_string(1000 - k) + ".5\r\n";
  return t;
}

}  // namespace ref_test
