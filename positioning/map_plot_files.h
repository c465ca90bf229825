// The files the map plots: navigation files (.NAV) and reflectivity tables (.REF) as lines of
// shots, and point files of labelled positions. Reading only; the drawing is map_state's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

enum class LineFileKind { Nav, Ref, Other };

// By the file's own extension, in any case: ".NAV", ".REF", anything else Other.
LineFileKind line_file_kind(std::string_view path);
// The name a line is labelled with: the file name without folder and extension.
std::string line_name(const std::string& path);

struct PlotPoint {
  std::string label;  // the shot number as text, or a point file's label
  double lon = 0.0, lat = 0.0;
};

struct PlotFile {
  std::vector<PlotPoint> points;       // the good lines in file order
  std::vector<std::size_t> malformed;  // 1-based numbers of the lines not drawn
};

// A navigation text: the ping and the position of every fix.
PlotFile parse_nav_plot_text(std::string_view text);
// A reflectivity table: the shot (first integer), latitude and longitude (first two reals).
PlotFile parse_ref_plot_text(std::string_view text);
// A point file: the label is the line's start up to and including its first blank, at most 21
// characters; then a longitude and a latitude; the rest of the line is skipped.
PlotFile parse_xy_text(std::string_view text);

// Reads `path` as `kind` (Other reads as a point file); false with `error` naming the file
// when it cannot be read.
bool read_plot_file(const std::string& path, LineFileKind kind, PlotFile& out, std::string& error);

}  // namespace tarvolin
