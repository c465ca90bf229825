// The state of the processing sequence that lives from run to run: the per-item state keyed by
// the sequence item number (curve file names, curve bounds, designed FIR filters), the values
// the executor copies or sets on every call, the output names taken from writer rows, the
// mean-trace request and the second SEG-Y input of RSEG rows. One instance is held by the
// program's context; tests make fresh ones.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "formats/limits.h"
#include "formats/segy_file.h"
#include "processing/filters.h"
#include "processing/sequence.h"

namespace tarvolin {

// Item numbers that own per-item state: 1..MAXPROCITEM.
inline bool valid_item(int item) { return item >= 1 && item <= MAXPROCITEM; }

struct ProcessingState {
  ProcessingState();
  ~ProcessingState();
  ProcessingState(const ProcessingState&) = delete;
  ProcessingState& operator=(const ProcessingState&) = delete;

  // --- Sequence editor choices --------------------------------------------------------------
  MODTYPE MODULE = MODTYPE::RESM;  // current module button
  bool CLEAR_SEQUENCE = false;     // empty the grid after the run (set by the RCCM button)

  // --- Per-item state, index = item number 1..MAXPROCITEM (index 0 unused) -------------------
  std::array<std::string, MAXPROCITEM + 1> MUTEFILENAME{};  // curve file of each item
  std::array<double, MAXPROCITEM + 1> MINTWT{};             // smallest curve time of the item
  std::array<double, MAXPROCITEM + 1> MAXTWT{};             // largest curve time of the item
  // Designed FIR filters (one slot per item, AUTCORR_FILTER's slot of its own) with the
  // taper index TAPER and filter type FLT_TYPE of the FLTM row being executed.
  FilterSlots FILTERS;

  // --- Set by the executor on every call or row ----------------------------------------------
  int STSWEEP = 0;   // window start, ms
  int ENSWEEP = 0;   // window end, ms
  int SEQITEM = 0;   // item number of the row being executed
  bool MUTE_ARRAY_INIT = false;  // curve routines load their curve on this call
  bool FILTERDESIGN = false;     // FILTER designs its slot on this call

  // --- File names taken from the rows -------------------------------------------------------
  std::string RCOUTFILENAME;
  std::string SEGYOUTFILENAME;
  std::string SEGYINFILENAME;
  std::string ASCIIFILENAME;

  // --- Mean trace -----------------------------------------------------------------------------
  bool RMSFLAG = false;  // the run asks for CALCULATE_RMSTRACE before its first shot

  // --- Second SEG-Y input of RSEG rows (never the main input's object) ------------------------
  std::unique_ptr<TSEGYFile> RSEG_IN;

  // --- Scratch traces of the readers called from rows (TRACE_MIX, the mean pass) --------------
  std::unique_ptr<DATAREA> scratch_raw = std::make_unique<DATAREA>();
  std::unique_ptr<DATAREA> scratch_win = std::make_unique<DATAREA>();
};

}  // namespace tarvolin
