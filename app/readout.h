// The cursor readout of a profile picture: shot, two-way time, depth, sample and amplitude
// under the cursor, the status-bar texts, thickness measuring and the pick lines a click
// appends to a notebook.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

class TraceState;

// What the readout needs to know of the profile on show.
struct ReadoutInputs {
  int StartSweep = 0;
  int EndSweep = 0;
  double RITARDO = 0.0;
  int StartShot = 0;
  int EndShot = 0;
  int Rep = 1;
  int SoundSpeed = 1500;  // m/s
  double S_R = 0.0;       // samples per ms
  // The shot under the cursor where the picture's frame tells it (a section bitmap: the shot
  // whose column the scan reads); nothing: from the columns, StartShot and Rep.
  std::optional<int> shot;
  bool shot_known = false;  // `shot` applies (it may be empty: no shot reads that column)
};

// The plot area of a picture: columns XMIN..XMAX, rows YMIN..YMAX.
struct PlotFrame {
  int XMIN = 0, XMAX = 0, YMIN = 0, YMAX = 0;
};

// The readout state; every readout overwrites it.
struct ReadoutState {
  int SH = 0;
  double TWT = 0.0;
  double DPT = 0.0;
  int SAM = 0;
  int AMP = 0;
  std::string SHSTRING, TWTSTRING, TWTMUTE, DPTSTRING, SAMSTR;
  std::string DIGITSTRING;
  double OLD_DPT = 0.0;
  double TH = 0.0;
  std::string THCSTRING;
  int PICKCOUNTER = 0;
  int NOTECOUNT = 0;
  // The three status-bar panels as the readout leaves them.
  std::array<std::string, 3> panels;
};

// The readout for pixel (X, Y) whose red component is `red`. The shot is StartShot +
// trunc((X - XMIN - 1) x (EndShot - StartShot) / (XMAX - XMIN)): the plot's first column
// XMIN + 1 reads StartShot, and on the profile (XMAX - XMIN = SHOTNUM x Rep) every column reads
// the shot drawn in it. A frame of zero width or height, a column left of the plot or a zero
// time range leaves the value it cannot compute as it was; a shot outside the per-shot stores
// shows no position.
void CALC_POINT_ATTRIBUTES(ReadoutState& r, const TraceState& st, const ReadoutInputs& in, int red, int X, int Y,
                           const PlotFrame& frame);

// Thickness while dragging to row Y of a profile whose plot starts at row 50 and is
// `prof_height` rows high. Returns the text of the thickness edit ("Thickness :15.000 m"),
// or nullopt when the profile has no rows.
std::optional<std::string> drag_over(ReadoutState& r, const ReadoutInputs& in, int Y, int prof_height);

// The line a pick appends to a notebook named `notebook_name` (by the upper-cased last four
// characters: ".MUT", ".DGT"), nullopt when it appends nothing. `bitmaps_tab`: the pick was
// made on the Bitmaps tab picture, whose ".MUT" lines carry the time with the delay and whose
// other notebooks all receive the position form.
std::optional<std::string> pick_line(const ReadoutState& r, std::string_view notebook_name, bool bitmaps_tab);

// Upper-cased last four characters of a name.
std::string notebook_kind(std::string_view name);

}  // namespace tarvolin
