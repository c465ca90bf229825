// Curve files (.MUT pick files, also .DGT and .REF tables read by the same rule): one time in
// ms per shot; the loader INIT_MUTE_ARRAY fills one item's column of MUTEARRAY, interpolating
// between the records, and sets the item's MINTWT and MAXTWT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

class TraceState;
struct ProcessingState;

// One record of a curve file: the shot and the time that begin a line.
struct CurveRecord {
  int shot = 0;
  double time = 0.0;
};

// Parses one line of a curve file. nullopt for a blank line (nothing but blanks, tabs or a
// line end); throws TarvolinError when the line does not begin with an integer shot and a
// number. `what` names the file and line in the message.
std::optional<CurveRecord> parse_curve_line(std::string_view line, const std::string& what);

// Loads the curve file NOMEFILE into column SEQ_ID (1..50) of MUTEARRAY: the column is cleared,
// each record sets its shot, then every shot 0..80000 gets the first record's time before the
// first record, the last record's after the last, and linear interpolation in between (a time
// of 0 counts as no record). Blank lines are skipped; records of shots outside 0..80000 have
// no slot and are left out. Throws TarvolinError when the item is outside 1..50, the file
// cannot be read or a record is not two numbers (the column is already cleared then).
void INIT_MUTE_ARRAY(TraceState& st, ProcessingState& ps, int SEQ_ID, const std::string& NOMEFILE);

// The curve time of SHOT in item SI, nullopt when the store has no slot for them.
std::optional<double> curve_time(const TraceState& st, int SHOT, int SI);

}  // namespace tarvolin
