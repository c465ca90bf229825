// The SEG-Y trace and file objects of the GUI program: TSEGYTrace (one trace: its header, its
// sample bytes and the samples as doubles) and TSEGYFile (one file read or written
// sequentially: reel header, current trace, trace count). Includes the header model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/segy_header.h"
#include "formats/segy_samples.h"
#include "formats/segy_stream.h"

namespace tarvolin {

class TSEGYFile;

class TSEGYTrace : public TZObject {
 public:
  // Most samples a trace header can announce (16-bit unsigned count).
  static constexpr int MAX_FILE_SAMPLES = 65535;

  TSEGYTrace(TZObject* owner, bool little_endian);
  void SETNAME() override;

  // The header's "number_of_samples_in_this_trace" (0..65535).
  int NUMSAMPLES() const;
  // Sample bytes by the owner's format code (0 for an unsupported code).
  int DATASIZE() const;

  // Reads the next header and its samples and converts them. The header and the samples
  // change only when the whole trace arrived.
  std::string READ(SegyStream& FILE_STREAM);
  // READ that also writes the first N_OUT samples as MUL * (ADD + value) to OUT, in the pass
  // that fills CONVERTED_DATA; OUT is untouched when the read fails.
  std::string READ_CONDITIONED(SegyStream& FILE_STREAM, double* out, int n_out, double mul, double add);
  // The same without the conversion.
  std::string SKIP(SegyStream& FILE_STREAM);
  // Converts CONVERTED_DATA and appends the header and the sample bytes.
  std::string WRITE(SegyStream& FILE_STREAM);

  void FROMINTERNALFORMATTODOUBLE(std::string_view DATA_TYPE);
  void FROMDOUBLETOINTERNALFORMAT(std::string_view DATA_TYPE);

  bool LITTLEENDIAN = false;  // byte order of the sample bytes (false: big-endian)
  std::unique_ptr<TSEGYTraceHeader> HEADER;
  std::vector<std::uint8_t> DATA;     // sample bytes, first DATASIZE used
  std::vector<double> CONVERTED_DATA; // samples: index 0 is the first sample

 private:
  int format_code() const;
  struct Conditioning {
    double* out;
    int n_out;
    double mul, add;
  };
  std::string read_impl(SegyStream& s, bool convert, const Conditioning* cond);
};

class TSEGYFile : public TZObject {
 public:
  explicit TSEGYFile(TZObject* owner = nullptr);
  ~TSEGYFile() override;
  void SETNAME() override;

  std::string SETFILENAME(const std::string& FNAME);
  // Opens FILE_NAME read-only, counts its traces into NUM_SHOTS and positions the stream
  // before trace START_SHOT (1-based; 1 or less: the first). The traces start after the reel
  // header and its extended text headers. They are the trace-header chain when it tiles the
  // file; else, when the reel header gives a sample count, traces of that count (FIXED_SAMPLES)
  // up to one partial last trace; else the chain up to the first trace that runs past the end.
  // A partial last trace is left out (PARTIAL_TRACE_BYTES). Refuses a file shorter than a reel
  // header, an unsupported sample format, a variable number of extended text headers or more
  // than the file holds, and a first trace without a positive sample interval (in its header
  // or, failing that, in the reel header).
  std::string OPENFORREADING(int START_SHOT);
  // Creates FILE_NAME (an existing file is truncated); writes nothing.
  std::string OPENFORWRITING();
  std::string READHEADER();
  std::string WRITEHEADER();
  std::string READNEXTTRACE();
  // READNEXTTRACE that also delivers the conditioned samples (TSEGYTrace::READ_CONDITIONED).
  std::string READNEXTTRACE_CONDITIONED(double* out, int n_out, double mul, double add);
  std::string WRITECURRENTTRACE();
  // Flushes and frees the stream; a failed flush leaves its text in LAST_ERROR.
  void CLOSE();

  // The reel header's "data_sample_format_code".
  int format_code() const;

  std::string FILE_NAME;
  std::unique_ptr<SegyStream> STREAM;
  bool OPENED = false;
  std::unique_ptr<TSEGYHeader> HEADER;
  std::unique_ptr<TSEGYTrace> TRACE;
  bool LITTLEENDIAN = false;  // byte order of the file (detected when reading)
  int NUM_SHOTS = 0;
  // When not 0, every trace has this many samples: the reel header's count, used when the
  // trace headers' counts do not describe the file's layout (zero or wrong counts).
  int FIXED_SAMPLES = 0;
  // Extended text headers skipped after the reel header.
  int EXTENDED_HEADERS = 0;
  // Bytes of a partial trace after the last whole one (the file was cut), 0 when none.
  long long PARTIAL_TRACE_BYTES = 0;
  // Trace writes that failed since the file was opened for writing.
  int write_failures = 0;
  // Traces WRITECURRENTTRACE was given since OPENFORWRITING, failed ones included.
  long long traces_written = 0;
  // Of them, the traces the file holds whole: what the system took of the bytes written (after
  // a failed write the file is the prefix written until then).
  long long traces_stored() const;

 private:
  void set_byte_order(bool little);
  // Runs of written traces of one size: a new run starts where the size changes.
  struct WrittenRun {
    long long first;   // index of its first trace (0-based)
    long long offset;  // file offset of that trace
    long long bytes;   // bytes per trace
  };
  std::vector<WrittenRun> written_runs_;
  long long stored_bytes_ = 0;  // the stream's stored() when it was closed
};

}  // namespace tarvolin
