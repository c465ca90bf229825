// Dispatch of the current input by its extension; closing and rewinding the input.
#include "formats/input_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "formats/segy_file.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// Closes the SEG-Y input object so that its next read reopens the file at that reader's
// first shot; the object itself stays.
void close_segy_input(TraceState& st) {
  if (st.IN_SEGY) st.IN_SEGY->CLOSE();
}

void rewind_file(FileHandle& f) {
  if (f) {
    std::clearerr(f.get());
    std::fseek(f.get(), 0, SEEK_SET);
  }
}

}  // namespace

// One pass back from the end (the input kind asks for every shot): the last dot, unless a
// folder separator comes first.
std::string_view file_extension(std::string_view path) {
  for (std::size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == '.') return path.substr(i);
    if (c == '/' || c == '\\') break;
  }
  return {};
}

namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// e equals the upper-case `upper` after upper-casing.
bool extension_is(std::string_view e, std::string_view upper) {
  if (e.size() != upper.size()) return false;
  for (std::size_t i = 0; i < e.size(); ++i)
    if (ascii_upper(e[i]) != upper[i]) return false;
  return true;
}

}  // namespace

std::string upper_extension(std::string_view path) {
  std::string ext(file_extension(path));
  for (char& c : ext) c = ascii_upper(c);
  return ext;
}

// Called for every shot of a run: compares in place, without a copy of the extension.
InputKind input_kind(std::string_view path) {
  const std::string_view e = file_extension(path);
  if (extension_is(e, ".D02")) return InputKind::Vesko20;
  if (extension_is(e, ".D05")) return InputKind::Vesko05;
  if (extension_is(e, ".SEG") || extension_is(e, ".SGY")) return InputKind::Segy;
  if (extension_is(e, ".TXT")) return InputKind::Ascii;
  if (extension_is(e, ".BIN")) return InputKind::Binary;
  if (extension_is(e, ".XTF")) return InputKind::Xtf;
  return InputKind::Other;
}

InputKind current_input_kind(const TraceState& st) { return input_kind(st.INFILENAME); }

std::string file_name_only(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  const auto ca = std::filesystem::weakly_canonical(a, ec);
  if (ec) return a == b;
  const auto cb = std::filesystem::weakly_canonical(b, ec);
  if (ec) return a == b;
  return ca == cb;
}

bool CLOSE_FILES(TraceState& st) {
  const bool was_open = st.INFILEOPEN;
  if (was_open) {
    switch (current_input_kind(st)) {
      case InputKind::Vesko20: st.INFILE.reset(); break;
      case InputKind::Vesko05: st.IN05FILE.reset(); break;
      case InputKind::Segy: close_segy_input(st); break;
      case InputKind::Ascii: st.INFILEASCII.reset(); break;
      case InputKind::Binary: st.BININFILEHANDLE.reset(); break;
      case InputKind::Xtf: st.XTFINFILEHANDLE.reset(); break;
      case InputKind::Other: break;
    }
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
  switch (current_input_kind(st)) {
    case InputKind::Vesko20: rewind_file(st.INFILE); break;
    case InputKind::Vesko05: rewind_file(st.IN05FILE); break;
    case InputKind::Segy: close_segy_input(st); break;
    case InputKind::Binary: rewind_file(st.BININFILEHANDLE); break;
    case InputKind::Ascii: rewind_file(st.INFILEASCII); break;
    case InputKind::Xtf:
    case InputKind::Other: break;
  }
  return r;
}

}  // namespace tarvolin
