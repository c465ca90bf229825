// Map frame conversions and the frame file.
#include "positioning/map_frame.h"

#include <cmath>
#include <limits>

#include "formats/text_numbers.h"
#include "positioning/save_text.h"

namespace tarvolin {

namespace {

// Turns the eight texts of a frame into numbers and uses them for a linear mapping between pixels
// and degrees. The overloads taking a MapFrame parse and check the texts on each call, then pass
// the numbers to the FrameValues overloads, which do the arithmetic and rely on the zero-span
// check having been made. Code that converts many points can call frame_values once and use those
// directly. Loading shares the parser but not the span check, so a frame of zero width loads and
// is refused only on conversion.
const char* const NAMES[8] = {"Top", "Bottom", "Left", "Right", "xmin", "xmax", "ymin", "ymax"};

// Guards the casts in LongLatToYX, because converting a double outside the int range is undefined
// behaviour.
bool fits_int32(double v) {
  return std::isfinite(v) && v >= double(std::numeric_limits<int>::min()) &&
         v <= double(std::numeric_limits<int>::max());
}

// The eight texts as numbers; the name of the first bad one in `why`.
std::optional<FrameValues> parse_texts(const std::array<const std::string*, 8>& t, std::string* why) {
  FrameValues v;
  double* reals[4] = {&v.Top, &v.Bottom, &v.Left, &v.Right};
  int* ints[4] = {&v.xmin, &v.xmax, &v.ymin, &v.ymax};
  for (int i = 0; i < 4; ++i) {
    const auto d = parse_double(*t[i]);
    if (!d || !std::isfinite(*d)) {
      if (why) *why = std::string(NAMES[i]) + " \"" + *t[i] + "\" is not a number";
      return std::nullopt;
    }
    *reals[i] = *d;
  }
  for (int i = 0; i < 4; ++i) {
    // The pixel texts follow the four bounds, hence the offset: i = 2 reads text 6, ymin.
    const auto n = parse_int(*t[4 + i]);
    if (!n) {
      if (why) *why = std::string(NAMES[4 + i]) + " \"" + *t[4 + i] + "\" is not an integer";
      return std::nullopt;
    }
    *ints[i] = *n;
  }
  return v;
}

}  // namespace

void MapFrame::set_texts(const std::array<std::string, 8>& t) {
  // The pointers lead to the members themselves, and the callback runs after the loop, so a
  // listener does not see a half-replaced frame.
  auto dst = texts();
  for (int i = 0; i < 8; ++i) *dst[i] = t[i];
  notify();
}

void MapFrame::set_status(const std::string& s) {
  status = s;
  notify();
}

std::optional<FrameValues> frame_values(const MapFrame& f, std::string* why) {
  auto v = parse_texts(f.texts(), why);
  if (!v) return v;
  // Each of these divides the conversion.
  if (v->xmin == v->xmax || v->ymin == v->ymax || v->Left == v->Right || v->Top == v->Bottom) {
    if (why) *why = "degenerate map frame (a zero width or height)";
    return std::nullopt;
  }
  return v;
}

bool YXToLongLat(const FrameValues& v, int Y, int X, double& LONG, double& LAT) {
  // Widening before the subtraction keeps extreme pixel values from overflowing int. The default
  // frame gives 53 / 3177, about 0.01668 degrees per column.
  const double XSCALE = (v.Right - v.Left) / (double(v.xmax) - double(v.xmin));
  const double YSCALE = (v.Top - v.Bottom) / (double(v.ymax) - double(v.ymin));
  const double lon = v.Left + double(X) * XSCALE;
  // Rows grow downwards from Top, so the offset is subtracted; Y = 0 gives Top itself.
  const double lat = v.Top - double(Y) * YSCALE;
  if (!std::isfinite(lon) || !std::isfinite(lat)) return false;
  LONG = lon;
  LAT = lat;
  return true;
}

bool YXToLongLat(const MapFrame& f, bool MAPPAOK, int Y, int X, PROJTYPE /*PROJ*/, double& LONG, double& LAT,
                 std::string* why) {
  if (!MAPPAOK) {
    if (why) *why = "no map shown";
    return false;
  }
  const auto v = frame_values(f, why);
  if (!v) return false;
  if (!YXToLongLat(*v, Y, X, LONG, LAT)) {
    if (why) *why = "position beyond the number range";
    return false;
  }
  return true;
}

bool LongLatToYX(const FrameValues& v, double LONG, double LAT, int& Y, int& X) {
  const double XSCALE = (v.Right - v.Left) / (double(v.xmax) - double(v.xmin));
  const double YSCALE = (v.Top - v.Bottom) / (double(v.ymax) - double(v.ymin));
  // Divided by the scale, in this order, and rounded half to even.
  const double x = double(v.xmin) + std::nearbyint((LONG - v.Left) / XSCALE);
  // Unlike the inverse, which takes offsets, this adds ymin to give an absolute row. In the
  // default frame latitude 42.5 lies 15.5 / (31 / 1856) = 928 rows below Top, so y is 929.
  const double y = double(v.ymin) + std::nearbyint((v.Top - LAT) / YSCALE);
  if (!fits_int32(x) || !fits_int32(y)) return false;
  X = int(x);
  Y = int(y);
  return true;
}

bool LongLatToYX(const MapFrame& f, double LONG, double LAT, PROJTYPE /*PROJ*/, int& Y, int& X, std::string* why) {
  const auto v = frame_values(f, why);
  if (!v) return false;
  if (!LongLatToYX(*v, LONG, LAT, Y, X)) {
    if (why) *why = "position beyond the picture's pixel range";
    return false;
  }
  return true;
}

std::string load_frame_file(MapFrame& f, const std::string& path) {
  std::string text;
  if (!read_text_file(path, text)) return "Cannot open frame file \"" + path + "\"";
  std::array<std::string, 8> lines;
  std::size_t b = 0;
  for (int i = 0; i < 8; ++i) {
    // A last line without a line feed still counts, but the end of the text after a final line
    // feed does not start another line.
    if (b >= text.size()) return "Frame file \"" + path + "\" has fewer than eight lines";
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    std::string l = text.substr(b, e - b);
    while (!l.empty() && l.back() == '\r') l.pop_back();
    lines[std::size_t(i)] = l;
    b = e + 1;
  }
  std::array<const std::string*, 8> ptrs;
  for (int i = 0; i < 8; ++i) ptrs[std::size_t(i)] = &lines[std::size_t(i)];
  std::string why;
  // The numbers are discarded: this is only a check, and the frame keeps the spelling used in the
  // file.
  if (!parse_texts(ptrs, &why)) return "Frame file \"" + path + "\": " + why;
  f.set_texts(lines);
  return {};
}

std::string save_frame_file(const MapFrame& f, const std::string& path) {
  std::string text;
  for (const std::string* t : f.texts()) text += *t + "\r\n";
  return save_text_file(path, text);
}

}  // namespace tarvolin
