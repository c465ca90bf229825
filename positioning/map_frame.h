// The map frame: the eight texts of the frame window (the latitudes of two reference rows, the
// longitudes of two reference columns, and the pixel columns and rows they lie on), the two
// conversions between picture pixels at zoom 1 and decimal degrees, and the eight-line frame
// file. The conversion is linear in longitude and latitude; the projection argument is kept
// for the callers and not used.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace tarvolin {

enum PROJTYPE { CARTESIAN = 0, UTM = 1, DIRECTMERCATOR = 2, STEREOGRAPHIC = 3 };

// The frame as numbers, read from the texts.
struct FrameValues {
  double Top = 0, Bottom = 0, Left = 0, Right = 0;
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct MapFrame {
  // The texts as the window's edits hold them, in the frame file's order.
  std::string Top = "58";
  std::string Bottom = "27";
  std::string Left = "-13";
  std::string Right = "40";
  std::string xmin = "1";
  std::string xmax = "3178";
  std::string ymin = "1";
  std::string ymax = "1857";
  // The frame window's status panel.
  std::string status = "BND File";

  std::array<std::string*, 8> texts() { return {&Top, &Bottom, &Left, &Right, &xmin, &xmax, &ymin, &ymax}; }
  std::array<const std::string*, 8> texts() const {
    return {&Top, &Bottom, &Left, &Right, &xmin, &xmax, &ymin, &ymax};
  }
  // Sets the eight texts (and the status) at once and tells the window.
  void set_texts(const std::array<std::string, 8>& t);
  void set_status(const std::string& s);
  void notify() const {
    if (changed) changed();
  }
  // Called after a change that did not come from the window's edits.
  std::function<void()> changed;
};

// The frame as numbers: every bound a finite real, every pixel text an integer, and a frame
// that spans a width and a height in both pixels and degrees. nullopt with `why` otherwise.
std::optional<FrameValues> frame_values(const MapFrame& f, std::string* why = nullptr);

// Pixel offsets (Y from ymin, X from xmin) to longitude and latitude. Nothing happens unless
// MAPPAOK; false (outputs untouched, `why` set) also for a frame that cannot convert.
bool YXToLongLat(const MapFrame& f, bool MAPPAOK, int Y, int X, PROJTYPE PROJ, double& LONG, double& LAT,
                 std::string* why = nullptr);
bool YXToLongLat(const FrameValues& v, int Y, int X, double& LONG, double& LAT);

// Longitude and latitude to the absolute picture row Y and column X at zoom 1, rounded to the
// nearest (halves to even). False (outputs untouched, `why` set) for a frame that cannot convert
// or a pixel beyond the 32-bit range.
bool LongLatToYX(const MapFrame& f, double LONG, double LAT, PROJTYPE PROJ, int& Y, int& X,
                 std::string* why = nullptr);
bool LongLatToYX(const FrameValues& v, double LONG, double LAT, int& Y, int& X);

// The frame file: eight lines in the order Top, Bottom, Left, Right, xmin, xmax, ymin, ymax,
// CR LF. A file is taken whole or not at all: fewer than eight lines or a line that is not a
// number (the pixels integers) leaves the frame as it was and returns the error text.
std::string load_frame_file(MapFrame& f, const std::string& path);
std::string save_frame_file(const MapFrame& f, const std::string& path);

}  // namespace tarvolin
