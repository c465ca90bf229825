// Reflectivity tables (.REF): one line per trace, six integers then four reals.
//
// The line rule every reader of a table shares (the reflectivity view, the map's line plot):
// - lines end in LF, CR LF or a lone CR; the last line needs no line end;
// - fields are separated by any run of blanks (spaces, tabs), leading and trailing blanks allowed;
// - a good line holds six integers of 32 bits (optional sign, digits only) and then four finite
//   reals; fields after the tenth are ignored;
// - an empty line (nothing but blanks) is skipped;
// - every other line is malformed: it is listed, never guessed at.
//
// What the fields mean depends on the writer: the first integer is the shot and the first two
// reals the latitude and longitude; the reflectivity module writes the coefficient in the third
// real and the depth in the fourth, the bottom detection the time and the mean amplitude.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

// The ten numbers of one good line and where it stands in the file.
struct RefRecord {
  std::array<std::int32_t, 6> ints{};  // I1..I6; I1 is the shot
  std::array<double, 4> reals{};       // R1..R4, all finite
  std::size_t line = 0;                // 1-based line number in the file

  std::int32_t shot() const { return ints[0]; }
  double latitude() const { return reals[0]; }
  double longitude() const { return reals[1]; }
  double third() const { return reals[2]; }
  double fourth() const { return reals[3]; }
};

enum class RefLineKind { empty, good, malformed };

// Classifies one line (its line end already removed; a trailing CR is tolerated). Fills the
// numbers of `out` only for a good line; `out.line` is left to the caller.
RefLineKind parse_ref_line(std::string_view line, RefRecord& out);

struct RefTable {
  std::vector<std::string> lines;       // every line of the file in order, line end removed
  std::vector<RefRecord> records;       // the good lines in file order
  std::vector<std::size_t> malformed;   // 1-based line numbers of the malformed lines
};

// Splits `text` into lines and classifies each. Never fails.
RefTable parse_ref_text(std::string_view text);

// Reads the file at `path` into `out`. On failure (missing, unreadable, a folder) returns false,
// leaves `out` empty and sets `error` to a message naming the file and the reason.
bool read_ref_file(const std::string& path, RefTable& out, std::string& error);

// The one message about a table's malformed lines, "" when there are none: the file name and the
// line numbers (the first 20, then how many in all).
std::string ref_malformed_message(const std::string& file_name, const std::vector<std::size_t>& malformed);

}  // namespace tarvolin
