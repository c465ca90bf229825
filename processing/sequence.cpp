// The module codes, the sequence grid and its cell parsers.
#include "processing/sequence.h"

#include <cmath>

#include "formats/errors.h"
#include "formats/text_numbers.h"

namespace tarvolin {

namespace {

// Translates module codes to keywords and back through one table, and holds the text grid of a
// sequence with the parsers that turn its cells into values. Reads and writes by column and row
// pass a bounds check, so the parsers see a cell outside the grid as empty: the strict integer
// parser throws on it, the real parser gives 0. The grid itself keeps plain text, so a bad number
// goes unnoticed until its cell is parsed.
struct ModuleInfo {
  std::string_view keyword;
  ModuleRuns runs;
};

// The position in the table is the code, so the entries must stay in the order of MODTYPE: NORM is
// 6 and finds the seventh entry. A missing entry would compile and leave an empty keyword marked
// Yes at the end.
constexpr std::array<ModuleInfo, MODTYPE_COUNT> kModules{{
    {"RESM", ModuleRuns::Yes},     {"LING", ModuleRuns::Yes},   {"AGCM", ModuleRuns::Yes},
    {"TVGM", ModuleRuns::Yes},     {"FLTM", ModuleRuns::Yes},   {"DECM", ModuleRuns::Yes},
    {"NORM", ModuleRuns::Yes},     {"DBAS", ModuleRuns::Yes},   {"DERV", ModuleRuns::Yes},
    {"GRAD", ModuleRuns::Yes},     {"TMXM", ModuleRuns::Yes},   {"BTRM", ModuleRuns::No},
    {"RNFM", ModuleRuns::Yes},     {"FFTM", ModuleRuns::Yes},   {"MUTM", ModuleRuns::Yes},
    {"SNIM", ModuleRuns::ParsesOnly}, {"ATTM", ModuleRuns::No}, {"STAM", ModuleRuns::Yes},
    {"STTM", ModuleRuns::Yes},     {"HBFM", ModuleRuns::Yes},   {"WSYM", ModuleRuns::No},
    {"ASTM", ModuleRuns::Yes},     {"ACFM", ModuleRuns::Yes},   {"SPFM", ModuleRuns::Yes},
    {"SWELL", ModuleRuns::Yes},    {"RCCM", ModuleRuns::Yes},   {"WSEG", ModuleRuns::Yes},
    {"RSEG", ModuleRuns::Yes},     {"SCAN", ModuleRuns::No},    {"FFTF", ModuleRuns::Yes},
    {"POSM", ModuleRuns::No},      {"ABSM", ModuleRuns::Yes},   {"WASCII", ModuleRuns::Yes},
    {"WVSK2", ModuleRuns::Yes},    {"DECHIRPM", ModuleRuns::Yes},
}};

// Cells returns a reference, so a read outside the grid needs an empty string that outlives the
// call.
const std::string kEmpty;

}  // namespace

std::string_view modtype_keyword(MODTYPE m) {
  const int v = static_cast<int>(m);
  if (v < 0 || v >= MODTYPE_COUNT) return {};
  return kModules[static_cast<std::size_t>(v)].keyword;
}

std::optional<MODTYPE> modtype_from_keyword(std::string_view keyword) {
  for (int v = 0; v < MODTYPE_COUNT; ++v)
    if (kModules[static_cast<std::size_t>(v)].keyword == keyword) return static_cast<MODTYPE>(v);
  return std::nullopt;
}

ModuleRuns modtype_runs(MODTYPE m) {
  const int v = static_cast<int>(m);
  if (v < 0 || v >= MODTYPE_COUNT) return ModuleRuns::No;
  return kModules[static_cast<std::size_t>(v)].runs;
}

ProcGrid::ProcGrid() { write_header(); }

const std::string& ProcGrid::Cells(int col, int row) const {
  if (col < 0 || col >= COLS || row < 0 || row >= ROWS) return kEmpty;
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void ProcGrid::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= COLS || row < 0 || row >= ROWS) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
}

void ProcGrid::write_header() {
  static constexpr std::array<std::string_view, COLS> kHeader{"#", "Module", "p1", "p2",
                                                              "p3", "p4", "p5", "p6"};
  for (int c = 0; c < COLS; ++c) SetCell(c, 0, std::string(kHeader[static_cast<std::size_t>(c)]));
}

void ProcGrid::clear_all() {
  for (auto& row : cells_)
    for (auto& cell : row) cell.clear();
}

void ProcGrid::set_row(int row, std::initializer_list<std::string_view> cells) {
  if (row < 0 || row >= ROWS) return;
  int c = 0;
  for (std::string_view text : cells) {
    if (c >= COLS) break;
    SetCell(c++, row, std::string(text));
  }
  // Empties what an earlier, longer row left behind: after {"4", "NORM"} columns 2 to 7 are
  // cleared.
  for (; c < COLS; ++c) SetCell(c, row, std::string());
}

int ProcGrid::LASTROW() const {
  int n = 0;
  // A gap ends the count: with keywords in rows 1, 2 and 4 the result is 2. Row 0 is not counted,
  // so a full grid gives 49.
  for (int r = 1; r < ROWS && !Cells(COL_MODULE, r).empty(); ++r) ++n;
  return n;
}

std::string invalid_integer_message(std::string_view text) {
  std::string msg;
  msg.reserve(text.size() + 24);
  msg.push_back('"');
  msg.append(text);
  msg.append("\" is an invalid integer");
  return msg;
}

int cell_integer(const ProcGrid& g, int col, int row) { return strict_integer(g.Cells(col, row)); }

int strict_integer(std::string_view text) {
  // Strict: leading blanks, one optional sign, then digits only; trailing text, a doubled
  // sign or an empty cell make the text invalid, as in the run time's conversion.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // False when nothing follows the blanks and the sign, so "" and "-" are refused before parse_int
  // is called.
  bool plain = i < text.size();
  for (; plain && i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') plain = false;
  // parse_int gets the whole text, blanks and sign included; its nullopt ends in the same
  // exception as a stray character.
  const std::optional<int> v = plain ? parse_int(text) : std::nullopt;
  if (!v) throw ConvertError(invalid_integer_message(text));
  return *v;
}

double cell_real(const ProcGrid& g, int col, int row) {
  // Leading blanks are skipped; anything that is not a whole number text reads as 0.
  std::string_view text = g.Cells(col, row);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const std::optional<double> v = parse_double(text);
  // Infinity and NaN read as 0 as well, so the caller gets a finite number whatever the cell
  // holds.
  if (!v || !std::isfinite(*v)) return 0.0;
  return *v;
}

bool cell_flag(const ProcGrid& g, int col, int row, std::string_view word) {
  return g.Cells(col, row) == word;
}

}  // namespace tarvolin
