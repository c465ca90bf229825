// The overlay of a pick notebook on the profile: the polyline through the picks of a ".MUT"
// or ".DGT" notebook, in profile pixels.
#pragma once

#include <string>
#include <vector>

namespace tarvolin {

struct OverlayGeometry {
  int StartSweep = 0;
  int EndSweep = 0;
  int PROF_HEIGHT = 0;
  int StartShot = 0;
  int Rep = 1;
  int display_width = 0;  // width of the visible picture
  double RITARDO = 0.0;   // ".DGT" times carry the delay; it is taken off so picks sit where made
};

struct OverlayStep {
  int x = 0;
  int y = 0;
  bool move = false;  // true: move the pen (the first line), false: draw a line to (x, y)
};

// The pen steps for the notebook's lines by its kind (".MUT", ".DGT"; other kinds draw
// nothing). Empty lines draw nothing; nothing is drawn when the time range or the profile
// height is zero.
std::vector<OverlayStep> notes_overlay(const std::vector<std::string>& lines, const std::string& kind,
                                       const OverlayGeometry& g);

}  // namespace tarvolin
