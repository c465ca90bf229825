// Sequence files (.SEQ): the cells of the sequence grid as an XML document. Every value is an
// attribute: CONFIG/grid version "3", grid/saveoptions create/position/content, and, when
// any cell is stored, grid/content/cells cellcount k with the elements cell1..cellk (column,
// row, text) in column-major order. QtCore builds only (the XML reader and writer).
#pragma once

#include <string>
#include <string_view>

namespace tarvolin {

class ProcGrid;

// Writes the grid's non-empty cells to `path`. The document goes to a temporary file that
// replaces the old file only once it is complete, so a refused or failed save leaves the old
// file as it was. Empty on success, else the message to show.
std::string save_seq_file(const ProcGrid& grid, const std::string& path);

// The document text that save_seq_file writes.
std::string seq_document(const ProcGrid& grid);

// Reads `path` into the grid: "Grid file doesn't exist" for a missing file, "Not a valid grid
// file" without a decimal grid version, the XML reader's error with its line for a document
// that is not well formed. The whole document is read before anything changes; with content
// "True" (any letter case) the stored cells replace the grid's cells, otherwise the grid stays.
// Empty on success, else the message (and the grid unchanged).
std::string load_seq_file(ProcGrid& grid, const std::string& path);

// The same for a document already in memory.
std::string load_seq_document(ProcGrid& grid, std::string_view document);

inline constexpr const char* SEQ_MISSING = "Grid file doesn't exist";
inline constexpr const char* SEQ_INVALID = "Not a valid grid file";

}  // namespace tarvolin
