// The input dispatch by extension, closing and rewinding the input, and the checks and rules
// of the open dialogs.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/open_models.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/vesko_header_rows.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "formats/vesko_fixture.h"

using namespace tarvolin;
namespace vf = vesko_fixture;

// Checks how an input file's name picks its reader, how files are closed or rewound, and how the
// texts of the open dialogs become the state of a run. Many tests are tables run through one loop,
// where SCOPED_TRACE names the failing row. The file tests open and read through a TraceState,
// call RESET_FILES or CLOSE_FILES, and use a further read or the flags and handles to see what is
// left. The shot tests fill the dialog fields first and then call apply_shot_selection, which
// either takes them or throws and leaves the shot count alone.
TEST(InputDispatch, KindByUpperCasedExtension) {
  struct Case { const char* path; InputKind kind; const char* ext; };
  const Case cases[] = {
      {"/d/line.D02", InputKind::Vesko20, ".D02"}, {"/d/line.d02", InputKind::Vesko20, ".D02"},
      {"line.d05", InputKind::Vesko05, ".D05"},    {"/d/a.Seg", InputKind::Segy, ".SEG"},
      {"/d/a.sgy", InputKind::Segy, ".SGY"},       {"/d/a.SEG", InputKind::Segy, ".SEG"},
      {"t.txt", InputKind::Ascii, ".TXT"},         {"r.Bin", InputKind::Binary, ".BIN"},
      {"x.xtf", InputKind::Xtf, ".XTF"},           {"/d/shot.dat", InputKind::Seg2, ".DAT"},
      {"/d/shot.sg2", InputKind::Seg2, ".SG2"},    {"/d/a.seg2", InputKind::Seg2, ".SEG2"},
      {"/d/s.bmp", InputKind::Other, ".BMP"},      {"t.Txt", InputKind::Ascii, ".TXT"},
      {"/d.seg/noext", InputKind::Other, ""},      {"C:\\survey.d02\\x", InputKind::Other, ""},
      {"", InputKind::Other, ""},                  {"/d/a.segy", InputKind::Other, ".SEGY"},
      {"/d/a.b.sgy", InputKind::Segy, ".SGY"},     {"/d.sgy/", InputKind::Other, ""},
      {"a.", InputKind::Other, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(input_kind(c.path), c.kind);
    EXPECT_EQ(upper_extension(c.path), c.ext);
  }
  EXPECT_EQ(file_name_only("/a/b/line.D02"), "line.D02");
  EXPECT_EQ(file_name_only("C:\\a\\x.seg"), "x.seg");
  EXPECT_EQ(file_name_only("x.seg"), "x.seg");
}

// The table answers each question with its own letter-case rule: the file's kind after
// upper-casing, the run's reader and the shot dialog's rate rule as the extension stands.
TEST(InputDispatch, EachQuestionHasItsCaseRule) {
  struct Case { const char* path; InputKind run; bool rate; };
  // The answers part in both directions. "a.Txt" is Ascii by input_kind, yet Other for the run and
  // without a rate; "a.Bmp" is Other by input_kind, yet Bitmap for the run; "a.seg2" has no run
  // reader but does take the rate.
  const Case cases[] = {
      {"a.txt", InputKind::Ascii, true},    {"a.TXT", InputKind::Ascii, true},  {"a.Txt", InputKind::Other, false},
      {"a.seg2", InputKind::Other, true},   {"a.SEG2", InputKind::Other, true}, {"a.Seg2", InputKind::Other, false},
      {"a.dat", InputKind::Other, false},   {"a.bmp", InputKind::Bitmap, false}, {"a.BMP", InputKind::Bitmap, false},
      {"a.Bmp", InputKind::Bitmap, false},  {"a.sGy", InputKind::Segy, false},  {"a.d05", InputKind::Vesko05, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(run_input_kind(c.path), c.run);
    EXPECT_EQ(takes_ascii_rate(c.path), c.rate);
  }
}

// The open dialog's filter is built from the rows and stays the text users know.
TEST(InputDispatch, OpenFilterFromTheRows) {
  // The whole text is compared, so the order of the rows and the letter case of each pattern
  // count. Bitmaps, XTF and .seg2 have no pattern of their own and show up only under "Any File".
  EXPECT_EQ(open_filter(),
            "SEG-Y|*.seg;*.sgy|Kelvora 2.0|*.D02;*.d02|Kelvora 0.5|*.D05;*.d05|Ascii File|*.TXT;*.txt|Binary "
            "Files|*.bin|SEG-2|*.dat;*.DAT;*.sg2|Any File|*.*");
  // Every row's extensions are upper case, and no extension belongs to two rows for one question.
  for (const InputKindRow& row : input_kinds())
    for (const InputExtension& x : row.extensions) {
      // Without a name the path built below would have no extension to look up.
      if (x.upper.empty()) continue;
      EXPECT_EQ(upper_extension(x.upper), x.upper);
      const std::string path = "f" + std::string(x.upper);
      // input_row returns the address of a table row, so comparing addresses shows when another
      // row answers for the same extension. Never means that the extension takes no part in that
      // question, which is why it is left out.
      if (x.kind != CaseRule::Never) EXPECT_EQ(input_row(path), &row) << path;
      if (x.run != CaseRule::Never) EXPECT_EQ(input_row(path, InputQuestion::Run), &row) << path;
    }
}

// A file no reader takes is named in the message with the extensions that are read; a kind
// whose reader has not landed says so.
TEST(InputDispatch, UnreadableInputMessages) {
  // The SEG-2 extensions are not in this list although input_kind knows them, because no run reads
  // them.
  EXPECT_EQ(readable_extensions(), ".SEG, .SGY, .D02, .D05, .TXT, .BIN, .XTF");
  for (const char* ok : {"/d/a.sgy", "/d/a.SEG", "/d/l.d02", "/d/l.D05", "/d/t.txt", "/d/r.Bin", "/d/x.XTF"})
    EXPECT_EQ(unreadable_input_message(ok), "") << ok;
  // The extension runs from the last dot to the end and is quoted as it stands in the name, while
  // the list is in upper case.
  EXPECT_EQ(unreadable_input_message("/r/ld0042_file_00018.sgy_first_trace"),
            "\"ld0042_file_00018.sgy_first_trace\" is not opened: no reader takes the extension "
            "\".sgy_first_trace\". Extensions read: .SEG, .SGY, .D02, .D05, .TXT, .BIN, .XTF.");
  EXPECT_EQ(unreadable_input_message("/r/README"),
            "\"README\" is not opened: a file without an extension is not read. Extensions read: .SEG, .SGY, "
            ".D02, .D05, .TXT, .BIN, .XTF.");
  struct Case { const char* path; const char* what; };
  // SEG-2 records are drawn by the refraction view, not opened as the input of a run.
  const Case later[] = {{"/r/s.dat", "SEG-2 shot records"}, {"/r/s.sg2", "SEG-2 shot records"}};
  for (const auto& c : later) {
    SCOPED_TRACE(c.path);
    const std::string m = unreadable_input_message(c.path);
    EXPECT_NE(m.find(std::string(c.what) + " cannot be read yet"), std::string::npos) << m;
    EXPECT_NE(m.find(file_name_only(c.path)), std::string::npos) << m;
  }
}

TEST(CloseAndReset, VeskoInput) {
  const auto dir = vf::temp_dir();
  vf::Header h;
  h.scan_seq = 5;
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = vf::write_file(dir + "/l.d02", h, VESKO20_SAMPLES, 3);
  OPEN_VESKO20(*st);
  READ_VESKO20(*st, 0, 0, st->TRACE);
  READ_VESKO20(*st, 0, 0, st->TRACE);
  // The first record carries 5, so after two reads the state holds 6. This proves that the file
  // has moved on before the reset.
  EXPECT_EQ(st->SSIG.SCAN_SEQ, 6u);

  // A run that wrote a 2.0 file and an ASCII file: both closed, the input rewound.
  CREATE_VESKO20_OUTPUT(*st, dir + "/o.D02");
  // The handle and its flag are set by hand here, and RESET_FILES has to clear both: a flag left
  // true would announce a file that is already closed.
  st->ASCIIFILE.reset(std::fopen((dir + "/t.txt").c_str(), "wb"));
  st->ASCIIFILEOPEN = true;
  const ResetResult r = RESET_FILES(*st);
  EXPECT_TRUE(r.vesko_output_closed);
  EXPECT_FALSE(st->OUTFILEOPEN);
  EXPECT_FALSE(st->OUTFILE);
  EXPECT_FALSE(st->ASCIIFILEOPEN);
  EXPECT_FALSE(st->ASCIIFILE);
  // A reset closes the outputs but keeps the input open. The next read then yields record 5 again
  // without another OPEN_VESKO20.
  EXPECT_TRUE(st->INFILEOPEN);
  READ_VESKO20(*st, 0, 0, st->TRACE);
  EXPECT_EQ(st->SSIG.SCAN_SEQ, 5u);
  // The result tells what this call closed, not what was closed earlier.
  EXPECT_FALSE(RESET_FILES(*st).vesko_output_closed);  // no output this time

  st->RCFILE.reset(std::fopen((dir + "/r.REF").c_str(), "wb"));
  st->RCFILEOPEN = true;
  // Unlike the reset, this also lets go of the input, and the RC file goes with it.
  EXPECT_TRUE(CLOSE_FILES(*st));
  EXPECT_FALSE(st->INFILEOPEN);
  EXPECT_FALSE(st->INFILE);
  EXPECT_FALSE(st->RCFILEOPEN);
  EXPECT_FALSE(st->RCFILE);
  // Closing with nothing open only reports so.
  EXPECT_FALSE(CLOSE_FILES(*st));
}

TEST(CloseAndReset, ZeroFiveInputIsRewoundAndClosed) {
  const auto dir = vf::temp_dir();
  vf::Header h;
  h.scan_seq = 40;
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = vf::write_file(dir + "/l.D05", h, VESKO05_SAMPLES, 2);
  OPEN_VESKO05(*st);
  READ_VESKO05(*st, 0, 0, st->TRACE);
  READ_VESKO05(*st, 0, 0, st->TRACE);
  RESET_FILES(*st);
  READ_VESKO05(*st, 0, 0, st->TRACE);
  // The two earlier reads had gone past record 40, so seeing it again proves the rewind. This
  // format keeps its own handle and record, IN05FILE and S05SIG, apart from those of the 2.0
  // format.
  EXPECT_EQ(st->S05SIG.SCAN_SEQ, 40u);
  EXPECT_TRUE(CLOSE_FILES(*st));
  EXPECT_FALSE(st->IN05FILE);
}

TEST(OpenChecks, SamplingRateAndWaterDepth) {
  struct Rate { const char* text; double want; };  // want 0: refused
  // Zero can stand for "refused" because a rate of 0 is itself refused. Blanks round the number
  // are accepted; a decimal comma, nan and inf are not, nor is 1e400, which is too large for a
  // double.
  const Rate rates[] = {{"2.0", 2.0}, {" 8 ", 8.0}, {"15.151515152", 15.151515152}, {"0", 0}, {"0.0", 0},
                        {"-4", 0},    {"abc", 0},   {"", 0},     {"2,5", 0},  {"nan", 0}, {"inf", 0}, {"1e400", 0}};
  for (const auto& r : rates) {
    SCOPED_TRACE(r.text);
    if (r.want > 0)
      EXPECT_EQ(parse_sampling_rate(r.text), r.want);
    else
      EXPECT_THROW(parse_sampling_rate(r.text), TarvolinError);
  }
  // Here 0 is a valid depth, so -1 marks a refusal. 12.5 is refused rather than rounded, and
  // 99999999999 does not fit a 32-bit int.
  struct Depth { const char* text; int want; };
  // -1: refused. The dialog's own default 0 is taken.
  const Depth depths[] = {{"1000", 1000}, {" 35", 35}, {"0", 0}, {"-10", -1}, {"12.5", -1}, {"x", -1}, {"", -1},
                          {"99999999999", -1}};
  for (const auto& d : depths) {
    SCOPED_TRACE(d.text);
    if (d.want >= 0)
      EXPECT_EQ(parse_water_depth(d.text), d.want);
    else
      EXPECT_THROW(parse_water_depth(d.text), TarvolinError);
  }
}

TEST(ShotSelectionOk, RangeGivesTheShotCount) {
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = "/d/line.sgy";
  st->S_R = 8.0;
  propose_shot_range(st->shots, "line.sgy", 500, 1, 500);
  EXPECT_EQ(st->shots.Label1, "File:  line.sgy");
  EXPECT_EQ(st->shots.Label2, "Total: 500");
  apply_shot_selection(*st);
  // EndShot itself is not counted: 500 - 1 = 499, although the label gives a total of 500.
  EXPECT_EQ(st->SHOTNUM, 499);
  EXPECT_EQ(st->S_R, 8.0);  // not an ASCII input: the rate stays

  // EndShot <= StartShot is refused and nothing changes.
  for (int end : {1, 0, -3}) {
    // End 1 gives an empty range and 0 and -3 reversed ones. SHOTNUM must keep the 499 of the last
    // good selection, so the check has to come before the assignment.
    st->shots.StartShot = 1;
    st->shots.EndShot = end;
    EXPECT_THROW(apply_shot_selection(*st), TarvolinError);
    EXPECT_EQ(st->SHOTNUM, 499);
  }
  // StartShot is clamped to its range; EndShot's range grows to the proposed end, so a file
  // whose shot numbers pass 100,000 keeps its last shot.
  propose_shot_range(st->shots, "x", 3000000, 5000000, 3000000);
  EXPECT_EQ(st->shots.StartShot, ShotSelection::START_MAX);
  EXPECT_EQ(st->shots.EndShot, 3000000);
  EXPECT_EQ(st->shots.EndShotMax, 3000000);
  // The lower bounds: a start of -4 is raised to 0 and an end of 0 to END_MIN.
  propose_shot_range(st->shots, "x", 5, -4, 0);
  EXPECT_EQ(st->shots.StartShot, 0);
  EXPECT_EQ(st->shots.EndShot, ShotSelection::END_MIN);
}

TEST(ShotSelectionOk, AsciiInputTakesTheAsciiRate) {
  struct Case { const char* file; const char* rate; double sr; std::uint16_t code; float marker; };
  // Rates 8 and 2 have an index of their own, 5 and 2, and leave the marker at 0. For the others
  // the index is 99 and SCAN_MARKER carries the rate itself, as with 10. S_R keeps the full
  // double, while the marker holds only what a float can.
  const Case cases[] = {
      {"/d/t.txt", "8", 8.0, 5, 0.0f},
      {"/d/t.TXT", "10", 10.0, 99, 10.0f},
      {"/d/r.SEG2", "2.0", 2.0, 2, 0.0f},
      {"/d/r.seg2", "0.123456789012", 0.123456789012, 99, float(0.123456789)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto st = std::make_unique<TraceState>();
    st->INFILENAME = c.file;
    st->ascii_options.S_Redit = c.rate;
    st->shots.StartShot = 1;
    st->shots.EndShot = 21;
    apply_shot_selection(*st);
    EXPECT_EQ(st->SHOTNUM, 20);
    EXPECT_EQ(st->S_R, c.sr);
    EXPECT_EQ(st->FIRSTRECORD.SAMPFREQIDX, c.code);
    EXPECT_EQ(st->FIRSTRECORD.SCAN_MARKER, c.marker);
  }
  // A bad rate is refused before anything changes; ".Txt" is not among the rate rule's names.
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = "/d/t.txt";
  st->ascii_options.S_Redit = "0";
  st->shots.EndShot = 10;
  // The rate is parsed before the shot count is set, so SHOTNUM still has its initial 0 after the
  // throw.
  EXPECT_THROW(apply_shot_selection(*st), TarvolinError);
  EXPECT_EQ(st->SHOTNUM, 0);
  st->INFILENAME = "/d/t.Txt";
  // The same rate text "0" does no harm now: for ".Txt" it is not looked at, so the range is taken
  // and S_R stays as it was.
  apply_shot_selection(*st);
  EXPECT_EQ(st->SHOTNUM, 10);
  EXPECT_EQ(st->S_R, 0.0);
}

TEST(AutoMultiplier, ByThePeakOfTheFirstTrace) {
  struct Case { double peak; int fullrange; double want; };
  // Large peaks step the factor down by tens: 40000 gives 1, 40001 gives 0.1, 1e7 still 0.001 and
  // 1e7 + 1 already 0.0001, so a bound belongs to the step below it. 40000.9 counts as 40000. At
  // 2e15 the factor is 1 again. A peak between 0 and 1 is raised to the full range instead: 32767
  // / 0.5 = 65534.
  const Case cases[] = {
      {25000, 32767, 1},         {40000, 32767, 1},       {40000.9, 32767, 1},  {40001, 32767, 0.1},
      {100000, 32767, 0.1},      {1e6, 32767, 0.01},      {2.5e6, 32767, 0.001}, {1e7, 32767, 0.001},
      {1e7 + 1, 32767, 0.0001},  {1e15, 32767, 0.0001},   {2e15, 32767, 1},      {1, 32767, 1},
      {0.5, 32767, 65534},       {0.25, 16384, 65536},    {0, 32767, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peak);
    auto st = std::make_unique<TraceState>();
    // Taken by its size, this sample would outweigh most peaks of the table and change their
    // factors.
    st->TRACE.SWEEP[1] = -5e9;  // negative samples never count
    st->TRACE.SWEEP[7] = c.peak;
    // Samples count from 1, so with a count of 10 the last one looked at is SWEEP[10].
    st->TRACE.SWEEP[11] = 9e20;  // beyond NCAMP
    EXPECT_EQ(auto_multiplier(st->TRACE, 10, c.fullrange), c.want);
  }
  auto st = std::make_unique<TraceState>();
  st->TRACE.SWEEP[1] = -3;
  EXPECT_EQ(auto_multiplier(st->TRACE, 10, 32767), 1.0);          // all negative: a = 0
  EXPECT_EQ(auto_multiplier(st->TRACE, 1000000, 32767), 1.0);     // a huge count stays in the buffer
  // A NaN must not become the peak: with -3 as its only neighbour that is not zero, the trace
  // still counts as one without a positive sample.
  st->TRACE.SWEEP[2] = std::nan("");
  EXPECT_EQ(auto_multiplier(st->TRACE, 10, 32767), 1.0);
}

TEST(CloseAndReset, SegyInputIsClosedSoTheNextReadStartsAgain) {
  const std::string path = std::string(TARVOLIN_FIXTURES) + "/segy/small.sgy";
  // Both ways of ending must leave the SEG-Y object ready for a new start; they differ only in
  // INFILEOPEN.
  for (bool via_close : {false, true}) {
    SCOPED_TRACE(via_close);
    auto st = std::make_unique<TraceState>();
    st->INFILENAME = path;
    st->IN_SEGY = std::make_unique<TSEGYFile>();
    st->INFILEOPEN = true;
    READ_SEGY(*st, path, 1, 0, 0, 0, false, st->BUFFER);
    const double first = st->BUFFER.SWEEP[1];
    READ_SEGY(*st, path, 1, 0, 0, 0, false, st->BUFFER);
    ASSERT_TRUE(st->IN_SEGY->OPENED);
    // An ASSERT, because if both traces began with the same value, the last check could not tell a
    // restart from a read that simply went on.
    ASSERT_NE(st->BUFFER.SWEEP[1], first);  // the second trace
    if (via_close) {
      EXPECT_TRUE(CLOSE_FILES(*st));
      EXPECT_FALSE(st->INFILEOPEN);
    } else {
      RESET_FILES(*st);
      EXPECT_TRUE(st->INFILEOPEN);
    }
    // The Vesko handles are released on closing, but this object is kept, and READ_SEGY opens it
    // again by itself.
    ASSERT_TRUE(st->IN_SEGY);  // the object stays, closed
    EXPECT_FALSE(st->IN_SEGY->OPENED);
    READ_SEGY(*st, path, 1, 0, 0, 0, false, st->BUFFER);
    EXPECT_EQ(st->BUFFER.SWEEP[1], first);
  }
}

TEST(FileHeaderCells, ValuesOfTheFirstRecordByExtension) {
  auto st = std::make_unique<TraceState>();
  // The two records get different values, so a cell filled from the wrong one shows up.
  st->FIRSTRECORD.SCAN_SEQ = 101;
  st->FIRSTRECORD.SAMPFREQIDX = 5;
  st->FIRST05RECORD.SCAN_SEQ = 7;
  st->FIRST05RECORD.SAMPFREQIDX = 99;
  st->FIRST05RECORD.TRIGDELAY = 25;
  st->FIRST05RECORD.BITSPERSAMPLE = 8;
  st->FIRST05RECORD.RESERVED = 255;
  st->S_R = 10.0;
  struct Case { const char* file; const char* scan; const char* rate; const char* bits; };
  const Case cases[] = {
      {"/d/a.d02", "101", "5 - 10.0000 Khz", "0"},
      {"/d/a.D02", "101", "5 - 10.0000 Khz", "0"},
      {"/d/a.d05", "7", "99 - 10.0000 Khz", "8"},
      {"/d/a.sgy", "kept", "kept", "kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    st->INFILENAME = c.file;
    FileHeaderCells cells;
    // Marks every value cell beforehand, so one that is not written can be told from one written
    // empty. For .sgy the value cells checked below keep the mark, while the headings and labels
    // are still filled in.
    for (auto& row : cells) row[1] = "kept";
    fill_file_header_cells(*st, cells);
    EXPECT_EQ(cells[0][0], "Field");
    EXPECT_EQ(cells[0][1], "Value");
    EXPECT_EQ(cells[0][2], "Comment");
    EXPECT_EQ(cells[1][0], "scan_marker");
    EXPECT_EQ(cells[1][1], "kept");  // row 1's value is never written
    EXPECT_EQ(cells[13][0], "Reserved");
    EXPECT_EQ(cells[5][2], "duration of the trigger pulse");
    EXPECT_EQ(cells[2][1], c.scan);
    // The cell joins the index of the record that fits the extension with S_R to four decimals: 5
    // and 10.0 give "5 - 10.0000 Khz".
    EXPECT_EQ(cells[9][1], c.rate);
    EXPECT_EQ(cells[10][1], c.bits);
  }
  // Row 0 holds the headings and rows 1 to 13 the fields, so "Reserved" in row 13 is the last.
  EXPECT_EQ(FILE_HEADER_ROWS, 14);
}
