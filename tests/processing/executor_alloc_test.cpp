// The executor runs once per shot: after the first traces of a run have sized its work buffers,
// no row may allocate. This binary counts the global allocations made inside DO_PROCESS.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "processing/executor.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"
#include "seq_test_util.h"

namespace {

// Both globals are touched without any locking, so the count is exact only while one thread
// allocates.
long long g_allocations = 0;
bool g_counting = false;

// A request for zero bytes asks for one, because malloc(0) may return null, which would be taken
// for exhaustion and throw.
void* counted_alloc(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

// These replacements hold for the whole binary, so memory taken by the standard containers is
// counted too. It comes from malloc, so each form of delete below has to release it with free.
void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tarvolin {
namespace {

using seqtest::scratch_dir;
using seqtest::write_file;

// One run with its own state and buffers. A new one per row keeps buffers sized by an earlier row
// from hiding an allocation.
struct ShotLoop {
  std::unique_ptr<TraceState> st = seqtest::state_with(2000, 8.0);
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  ProcessWindow win;

  ShotLoop() {
    st->FULLRANGE = 32768;
    st->shots.StartShot = 1;
    st->shots.EndShot = 100;
    // With MEASURING set, curves would be reloaded and filters designed again on each shot, and
    // the writer rows would write nothing.
    st->MEASURING = false;
    win.EndSweep = 250;
  }
  // Allocations of shots 3 to 10; shots 1 and 2 open the files and size the buffers.
  long long allocations_after_warm_up(const std::vector<std::string>& row, bool vesko_input = false) {
    for (std::size_t c = 0; c < row.size(); ++c) grid.SetCell(static_cast<int>(c), 1, row[c]);
    long long total = 0;
    for (int sh = st->shots.StartShot; sh < st->shots.StartShot + 10; ++sh) {
      // Reading and refilling stay outside the counted span. The read also moves the input on by
      // one record, the one the trace mix starts from.
      if (vesko_input) READ_VESKO20(*st, 0, 0, st->TRACE);
      // Values run from -100 to 99 and differ between shots: sample 1 of shot 1 is 48 - 100 = -52.
      // Refilling undoes what the row did to the trace in the previous shot.
      for (int i = 1; i <= 2000; ++i) st->TRACE.SWEEP[static_cast<std::size_t>(i)] = ((i * 37 + sh * 11) % 200) - 100.0;
      g_allocations = 0;
      // For StartShot 101 counting begins at shot 103. Before that the counter stays at 0, so
      // adding it to the total is harmless.
      g_counting = sh >= st->shots.StartShot + 2;
      DO_PROCESS(*st, *ps, grid, win, sh);
      g_counting = false;
      total += g_allocations;
    }
    return total;
  }
};

TEST(ExecutorHotPath, RowsAllocateNothingPerTrace) {
  const auto dir = scratch_dir();
  const std::string curve = (dir / "c.MUT").string();
  // At 8 samples per time unit the curve runs from sample 240 to 280, well inside the 2000
  // samples.
  write_file(curve, "1 30\n100 35\n");
  const std::string table = (dir / "t.REF").string();
  const std::string text = (dir / "t.txt").string();
  const std::vector<std::vector<std::string>> rows = {
      {"1", "AGCM", "64"}, {"1", "TVGM", "0.01"}, {"1", "LING", "2.0"}, {"1", "NORM", "0", "16384"},
      {"1", "DBAS"}, {"1", "DERV"}, {"1", "GRAD"}, {"1", "ABSM"}, {"1", "SPFM", "10"}, {"1", "STAM", "1.5"},
      {"1", "ASTM"}, {"1", "HBFM", "", "100"}, {"1", "ACFM", "10"}, {"1", "FLTM", "100.00", "1000.00", "0", "0", "128"},
      {"1", "DECM", "1", "128"}, {"1", "FFTM"}, {"1", "FFTF", "300", "LP"}, {"1", "RESM", "2"}, {"1", "RNFM", "20"},
      {"1", "SNIM", "", "7", "", "TRUE"}, {"1", "DECHIRPM"}, {"2", "MUTM", curve},
      {"2", "STTM", curve, "1.0", "RELATIVE"}, {"2", "SWELL", curve, "10"},
      {"2", "RCCM", curve, table, "3", "TRUE", "0.0000072", "0.01"}, {"1", "WASCII", text, "1"},
      {"1", "TMXM", "3", "25", "", "FALSE"},
  };
  for (const auto& row : rows) {
    ShotLoop run;
    EXPECT_EQ(run.allocations_after_warm_up(row), 0) << row[1];
    run.st->RCFILE.reset();
    run.st->ASCIIFILE.reset();
  }
}

TEST(ExecutorHotPath, TraceMixOverVeskoRecordsAllocatesNothingPerTrace) {
  const auto dir = scratch_dir();
  const std::string path = (dir / "in.D02").string();
  {
    std::vector<unsigned char> bytes(VESKO20_RECORD_BYTES);
    auto rec = std::make_unique<VESKO20TYPE>();
    rec->SAMPFREQIDX = 5;  // 8 kHz
    rec->BITSPERSAMPLE = 16;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Scans 101 to 120 cover the ten shots: shot 110 still finds records 111 and 112 for its mix
    // of three.
    for (int k = 0; k < 20; ++k) {
      rec->SCAN_SEQ = static_cast<std::uint32_t>(101 + k);
      encode_vesko20(*rec, bytes.data());
      std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
  }
  ShotLoop run;
  run.st->INFILENAME = path;
  OPEN_VESKO20(*run.st);
  run.st->shots.StartShot = 101;
  run.st->shots.EndShot = 120;
  EXPECT_EQ(run.allocations_after_warm_up({"1", "TMXM", "3", "25", "", "FALSE"}, true), 0);
}

}  // namespace
}  // namespace tarvolin
