// Command-line probe of the processing routines for the numpy/scipy oracle scripts:
//   proc_oracle_probe <command> <input file> <output file> [arguments...]
// The input holds whitespace-separated numbers, the output receives one number per line
// written with 17 significant digits.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "formats/trace_state.h"
#include "processing/deconvolution.h"
#include "processing/fft.h"
#include "processing/filters.h"
#include "processing/gains.h"
#include "processing/math_fun.h"
#include "processing/spectra.h"

using namespace tarvolin;

namespace {

// Reading ends at the first token that is not a number, and a file that cannot be opened gives an
// empty vector.
std::vector<double> read_numbers(const char* path) {
  std::ifstream in(path);
  std::vector<double> v;
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

// Seventeen significant digits are enough to restore a double exactly, so the scripts compare the
// computed values and not rounded ones. The exception ends up in the handler of main.
void write_numbers(const char* path, const std::vector<double>& v) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) throw std::runtime_error("cannot write output");
  for (double d : v) std::fprintf(f, "%.17g\n", d);
  std::fclose(f);
}

// Input values count from 0 but trace samples from 1, so v[0] becomes sample 1. Values beyond
// MAX_TRACE_SAMPLES are dropped.
std::unique_ptr<DATAREA> trace_of(const std::vector<double>& v) {
  auto t = std::make_unique<DATAREA>();
  for (std::size_t i = 0; i < v.size() && i < std::size_t(MAX_TRACE_SAMPLES); ++i) t->SWEEP[i + 1] = v[i];
  return t;
}

// Both ends are included, and a range with to below from gives an empty vector.
std::vector<double> samples(const DATAREA& t, int from, int to) {
  std::vector<double> v;
  for (int i = from; i <= to; ++i) v.push_back(t.SWEEP[i]);
  return v;
}

}  // namespace

// The try block spans the whole body, so an exception from a routine, a non-numeric argument or
// the output file ends with code 1. Wrong usage and unknown commands return 2. Output is written
// only after the command has finished, so a command that fails leaves the output file alone.
int main(int argc, char** argv) try {
  if (argc < 4) {
    std::cerr << "usage: proc_oracle_probe command input output [args]\n";
    return 2;
  }
  const std::string cmd = argv[1];
  const std::vector<double> in = read_numbers(argv[2]);
  // Arguments are counted from the one after the output path: arg(0) is argv[4].
  auto arg = [&](int k) { return std::stod(argv[4 + k]); };
  auto state = std::make_unique<TraceState>();
  // For the trace commands each input number is one sample. The commands that read pairs do not
  // use this count.
  state->NCAMP = int(in.size());
  std::vector<double> out;

  if (cmd == "fft" || cmd == "ifft") {  // input: re im pairs
    // Integer division drops an unpaired last number.
    const int n = int(in.size() / 2);
    TCOMPLEXARRAY buf(n);
    for (int i = 0; i < n; ++i) buf[i] = {in[2 * i], in[2 * i + 1]};
    FASTFOURIER unit;
    // The transform calls receive only the buffers, so the unit must know the length beforehand.
    unit.SETNUMSAMPLES(n);
    if (cmd == "fft")
      unit.FFT(buf, buf);
    else
      unit.IFFT(buf, buf);
    for (int i = 0; i < n; ++i) {
      out.push_back(buf[i].REAL);
      out.push_back(buf[i].IMAG);
    }
  } else if (cmd == "atan2") {  // input: A1 A2 pairs
    for (std::size_t i = 0; i + 1 < in.size(); i += 2) out.push_back(ATAN2(in[i], in[i + 1]));
  } else if (cmd == "spectrum") {  // trace; output RA, IA, AMP, PHS over 1..N
    auto t = trace_of(in);
    int m = 0, n = 0;
    // The transform length n is derived from the sample count, and the arrays below are written
    // over 1..n, not 1..NCAMP. The output holds 4 * n numbers in four blocks, so a script finds n
    // by dividing the line count by four.
    CALC_FFTPOINTS(state->NCAMP, m, n);
    auto ra = std::make_unique<REALARRAY>(), ia = std::make_unique<REALARRAY>();
    FFT_OLD(*state, *t, m, n, *ra, *ia);
    auto amp = std::make_unique<REALARRAY>(), phs = std::make_unique<REALARRAY>();
    SPECTRUM(*state, n, *ra, *ia, *amp, *phs);
    for (auto* a : {ra.get(), ia.get(), amp.get(), phs.get()})
      for (int i = 1; i <= n; ++i) out.push_back((*a)[i]);
  } else if (cmd == "fftnew") {
    auto t = trace_of(in);
    FFT_NEW(*state, 1, state->NCAMP, *t, *t);
    out = samples(*t, 1, state->NCAMP);
  } else if (cmd == "fftfilter") {  // args: cut-off, 1 = "LP"
    auto t = trace_of(in);
    // Any second argument other than zero selects "LP".
    FFT_FILTER(*state, 1, int(arg(0)), arg(1) != 0 ? "LP" : "HP", state->NCAMP, *t, *t);
    out = samples(*t, 1, state->NCAMP);
  } else if (cmd == "design") {  // args: length taper type lcut hcut s_r
    std::vector<double> taps, h;
    // The sample rate comes last on the command line but first in this call. Only taps are
    // written; h is received and dropped.
    FILTER_DESIGN(arg(5), int(arg(0)), int(arg(1)), int(arg(2)), arg(3), arg(4), taps, h);
    out = taps;
  } else if (cmd == "filter") {  // trace; args as design; output 1..NCAMP+length
    auto t = trace_of(in);
    FilterSlots slots;
    slots.TAPER = int(arg(1));
    slots.FLT_TYPE = int(arg(2));
    // FILTER takes no sample rate of its own, so the sixth argument has to reach it through the
    // state.
    state->S_R = arg(5);
    FILTER(slots, *state, 1, state->NCAMP, *t, arg(3), arg(4), int(arg(0)), true, 0, *t);
    // The output runs past the trace by the filter length, so the scripts can compare the tail
    // too: 1000 samples and length 64 give 1064 lines.
    out = samples(*t, 1, state->NCAMP + int(arg(0)));
  } else if (cmd == "decon") {  // trace; args: operator length, gap; output 1..NCAMP + taps - 1
    auto t = trace_of(in);
    DECONVOLUTION(*state, state->NCAMP, int(arg(0)), int(arg(1)), 0.01, *t, *t);
    const int numlag = int(arg(2));  // the script passes the operator's tap count
    // A trace of NCAMP samples convolved with numlag taps has NCAMP + numlag - 1 samples, for
    // example 1000 + 41 - 1 = 1040. The cap keeps the read inside the trace when that sum exceeds
    // the buffer.
    out = samples(*t, 1, std::min(state->NCAMP + numlag - 1, MAX_TRACE_SAMPLES));
  } else if (cmd == "agc") {  // trace; arg: window
    auto t = trace_of(in);
    AGC(state->NCAMP, *t, int(arg(0)), *t);
    out = samples(*t, 1, state->NCAMP);
  } else if (cmd == "autocorr") {  // trace; all lags
    auto t = trace_of(in);
    // Passing one trace as both inputs turns the cross-correlation into an autocorrelation, which
    // then replaces the trace.
    CROSSAUTO(state->NCAMP, state->NCAMP, state->NCAMP, *t, *t, *t);
    out = samples(*t, 1, state->NCAMP);
  } else if (cmd == "dechirp") {
    auto t = trace_of(in);
    DECHIRP(1, state->NCAMP, 1, 1, *t, *t);
    out = samples(*t, 1, state->NCAMP);
  } else {
    std::cerr << "unknown command " << cmd << "\n";
    return 2;
  }
  write_numbers(argv[3], out);
  return 0;
} catch (const std::exception& e) {
  std::cerr << "error: " << e.what() << "\n";
  return 1;
}
