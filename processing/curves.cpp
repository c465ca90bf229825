// Curve-file loading and interpolation into the per-item curve store.
#include "processing/curves.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <vector>

#include "formats/errors.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/processing_state.h"

namespace tarvolin {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view next_token(std::string_view& s) {
  std::size_t b = 0;
  while (b < s.size() && is_blank(s[b])) ++b;
  std::size_t e = b;
  while (e < s.size() && !is_blank(s[e])) ++e;
  std::string_view tok = s.substr(b, e - b);
  s.remove_prefix(e);
  return tok;
}

}  // namespace

std::optional<CurveRecord> parse_curve_line(std::string_view line, const std::string& what) {
  std::string_view rest = line;
  const std::string_view shot_text = next_token(rest);
  if (shot_text.empty()) return std::nullopt;  // blank line
  const std::string_view time_text = next_token(rest);
  const std::optional<int> shot = parse_int(shot_text);
  std::optional<double> time = parse_double(time_text);
  if (time && !std::isfinite(*time)) time.reset();
  if (!shot || !time || time_text.empty()) throw TarvolinError("Invalid numeric format in " + what);
  return CurveRecord{*shot, *time};
}

std::optional<double> curve_time(const TraceState& st, int SHOT, int SI) {
  if (!TraceState::valid_mute_index(SHOT, SI)) return std::nullopt;
  return st.MUTEARRAY(SHOT, SI);
}

void INIT_MUTE_ARRAY(TraceState& st, ProcessingState& ps, int SEQ_ID, const std::string& NOMEFILE) {
  if (!valid_item(SEQ_ID))
    throw TarvolinError("Sequence item " + std::to_string(SEQ_ID) + " is outside 1.." +
                        std::to_string(MAXPROCITEM));
  auto T = [&](int s) -> double& { return st.MUTEARRAY(s, SEQ_ID); };
  for (int s = 0; s <= MAXSHOT; ++s) T(s) = 0.0;
  ps.MINTWT[SEQ_ID] = 0.0;
  ps.MAXTWT[SEQ_ID] = 0.0;

  std::ifstream in(NOMEFILE, std::ios::binary);
  if (!in) throw TarvolinError("File not found: \"" + NOMEFILE + "\"");

  bool any = false;
  int first_shot = 0, last_shot = 0;
  double first_time = 0.0, last_time = 0.0;
  std::vector<CurveRecord> records;  // every record with a slot, in file order
  std::string line;
  long long line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    std::optional<CurveRecord> rec;
    try {
      rec = parse_curve_line(line, "\"" + NOMEFILE + "\" line " + std::to_string(line_no));
    } catch (const TarvolinError&) {
      for (int s = 0; s <= MAXSHOT; ++s) T(s) = 0.0;  // no half-loaded curve stays behind
      throw;
    }
    if (!rec || rec->shot < 0 || rec->shot > MAXSHOT) continue;  // blank, or no slot
    if (!any) {
      first_shot = rec->shot;
      first_time = rec->time;
      any = true;
    }
    T(rec->shot) = rec->time;
    records.push_back(*rec);
    last_shot = rec->shot;
    last_time = rec->time;
  }
  if (in.bad()) throw TarvolinError("Read error in \"" + NOMEFILE + "\"");
  if (!any) return;  // an empty curve: every shot keeps time 0

  // Completion: hold the end records outside the curve, interpolate inside it.
  // A segment found past a run of zero times continues the walk inside that run, which holds
  // zeros until the walk leaves it (a segment writes only from its start on, and the walk never
  // goes back): the shots from s up to zeros_end - 1 are known to be 0, so no walk step scans
  // them again.
  int zeros_end = 0;
  int s = 0;
  while (s <= MAXSHOT) {
    if (s < first_shot) {
      T(s) = first_time;
      ++s;
    } else if (s > last_shot) {
      T(s) = last_time;
      ++s;
    } else {
      int x1 = std::max(s, zeros_end);
      while (T(x1) == 0.0 && x1 < last_shot) ++x1;
      zeros_end = x1;
      if (T(x1) == 0.0) {  // no non-zero time left up to the last record: the rest stays 0
        s = last_shot + 1;
        continue;
      }
      const double y1 = T(x1);
      int x2 = x1 + 1;
      if (x2 > MAXSHOT) break;
      while (T(x2) == 0.0 && x2 < last_shot) ++x2;
      const double y2 = T(x2);
      const double dx = static_cast<double>(x2 - x1);
      const double m = (y2 - y1) / dx;
      const double q = (static_cast<double>(x2) * y1 - static_cast<double>(x1) * y2) / dx;
      for (int k = x1; k <= x2; ++k) T(k) = (y1 == y2) ? y2 : static_cast<double>(k) * m + q;
      s += x2 - x1;
    }
  }

  // A record's shot keeps the record's time where the walk arrived at it but for rounding: the
  // walk's k * m + q is not always that time to the last bit, and a curve row must find a
  // picked sample again by truncation. The last record of a shot counts.
  std::vector<bool> seen(std::size_t(MAXSHOT) + 1, false);
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    if (seen[std::size_t(r->shot)]) continue;
    seen[std::size_t(r->shot)] = true;
    double& t = T(r->shot);
    if (r->time != 0.0 && std::fabs(t - r->time) <= 1e-9 * std::fabs(r->time)) t = r->time;
  }

  // Bounds of the curve between its first and its last record.
  double maxt = 0.0;
  for (int k = std::max(first_shot, 0); k <= std::min(last_shot, MAXSHOT); ++k) maxt = std::max(maxt, T(k));
  double mint = maxt;
  for (int k = std::max(first_shot, 0); k <= std::min(last_shot, MAXSHOT); ++k) mint = std::min(mint, T(k));
  ps.MAXTWT[SEQ_ID] = maxt;
  ps.MINTWT[SEQ_ID] = mint;
}

}  // namespace tarvolin
