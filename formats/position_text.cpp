// Position text helpers.
#include "formats/position_text.h"

#include <cctype>

#include "formats/trace_state.h"

namespace tarvolin {

std::string GETTOKEN(std::string_view ASTRING, std::string_view SEPCHAR, int TOKENNUM) {
  if (TOKENNUM <= 0) return {};
  std::string_view s = ASTRING;
  std::string field;
  int counter = 1;
  std::size_t p = s.size();
  while (counter <= TOKENNUM && p != 0) {
    const std::size_t pos = SEPCHAR.empty() ? std::string_view::npos : s.find(SEPCHAR);
    if (pos != std::string_view::npos) {
      p = pos + 1;  // 1-based position of the separator
      field.assign(s.substr(0, pos));
      s.remove_prefix(pos + SEPCHAR.size());
      ++counter;
    } else {
      p = 0;
      field.assign(s);
    }
  }
  if (counter < TOKENNUM) return {};
  return field;
}

std::string upper_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

void UpDate_PosString(const TraceState& st, std::string& SHOT_POSITION) {
  const std::string ext = upper_extension(st.INFILENAME);
  if (ext == ".D02")
    SHOT_POSITION = st.SSIG.POSITION.text();
  else if (ext == ".D05")
    SHOT_POSITION = st.S05SIG.POSITION.text();
  else if (ext == ".SEG" || ext == ".SGY")
    SHOT_POSITION = st.SEGY_POSITION;
}

}  // namespace tarvolin
