// The table of input kinds and the questions asked of it; closing and rewinding the input.
#include "formats/input_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "formats/ascii_table.h"
#include "formats/raw_inputs.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"

namespace tarvolin {

namespace {

// --- the columns' functions ---------------------------------------------------------------

// Closes the SEG-Y input object so that its next read reopens the file at that reader's
// first shot; the object itself stays.
void close_segy_input(TraceState& st) {
  // The null test covers a call made before an input object exists; there is then nothing to
  // close.
  if (st.IN_SEGY) st.IN_SEGY->CLOSE();
}
// The shot argument goes unused: READ_SEGY is handed start_shot with each request, so closing the
// file is all that is needed here.
void segy_start_at(TraceState& st, int) { close_segy_input(st); }

void rewind_file(FileHandle& f) {
  if (f) {
    // A successful fseek clears the end-of-file flag but not the error flag, so a read error left
    // by the last run has to be dropped separately.
    std::clearerr(f.get());
    std::fseek(f.get(), 0, SEEK_SET);
  }
}

bool read_segy(TraceState& st, const ShotRequest& r, std::string& status) {
  // The result is kept aside because the time window is applied even when no trace came; `status`
  // is therefore set on both paths, while the return value still speaks for the read alone.
  const bool got =
      READ_SEGY(st, st.INFILENAME, r.start_shot, r.end_shot, r.StartSweep, r.EndSweep, r.keep_nav, st.BUFFER);
  status = APPLY_TIME_WIN(st, st.BUFFER, st.TRACE, r.StartSweep, r.EndSweep);
  return got;
}

bool read_vesko20(TraceState& st, const ShotRequest& r, std::string&) {
  // No shot number is passed on: the reader takes the record at the current file position, so
  // vesko20_start_at has to place the file before the first read of a run.
  READ_VESKO20(st, r.StartSweep, r.EndSweep, st.TRACE);
  return true;
}
bool read_vesko05(TraceState& st, const ShotRequest& r, std::string&) {
  READ_VESKO05(st, r.StartSweep, r.EndSweep, st.TRACE);
  return true;
}

// Record files are read where they stand: the record of `shot` is shot - the first scan number.
void vesko20_start_at(TraceState& st, int shot) { seek_vesko20(st, (long long)shot - vesko_first_scan(st, false)); }
// With a first scan number of 101, shot 101 seeks record 0 and shot 105 record 4. The cast makes
// the subtraction 64 bits wide, so it cannot overflow an int.
void vesko05_start_at(TraceState& st, int shot) { seek_vesko05(st, (long long)shot - vesko_first_scan(st, true)); }

// The ASCII table is read from memory: column `shot` of the table parsed at the open.
bool read_ascii(TraceState& st, const ShotRequest& r, std::string&) {
  READ_ASCII(st, r.shot, r.StartSweep, r.EndSweep, st.TRACE);
  // Columns count from 1: with NUMCOLASCII 24, shots 1 to 24 give true, while 0 and 25 give false.
  return r.shot >= 1 && r.shot <= st.NUMCOLASCII;
}

// A raw-binary shot holds one trace per channel, read in turn; the one to display is windowed.
bool read_binary(TraceState& st, const ShotRequest& r, std::string& status) {
  // Stays false when chan_to_display is above the channel count, since no pass of the loop then
  // matches it.
  bool got = false;
  for (int c = 1, channels = binary_channels(st); c <= channels; ++c) {
    const bool whole = READ_BIN(st, r.shot, c, r.StartSweep, r.EndSweep, st.BUFFER);
    // The windowing has to happen inside the loop, because the next channel's read is given the
    // same BUFFER. With 4 channels and chan_to_display 2, channel 2 goes to TRACE and decides the
    // result; channels 3 and 4 are still read, but their results are dropped.
    if (c == st.shots.chan_to_display) {
      got = whole;
      status = APPLY_TIME_WIN(st, st.BUFFER, st.TRACE, r.StartSweep, r.EndSweep);
    }
  }
  return got;
}

// The XTF input delivers no samples: the shot shows zeros, not the trace before it.
bool read_xtf(TraceState& st, const ShotRequest& r, std::string& status) {
  READ_XTF(st, r.shot, r.StartSweep, r.EndSweep, st.BUFFER);
  status = APPLY_TIME_WIN(st, st.BUFFER, st.TRACE, r.StartSweep, r.EndSweep);
  return true;
}

// These wrappers give the differing open calls the one signature that the table's `open` column
// holds.
void open_ascii(TraceState& st) { OPEN_ASCII(st); }
void open_xtf(TraceState& st) { OPEN_XTF(st, st.INFILENAME); }

void open_vesko20(TraceState& st) { OPEN_VESKO20(st); }
void open_vesko05(TraceState& st) { OPEN_VESKO05(st); }

void rewind_vesko20(TraceState& st) { rewind_file(st.INFILE); }
void rewind_vesko05(TraceState& st) { rewind_file(st.IN05FILE); }
void rewind_ascii(TraceState& st) { rewind_file(st.INFILEASCII); }
void rewind_binary(TraceState& st) { rewind_file(st.BININFILEHANDLE); }

// After the reset the handle tests as empty, so a later rewind_file on it does nothing.
void close_vesko20(TraceState& st) { st.INFILE.reset(); }
void close_vesko05(TraceState& st) { st.IN05FILE.reset(); }
void close_ascii(TraceState& st) { st.INFILEASCII.reset(); }
void close_binary(TraceState& st) { st.BININFILEHANDLE.reset(); }
void close_xtf(TraceState& st) { st.XTFINFILEHANDLE.reset(); }

// Short names for the case columns of the table, in the order kind, run, rate. A row that leaves
// columns out gets the defaults of InputExtension: AnyCase for kind and run, Never for rate.
constexpr CaseRule Any = CaseRule::AnyCase;
// Used for the run and rate columns of ".TXT": "a.Txt" is still an ASCII file to the open command,
// but a run finds no reader for it.
constexpr CaseRule Exact = CaseRule::LowerOrUpper;
// Closes an extension to one question only. ".DAT" is known as a kind but not to a run; ".BMP" is
// the reverse, known to a run but not as a kind.
constexpr CaseRule Never = CaseRule::Never;

// Rows in the order of the open dialog's filter. Extensions: {upper, kind, run, rate}.
const std::array<InputKindRow, 8> KINDS{{
    {InputKind::Segy, "SEG-Y files", "SEG-Y|*.seg;*.sgy", {{{".SEG"}, {".SGY"}}}, nullptr, OpenStep::SegyOptions,
     read_segy, segy_start_at, close_segy_input, close_segy_input, PositionSource::SegyHeaders},
    {InputKind::Vesko20, "Kelvora 2.0 records", "Kelvora 2.0|*.D02;*.d02", {{{".D02"}}}, open_vesko20,
     OpenStep::VeskoRecords, read_vesko20, vesko20_start_at, rewind_vesko20, close_vesko20, PositionSource::Record20},
    {InputKind::Vesko05, "Kelvora 0.5 records", "Kelvora 0.5|*.D05;*.d05", {{{".D05"}}}, open_vesko05,
     OpenStep::VeskoRecords, read_vesko05, vesko05_start_at, rewind_vesko05, close_vesko05, PositionSource::Record05},
    {InputKind::Ascii, "ASCII trace tables", "Ascii File|*.TXT;*.txt", {{{".TXT", Any, Exact, Exact}}}, open_ascii,
     OpenStep::AsciiOptions, read_ascii, nullptr, rewind_ascii, close_ascii, PositionSource::None},
    {InputKind::Binary, "raw binary traces", "Binary Files|*.bin", {{{".BIN"}}}, nullptr, OpenStep::BinaryLayout,
     read_binary, nullptr, rewind_binary, close_binary, PositionSource::None},
    {InputKind::Seg2, "SEG-2 shot records", "SEG-2|*.dat;*.DAT;*.sg2",
     {{{".DAT", Any, Never}, {".SG2", Any, Never}, {".SEG2", Any, Never, Exact}}}, nullptr, OpenStep::None, nullptr,
     nullptr, nullptr, nullptr, PositionSource::None},
    {InputKind::Xtf, "XTF files", "", {{{".XTF"}}}, open_xtf, OpenStep::XtfFile, read_xtf, nullptr, nullptr, close_xtf,
     PositionSource::None},
    {InputKind::Bitmap, "section bitmaps", "", {{{".BMP", Never, Any}}}, nullptr, OpenStep::None, nullptr, nullptr,
     nullptr, nullptr, PositionSource::None},
}};

// Maps only the 26 ASCII letters, whatever the locale; digits, the dot and bytes above 127 pass
// unchanged.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// e matches the upper-case `upper` under `rule`, compared in place (asked for every shot).
bool matches(std::string_view e, std::string_view upper, CaseRule rule) {
  // Unused slots of a row's three extensions are empty and must not match. Equal lengths let one
  // index serve both views below.
  if (rule == CaseRule::Never || e.size() != upper.size() || upper.empty()) return false;
  // Characters without case, such as the dot and digits, keep both flags true, so ".d02" counts as
  // all lower. For ".Txt" the T clears all_lower and the x clears all_upper: AnyCase takes it,
  // LowerOrUpper does not.
  bool all_upper = true, all_lower = true;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (ascii_upper(e[i]) != upper[i]) return false;
    all_upper = all_upper && e[i] == upper[i];
    all_lower = all_lower && e[i] == ascii_lower(upper[i]);
  }
  return rule == CaseRule::AnyCase || all_upper || all_lower;
}

CaseRule rule_of(const InputExtension& x, InputQuestion q) {
  switch (q) {
    case InputQuestion::Kind: return x.kind;
    case InputQuestion::Run: return x.run;
    case InputQuestion::Rate: return x.rate;
  }
  // Reached only by a value outside the enumerators; such a question takes no extension.
  return CaseRule::Never;
}

}  // namespace

const std::array<InputKindRow, 8>& input_kinds() { return KINDS; }

// One pass back from the end: the last dot, unless a folder separator comes first.
std::string_view file_extension(std::string_view path) {
  // The index is unsigned, so it is tested before it is decremented: an empty path ends the loop
  // at once, and index 0 is still visited. "a.b/line" meets the slash first and has no extension;
  // "x.old.sgy" gives ".sgy".
  for (std::size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == '.') return path.substr(i);
    if (c == '/' || c == '\\') break;
  }
  return {};
}

std::string upper_extension(std::string_view path) {
  std::string ext(file_extension(path));
  for (char& c : ext) c = ascii_upper(c);
  return ext;
}

const InputKindRow* input_row(std::string_view path, InputQuestion q) {
  const std::string_view e = file_extension(path);
  if (e.empty()) return nullptr;
  // The first match wins, so an extension added to two rows goes to the earlier one for the same
  // question. The pointer returned leads into the constant table and stays valid while the program
  // runs.
  for (const InputKindRow& row : KINDS)
    for (const InputExtension& x : row.extensions)
      if (matches(e, x.upper, rule_of(x, q))) return &row;
  return nullptr;
}

InputKind input_kind(std::string_view path) {
  const InputKindRow* row = input_row(path);
  return row ? row->kind : InputKind::Other;
}

InputKind current_input_kind(const TraceState& st) { return input_kind(st.INFILENAME); }

const InputKindRow* current_input_row(const TraceState& st) { return input_row(st.INFILENAME); }

// Can differ from input_kind for the same path: "a.dat" is Seg2 there and Other here.
InputKind run_input_kind(std::string_view path) {
  const InputKindRow* row = input_row(path, InputQuestion::Run);
  return row ? row->kind : InputKind::Other;
}

bool takes_ascii_rate(std::string_view path) { return input_row(path, InputQuestion::Rate) != nullptr; }

bool is_vesko(InputKind k) { return k == InputKind::Vesko20 || k == InputKind::Vesko05; }

const std::string& open_filter() {
  // Built from the table on the first call and kept, so the returned reference stays valid.
  static const std::string filter = [] {
    std::string f;
    for (const InputKindRow& row : KINDS)
      if (!row.filter.empty()) f.append(row.filter).append("|");
    return f + "Any File|*.*";
  }();
  return filter;
}

std::string readable_extensions() {
  std::string list;
  for (const InputKindRow& row : KINDS) {
    // Leaves out the kinds without a reader, SEG-2 and bitmaps, so that messages do not offer
    // them.
    if (!row.read) continue;
    for (const InputExtension& x : row.extensions) {
      if (x.upper.empty() || x.kind == CaseRule::Never) continue;
      if (!list.empty()) list += ", ";
      list += x.upper;
    }
  }
  return list;
}

std::string unreadable_input_message(const std::string& path) {
  const InputKindRow* row = input_row(path);
  // Only the extension is judged here; whether the file exists is not asked.
  if (row && row->read) return {};
  const std::string name = "\"" + file_name_only(path) + "\"";
  std::string why;
  // "a.dat" has a row without a reader and gets the kind's name; "a.bmp" has no row under the Kind
  // question and gets the last message.
  if (row)
    why = std::string(row->name) + " cannot be read yet";
  else if (file_extension(path).empty())
    why = "a file without an extension is not read";
  else
    why = "no reader takes the extension \"" + std::string(file_extension(path)) + "\"";
  return name + " is not opened: " + why + ". Extensions read: " + readable_extensions() + ".";
}

std::string file_name_only(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}


bool CLOSE_FILES(TraceState& st) {
  const bool was_open = st.INFILEOPEN;
  if (was_open) {
    // The handle to close is chosen by INFILENAME, so call this before a new name is stored there;
    // otherwise another kind's close runs and the old handle stays open.
    if (const InputKindRow* row = current_input_row(st); row && row->close) row->close(st);
    if (st.RCFILEOPEN) {
      st.RCFILE.reset();
      st.RCFILEOPEN = false;
    }
  }
  st.INFILEOPEN = false;
  return was_open;
}

ResetResult RESET_FILES(TraceState& st) {
  ResetResult r;
  if (st.OUTFILEOPEN) {
    st.OUTFILE.reset();
    st.OUTFILEOPEN = false;
    r.vesko_output_closed = true;
  }
  if (st.ASCIIFILEOPEN) {
    st.ASCIIFILE.reset();
    st.ASCIIFILEOPEN = false;
  }
  // INFILEOPEN is left alone: the input still counts as open, and another run can follow.
  if (const InputKindRow* row = current_input_row(st); row && row->rewind) row->rewind(st);
  return r;
}

}  // namespace tarvolin
