// Reading the map's plot files.
#include "positioning/map_plot_files.h"

#include <charconv>
#include <cmath>

#include "formats/input_files.h"
#include "formats/text_numbers.h"
#include "positioning/nav_files.h"
#include "positioning/save_text.h"
#include "processing/ref_table.h"

namespace tarvolin {

namespace {

// Turns three kinds of text into one list of labelled positions, so drawing code need not know the
// source format. The caller passes a kind to read_plot_file, which loads the text and hands it to
// the matching parser. Navigation and reflectivity texts are parsed elsewhere and repacked here,
// while point files are split here line by line. A bad line does not fail the read: its number
// goes into malformed and the good lines are kept.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A real at the start of `s` after blanks; `s` moves past it.
bool take_real(std::string_view& s, double& v) {
  std::size_t p = 0;
  while (p < s.size() && is_blank(s[p])) ++p;
  std::size_t e = p;
  while (e < s.size() && !is_blank(s[e])) ++e;
  std::string_view f = s.substr(p, e - p);
  // std::from_chars accepts a minus sign but no plus, so one leading plus is removed first.
  if (!f.empty() && f.front() == '+') f.remove_prefix(1);
  if (f.empty()) return false;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  // The number must fill the whole field, so "12.5x" is refused. The finite test is needed because
  // from_chars also accepts "inf" and "nan".
  if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v)) return false;
  s.remove_prefix(e);
  return true;
}

}  // namespace

LineFileKind line_file_kind(std::string_view path) {
  const std::string ext = upper_extension(path);
  if (ext == ".NAV") return LineFileKind::Nav;
  if (ext == ".REF") return LineFileKind::Ref;
  return LineFileKind::Other;
}

std::string line_name(const std::string& path) {
  std::string name = file_name_only(path);
  name.resize(name.size() - file_extension(name).size());
  return name;
}

PlotFile parse_nav_plot_text(std::string_view text) {
  const NavText nav = parse_nav_text(text);
  PlotFile out;
  out.points.reserve(nav.fixes.size());
  for (const NavLine& l : nav.fixes) out.points.push_back({fmt_int(l.fix.ping), l.fix.lon, l.fix.lat});
  for (const BadLine& b : nav.bad) out.malformed.push_back(std::size_t(b.line));
  return out;
}

PlotFile parse_ref_plot_text(std::string_view text) {
  const RefTable t = parse_ref_text(text);
  PlotFile out;
  out.points.reserve(t.records.size());
  for (const RefRecord& r : t.records) out.points.push_back({fmt_int(r.shot()), r.longitude(), r.latitude()});
  out.malformed = t.malformed;
  return out;
}

PlotFile parse_xy_text(std::string_view text) {
  PlotFile out;
  std::size_t b = 0, n = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = text.substr(b, e - b);
    b = e + 1;
    ++n;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The line is already counted in n, so skipped blank lines do not shift the numbers reported
    // for malformed ones.
    if (trim(line).empty()) continue;
    const std::size_t blank = line.find(' ');
    // For "A1 10.5 44.2" the blank is at 2, so the label is the three characters "A1 " and the
    // reals start after it. A longer label is cut at 21 characters and its remainder is read as
    // the longitude.
    const std::size_t len = std::min<std::size_t>(blank == std::string_view::npos ? line.size() : blank + 1, 21);
    PlotPoint p;
    p.label = std::string(line.substr(0, len));
    std::string_view rest = line.substr(len);
    if (take_real(rest, p.lon) && take_real(rest, p.lat))
      out.points.push_back(std::move(p));
    else
      out.malformed.push_back(n);
  }
  return out;
}

bool read_plot_file(const std::string& path, LineFileKind kind, PlotFile& out, std::string& error) {
  // Clearing first means a failed read leaves no points from an earlier file.
  out = PlotFile{};
  std::string text;
  if (!read_text_file(path, text)) {
    error = "Cannot open file \"" + path + "\"";
    return false;
  }
  switch (kind) {
    case LineFileKind::Nav:
      out = parse_nav_plot_text(text);
      break;
    case LineFileKind::Ref:
      out = parse_ref_plot_text(text);
      break;
    case LineFileKind::Other:
      out = parse_xy_text(text);
      break;
  }
  return true;
}

}  // namespace tarvolin
