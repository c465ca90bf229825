// The refraction view without a window: a multichannel SEG-2 record drawn as a wiggle section
// into a bitmap (one trace per channel side by side, time downwards, labels on top and on both
// sides), and the readout of the pointer over it.
#pragma once

#include <QFont>
#include <QImage>
#include <array>
#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// The options window "Trace Plot Param." as a model: what the window edits and the draw reads.
struct TracePlotParams {
  static constexpr int SPIN_MAX = 32767;
  int RadioGroup1 = 0;   // "Normalize": 0 "by Trace", 1 "by Gather"
  int RadioGroup2 = 0;   // "Mode": 0 "Wiggle", 1 "Wiggle + Variable Area"
  int Image_Height = 0;  // pixels
  int Image_Width = 0;   // pixels
  int Trace_step = 0;    // a label every n channels; 0: none
  int Time_step = 0;     // a time label every n ms; 0: none
};

// The largest section bitmap a draw makes, in bytes.
constexpr long long MAX_SECTION_BYTES = 1LL << 31;

// The state of the view: extremes, horizontal scale, and what the readout needs of the record
// last drawn (kept apart from the reader's state, so that a refused file changes nothing the
// readout reads).
struct RefractionState {
  std::array<double, MAXTRACE + 1> MINARRAY{};
  std::array<double, MAXTRACE + 1> MAXARRAY{};
  double ABS_MIN = 0.0;
  double ABS_MAX = 0.0;
  int PIX_PER_TRACE = 0;

  bool drawn = false;
  int traces = 0;
  int width = 0, height = 0;   // the section picture
  double sweep = 0.0;          // s, of the longest channel: the time axis
  double delay = 0.0;          // s
  std::array<int, MAXTRACE + 1> labels{};
};

void INIT_REFRACTION_VARIABLES(RefractionState& r);

// Extremes of channel TRACENUMBER over samples 0..NCAMP, starting from 0 (MIN <= 0 <= MAX).
void MINMAX(const DATA_ARRAY& IN_TRACE, int NCAMP, int TRACENUMBER, double& MIN, double& MAX);

// Sizes of the section for `traces` channels: PIX_PER_TRACE = trunc(width / traces), at least 1;
// the picture (PIX_PER_TRACE * (traces + 1) + 100) x (height + 100). Refuses (TarvolinError with
// the message) a width or height of 0 or below, and a picture above MAX_SECTION_BYTES.
struct SectionSize {
  int pix_per_trace = 0;
  int width = 0;
  int height = 0;
};
SectionSize section_size(const TracePlotParams& p, int traces);

// Recreates BITMAP white at the size, draws the frame (50, 50) to (width - 50, height - 50)
// and sets PIX_PER_TRACE. Throws TarvolinError when the picture cannot be made (BITMAP is then
// left as it was).
void INIT_REFRACTION_DISPLAY(RefractionState& r, QImage& BITMAP, const SectionSize& size);

// Scales samples 0..NCAMP of channel c: MODE 0 by the channel's extremes, 1 by the gather's,
// each as input / (0.5 |min| + max), 0 when |min| + max is 0; another MODE copies nothing.
void NORMALIZE_REFRACTION(const RefractionState& r, const DATA_ARRAY& IN_TRACE, int TRACENUMBER, int NCAMP, int MODE,
                          DATA_ARRAY& OUT_TRACE);

// What PLOT_TRACE draws with, besides the channel.
struct PlotInput {
  int samples = 0;        // this channel's samples
  int axis_samples = 0;   // the longest channel's samples: the rows of the time axis
  double sweep = 0.0;     // s, of the longest channel
  int Trace_step = 0;
  int Time_step = 0;
  bool variable_area = false;
  std::string file_name;  // without folder
  QFont font;             // the label font (pixel size 11)
};

// The label font of the section: the application font at pixel size 11.
QFont section_font();

// Draws channel c (normalised) with its label, its tick, the wiggle from (x0, 50), the
// variable area to the right of the base, the time labels on both sides and the file name.
void PLOT_TRACE(const RefractionState& r, QImage& BITMAP, const DATA_ARRAY& IN_TRACE, int TRACENUMBER,
                int TRACELABEL, const PlotInput& in);

// The three texts of the readout at pointer (X, Y) of the section; `inside` false (texts empty)
// before a draw and outside the plot.
struct RefractionReadout {
  bool inside = false;
  std::string status;  // "Image: (X', Y')"
  std::string twt;     // "TWT :" + ms with six decimals + " msec"
  std::string trace;   // "Trace N." + the channel's label; empty off the channels
};
RefractionReadout refraction_readout(const RefractionState& r, int X, int Y);

// The draw of a record file: OPEN_SEG2_IN, the section size, every channel read with its
// extremes, CLOSE_SEG2_IN, INIT_REFRACTION_DISPLAY, then each channel normalised in SIGNAL and
// plotted. A refused file or size throws TarvolinError before SIGNAL, BITMAP or the readout
// change.
void draw_refraction_file(TraceState& st, RefractionState& r, QImage& BITMAP, const TracePlotParams& p,
                          const std::string& path);

}  // namespace tarvolin
