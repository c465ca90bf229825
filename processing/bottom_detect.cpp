// Batch bottom detection over SEG-Y files.
#include "processing/bottom_detect.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "formats/input_files.h"
#include "formats/segy_run_io.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/sample_index.h"
#include "processing/staged_file.h"

namespace tarvolin {

double bottom_threshold(int FULLRANGE, double Th, bool negative) {
  // The halving is an integer division: FULLRANGE 65535 gives 32767, and Th 50 then gives 16383.5.
  const double thr = double(FULLRANGE / 2) * Th / 100.0;
  return negative ? -thr : thr;
}

namespace {

// The first k in first..last with reaches(x[k]); blocks of samples are tested without a branch
// per sample, and a block that has a candidate is searched one by one (where a NaN or an infinity
// that the block test let through is passed over).
template <typename Reaches>
std::optional<int> first_reaching(const double* x, int first, int last, Reaches reaches) {
  constexpr int BLOCK = 16;
  int k = first;
  // Stops at the start of the first block with a candidate, or where fewer than 16 samples remain.
  // Either way k has passed over no candidate, so the loop below can go on from it.
  for (; k + BLOCK - 1 <= last; k += BLOCK) {
    bool any = false;
    for (int j = 0; j < BLOCK; ++j) any |= reaches(x[k + j]);
    if (any) break;
  }
  // Runs to last, not just to the end of the block: if the candidate was only an infinity, the
  // search goes on sample by sample.
  for (; k <= last; ++k)
    if (reaches(x[k]) && std::isfinite(x[k])) return k;
  return std::nullopt;
}

}  // namespace

std::optional<int> find_bottom(const DATAREA& tr, int NCAMP, int TWTSpin, double THR) {
  // Both ends are held inside the trace and its buffer. A negative TWTSpin starts at sample 1; a
  // start beyond last leaves an empty range and gives nullopt.
  const int last = std::min(NCAMP, MAX_TRACE_SAMPLES);
  const int first = std::max(TWTSpin, 0) + 1;
  if (THR >= 0) return first_reaching(tr.SWEEP.data(), first, last, [THR](double v) { return v >= THR; });
  return first_reaching(tr.SWEEP.data(), first, last, [THR](double v) { return v <= THR; });
}

// S_R must be above 0, since it is a divisor here; run_bottom_detection checks that before
// calling.
void append_curve_time(std::string& out, int K, double S_R) {
  // The reader takes trunc(t * S_R) of the value it parses, which is double(c) / scale. At a
  // step of one sample or nearly (1 us) rounding can leave K without a time of that step: then
  // one more decimal.
  for (int decimals = S_R >= 100.0 ? 3 : 2;; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    auto reaches = [&](long long c) { return trunc_to_int(double(c) / scale * S_R) >= K; };
    // The ceiling is only a first guess, and the two loops below correct it by the reader's own
    // arithmetic. K = 1000 at S_R = 3 gives c = 33334: 333.34 * 3 = 1000.02 truncates to 1000,
    // while 333.33 would give 999.
    long long c = (long long)std::ceil(double(K) * scale / S_R);
    while (c > 0 && reaches(c - 1)) --c;
    while (!reaches(c)) ++c;
    // c is the smallest step reaching K, but it may land beyond K, hence the test for equality.
    // Six decimals end the search in any case.
    if (trunc_to_int(double(c) / scale * S_R) == K || decimals >= 6) {
      fmt_fixed_append_padded(out, double(c) / scale, decimals, 3);
      return;
    }
  }
}

void append_mut_line(std::string& out, int S, std::string_view TIME) {
  out += fmt_int(S);
  out += ' ';
  out += TIME;
  out += "\r\n";
}

void append_ref_line(std::string& out, int S, double LAT, double LON, std::string_view TIME, double AMPLITUDE) {
  out += fmt_int(S);
  out += " 0 0 0 0 0 ";
  fmt_fixed_append_padded(out, LAT, 8, 4);
  out += ' ';
  fmt_fixed_append_padded(out, LON, 8, 4);
  out += ' ';
  out += TIME;
  out += ' ';
  fmt_fixed_append_padded(out, AMPLITUDE, 4, 5);
  out += "\r\n";
}

BottomOutputs bottom_outputs(const std::string& WORK, const std::string& INPUT) {
  // Folder and extension of the input are dropped, so a/L1.sgy and b/L1.segy share the same two
  // outputs. The batch guards against this with its set of written names.
  const std::filesystem::path stem = std::filesystem::path(file_name_only(INPUT)).stem();
  const std::filesystem::path work(WORK);
  return {(work / "DGT-MUT" / stem).string() + ".MUT", (work / "REF" / stem).string() + ".REF"};
}

std::vector<std::string> existing_bottom_outputs(const std::string& WORK, const std::vector<std::string>& FILES) {
  std::vector<std::string> found;
  for (const std::string& f : FILES) {
    const BottomOutputs o = bottom_outputs(WORK, f);
    for (const std::string* p : {&o.mut, &o.ref}) {
      std::error_code ec;
      // The error code form does not throw; a path that cannot be examined counts as not existing.
      if (std::filesystem::exists(*p, ec) && std::find(found.begin(), found.end(), *p) == found.end())
        found.push_back(*p);
    }
  }
  return found;
}

namespace {

bool make_folder(const std::filesystem::path& p, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) return true;
  std::filesystem::create_directories(p, ec);
  if (ec) {
    error = "Cannot create the folder \"" + p.string() + "\": " + ec.message() + ".";
    return false;
  }
  return true;
}

constexpr std::size_t kFlushBytes = 1 << 16;
const std::string kFailed = "Detection Failed!!!!";

}  // namespace

BatchResult run_bottom_detection(TraceState& st, const std::vector<std::string>& FILES, const std::string& WORK,
                                 const BottomSettings& s, const BatchHooks& hooks) {
  BatchResult res;
  // Cleared first, so a stop left from an earlier run cannot end this batch; from here on a stop
  // is noticed only between files.
  st.STOPFLAG = false;
  const std::filesystem::path work(WORK);
  if (!make_folder(work / "DGT-MUT", res.error) || !make_folder(work / "REF", res.error)) return res;
  // Down and back at 1.5 m per ms makes 0.75 m of depth per ms: 500 m gives about 666.7 ms.
  const float max_time = float(s.MAXDpt) / 0.75f;  // ms of two-way time at 1500 m/s
  const int avg = std::clamp(s.AVG, 1, 100);
  std::set<std::string> written;
  std::string mut_lines, ref_lines, ref_line, time;
  mut_lines.reserve(2 * kFlushBytes);
  ref_lines.reserve(2 * kFlushBytes);
  ref_line.reserve(256);
  time.reserve(32);

  for (const std::string& path : FILES) {
    if (hooks.pump) hooks.pump();
    if (st.STOPFLAG) {
      res.stopped = true;
      break;
    }
    if (hooks.go_disabled) hooks.go_disabled();
    const std::string name = file_name_only(path);
    const BottomOutputs o = bottom_outputs(WORK, path);
    // Testing the .MUT name is enough, because both names come from the same stem.
    if (written.count(o.mut)) {
      hooks.say(name + ": " + o.mut + " was written by this batch already; the file is skipped.");
      continue;
    }
    if (!open_batch_input(st, path)) {
      hooks.say(name + ": no trace can be read; the file is skipped.");
      continue;
    }
    // Computed after the open, so it uses the FULLRANGE in the state once this file's first trace
    // has been read.
    const double THR = bottom_threshold(st.FULLRANGE, s.Th, s.negative);
    if (hooks.refresh) hooks.refresh();
    StagedFile mut, ref;
    if (!mut.open(o.mut) || !ref.open(o.ref)) {
      res.error = mut.error().empty() ? ref.error() : mut.error();
      close_batch_input(st);
      return res;
    }
    hooks.say(o.mut + " " + o.ref);
    bool complete = true;
    auto flush = [&] {
      // A failed .MUT write skips the .REF write. Both buffers are emptied even on failure; the
      // caller then gives up the file.
      const bool ok = mut.write(mut_lines) && ref.write(ref_lines);
      mut_lines.clear();
      ref_lines.clear();
      return ok;
    };
    for (int sh = 1; sh <= st.SHOTNUM; ++sh) {
      // Trace 1 is already in st.TRACE from open_batch_input; reading again here would skip it. A
      // later failed read ends only this file, and the lines gathered so far are still written and
      // committed.
      if (sh > 1 && !READ_SEGY(st, path, 1, 1, 0, 0, true, st.TRACE)) {
        hooks.say(name + ": trace " + fmt_int(sh) + " cannot be read; the file ends there.");
        complete = false;
        break;
      }
      const std::optional<int> k = find_bottom(st.TRACE, st.NCAMP, s.TWTSpin, THR);
      // S_R is tested before it divides; the negated form also refuses a NaN. A failed trace gets
      // no line in either file, and later traces keep their own numbers.
      if (!k || !(st.S_R > 0) || double(*k) / st.S_R >= max_time) {
        hooks.say(kFailed);
        continue;
      }
      // The window is cut at the end of the trace: k = 998 with avg 5 and NCAMP 1000 averages 998
      // to 1000, three samples. find_bottom keeps k within the same limits, so the range is never
      // empty.
      const double a = mean_abs(st.TRACE, *k, std::min({*k + avg - 1, st.NCAMP, MAX_TRACE_SAMPLES}));
      time.clear();
      append_curve_time(time, *k, st.S_R);
      append_mut_line(mut_lines, sh, time);
      ref_line.clear();
      append_ref_line(ref_line, sh, st.LATITUDE, st.LONGITUDE, time, a);
      ref_lines += ref_line;
      if (sh % 100 == 0) {
        // The memo line goes without its CR LF.
        hooks.say(ref_line.substr(0, ref_line.size() - 2));
        if (hooks.refresh) hooks.refresh();
      }
      // Measuring ref_lines covers both buffers, since a trace's .REF line contains all that its
      // .MUT line has and more. A failed flush leaves the loop, and the error is picked up below.
      if (ref_lines.size() >= kFlushBytes && !flush()) break;
    }
    close_batch_input(st);
    // The order matters: errors from the loop come first, then the last partial buffers are
    // written, and only then are the staged files committed.
    if (!mut.error().empty() || !ref.error().empty() || !flush() || !mut.commit() || !ref.commit()) {
      res.error = mut.error().empty() ? ref.error() : mut.error();
      return res;
    }
    // Entered only after both commits, so a file skipped as unreadable does not block a later
    // input of the same name.
    written.insert(o.mut);
    ++res.files_done;
    if (complete) hooks.say("File Completed");
  }
  return res;
}

}  // namespace tarvolin
