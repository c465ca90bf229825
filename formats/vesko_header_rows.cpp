// Cells of the file-header grid of a Vesko input.
#include "formats/vesko_header_rows.h"

#include "formats/input_files.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// Builds the grid text from three sources: a caption row, two parallel tables for the name and
// comment columns, and the first record of the open input for the value column. The captions and
// tables are written on each call, then the input kind chooses which of the two stored records
// goes to the shared template, so both record sizes use one mapping of rows to members.
const char* const FIELDS[FILE_HEADER_ROWS - 1] = {
    "scan_marker", "scan_seq",  "user_size",  "trigDelay",     "trigLenght",  "TrigMode",  "TrigExtType",
    "TrigLevel",   "SamFreqIdx", "BitsPerSample", "NumChannels", "OffsetBin", "Reserved"};

// Entry i belongs to FIELDS[i], and both land in grid row i + 1. Reordering a field means changing
// both tables and the row numbers in fill_values: FIELDS[1], "scan_seq", is row 2, which is filled
// as c[2][1].
const char* const COMMENTS[FILE_HEADER_ROWS - 1] = {"marks scan beginning",
                                                    "absolute scan number (shot number)",
                                                    "user_size",
                                                    "delay applied during acquisition",
                                                    "duration of the trigger pulse",
                                                    "trigger mode (internal/external)",
                                                    "type of external trigger",
                                                    "level of the external trigger",
                                                    "sampling frequency",
                                                    "number of bits for each sample",
                                                    "acquisition channels",
                                                    "binary offset",
                                                    "Reserved"};

template <class Rec>
void fill_values(const Rec& r, double sr, FileHeaderCells& c) {
  c[2][1] = fmt_int(r.SCAN_SEQ);
  c[3][1] = fmt_int(r.USER_SIZE);
  c[4][1] = fmt_int(r.TRIGDELAY);
  c[5][1] = fmt_int(r.TRIGLENGHT);
  c[6][1] = fmt_int(r.TRIGMODE);
  c[7][1] = fmt_int(r.TRIGEXTTYPE);
  c[8][1] = fmt_int(r.TRIGLEVEL);
  // The record holds only an index, and the rate beside it comes from the caller: index 3 with sr
  // 12.5 reads "3 - 12.5000 Khz".
  c[9][1] = fmt_int(r.SAMPFREQIDX) + " - " + fmt_fixed(sr, 4) + " Khz";
  c[10][1] = fmt_int(r.BITSPERSAMPLE);
  c[11][1] = fmt_int(r.NUMCHANNELS);
  c[12][1] = fmt_int(r.OFFSETBIN);
  c[13][1] = fmt_int(r.RESERVED);
}

}  // namespace

void fill_file_header_cells(const TraceState& st, FileHeaderCells& cells) {
  cells[0] = {"Field", "Value", "Comment"};
  // Row 0 is the captions, so the last row, 13, reads table entry 12.
  for (int i = 1; i < FILE_HEADER_ROWS; ++i) {
    cells[i][0] = FIELDS[i - 1];
    cells[i][2] = COMMENTS[i - 1];
  }
  const InputKind k = current_input_kind(st);
  if (k == InputKind::Vesko20)
    fill_values(st.FIRSTRECORD, st.S_R, cells);
  else if (k == InputKind::Vesko05)
    fill_values(st.FIRST05RECORD, st.S_R, cells);
}

}  // namespace tarvolin
