// The current input by its extension: the dispatch of the open, close and rewind
// commands (extensions compared after upper-casing), CLOSE_FILES and RESET_FILES.
#pragma once

#include <string>
#include <string_view>

namespace tarvolin {

class TraceState;

enum class InputKind { Other, Vesko20, Vesko05, Segy, Ascii, Binary, Xtf };

// The extension of `path` with its dot, as it stands (".Seg"); empty when it has none. Only
// the last path component counts.
std::string_view file_extension(std::string_view path);
// The same, upper-cased (".SEG").
std::string upper_extension(std::string_view path);
// ".D02" Vesko 2.0, ".D05" Vesko 0.5, ".SEG"/".SGY" SEG-Y, ".TXT" ASCII, ".BIN" raw binary,
// ".XTF" XTF; anything else Other.
InputKind input_kind(std::string_view path);
// The kind of INFILENAME.
InputKind current_input_kind(const TraceState& st);
// The file name without its folder.
std::string file_name_only(const std::string& path);
// True when A and B name the same file (also through links or different spellings).
bool same_file(const std::string& a, const std::string& b);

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
