// Navigation files (.NAV): one fix a line, "ping year day hour minute second lat lon", blanks
// between the fields, decimal point ".". IMPORT_NAV fills the positioning grid and the per-shot
// stores and interpolates the shots between fixes; SAVE_NAV writes the grid back; the
// extraction writes the positions of a SEG-Y file's traces.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

class TraceState;
struct PositioningState;

struct NavFix {
  int ping = 0, year = 0, day = 0, hour = 0, minute = 0, second = 0;
  double lat = 0.0, lon = 0.0;
};

// One data line: six integers and two finite reals; whatever follows the longitude is ignored.
std::optional<NavFix> parse_nav_line(std::string_view line);

struct NavLine {
  int line = 0;  // 1-based line number in the file
  NavFix fix;
};
struct BadLine {
  int line = 0;
  std::string text;
};

// The lines of a navigation text. Empty lines are skipped; "#" lines before the first data
// line are comments; every other line is a fix or a bad line.
struct NavText {
  std::vector<NavLine> fixes;
  std::vector<BadLine> bad;
  int comment_lines = 0;
};
NavText parse_nav_text(std::string_view text);

// The status texts of the commands.
std::string import_nav_status(const std::string& NOMEFILENAV);   // "Import Navigation From :name"
std::string save_nav_status(const std::string& file_name);       // "Save Navigation To : name"

struct NavImport {
  std::string error;  // empty on success; names the file, the line and its text
  int FIRST_SHOT = 0, LAST_SHOT = 0;
  bool ok() const { return error.empty(); }
};

// IMPORT_NAV: reads the whole file first; a bad line, a ping outside 1..MAXSHOT or a file
// without a fix changes nothing and returns the error. Otherwise: the grid holds LAST_SHOT + 10
// rows, rows FIRST_SHOT..LAST_SHOT "k 0 0 0 0 0 lat lon" (a single fix keeps its own fields),
// NAVCELL = LAST_SHOT, the fix interval 1, NAVARRAY the fixes (-9999 pings elsewhere, positions
// interpolated between fixes), POSITION_BUFFER and LONLATBUFFER filled from FIRST_SHOT to
// LAST_SHOT. Fixes may come in any order (first and last shot are the smallest and largest
// ping); of a repeated ping the last line counts. The grid model is reset once.
NavImport IMPORT_NAV(TraceState& st, PositioningState& pos, const std::string& NOMEFILENAV);

// The SAVE text: grid rows 1..NAVCELL joined by CR LF, no line end after the last.
std::string nav_save_text(const PositioningState& pos);
// SAVE: writes that text to `path` (whole or not at all); an error text, empty on success.
std::string SAVE_NAV(const PositioningState& pos, const std::string& path);

struct NavExtract {
  std::string error;  // empty on success
  int shots = 0;      // the file's trace count
  int lines = 0;      // fixes written
  bool ok() const { return error.empty(); }
};

// The output name of an extraction: folder + "/" + the SEG-Y file's name with ".NAV".
std::string nav_name_for(const std::string& folder, const std::string& segy_path);

// Extracts one SEG-Y file: the file becomes INFILENAME, SHOTNUM its trace count; for every
// trace j that is a multiple of `fix_every` the line "j year day hour minute second lat lon "
// (8 decimals, each field followed by a blank) and CR LF. An unreadable file writes nothing.
// `started(shots)` is called once the count is known, `progress(j)` after every trace. The
// SEG-Y input object is closed at the end.
NavExtract extract_nav(TraceState& st, int fix_every, const std::string& segy_path, const std::string& out_path,
                       const std::function<void(int shots)>& started = {},
                       const std::function<void(int j)>& progress = {});

}  // namespace tarvolin
