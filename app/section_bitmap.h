// Section bitmaps turned back into traces: the checked picture, its eight-value frame, which
// pixel column each shot reads, and the scan of one shot into TRACE.
//
// The frame maps pixel rows ymin..ymax to the times Top..Bottom (ms) and pixel columns
// xmin..xmax to the shots Left..Right. A profile this program saved draws shot Left at column
// xmin + 1 and ends before shot Right, so shot s reads column
//   xmin + 1 + trunc((s - Left) (xmax - xmin) / (Right - Left)),
// which also reads one shot per frame step of a profile drawn several columns per shot. Row
// ymin + i is sample i of a trace that starts at Top.
#pragma once

#include <QImage>
#include <array>
#include <optional>
#include <string>

namespace tarvolin {

class TraceState;
struct DATAREA;

// Why the file is no BMP this program reads, or empty: the header must be a Windows BMP of 1,
// 4, 8, 16, 24 or 32 bits per pixel, uncompressed or with bit fields, and the file must hold
// every row of its pixel data.
std::string check_bmp_file(const std::string& path);

// The picture as 32-bit RGB, or a null image with `error` set. 16-bit pictures get their red
// stretched to 0..255 (five bits would read white as 248).
QImage load_section_bitmap(const std::string& path, std::string* error);

struct SectionFrame {
  int Top = 0, Bottom = 0, Left = 0, Right = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // Pixels per millisecond.
  double rate() const { return double(ymax - ymin) / double(Bottom - Top); }
};

using SectionFrameTexts = std::array<std::string, 8>;
// The edits' names, in the frame file's order.
extern const std::array<const char*, 8> kSectionFrameEdits;

// The frame of the eight texts, checked against a picture of `width` x `height` pixels; nothing
// with `error` naming the edit when a text is no integer or the frame cannot be scanned.
std::optional<SectionFrame> parse_section_frame(const SectionFrameTexts& texts, int width, int height,
                                                std::string* error);
// The eight lines of a frame file, each an integer; nothing (with `error`) when the file is
// missing, short or holds another line.
std::optional<SectionFrameTexts> read_section_frame_file(const std::string& path, std::string* error);
// The texts the window proposes for a picture without a frame file.
SectionFrameTexts default_section_frame(int width, int height);

// The pixel column shot `shot` reads.
long long frame_column_of_shot(const SectionFrame& f, long long shot);
// The shot that reads column `column`, or of the column before it that a shot reads; nothing
// left of the first shot's column or right of the last one's (shot Right - 1).
std::optional<int> frame_shot_of_column(const SectionFrame& f, int column);

// One shot's trace: samples 1..NCAMP of the time window start_sweep..end_sweep (ms), sample i
// from row ymin + nearbyint((start_sweep - Top) S_R) + i; rows outside ymin + 1..ymax or the
// picture read 0; the amplitude is 255 - red. Sets S_R (the frame's), NCAMP and RITARDO (0:
// Top holds the delay), and zeroes what an earlier trace left after NCAMP.
void SCAN_BMP(TraceState& st, const QImage& picture, const SectionFrame& f, int shot, int start_sweep, int end_sweep,
              DATAREA& trace);

}  // namespace tarvolin
