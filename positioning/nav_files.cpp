// Navigation files: reading, import into the positioning grid, save and extraction.
#include "positioning/nav_files.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "formats/input_files.h"
#include "formats/limits.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "positioning/positioning_grid.h"
#include "positioning/save_text.h"

namespace tarvolin {

namespace {

// A carriage return counts as blank because parse_nav_text splits on the line feed alone; this
// lets files with CR LF and with LF line ends parse alike.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next blank-separated field of `s` from `pos`; empty at the end.
std::string_view next_field(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  const std::size_t b = pos;
  while (pos < s.size() && !is_blank(s[pos])) ++pos;
  return s.substr(b, pos - b);
}

// The number must fill the whole field, so "12a" and "3.0" are refused, as is a value too large
// for int. from_chars takes no leading plus, so "+5" is no integer here, while to_real strips that
// sign first.
bool to_int(std::string_view f, int& v) {
  if (f.empty()) return false;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  return r.ec == std::errc() && r.ptr == f.data() + f.size();
}

bool to_real(std::string_view f, double& v) {
  if (!f.empty() && f.front() == '+') f.remove_prefix(1);
  if (f.empty()) return false;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  // from_chars also reads "inf" and "nan"; the finite test keeps them out of the interpolation.
  return r.ec == std::errc() && r.ptr == f.data() + f.size() && std::isfinite(v);
}

bool blank_line(std::string_view l) {
  for (char c : l)
    if (!is_blank(c)) return false;
  return true;
}

// "ping 0 0 0 0 0 lat lon" into `out`, which keeps its room.
void interpolated_row(std::string& out, int k, double lat, double lon) {
  out.clear();
  char buf[16];
  // An int of 32 bits needs at most 11 characters with its sign, so the conversion always fits in
  // buf and r.ec needs no test.
  const auto r = std::to_chars(buf, buf + sizeof buf, k);
  out.append(buf, r.ptr);
  out += " 0 0 0 0 0 ";
  fmt_fixed_append(out, lat, 8);
  out += ' ';
  fmt_fixed_append(out, lon, 8);
}

// Unlike interpolated_row this keeps the date and time; IMPORT_NAV uses it when the file holds
// just one distinct ping.
std::string fix_row(const TNAV_RECORD& f) {
  std::string s = fmt_int(f.PING_NUM) + ' ' + fmt_int(f.YEAR) + ' ' + fmt_int(f.DAY) + ' ' + fmt_int(f.HOUR) +
                  ' ' + fmt_int(f.MIN) + ' ' + fmt_int(f.SEC) + ' ';
  fmt_fixed_append(s, f.LAT, 8);
  s += ' ';
  fmt_fixed_append(s, f.LONG, 8);
  return s;
}

}  // namespace

// Each call of next_field moves p on, so the fields are taken strictly in order. A line that ends
// early yields an empty field, which to_int and to_real refuse. Only the form of the numbers is
// checked here; IMPORT_NAV checks the range of the ping.
std::optional<NavFix> parse_nav_line(std::string_view line) {
  NavFix f;
  std::size_t p = 0;
  int* const ints[] = {&f.ping, &f.year, &f.day, &f.hour, &f.minute, &f.second};
  for (int* v : ints)
    if (!to_int(next_field(line, p), *v)) return std::nullopt;
  if (!to_real(next_field(line, p), f.lat)) return std::nullopt;
  if (!to_real(next_field(line, p), f.lon)) return std::nullopt;
  return f;
}

NavText parse_nav_text(std::string_view text) {
  NavText out;
  std::size_t b = 0;
  int n = 0;
  bool data_seen = false;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string_view::npos) e = text.size();
    const std::string_view line = text.substr(b, e - b);
    // For a last line without a line feed e is the text size, so b passes the end and the loop
    // stops.
    b = e + 1;
    // Counted before any line is skipped, so the numbers in error texts include empty and comment
    // lines.
    ++n;
    if (blank_line(line)) continue;
    // front() needs a character, which the blank test above ensures. The "#" must be the very
    // first one: after a leading blank, or after the first data line, it is parsed as a fix and
    // ends up among the bad lines.
    if (!data_seen && line.front() == '#') {
      ++out.comment_lines;
      continue;
    }
    data_seen = true;
    if (auto f = parse_nav_line(line))
      out.fixes.push_back({n, *f});
    else {
      std::string_view t = line;
      while (!t.empty() && t.back() == '\r') t.remove_suffix(1);
      out.bad.push_back({n, std::string(t)});
    }
  }
  return out;
}

std::string import_nav_status(const std::string& NOMEFILENAV) {
  return "Import Navigation From :" + file_name_only(NOMEFILENAV);
}

std::string save_nav_status(const std::string& file_name) { return "Save Navigation To : " + file_name; }

// Works in two stages: the first only reads and may return an error, the second changes st and pos
// and has no error return. A new check belongs in the first stage, otherwise a refused file could
// leave the stores half filled.
NavImport IMPORT_NAV(TraceState& st, PositioningState& pos, const std::string& NOMEFILENAV) {
  NavImport r;
  std::string text;
  if (!read_text_file(NOMEFILENAV, text)) {
    r.error = "Cannot open navigation file \"" + NOMEFILENAV + "\"";
    return r;
  }
  // Everything is checked before anything changes.
  const NavText nav = parse_nav_text(text);
  if (!nav.bad.empty()) {
    const BadLine& b = nav.bad.front();
    r.error = "Navigation file \"" + NOMEFILENAV + "\", line " + fmt_int(b.line) + ": \"" + b.text +
              "\" is not a fix (ping, year, day, hour, minute and second as integers, then latitude and "
              "longitude)";
    return r;
  }
  if (nav.fixes.empty()) {
    r.error = "Navigation file \"" + NOMEFILENAV + "\" holds no fix";
    return r;
  }
  // The start values are the opposite ends of the range, so the first ping replaces both. This
  // relies on there being at least one fix and on the range test coming before the min and max.
  int first = MAXSHOT, last = 1;
  for (const NavLine& l : nav.fixes) {
    if (!TraceState::valid_shot(l.fix.ping)) {
      r.error = "Navigation file \"" + NOMEFILENAV + "\", line " + fmt_int(l.line) + ": ping " +
                fmt_int(l.fix.ping) + " is outside 1 to " + fmt_int(MAXSHOT);
      return r;
    }
    first = std::min(first, l.fix.ping);
    last = std::max(last, l.fix.ping);
  }
  r.FIRST_SHOT = first;
  r.LAST_SHOT = last;

  // nav_save_text writes up to this row, and the next fix of WRITE_FIX goes into the row after it.
  pos.NAVCELL = last;
  pos.set_fix_every(1);
  // Every slot is reset, so fixes of an earlier import cannot act as end points below. The ping
  // -9999 marks a shot without a fix of its own.
  for (TNAV_RECORD& e : st.NAVARRAY) e = TNAV_RECORD{-9999, 0, 0, 0, 0, 0, 0.0, 0.0};
  // A repeated ping: the later line overwrites the earlier one.
  for (const NavLine& l : nav.fixes) {
    const NavFix& f = l.fix;
    st.NAVARRAY[std::size_t(f.ping)] = TNAV_RECORD{f.ping, f.year, f.day, f.hour, f.minute, f.second, f.lat, f.lon};
  }

  std::vector<std::string> rows(std::size_t(last) + 10);
  // With a single ping there is no pair to draw a line between, and the loop below would leave its
  // row empty.
  if (first == last) {
    rows[std::size_t(first)] = fix_row(st.NAVARRAY[std::size_t(first)]);
  } else {
    int x1 = first;
    while (x1 < last) {
      // Finds the next shot with a fix. The search needs no bound because the slot of last always
      // holds one, and x1 is below last. With fixes at 10, 20 and 25 the pairs are 10-20 and
      // 20-25.
      int x2 = x1 + 1;
      while (st.NAVARRAY[std::size_t(x2)].PING_NUM == -9999) ++x2;
      const TNAV_RECORD& a = st.NAVARRAY[std::size_t(x1)];
      const TNAV_RECORD& b = st.NAVARRAY[std::size_t(x2)];
      // Copies are needed because a and b refer to the slots that the loop below overwrites at k =
      // x1 and k = x2.
      const double lat1 = a.LAT, lat2 = b.LAT, lon1 = a.LONG, lon2 = b.LONG;
      const double d = double(x2) - double(x1);
      // The line through both fixes as value = k * M + Q. For latitude 40 at ping 10 and 41 at
      // ping 20, d is 10, M is 0.1 and Q is (20 * 40 - 10 * 41) / 10 = 39, so shot 15 gets 1.5 +
      // 39 = 40.5.
      const double M_LAT = (lat2 - lat1) / d, Q_LAT = (double(x2) * lat1 - double(x1) * lat2) / d;
      const double M_LONG = (lon2 - lon1) / d, Q_LONG = (double(x2) * lon1 - double(x1) * lon2) / d;
      for (int k = x1; k <= x2; ++k) {
        TNAV_RECORD& e = st.NAVARRAY[std::size_t(k)];
        // Equal ends are taken over unchanged, which spares a constant coordinate the rounding of
        // the formula. Only the position is written: PING_NUM stays -9999 in the shots between, so
        // they are not mistaken for fixes.
        e.LAT = lat1 != lat2 ? double(k) * M_LAT + Q_LAT : lat2;
        e.LONG = lon1 != lon2 ? double(k) * M_LONG + Q_LONG : lon2;
        interpolated_row(rows[std::size_t(k)], k, e.LAT, e.LONG);
      }
      x1 = x2;
    }
  }
  // Copies the rows before they are moved into the grid below. Slots outside first to last keep
  // what they held.
  for (int s = first; s <= last; ++s) {
    st.POSITION_BUFFER[std::size_t(s)] = rows[std::size_t(s)];
    st.LONLATBUFFER[std::size_t(s)] = LonLat{st.NAVARRAY[std::size_t(s)].LONG, st.NAVARRAY[std::size_t(s)].LAT};
  }
  pos.grid.replace_rows(std::move(rows));
  return r;
}

std::string nav_save_text(const PositioningState& pos) {
  std::string out;
  // Rows before the first shot are empty and still give a line, so line n of the file is row n.
  // With shots 3 to 5 the text starts with two empty lines, which parse_nav_text skips on a later
  // import.
  for (int row = 1; row <= pos.NAVCELL; ++row) {
    if (row > 1) out += "\r\n";
    out += pos.grid.Cells(row);
  }
  return out;
}

std::string SAVE_NAV(const PositioningState& pos, const std::string& path) {
  return save_text_file(path, nav_save_text(pos));
}

std::string nav_name_for(const std::string& folder, const std::string& segy_path) {
  std::string name = file_name_only(segy_path);
  const std::string_view ext = file_extension(name);
  name.resize(name.size() - ext.size());
  return folder + "/" + name + ".NAV";
}

NavExtract extract_nav(TraceState& st, int fix_every, const std::string& segy_path, const std::string& out_path,
                       const std::function<void(int shots)>& started, const std::function<void(int j)>& progress) {
  NavExtract r;
  st.INFILENAME = segy_path;
  // Opened here once to count the traces and to refuse a file that cannot be read.
  st.IN_SEGY = std::make_unique<TSEGYFile>();
  st.IN_SEGY->SETFILENAME(segy_path);
  const std::string open_error = st.IN_SEGY->OPENFORREADING(1);
  st.SHOTNUM = open_error.empty() ? st.IN_SEGY->NUM_SHOTS : 0;
  st.IN_SEGY->CLOSE();
  st.IN_SEGY.reset();
  if (!open_error.empty()) {
    r.error = open_error;
    return r;
  }
  r.shots = st.SHOTNUM;
  // Opened only after the SEG-Y file has been counted, so an unreadable input does not even create
  // a temporary output.
  TextFileSave out;
  r.error = out.open(out_path);
  if (!r.error.empty()) return r;
  if (started) started(r.shots);
  // At least 1, since the remainder below cannot be taken by zero.
  const int every = std::max(1, fix_every);
  std::string line;
  for (int j = 1; j <= r.shots; ++j) {
    READ_SEGY(st, segy_path, j, j, 1, 2, true, st.BUFFER);
    // The outcome of the read is judged by the state of the input object; the values of the trace
    // are then taken from the fields of st.
    if (!st.IN_SEGY || !st.IN_SEGY->OPENED) {
      r.error = "Cannot read SEG-Y file \"" + segy_path + "\"";
      break;
    }
    if (progress) progress(j);
    // The test comes after the read and the progress call, so skipped traces are still read and
    // reported. With an interval of 5 and 12 traces, lines are written for 5 and 10.
    if (j % every != 0) continue;
    line.clear();
    line += fmt_int(j);
    for (const std::string* t : {&st.YEARSTR, &st.DAYSTR, &st.HSTR, &st.MSTR, &st.SSTR}) {
      line += ' ';
      line += *t;
    }
    line += ' ';
    fmt_fixed_append(line, st.LATITUDE, 8);
    line += ' ';
    fmt_fixed_append(line, st.LONGITUDE, 8);
    line += " \r\n";
    // No result to test here: a failed write is remembered and comes out of commit() below.
    out.write(line);
    ++r.lines;
  }
  if (st.IN_SEGY) st.IN_SEGY->CLOSE();
  st.IN_SEGY.reset();
  // A read error halfway drops the lines written so far, and an older file at out_path stays as it
  // was.
  if (r.error.empty())
    r.error = out.commit();
  else
    out.discard();
  return r;
}

}  // namespace tarvolin
