// The position text of a shot ("shot year day hour minute second lat lon", single blanks),
// the token reader GETTOKEN, and the selector of the position text of the record just read.
#pragma once

#include <string>
#include <string_view>

namespace tarvolin {

class TraceState;

// The TOKENNUM-th field of ASTRING (fields count from 1, delimited by SEPCHAR; two
// separators in a row delimit an empty field; the last field is the rest after the last
// separator). Empty when there are fewer fields or TOKENNUM <= 0.
std::string GETTOKEN(std::string_view ASTRING, std::string_view SEPCHAR, int TOKENNUM);

// Sets SHOT_POSITION to the position text of the record last read, by the upper-cased
// extension of INFILENAME: .D02 -> SSIG.POSITION, .D05 -> S05SIG.POSITION, .SEG/.SGY ->
// SEGY_POSITION; any other extension leaves it unchanged.
void UpDate_PosString(const TraceState& st, std::string& SHOT_POSITION);

}  // namespace tarvolin
