// The notebook overlay.
#include "app/notes_overlay.h"

#include <algorithm>
#include <cmath>

#include "formats/text_numbers.h"

namespace tarvolin {

namespace {

// 1-based position of the n-th blank, 0 when there are fewer.
std::size_t nth_blank(const std::string& s, int n) {
  // Adjacent blanks count separately: for "a b c" and n = 2 the result is 4.
  std::size_t pos = std::string::npos;
  std::size_t from = 0;
  for (int i = 0; i < n; ++i) {
    pos = s.find(' ', from);
    if (pos == std::string::npos) return 0;
    from = pos + 1;
  }
  return pos + 1;
}

// Characters from 1-based index `start`, at most `count` of them.
std::string copy_from(const std::string& s, std::size_t start, std::size_t count) {
  // The check comes first because substr throws when its start lies beyond the end.
  if (start < 1 || start > s.size()) return {};
  return s.substr(start - 1, count);
}

int whole(double v) {
  // NaN and infinities become 0, and the clamp precedes the cast because converting a double
  // outside the range of int is undefined.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9));
}

}  // namespace

std::vector<OverlayStep> notes_overlay(const std::vector<std::string>& lines, const std::string& kind,
                                       const OverlayGeometry& g) {
  std::vector<OverlayStep> steps;
  const bool mut = kind == ".MUT";
  const bool dgt = kind == ".DGT";
  if (!mut && !dgt) return steps;
  if (g.PROF_HEIGHT == 0 || g.EndSweep == g.StartSweep) return steps;
  const double ms_per_row = double(g.EndSweep - g.StartSweep) / g.PROF_HEIGHT;
  std::string shot_text, time_text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t b = nth_blank(line, 1);
    shot_text = b ? line.substr(0, b - 1) : std::string();
    // A ".MUT" time follows the first blank, a ".DGT" time the eighth. For the ".MUT" line "120
    // 350", b is 4, the shot is "120" and the time text starts at character 5.
    const std::size_t q = mut ? b : nth_blank(line, 8);
    time_text = copy_from(line, q + 1, q + 6);
    if (line.empty()) continue;
    const int shot = parse_int(shot_text).value_or(0);
    double time = parse_double(time_text).value_or(0.0);
    if (dgt) time -= g.RITARDO;
    // Row 50 is the top of the plot. With 998 ms over 499 rows and StartSweep 0, time 300 gives
    // 300 / 2 + 50 = 200.
    const double y = (time - g.StartSweep) / ms_per_row + 50;
    const double x = 50.0 + double(g.Rep) * (double(shot) - g.StartShot);
    // The first line only places the pen at column 51, one row above its pick, whatever its shot.
    // Later points are limited on the right only.
    if (i == 0)
      steps.push_back({51, whole(y) - 1, true});
    else
      steps.push_back({std::min(whole(x), g.display_width - 51), whole(y), false});
  }
  return steps;
}

}  // namespace tarvolin
