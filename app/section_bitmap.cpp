// Section bitmaps: header check, loading, the frame and the scan of one shot.
#include "app/section_bitmap.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "app/frame_file.h"
#include "formats/limits.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

// Turns a scanned section picture back into trace samples. The picture is checked, loaded as
// 32-bit RGB and paired with a frame that ties pixel columns to shots and pixel rows to times;
// SCAN_BMP then reads one shot's column downwards, dark pixels giving high values. Frame numbers
// travel as eight texts, whether typed, read from a file or proposed by default, so that all can
// go through the checks of parse_section_frame. The order of the names here is the order of those
// texts, of the frame file's lines and of the fields of SectionFrame, and must change in all of
// them together.
const std::array<const char*, 8> kSectionFrameEdits = {"Top", "Bottom", "Left", "Right", "xmin", "xmax", "ymin", "ymax"};

namespace {

std::uint32_t le32(const unsigned char* p) {
  // Each byte is widened before its shift; as an int, a high byte of 128 or more shifted by 24
  // would not fit.
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Bits, compression and size of the pixel data from a BMP's headers.
struct BmpHeader {
  long long file_size = 0, data_offset = 0, width = 0, height = 0;
  int bits = 0;
  std::uint32_t compression = 0;
  int bits16 = 0;  // bits of the red field of a 16-bit picture
};

}  // namespace

std::string check_bmp_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  // Room for the 14-byte file header and a 40-byte info header; zeroed, so bytes a short file
  // lacks read as 0.
  unsigned char h[54] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const std::streamsize got = in.gcount();
  // A short read leaves the stream in a failed state, in which the seek to the end would do
  // nothing.
  in.clear();
  in.seekg(0, std::ios::end);
  const long long size = static_cast<long long>(in.tellg());
  // 26 bytes are the file header and the smallest picture header, 14 + 12.
  if (got < 26 || h[0] != 'B' || h[1] != 'M') return path + " is not a BMP picture";
  const long long offset = le32(h + 10);
  const std::uint32_t dib = le32(h + 14);
  long long width = 0, height = 0;
  int bits = 0;
  std::uint32_t compression = 0;
  if (dib == 12) {  // OS/2 core header
    width = le16(h + 18);
    height = le16(h + 20);
    bits = le16(h + 24);
  } else if (dib >= 40 && got >= 34) {
    // These sizes are signed, unlike the core header's: a negative height marks rows stored from
    // the top down and is turned positive below. The 34 bytes asked for reach to the end of the
    // compression field.
    width = static_cast<std::int32_t>(le32(h + 18));
    height = static_cast<std::int32_t>(le32(h + 22));
    bits = le16(h + 28);
    compression = le32(h + 30);
  } else {
    return path + " is not a BMP picture";
  }
  // Only plain pixels (0) and bit fields (3) pass; for both, the row length follows from width and
  // depth, which the size test below depends on.
  if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) ||
      !(compression == 0 || compression == 3))
    return "unsupported BMP: " + std::to_string(bits) + " bits, compression " + std::to_string(compression);
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000)
    return path + ": a BMP picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
  // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and are stored in 32.
  const long long row = (width * bits + 31) / 32 * 4;
  const long long need = offset + row * height;
  if (offset < 14 + static_cast<long long>(dib) || size < need)
    return path + " is cut off: its pixel data needs " + std::to_string(need) + " bytes, the file holds " +
           std::to_string(size);
  return {};
}

QImage load_section_bitmap(const std::string& path, std::string* error) {
  // Checked before Qt decodes anything, so a cut-off file is refused with the byte counts in its
  // message.
  if (std::string why = check_bmp_file(path); !why.empty()) {
    if (error) *error = why;
    return {};
  }
  QImageReader reader(QString::fromStdString(path), "bmp");
  reader.setAutoTransform(false);
  QImage img = reader.read();
  if (img.isNull()) {
    if (error) *error = path + ": " + reader.errorString().toStdString();
    return {};
  }
  // Which depth the file has decides the red stretch: Qt widens five bits by a shift.
  std::ifstream in(path, std::ios::binary);
  unsigned char h[30] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // The depth is read from the file again because the converted image no longer shows it. Offset
  // 28 holds the depth only in headers of 40 bytes or more.
  const bool sixteen = le32(h + 14) >= 40 && le16(h + 28) == 16;
  img = img.convertToFormat(QImage::Format_RGB32);
  if (img.isNull()) {
    if (error) *error = path + ": not enough memory for the picture";
    return {};
  }
  if (sixteen) {
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        // Repeats the top bits in the low ones so that five bits span the full range: 31 arrives
        // as 248 and becomes 248 + 7 = 255, and 16 becomes 132. Without it white would not scan as
        // 0. Green and blue stay as they are, since SCAN_BMP reads only red.
        const int r5 = qRed(line[x]) >> 3;
        line[x] = qRgb((r5 << 3) | (r5 >> 2), qGreen(line[x]), qBlue(line[x]));
      }
    }
  }
  return img;
}

std::optional<SectionFrame> parse_section_frame(const SectionFrameTexts& texts, int width, int height,
                                                std::string* error) {
  std::array<int, 8> v{};
  for (std::size_t i = 0; i < 8; ++i) {
    const auto n = parse_int(texts[i]);
    if (!n) {
      if (error) *error = std::string(kSectionFrameEdits[i]) + ": \"" + texts[i] + "\" is not an integer";
      return std::nullopt;
    }
    v[i] = *n;
  }
  SectionFrame f{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
  auto refuse = [&](const char* edit, const std::string& why) {
    if (error) *error = std::string(edit) + ": " + why;
    return std::nullopt;
  };
  if (f.Top < 0 || f.Top > 100000) return refuse("Top", "the time must be from 0 to 100000 ms");
  if (f.Bottom < 0 || f.Bottom > 100000) return refuse("Bottom", "the time must be from 0 to 100000 ms");
  if (f.Bottom <= f.Top) return refuse("Bottom", "must be later than Top");
  if (f.Left < 1 || f.Left > MAXSHOT) return refuse("Left", "the shot must be from 1 to 80000");
  if (f.Right <= f.Left) return refuse("Right", "must be a later shot than Left");
  // Right is the shot after the last one, so it may be one above MAXSHOT.
  if (f.Right > MAXSHOT + 1) return refuse("Right", "the shot must be at most 80001");
  if (f.xmin < 0 || f.xmin >= width) return refuse("xmin", "outside the picture");
  if (f.xmax <= f.xmin) return refuse("xmax", "must be right of xmin");
  if (f.xmax >= width) return refuse("xmax", "outside the picture");
  if (f.ymin < 0 || f.ymin >= height) return refuse("ymin", "outside the picture");
  if (f.ymax <= f.ymin) return refuse("ymax", "must be below ymin");
  if (f.ymax >= height) return refuse("ymax", "outside the picture");
  // Sample 1 is the row below ymin, so the distance ymax - ymin is the number of samples the frame
  // can supply.
  if (f.ymax - f.ymin > MAXSAM) return refuse("ymax", "more than 32766 rows below ymin");
  return f;
}

std::optional<SectionFrameTexts> read_section_frame_file(const std::string& path, std::string* error) {
  const auto values = read_frame_file(path, error);
  if (!values) return std::nullopt;
  SectionFrameTexts t;
  for (std::size_t i = 0; i < 8; ++i) {
    const double v = (*values)[i];
    // NaN fails the first test, as it is unequal to itself, and infinity the second; the cast
    // below then meets only values that fit.
    if (v != std::trunc(v) || std::fabs(v) > 2147483647.0) {
      if (error) *error = "Frame file \"" + path + "\": line " + std::to_string(i + 1) + " is not an integer";
      return std::nullopt;
    }
    t[i] = fmt_int(static_cast<long long>(v));
  }
  return t;
}

// A 1000 x 600 picture gets shots 1 to 900 over columns 50 to 950, close to one shot per column.
// One 101 pixels wide gets Right 1, which parse_section_frame refuses.
SectionFrameTexts default_section_frame(int width, int height) {
  return {"0", "250", "1", std::to_string(width - 100), "50", std::to_string(width - 50), "50",
          std::to_string(height - 50)};
}

// Left falls on xmin + 1 and Right would fall on xmax + 1, just outside. With shots 1 to 101 over
// columns 50 to 250, shot 2 is at 51 + 200 / 100 = 53.
long long frame_column_of_shot(const SectionFrame& f, long long shot) {
  const long long span = static_cast<long long>(f.Right) - f.Left;
  if (span <= 0) return f.xmin + 1;
  const long long step = (shot - f.Left) * (static_cast<long long>(f.xmax) - f.xmin);
  // Truncation toward zero, as for shots before Left.
  return f.xmin + 1 + step / span;
}

// Where several shots share a column the last one is returned: with shots 1 to 201 over columns 50
// to 150, shots 1 and 2 both lie on column 51 and the answer is 2.
std::optional<int> frame_shot_of_column(const SectionFrame& f, int column) {
  if (f.Right <= f.Left || f.xmax <= f.xmin) return std::nullopt;
  const int last = f.Right - 1;
  if (column < frame_column_of_shot(f, f.Left) || column > f.xmax) return std::nullopt;
  // First guess from the inverse map, then step to the last shot whose column is not past it.
  long long s = f.Left + (static_cast<long long>(column) - f.xmin - 1) * (static_cast<long long>(f.Right) - f.Left) /
                             (static_cast<long long>(f.xmax) - f.xmin);
  // The guess can be off because both maps truncate; the two loops correct it without leaving Left
  // to Right - 1.
  s = std::clamp<long long>(s, f.Left, last);
  while (s > f.Left && frame_column_of_shot(f, s) > column) --s;
  while (s < last && frame_column_of_shot(f, s + 1) <= column) ++s;
  return static_cast<int>(s);
}

void SCAN_BMP(TraceState& st, const QImage& picture, const SectionFrame& f, int shot, int start_sweep, int end_sweep,
              DATAREA& trace) {
  // Kept for the clearing at the end, before NCAMP takes the new length.
  const int old = st.NCAMP;
  // The rate must be set first, as both the length and the row offset are computed from it.
  st.S_R = f.rate();
  const double len = (double(end_sweep) - start_sweep) * st.S_R;
  st.NCAMP = std::isfinite(len) && len > 0 ? int(std::min(std::trunc(len), double(MAXSAM))) : 0;
  st.RITARDO = 0.0;
  // Rows between Top and the window's start: from 100 ms with Top 50 and 2 rows per ms, k is 100
  // and sample 1 is row ymin + 101. A window starting before Top makes k negative, and its first
  // samples stay 0.
  const double k = std::nearbyint((double(start_sweep) - f.Top) * st.S_R);
  const long long column = frame_column_of_shot(f, shot);
  double* out = trace.SWEEP.data();
  const bool column_in = !picture.isNull() && column >= 0 && column < picture.width() && column >= f.xmin &&
                         column <= f.xmax;
  // Also limited by the picture, so a frame taller than this picture reads no row past its end.
  const long long first_row = f.ymin + 1, last_row = std::min<long long>(f.ymax, picture.height() - 1);
  for (int i = 1; i <= st.NCAMP; ++i) {
    const long long row = f.ymin + static_cast<long long>(k) + i;
    if (column_in && row >= first_row && row <= last_row) {
      // The cast needs four-byte pixels, the format load_section_bitmap returns.
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(int(row)));
      // White becomes 0 and black 255.
      out[i] = 255 - qRed(line[column]);
    } else {
      out[i] = 0.0;
    }
  }
  // What the last trace (and its processing) left after this one's samples.
  if (old > st.NCAMP) std::fill(out + st.NCAMP + 1, out + std::min(old, MAXSAM) + 1, 0.0);
  trace.FILLED = st.NCAMP;
}

}  // namespace tarvolin
