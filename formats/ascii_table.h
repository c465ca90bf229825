// The ASCII trace table input: one line per sample, one blank-separated number per trace
// ("." as the decimal separator whatever the locale). The open parses the whole table once;
// each read copies one column from memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// Most samples (lines of numbers) a column holds: the trace array's last index.
constexpr int ASCII_MAX_ROWS = MAX_TRACE_SAMPLES;

struct AsciiTable {
  int rows = 0;                 // lines holding numbers, at most ASCII_MAX_ROWS
  int cols = 0;                 // numbers on the first line
  std::vector<double> values;   // column-major: column c (1-based), row r at (c - 1) * rows + r - 1
  long long lines_not_read = 0; // lines of numbers past ASCII_MAX_ROWS
};

// Parses a table. Every line up to the last one holding numbers must hold at least as many
// numbers as the first line (more are passed over) and nothing else; lines after the last
// one holding numbers may be blank. Refuses (TarvolinError "line N: ...") a token that is not
// a finite decimal number ("nan", "inf", "1,5" are not), a short line, and a text without
// numbers.
AsciiTable parse_ascii_table(std::string_view text);

// OPEN_ASCII without the window: parses INFILENAME into ASCII_TABLE and sets NUMCOLASCII,
// NUMROWASCII, INFILEOPEN, FULLRANGE 16384, SHOTNUM (the columns) and the made-up first
// record FIRSTRECORD (its SCAN_MARKER the current S_R). A table cut at ASCII_MAX_ROWS lines
// is logged. Throws TarvolinError naming the file; the input is not open then.
void OPEN_ASCII(TraceState& st);

// Column SH of the table into OUTSIG[1..NUMROWASCII] (zeros for a column outside
// 1..NUMCOLASCII); every entry after the table reads 0 (WRITTEN := NUMROWASCII); FILLED :=
// NUMROWASCII; and the made-up record header SSIG (POSITION "not determined"). STARTSWEEP and
// ENDSWEEP are not used.
void READ_ASCII(TraceState& st, int SH, int STARTSWEEP, int ENDSWEEP, DATAREA& OUTSIG);

}  // namespace tarvolin
