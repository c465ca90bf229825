// The kinds of input file, in one table: which extensions make a file of a kind (and how each
// question of the program compares their letter case), what File > Open does with it, how a run
// reads one shot of it, how it is started at a shot, rewound and closed. Every caller that asks
// "what is this input" asks this table: the open, close and rewind commands, the run loop and
// the mean-trace pass, the shot dialog's rate rule and the open dialog's filter.
//
// A reader that lands later is one row: its extensions, its open and its read function.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/same_file.h"  // same_file, asked of input and output names

namespace tarvolin {

class TraceState;

enum class InputKind { Other, Vesko20, Vesko05, Segy, Ascii, Binary, Xtf, Seg2, Bitmap };

// How one question of the program compares an extension with the table's upper-case spelling.
enum class CaseRule : unsigned char {
  Never,         // the question does not take this extension
  AnyCase,       // after upper-casing: ".Seg" is ".SEG"
  LowerOrUpper,  // as it stands, all upper or all lower: ".txt" and ".TXT", not ".Txt"
};

// The questions that take an extension, each with its own case column.
enum class InputQuestion : unsigned char {
  Kind,  // what the file is: open, close, rewind, positions, mean trace
  Run,   // which reader a run uses
  Rate,  // the shot dialog takes S_R from the ASCII options dialog
};

struct InputExtension {
  std::string_view upper;  // ".SEG"; an empty entry ends the list
  CaseRule kind = CaseRule::AnyCase;
  CaseRule run = CaseRule::AnyCase;
  CaseRule rate = CaseRule::Never;
};

// One shot for a reader: the shot and the run's range and time window (ms).
struct ShotRequest {
  int shot = 0;
  int start_shot = 0;  // where a reader that opens its file itself starts
  int end_shot = 0;
  int StartSweep = 0;
  int EndSweep = 0;
  bool keep_nav = false;  // take the position from the trace header (SEG-Y)
};

// Reads shot `r.shot` into TRACE (through BUFFER and the time window where the format asks
// for it). Sets `status` to the time window's status text when it windows a raw trace. True
// when a trace of the file was delivered; false when none could be (past the end, a read
// error: the reader has logged it).
using ShotReader = bool (*)(TraceState& st, const ShotRequest& r, std::string& status);

// What the window does for File > Open once the core open (if any) has run.
enum class OpenStep : unsigned char {
  None,           // nothing more
  VeskoRecords,   // the header grid, the proposed range and the shot dialog
  SegyOptions,    // the SEG-Y options dialog, which opens the file when confirmed
  AsciiOptions,   // the ASCII options dialog, which shows the shot dialog when closed
  BinaryLayout,   // the raw-binary layout dialog
  XtfFile,        // the Bitmaps tab's caption names the file; Select > Shots enabled
};

enum class PositionSource : unsigned char {
  None,          // the run keeps no position text of the shot
  Record20,      // the Vesko 2.0 record's own position text (SSIG)
  Record05,      // the Vesko 0.5 record's own position text (S05SIG)
  SegyHeaders,   // the trace header's time and coordinates, or the positioning grid
};

struct InputKindRow {
  InputKind kind;
  std::string_view name;    // for messages: "SEG-Y files"
  std::string_view filter;  // the open dialog's "label|patterns" entry; empty: not offered
  std::array<InputExtension, 3> extensions;
  void (*open)(TraceState&);  // the core open of File > Open; null when the window's step opens
  OpenStep open_step;
  ShotReader read;                             // null: files of this kind cannot be read yet
  void (*start_at)(TraceState&, int shot);     // the next read is `shot`; null: the reader finds it
  void (*rewind)(TraceState&);                 // after a run; null: nothing to do
  void (*close)(TraceState&);                  // null: no handle of its own
  PositionSource position;
};

// The table, in the order of the open dialog's filter.
const std::array<InputKindRow, 8>& input_kinds();

// The extension of `path` with its dot, as it stands (".Seg"); empty when it has none. Only
// the last path component counts.
std::string_view file_extension(std::string_view path);
// The same, upper-cased (".SEG").
std::string upper_extension(std::string_view path);

// The row whose extension matches `path`'s under the case column of `q`; null when none does.
const InputKindRow* input_row(std::string_view path, InputQuestion q = InputQuestion::Kind);
// The kind of a file: Other when no row takes its extension.
InputKind input_kind(std::string_view path);
// The kind of INFILENAME.
InputKind current_input_kind(const TraceState& st);
// The row of INFILENAME; null for an extension no row takes.
const InputKindRow* current_input_row(const TraceState& st);
// The kind of reader a run takes for `path`: Other when none.
InputKind run_input_kind(std::string_view path);
// The shot dialog's OK takes S_R from the ASCII options dialog for this file.
bool takes_ascii_rate(std::string_view path);
// Vesko 2.0 or 0.5 record files.
bool is_vesko(InputKind k);

// The open dialog's filter: the rows' entries, then "Any File|*.*".
const std::string& open_filter();
// The extensions that are read, as a list for messages: ".SEG, .SGY, .D02, .D05".
std::string readable_extensions();
// Empty when File > Open can open `path`; else the message to show: the file, why it is not
// opened, and the extensions that are read.
std::string unreadable_input_message(const std::string& path);

// The file name without its folder.
std::string file_name_only(const std::string& path);


// Closes the current input (by the kind of INFILENAME) and the reflectivity output, and
// clears INFILEOPEN. Returns true when an input was open, so that the window disables GO.
bool CLOSE_FILES(TraceState& st);

struct ResetResult {
  bool vesko_output_closed = false;  // the caller empties the processing sequence grid
};

// After a run: closes the Vesko 2.0 and ASCII outputs of the run and rewinds the input
// (Vesko records to record 0, SEG-Y closed so the next read reopens at StartShot, raw
// binary and ASCII to their start).
ResetResult RESET_FILES(TraceState& st);

}  // namespace tarvolin
