// The eight-line frame file (.BND): Top, Bottom, Left, Right, xmin, xmax, ymin, ymax, one
// value per line, CR LF. The profile writes integers; the map writes decimal degrees.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tarvolin {

using FrameLines = std::array<std::string, 8>;

// The frame of a profile picture: times of the first and last rows (delay included, whole
// ms), the shots of the plot's edges, and the pixel bounds of the plot.
FrameLines profile_frame(double ritardo, int start_sweep, int end_sweep, int start_shot, int end_shot,
                         int image_width, int image_height);

// Writes the eight lines; returns an error text, empty on success.
std::string write_frame_file(const std::string& path, const FrameLines& lines);

// Reads the eight values as numbers; nullopt (with `error` set) when the file is missing,
// short, or a line is not a finite number.
std::optional<std::array<double, 8>> read_frame_file(const std::string& path, std::string* error = nullptr);

}  // namespace tarvolin
