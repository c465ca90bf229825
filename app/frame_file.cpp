// Frame files.
#include "app/frame_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "formats/text_numbers.h"

namespace tarvolin {

FrameLines profile_frame(double ritardo, int start_sweep, int end_sweep, int start_shot, int end_shot,
                         int image_width, int image_height) {
  // The delay is cut towards zero, as ANNOTATE does for its left time labels, so the saved times
  // agree with the drawn ones: a delay of 12.7 with a start sweep of 100 gives 112.
  const long long delay = static_cast<long long>(std::trunc(ritardo));
  return {fmt_int(delay + start_sweep), fmt_int(delay + end_sweep), fmt_int(start_shot), fmt_int(end_shot),
          "50",                         fmt_int(image_width - 50),  "50",                fmt_int(image_height - 50)};
}

std::string write_frame_file(const std::string& path, const FrameLines& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "Unable to create file \"" + path + "\": " + std::strerror(errno);
  for (const auto& l : lines) out << l << "\r\n";
  // Closing flushes what is still buffered, so a failure that shows only then, such as a full
  // disk, is caught by the test below.
  out.close();
  if (!out) return "Unable to write file \"" + path + "\"";
  return {};
}

std::optional<std::array<double, 8>> read_frame_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "Cannot open frame file \"" + path + "\"";
    return std::nullopt;
  }
  std::array<double, 8> v{};
  std::string line;
  for (int i = 0; i < 8; ++i) {
    // A last line without a line end still counts, and lines after the eighth are not looked at.
    // Only LF is removed here, so parse_double also gets the CR of a CR LF file.
    if (!std::getline(in, line)) {
      if (error) *error = "Frame file \"" + path + "\" has fewer than eight lines";
      return std::nullopt;
    }
    auto d = parse_double(line);
    if (!d || !std::isfinite(*d)) {
      if (error) *error = "Frame file \"" + path + "\": line " + std::to_string(i + 1) + " is not a number";
      return std::nullopt;
    }
    v[i] = *d;
  }
  return v;
}

}  // namespace tarvolin
