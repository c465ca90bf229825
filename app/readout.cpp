// Cursor readout, thickness and pick lines.
#include "app/readout.h"

#include <cctype>
#include <cmath>

#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// Truncation toward zero that never overflows an int.
int trunc_int(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

std::string notebook_kind(std::string_view name) {
  std::string k(name.size() >= 4 ? name.substr(name.size() - 4) : name);
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

void CALC_POINT_ATTRIBUTES(ReadoutState& r, const TraceState& st, const ReadoutInputs& in, int red, int X, int Y,
                           const PlotFrame& f) {
  r.AMP = 255 - red;
  if (Y >= f.YMIN && f.YMAX != f.YMIN)
    r.TWT = double(Y - f.YMIN) * double(in.EndSweep - in.StartSweep) / double(f.YMAX - f.YMIN) +
            std::trunc(in.RITARDO) + in.StartSweep;
  // Column XMIN + 1 is the plot's first: the shot drawn there is StartShot (on the profile,
  // shot s fills the columns 50 + (s - StartShot) x Rep + 1 .. 50 + (s - StartShot + 1) x Rep).
  // A picture whose frame names the shot of each column (a section bitmap) gives it.
  if (in.shot_known) {
    if (in.shot) r.SH = *in.shot;
  } else if (X > f.XMIN && f.XMAX > f.XMIN) {
    r.SH = in.StartShot +
           trunc_int(double(X - f.XMIN - 1) * double(in.EndShot - in.StartShot) / double(f.XMAX - f.XMIN));
  }
  r.panels[0] = "Image: (" + fmt_int(X) + ", " + fmt_int(Y) + ")";
  if (X <= f.XMAX && Y <= f.YMAX) {
    r.DPT = in.SoundSpeed * r.TWT / 2000.0;
    r.SAM = trunc_int(r.TWT * in.S_R);
    r.SHSTRING = fmt_int(r.SH);
    r.TWTSTRING = fmt_fixed(r.TWT, 3);
    r.TWTMUTE = fmt_fixed(r.TWT - in.RITARDO, 3);
    r.DPTSTRING = fmt_fixed(r.DPT, 3);
    r.SAMSTR = fmt_int(r.SAM);
    const int pct = trunc_int(r.AMP / 255.0 * 100.0);
    r.panels[1] = "Shot :" + r.SHSTRING + "   " + "TWT  :" + r.TWTSTRING + " msec" + "   " + "Dpt  :" + r.DPTSTRING +
                  " m  " + "Sam  :" + r.SAMSTR + "   " + "Amp  :" + fmt_int(pct) + "%";
    r.DIGITSTRING = TraceState::valid_shot(r.SH) ? st.POSITION_BUFFER[r.SH] : std::string();
    r.panels[2] = r.DIGITSTRING;
  }
}

std::optional<std::string> drag_over(ReadoutState& r, const ReadoutInputs& in, int Y, int prof_height) {
  if (prof_height == 0) return std::nullopt;
  r.TWT = double(Y - 50) * double(in.EndSweep - in.StartSweep) / double(prof_height) + std::trunc(in.RITARDO) +
          in.StartSweep;
  r.DPT = in.SoundSpeed * r.TWT / 2000.0;
  r.TH = r.DPT - r.OLD_DPT;
  r.DPTSTRING = fmt_fixed(r.DPT, 3);
  r.THCSTRING = fmt_fixed(r.TH, 3);
  return "Thickness :" + r.THCSTRING + " m";
}

std::optional<std::string> pick_line(const ReadoutState& r, std::string_view notebook_name, bool bitmaps_tab) {
  const std::string kind = notebook_kind(notebook_name);
  if (kind == ".MUT") return r.SHSTRING + " " + (bitmaps_tab ? r.TWTSTRING : r.TWTMUTE);
  if (kind == ".DGT" || bitmaps_tab) return r.DIGITSTRING + " " + r.TWTSTRING;
  return std::nullopt;
}

}  // namespace tarvolin
