// The variable-density profile: the colour value RGB, the ten palettes with their names, the
// off-screen profile bitmap (INIT_DISPLAY) and the drawing of one trace column (DRAW_PROFILE).
//
// Colour values are R + 256 G + 65536 B (red in the low byte); they are converted to Qt's
// colours explicitly by qcolor_of / qrgb_of, never reinterpreted.
#pragma once

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/limits.h"

namespace tarvolin {

// R + G * 256 + B * 65536.
constexpr std::uint32_t RGB(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return std::uint32_t(R) + std::uint32_t(G) * 256u + std::uint32_t(B) * 65536u;
}
constexpr int red_of(std::uint32_t c) { return int(c & 0xffu); }
constexpr int green_of(std::uint32_t c) { return int((c >> 8) & 0xffu); }
constexpr int blue_of(std::uint32_t c) { return int((c >> 16) & 0xffu); }
inline QRgb qrgb_of(std::uint32_t c) { return qRgb(red_of(c), green_of(c), blue_of(c)); }
inline std::uint32_t colour_of(QRgb q) {
  return RGB(std::uint8_t(qRed(q)), std::uint8_t(qGreen(q)), std::uint8_t(qBlue(q)));
}

constexpr int PALETTE_COUNT = 10;
// The palette names shown in the display controls, each exactly 22 characters.
extern const std::array<std::string_view, PALETTE_COUNT> PALETTE_NAMES;
// Text of the palette edit before any palette is chosen.
inline constexpr std::string_view PALETTE_START_TEXT = "only +, gray levels";

// Colour of level c (-255..255) in palette `palette` (0..9). The caller keeps both in range.
std::uint32_t palette_colour(int palette, int c);

// The colours of one palette for every level, built once per run.
class PaletteTable {
 public:
  explicit PaletteTable(int palette);
  bool valid() const { return valid_; }  // a palette position outside 0..9 draws nothing
  QRgb operator[](int c) const { return table_[std::size_t(c + 255)]; }

 private:
  bool valid_ = false;
  std::array<QRgb, 511> table_{};
};

// Colour level -255..255 of one sample: the sample times 10 / gain, truncated, clipped to the
// half full range, scaled to 255 and rounded half to even. A NaN sample gives 0; clipping is
// done in floating point, so a huge sample never overflows an integer.
int colour_level(double sample, int gain, int fullrange);

// The off-screen profile of the last run and its size.
struct ProfileState {
  int PROF_WIDTH = 0;   // SHOTNUM * Rep
  int PROF_HEIGHT = 0;  // NVP when odd, NVP - 1 when even
  QImage BITMAP;        // (PROF_WIDTH + 100) x (PROF_HEIGHT + 100), white when created
  // The band a run draws (see init_display_for_run) still holds the previous profile's pixels
  // where the run has not drawn yet.
  bool band_unpainted = false;
};

// The largest profile bitmap INIT_DISPLAY creates, in bytes.
constexpr long long MAX_PROFILE_BYTES = 3LL * 1024 * 1024 * 1024;

// Sizes and creates the white BITMAP for a run of `shotnum` shots, freeing the previous one
// first. Throws TarvolinError naming the size when the bitmap would exceed MAX_PROFILE_BYTES
// (the state is unchanged then) or cannot be allocated (BITMAP is empty then). An empty range
// (shotnum <= 0) gives a bitmap of the margins only.
void INIT_DISPLAY(ProfileState& p, int NVP, int SHOTNUM, int Rep);

// The rows a drawer draws: 50 .. 50 + profile_band_rows(p) - 1 (PROF_HEIGHT + 1 rows, fewer
// when the bitmap is shorter).
int profile_band_rows(const ProfileState& p);

// INIT_DISPLAY for a run that draws the band's columns (51 .. PROF_WIDTH + 50 of the band's
// rows) one after the other from the left: when the previous bitmap is reused, only what lies
// outside the band is painted white now, since the run paints the band anyway, and
// paint_undrawn_white paints what the run did not reach. Nothing shows the bitmap in between.
// A new bitmap is white everywhere, as with INIT_DISPLAY.
void init_display_for_run(ProfileState& p, int NVP, int SHOTNUM, int Rep);
// The end of such a run that drew columns 51 .. first_undrawn - 1: the band's columns from
// first_undrawn on are painted white, when they still hold the previous profile.
void paint_undrawn_white(ProfileState& p, int first_undrawn);

// Draws the trace columns of a run: holds the palette table and the row-to-sample map, so that
// a column allocates nothing.
class ProfileDrawer {
 public:
  ProfileDrawer(ProfileState& p, int palette, int gain, int fullrange);
  ~ProfileDrawer() { flush(); }
  ProfileDrawer(const ProfileDrawer&) = delete;
  ProfileDrawer& operator=(const ProfileDrawer&) = delete;
  // Columns are gathered in blocks of BLOCK adjacent columns and written to BITMAP row by row
  // when the next column lies in another block, at flush() and when the drawer ends.
  static constexpr int BLOCK = 16;
  void flush();
  // DRAW_PROFILE: column XP of BITMAP from SWEEP[1..SAMPLES]. Row y (50..PROF_HEIGHT + 50)
  // shows sample SAMPLES * (y - 50) / PROF_HEIGHT rounded half to even, clamped to the trace;
  // index 0 and below show level 0. A column outside the bitmap draws nothing.
  void DRAW_PROFILE(const DATAREA& SWEEP, int XP, int SAMPLES);

 private:
  void map_rows(int samples);
  // Writes the block's drawn columns to BITMAP; `colour` gives the colour of a staged entry.
  template <class Staged>
  void write_block(const Staged& colour);
  ProfileState& p_;
  PaletteTable palette_;
  int gain_;
  int fullrange_;
  int mapped_samples_ = -1;
  std::vector<int> row_index_;  // sample index of each row, one entry per row 50..PROF_HEIGHT + 50
  // The colour of every clipped amplitude lo..h, built once per run when the range is small
  // enough; the same values as colour_level followed by the palette.
  double gain_factor_ = 1.0;
  int lo_ = 0, hi_ = 0;
  std::vector<QRgb> colour_of_amplitude_;
  int rows_ = 0;                // rows 50 .. 50 + rows_ - 1 are drawn
  int stride_ = 0;              // entries from one staged column to the next
  bool stages_positions_ = false;  // columns stage table positions, not colours
  std::vector<QRgb> staging_;   // the block's colours, column by column
  std::vector<std::uint16_t> positions_;  // or the block's table positions, column by column
  int block_ = -1;              // the current block (column / BLOCK), -1 when none
  std::uint32_t drawn_ = 0;     // columns of the block drawn so far, one bit each
};

// One call of DRAW_PROFILE with a drawer made for it (tests and single columns).
void DRAW_PROFILE(ProfileState& p, int palette, int gain, int fullrange, const DATAREA& SWEEP, int XP,
                  int SAMPLES);

}  // namespace tarvolin
