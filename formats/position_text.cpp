// Position text helpers.
#include "formats/position_text.h"


#include "formats/input_files.h"
#include "formats/trace_state.h"

namespace tarvolin {

// Cuts numbered fields out of a separator-delimited text and copies the position text that belongs
// to the current input kind. The token reader moves a view forward one separator at a time and
// overwrites the same field until the wanted count is reached.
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
  // Rejects a number past the last field: "a b" split at blanks leaves the counter at 2, so field
  // 3 is empty while field 2 is "b".
  if (counter < TOKENNUM) return {};
  return field;
}

void UpDate_PosString(const TraceState& st, std::string& SHOT_POSITION) {
  switch (input_kind(st.INFILENAME)) {
    case InputKind::Vesko20:
      SHOT_POSITION.assign(st.SSIG.POSITION.view());
      break;
    case InputKind::Vesko05:
      SHOT_POSITION.assign(st.S05SIG.POSITION.view());
      break;
    case InputKind::Segy:
      SHOT_POSITION = st.SEGY_POSITION;
      break;
    default:
      break;
  }
}

}  // namespace tarvolin
