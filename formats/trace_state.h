// The program-wide shared state of the GUI program: the current trace buffers, the
// acquisition parameters of the open input, the SEG-Y header mirror, the position of the
// current shot, the per-shot stores, the current file names and handles, and the flags.
//
// One instance lives for the program's life and is passed by reference; tests make fresh
// ones. It is large (the per-shot stores and trace buffers are on the heap): create it with
// std::make_unique<TraceState>().
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/limits.h"
#include "formats/log_sink.h"
#include "formats/segy_options.h"
#include "formats/open_models.h"
#include "formats/vesko_types.h"

namespace tarvolin {

class TSEGYFile;  // the SEG-Y file object (formats/segy_file.h)
struct Seg2State;  // the SEG-2 reader's state (formats/seg2.h)

struct FileCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct LonLat {
  double lon = 0.0;
  double lat = 0.0;
};

class TraceState {
 private:
  // Storage of the large buffers; the public references below name them. The three trace
  // buffers share one block in which each starts about 1 KB further into a 4 KB page than the
  // one before: copying samples between two of them (the time window copies BUFFER into TRACE for
  // every trace) then never has its loads wait on stores that only look alike in their low 12
  // address bits, which separate heap blocks of this size would make them do.
  struct TraceBuffers {
    DATAREA trace;
    char gap1[1088];
    DATAREA buffer;
    char gap2[1088];
    DATAREA rms;
  };
  std::unique_ptr<TraceBuffers> buffers_ = std::make_unique<TraceBuffers>();
  std::unique_ptr<DATA_ARRAY> signal_store_ = std::make_unique<DATA_ARRAY>();
  std::unique_ptr<Seg2State> seg2_store_;  // made in the constructor, where the type is whole

 public:
  TraceState();
  ~TraceState();
  TraceState(const TraceState&) = delete;
  TraceState& operator=(const TraceState&) = delete;

  // --- Log -------------------------------------------------------------------------------
  LogSink* log_sink = nullptr;  // not owned
  void Log(int level, const std::string& msg) const {
    if (log_sink) log_sink->Log(level, msg);
  }

  // --- Trace buffers ---------------------------------------------------------------------
  DATAREA& TRACE = buffers_->trace;    // the current trace, samples 1..NCAMP
  DATAREA& BUFFER = buffers_->buffer;  // the raw trace as read, before windowing
  DATAREA& RMSTRACE = buffers_->rms;   // mean trace of the selected shots
  DATA_ARRAY& SIGNAL = *signal_store_; // the current SEG-2 shot record
  Seg2State& seg2;                     // the SEG-2 reader that fills SIGNAL

  // --- Acquisition parameters of the open input -----------------------------------------
  int NCAMP = 0;             // samples in the current trace
  double S_R = 0.0;          // samples per millisecond (kHz)
  double RITARDO = 0.0;      // recording delay of the current trace, ms
  int REC_SAM_DELAY = 0;     // Vesko recording delay in samples
  double REC_MS_DELAY = 0.0; // the same in ms
  int FULLRANGE = 32768;     // full-scale amplitude of the input
  int SHOTNUM = 0;           // number of shots of the open input
  int WATER_DEPTH = 0;       // water depth in metres at the first record
  int RESAMFACTOR = 1;       // decimation factor of a resampling row
  int MUNIT = 0;             // coordinate unit code (2 = arc-seconds)

  // --- SEG-Y mirror and position of the current shot ------------------------------------
  SEGYHED IN_SHOT_HEADER;
  double LATITUDE = 0.0;
  double LONGITUDE = 0.0;
  std::string LATSTR, LONSTR;
  std::string YEARSTR, DAYSTR, HSTR, MSTR, SSTR;
  std::string PINGSTR;
  std::string SEGY_POSITION;
  std::string SHOT_POSITION;

  // --- Vesko records ----------------------------------------------------------------------
  VESKO20TYPE SSIG;
  VESKO05TYPE S05SIG;
  VESKO20TYPE FIRSTRECORD;
  VESKO05TYPE FIRST05RECORD;

  // --- Per-shot stores, indexed by shot number 1..MAXSHOT (index 0 unused) ---------------
  std::vector<std::string> POSITION_BUFFER = std::vector<std::string>(MAXSHOT + 1);
  std::vector<LonLat> LONLATBUFFER = std::vector<LonLat>(MAXSHOT + 1);
  std::vector<TNAV_RECORD> NAVARRAY = std::vector<TNAV_RECORD>(MAXSHOT + 1);
  // MUTEARRAY[shot 0..MAXSHOT][item 1..MAXPROCITEM], row-major.
  std::vector<double> MUTEARRAY_STORE = std::vector<double>((MAXSHOT + 1) * (MAXPROCITEM + 1), 0.0);
  static bool valid_shot(int shot) { return shot >= 1 && shot <= MAXSHOT; }
  double& MUTEARRAY(int shot, int item) { return MUTEARRAY_STORE[std::size_t(shot) * (MAXPROCITEM + 1) + item]; }
  double MUTEARRAY(int shot, int item) const { return MUTEARRAY_STORE[std::size_t(shot) * (MAXPROCITEM + 1) + item]; }
  static bool valid_mute_index(int shot, int item) {
    return shot >= 0 && shot <= MAXSHOT && item >= 1 && item <= MAXPROCITEM;
  }

  // --- Current input and output file ----------------------------------------------------
  std::string INFILENAME;      // full path of the current input, empty when none
  std::string OUTFILENAME;     // the Vesko 2.0 output file of a run
  std::string WORKINGDIRNAME;  // working directory chosen at start-up

  // --- File handles of the open input and outputs ---------------------------------------
  FileHandle INFILE;           // Vesko 2.0 input
  FileHandle IN05FILE;         // Vesko 0.5 input
  FileHandle OUTFILE;          // Vesko 2.0 output
  FileHandle INFILEASCII;      // ASCII trace table input
  int NUMROWASCII = 0;
  int NUMCOLASCII = 0;
  std::vector<double> ASCII_TABLE;  // the parsed table, column-major (formats/ascii_table.h)
  FileHandle BININFILEHANDLE;  // raw binary input
  FileHandle XTFINFILEHANDLE;  // XTF input
  long long IFILELENGTH = 0;
  FileHandle ASCIIFILE;        // "time amplitude" trace export target
  FileHandle RCFILE;           // reflectivity table output

  // --- SEG-Y file objects -----------------------------------------------------------------
  std::unique_ptr<TSEGYFile> IN_SEGY;
  std::unique_ptr<TSEGYFile> OUT_SEGY;

  // --- SEG-Y run state ---------------------------------------------------------------------
  SegyOptions SEGY_OPTIONS;  // values of the SEG-Y options dialog and the signal conditioning
  // Output objects of the run for further paths: OUT_SEGY takes the first path written, each
  // other distinct path gets one object here; PROCESSING_ENDING finishes them all.
  std::vector<std::unique_ptr<TSEGYFile>> SEGY_OUTPUTS;
  // --- end of SEG-Y run state -------------------------------------------------------------

  // --- open dialogs (shot selection, ASCII options, water depth) -------------------------
  ShotSelection shots;
  AsciiOptions ascii_options;
  WaterDepthInput water_depth_input;
  BinaryLayout bin_layout;  // "Binary File Format"; its channels are SEGY_OPTIONS.NumofChanRadio + 1

  // --- Flags --------------------------------------------------------------------------------
  bool INFILEOPEN = false;
  bool OUTFILEOPEN = false;
  bool RCFILEOPEN = false;
  bool ASCIIFILEOPEN = false;
  bool SERIAL_OPEN = false;
  bool STOPFLAG = false;
  bool MEASURING = true;
};

}  // namespace tarvolin
