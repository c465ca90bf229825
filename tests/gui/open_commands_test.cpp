// File > Open, Close, Select > Shots and the four open dialogs, driven through the whole
// program offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fstream>

#include "app/ui/program.h"
#include "formats/input_files.h"
#include "formats/trace_state.h"
#include "formats/ui/ascii_select_form.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "formats/ui/w_depth_form.h"
#include "formats/vesko_fixture.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;
namespace vf = vesko_fixture;

namespace {

// A SEG-Y rev 1 file, big-endian, IEEE floats (format 5), 125 microseconds, with the samples
// sample(trace, i) (i from 0).
template <class F>
void write_segy(const std::string& path, int traces, int ns, F sample) {
  // 3,200 bytes of text header and 400 of binary header. The offsets below count from the start of
  // the file, so 3212 is byte 12 of the binary header.
  std::vector<unsigned char> b(3600, 0);
  // Keeps the low 16 bits, so a sample count above 65535 would wrap without notice.
  auto be16 = [](std::vector<unsigned char>& v, std::size_t off, int x) {
    v[off] = (x >> 8) & 0xff;
    v[off + 1] = x & 0xff;
  };
  // The highest byte goes first: i = 0 shifts by 24, i = 3 by 0.
  auto be32 = [](std::vector<unsigned char>& v, std::size_t off, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[off + i] = (x >> (24 - 8 * i)) & 0xff;
  };
  be16(b, 3212, 1);     // traces per record
  be16(b, 3216, 125);   // interval
  be16(b, 3220, ns);    // samples
  be16(b, 3224, 5);     // format
  be16(b, 3500, 0x0100);
  for (int t = 0; t < traces; ++t) {
    // A 240-byte trace header followed by 4 bytes per sample; zeroed, so header fields not set
    // below read as 0.
    std::vector<unsigned char> h(240 + 4 * std::size_t(ns), 0);
    // Trace numbers start at 1 while t starts at 0.
    be32(h, 0, t + 1);
    be32(h, 4, t + 1);
    be32(h, 8, t + 1);
    // The sample count and interval repeat those of the binary header and must agree with them.
    be16(h, 114, ns);
    be16(h, 116, 125);
    for (int i = 0; i < ns; ++i) {
      // Values are narrowed to float before they are stored, so a test comparing a sample that
      // float cannot hold exactly must narrow its expected value as well.
      const float f = static_cast<float>(sample(t, i));
      std::uint32_t u;
      // Copies the bit pattern without breaking the aliasing rules; be32 then fixes the byte order
      // whatever the host's is.
      std::memcpy(&u, &f, 4);
      be32(h, 240 + 4 * std::size_t(i), u);
    }
    b.insert(b.end(), h.begin(), h.end());
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A whole program per instance. Tests that loop over cases build a new one in each pass, so no
// input, message or dialog state carries over from the case before.
struct Fixture : tarvolin_test::TestProgram {
  // File > Open answering with `path` (or cancelling when empty).
  void open(const std::string& path) {
    // With nothing queued the dialog returns as cancelled, so an empty path needs no answer of its
    // own.
    if (!path.empty()) dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(path)}, 1});
    w->OpenFile1->trigger();
  }
  TSelectShotsForm* shots() const { return p->forms.SelectShotsForm; }
  TSEGYSelectForm* segy() const { return p->forms.SEGYSelectForm; }
};

// Ten records, numbered from scan 101 and sampled at 8 kHz; the tests' shot ranges follow from
// these numbers. Returns the path, so the call can be passed straight to open().
std::string vesko20(const std::string& path, std::uint8_t bits = 16) { return vf::ten_record_file(path, bits); }

}  // namespace

TEST(OpenCommands, TheOpenDialogOffersTheInputFormats) {
  Fixture f;
  f.open("");
  ASSERT_EQ(f.dlg->file_requests.size(), 1);
  const FileDialogSpec& s = f.dlg->file_requests[0];
  EXPECT_EQ(s.filter,
            "SEG-Y|*.seg;*.sgy|Kelvora 2.0|*.D02;*.d02|Kelvora 0.5|*.D05;*.d05|Ascii File|*.TXT;*.txt|Binary "
            "Files|*.bin|SEG-2|*.dat;*.DAT;*.sg2|Any File|*.*");
  EXPECT_EQ(s.default_ext, ".seg");
  EXPECT_TRUE(s.multiple);
  EXPECT_EQ(s.dir, f.work);
  EXPECT_TRUE(f.w->OpenFile1->isEnabled());
  EXPECT_TRUE(f.w->OpenButt->isEnabled());
  EXPECT_FALSE(f.w->Shots1->isEnabled());
}

TEST(OpenCommands, ExtensionsChooseTheBranch) {
  struct Case { const char* name; bool segy_dialog; };
  // Different spellings of the extension, to show that its case does not matter.
  const Case cases[] = {{"a.Seg", true}, {"b.sgy", true}, {"c.SEG", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string path = f.file(c.name);
    write_segy(path, 3, 100, [](int, int i) { return i; });
    f.open(path);
    EXPECT_EQ(f.segy()->isVisible(), c.segy_dialog);
    EXPECT_FALSE(f.shots()->isVisible());
    EXPECT_FALSE(f.st->INFILEOPEN);  // SEG-Y opens on the dialog's OK only
    // The name is set as soon as the file is chosen, before the input opens, so Cancel in the
    // dialog has to clear it again.
    EXPECT_EQ(f.st->INFILENAME, path);
    EXPECT_EQ(f.w->Edit2->text(), QString("File Name: ") + c.name);
    EXPECT_EQ(f.segy()->Z_scaler.ItemIndex(), 0);
    EXPECT_FALSE(f.segy()->ChangeBox->isChecked());
  }
}

// After a run, a file that no reader takes (or whose reader has not landed) is refused with a
// message naming it and the extensions read: the input is closed and GO stays off, so the old
// trace is never run again under the new name.
TEST(OpenCommands, AnUnreadableFileIsRefusedAndClosesTheInput) {
  struct Case { const char* name; const char* says; };
  const Case cases[] = {{"ld0042_file_00018.sgy_first_trace", "no reader takes the extension"},
                        {"noext", "without an extension"},
                        {"s.dat", "SEG-2 shot records cannot be read yet"},
                        {"s.sg2", "SEG-2 shot records cannot be read yet"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string line = f.file("line.sgy");
    write_segy(line, 5, 50, [](int t, int i) { return 1000.0 * (t + 1) + i; });
    f.open(line);
    // The order is fixed: the SEG-Y dialog's OK opens the input and shows the shot dialog, and the
    // shot dialog's OK enables GO.
    QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
    QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
    ASSERT_TRUE(f.w->Playbutt->isEnabled());
    QTest::mouseClick(f.w->Playbutt, Qt::LeftButton);
    // Cleared so that the single message counted below can only be the refusal.
    f.dlg->messages.clear();
    const QString log_before = f.w->LogMemo->toPlainText();

    const std::string other = f.file(c.name);
    // The content is a well-formed SEG-Y file, so the refusal rests on the name alone. Its 60
    // traces and constant 7.0 differ from the 5 traces of the first line.
    write_segy(other, 60, 50, [](int, int) { return 7.0; });
    f.open(other);
    ASSERT_EQ(f.dlg->messages.size(), 1);
    const QString msg = f.dlg->messages[0];
    EXPECT_TRUE(msg.contains(c.name)) << msg.toStdString();
    EXPECT_TRUE(msg.contains(c.says)) << msg.toStdString();
    EXPECT_TRUE(msg.contains("Extensions read: .SEG, .SGY, .D02, .D05, .TXT, .BIN, .XTF.")) << msg.toStdString();
    EXPECT_EQ(f.w->Edit2->text(), msg);
    EXPECT_FALSE(f.w->Playbutt->isEnabled());
    EXPECT_FALSE(f.w->Shots1->isEnabled());
    EXPECT_FALSE(f.st->INFILEOPEN);
    EXPECT_EQ(f.st->INFILENAME, "");
    EXPECT_FALSE(f.segy()->isVisible());
    // A GO that still came (a script, a stale button) reads nothing and claims no success.
    f.w->PlayButtClick();
    // Cuts off what the log held before, including the first run's completion. This holds as long
    // as the log is only appended to.
    const QString added = f.w->LogMemo->toPlainText().mid(log_before.size());
    EXPECT_FALSE(added.contains("Normal Completion")) << added.toStdString();
    EXPECT_TRUE(added.contains("No trace was read")) << added.toStdString();
  }
}

TEST(OpenCommands, SegyOkCountsTracesAndProposesTheRange) {
  Fixture f;
  const std::string path = f.file("line500.sgy");
  write_segy(path, 500, 200, [](int t, int i) { return (t + 1) * 10 + i; });
  f.open(path);
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  EXPECT_FALSE(f.segy()->isVisible());
  EXPECT_TRUE(f.st->INFILEOPEN);
  EXPECT_EQ(f.st->SHOTNUM, 500);
  // The rate is in kHz: an interval of 125 microseconds gives 1000 / 125 = 8.
  EXPECT_EQ(f.st->S_R, 8.0);
  EXPECT_EQ(f.st->TRACE.SWEEP[1], 10.0);  // first trace, first sample at index 1
  ASSERT_TRUE(f.shots()->isVisible());
  EXPECT_EQ(f.shots()->Label1->text(), "File:  line500.sgy");
  EXPECT_EQ(f.shots()->Label2->text(), "Total: 500");
  EXPECT_EQ(f.shots()->StartShot->value(), 1);
  // A run stops before EndShot: the proposal takes in the last trace.
  EXPECT_EQ(f.shots()->EndShot->value(), 501);
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  // EndShot - StartShot = 501 - 1 = 500, the same as the count found on opening.
  EXPECT_EQ(f.st->SHOTNUM, 500);
  EXPECT_TRUE(f.w->Playbutt->isEnabled());
  EXPECT_FALSE(f.shots()->isVisible());
  EXPECT_TRUE(f.w->Shots1->isEnabled());
  // The open flow enables the navigation extraction.
  EXPECT_TRUE(f.w->ExtractNAV1->isEnabled());
}

// With the time-slice window shown, OK still counts the traces and proposes the multiplier,
// but the shot dialog stays hidden and its range untouched.
TEST(OpenCommands, SegyOkWithTheTimeSliceWindowShownKeepsTheShotDialogHidden) {
  Fixture f;
  // The window is replaced by a callback, so the test needs no real time-slice window.
  f.w->time_slice_visible = [] { return true; };
  const std::string path = f.file("slice.sgy");
  // One peak, in the first trace, is enough to move the multiplier away from 1.
  write_segy(path, 7, 50, [](int t, int i) { return t == 0 && i == 3 ? 2.5e6 : 0.0; });
  f.open(path);
  // A marker: had OK proposed a range for the 7 traces, EndShot would no longer be 42.
  f.shots()->EndShot->setValue(42);
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  EXPECT_FALSE(f.segy()->isVisible());
  EXPECT_TRUE(f.st->INFILEOPEN);
  EXPECT_EQ(f.st->SHOTNUM, 7);
  EXPECT_DOUBLE_EQ(f.st->SEGY_OPTIONS.MUL, 0.001);
  EXPECT_FALSE(f.shots()->isVisible());
  EXPECT_EQ(f.shots()->EndShot->value(), 42);
}

TEST(OpenCommands, AutomaticMultiplierFromTheFirstTrace) {
  struct Case { double peak; double mul; };
  // The expected values assume a full range of 32767. A peak of 25000 fits and keeps 1. A peak of
  // 0.5 is stretched to the full range: 32767 / 0.5 = 65534. A peak of 2.5e6 is too large and gets
  // 0.001, which brings it down to 2500.
  const Case cases[] = {{25000, 1}, {2.5e6, 0.001}, {0.5, 65534}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peak);
    Fixture f;
    // An 16-bit Vesko input first sets FULLRANGE 32767, as in the example.
    f.open(vesko20(f.file("first.D02")));
    ASSERT_EQ(f.st->FULLRANGE, 32767);
    const std::string path = f.file("peak.seg");
    write_segy(path, 2, 50, [&](int t, int i) { return t == 0 && i == 17 ? c.peak : 0.0; });
    f.open(path);
    // Has to come after open(), which puts the range back to 32768 for a SEG-Y file. With that
    // value the weak peak would give 32768 / 0.5 = 65536 instead of 65534.
    f.st->FULLRANGE = 32767;  // the example's full range for the SEG-Y input
    // A leftover multiplier: OK must replace it, and must not apply it while reading the first
    // trace.
    f.shots()->MUL->setValue(3.0);
    QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.st->SEGY_OPTIONS.MUL, c.mul);
    EXPECT_DOUBLE_EQ(f.shots()->MUL->value(), c.mul);
    // Sample i = 17 is at index 18, since SWEEP counts from 1. A value of three times the peak
    // would mean that the old multiplier was applied.
    EXPECT_EQ(f.st->TRACE.SWEEP[18], static_cast<double>(static_cast<float>(c.peak)));  // read with MUL 1
  }
}

TEST(OpenCommands, CancelChangesNothing) {
  Fixture f;
  int cleaned = 0;
  // Counts how often an open clears the cells: once for the real open, and not again for the
  // cancelled one.
  f.w->clean_fix_cells = [&] { ++cleaned; };
  const std::string path = vesko20(f.file("line.D02"));
  f.open(path);
  ASSERT_TRUE(f.st->INFILEOPEN);
  EXPECT_EQ(cleaned, 1);
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  ASSERT_TRUE(f.w->Playbutt->isEnabled());
  // A value set by hand, which an open that went ahead could overwrite.
  f.w->StartSweep->setValue(40);
  const QString edit2 = f.w->Edit2->text();
  const int shotnum = f.st->SHOTNUM;
  f.open("");  // cancelled
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(f.st->INFILENAME, path);
  EXPECT_TRUE(f.st->INFILEOPEN);
  EXPECT_TRUE(f.st->INFILE);
  EXPECT_EQ(f.st->SHOTNUM, shotnum);
  EXPECT_EQ(f.w->StartSweep->value(), 40);
  EXPECT_EQ(f.w->Edit2->text(), edit2);
  EXPECT_TRUE(f.w->Playbutt->isEnabled());
}

TEST(OpenCommands, VeskoOpenFillsTheHeaderGridAndTheShotRange) {
  Fixture f;
  int nav_rows = 0;
  f.w->clear_nav_grid = [&](int rows) { nav_rows = rows; };
  const std::string path = vesko20(f.file("line.D02"));
  f.open(path);
  EXPECT_TRUE(f.st->INFILEOPEN);
  EXPECT_EQ(f.w->Edit2->text(), QString::fromStdString("Input File:" + path + " open"));
  EXPECT_EQ(f.st->S_R, 8.0);
  // The delay in milliseconds: the header's 400 samples at 8 samples per millisecond are 50.
  EXPECT_EQ(f.st->RITARDO, 50.0);
  // Opening reports 11 for ten records. The shot dialog's OK later replaces this with EndShot -
  // StartShot.
  EXPECT_EQ(f.st->SHOTNUM, 11);
  EXPECT_EQ(nav_rows, 21);
  // The sample count is the sweep window in milliseconds, starting at 0, times 8 samples per
  // millisecond.
  EXPECT_EQ(f.st->NCAMP, (f.w->EndSweep->value() - 0) * 8);
  ASSERT_TRUE(f.shots()->isVisible());
  EXPECT_EQ(f.shots()->Label1->text(), "File:  line.D02");
  EXPECT_EQ(f.shots()->Label2->text(), "Total: 11");
  EXPECT_EQ(f.shots()->StartShot->value(), 101);
  EXPECT_EQ(f.shots()->StartShot->maximum(), 112);
  // Scans run from 101 to 110 and a run stops before EndShot, so the proposal is one past the last
  // scan.
  EXPECT_EQ(f.shots()->EndShot->value(), 111);
  EXPECT_TRUE(f.w->Shots1->isEnabled());

  QTableWidget* g = f.w->FileHeaderGrid;
  // Row 0 holds the captions as ordinary cells, followed by 13 header fields.
  ASSERT_EQ(g->rowCount(), 14);
  ASSERT_EQ(g->columnCount(), 3);
  EXPECT_TRUE(g->font().bold());
  auto cell = [&](int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString("<none>"); };
  struct Row { int r; const char* field; const char* value; const char* comment; };
  // Rows 7, 8 and 12 are left out of the comparison.
  const Row rows[] = {
      {0, "Field", "Value", "Comment"},
      {1, "scan_marker", "", "marks scan beginning"},
      {2, "scan_seq", "101", "absolute scan number (shot number)"},
      {3, "user_size", "256", "user_size"},
      {4, "trigDelay", "400", "delay applied during acquisition"},
      {5, "trigLenght", "16384", "duration of the trigger pulse"},
      {6, "TrigMode", "0", "trigger mode (internal/external)"},
      {9, "SamFreqIdx", "5 - 8.0000 Khz", "sampling frequency"},
      {10, "BitsPerSample", "16", "number of bits for each sample"},
      {11, "NumChannels", "1", "acquisition channels"},
      {13, "Reserved", "0", "Reserved"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.r);
    EXPECT_EQ(cell(r.r, 0), r.field);
    EXPECT_EQ(cell(r.r, 1), r.value);
    EXPECT_EQ(cell(r.r, 2), r.comment);
  }
  EXPECT_EQ(f.w->Memo2->toPlainText(), "Notes");

  // OK gives the run's range: shots 101 to 110.
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  // 111 - 101 = 10.
  EXPECT_EQ(f.st->SHOTNUM, 10);

  // Close closes the input and disables GO.
  f.w->Close1->trigger();
  // INFILEOPEN and INFILE are separate flags, and Close has to reset both.
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.st->INFILE);
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
  ASSERT_NE(f.w->DisplayView, nullptr);
  EXPECT_FALSE(f.w->DisplayView->isEnabled());
  // Close with no input open only disables the profile image.
  f.w->DisplayView->setEnabled(true);
  f.w->Playbutt->setEnabled(true);
  f.w->Close1->trigger();
  EXPECT_FALSE(f.w->DisplayView->isEnabled());
  EXPECT_TRUE(f.w->Playbutt->isEnabled());
  EXPECT_FALSE(f.st->INFILEOPEN);
}

TEST(OpenCommands, HostileVeskoFileGivesAMessageAndNoInput) {
  Fixture f;
  vf::Header h;
  // The code is not a valid rate index, so the reader has to stop before it uses it. The rest of
  // the header keeps the fixture's defaults, and the message must quote the code.
  h.rate_code = 99;  // rate in the marker, which is 0
  const std::string path = vf::write_file(f.file("bad.d02"), h, VESKO20_SAMPLES, 2);
  f.open(path);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].contains("sampling rate code 99")) << f.dlg->messages[0].toStdString();
  EXPECT_EQ(f.w->Edit2->text(), f.dlg->messages[0]);
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.shots()->isVisible());
  EXPECT_FALSE(f.w->Playbutt->isEnabled());

  const std::string cut = f.file("cut.D05");
  // The count-and-character constructor is needed, as a string literal of zero bytes would end at
  // the first one. 100 bytes are too few for a single record.
  std::ofstream(cut, std::ios::binary) << std::string(100, '\0');
  f.open(cut);
  // The list was not cleared, so the first file's message is still at index 0.
  ASSERT_EQ(f.dlg->messages.size(), 2);
  EXPECT_TRUE(f.dlg->messages[1].contains("shorter than one")) << f.dlg->messages[1].toStdString();
  EXPECT_FALSE(f.st->INFILEOPEN);
}

TEST(OpenCommands, FailedSegyOpenIsVisible) {
  Fixture f;
  const std::string path = f.file("broken.sgy");
  // Only 16 bytes, far less than the 3,600 of the headers. The extension alone brings up the
  // dialog, so the failure appears when OK tries to open the file.
  std::ofstream(path, std::ios::binary) << "not a SEG-Y file";
  f.open(path);
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  EXPECT_TRUE(f.w->Edit2->text().startsWith("RSEG: Cannot open input file.")) << f.w->Edit2->text().toStdString();
  // The log has it as well (the log pane shows level 1 from level 1 up).
  f.w->LogLevelSpinEdit->setValue(5);
  f.open(path);
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  EXPECT_TRUE(f.w->LogMemo->toPlainText().contains("RSEG: Cannot open input file."));
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.shots()->isVisible());
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
}

// A file of headers only (text.sgy: 3,600 bytes) says that it holds no trace; no "Total: 0".
TEST(OpenCommands, ASegyFileWithoutTracesSaysSo) {
  Fixture f;
  f.open(std::string(TARVOLIN_FIXTURES) + "/segy/text.sgy");
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  // The headers are readable, so this is not a failed open: the count comes to zero and the flow
  // stops before the shot dialog.
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_EQ(f.dlg->messages[0], "\"text.sgy\" holds no trace.");
  EXPECT_EQ(f.w->Edit2->text(), f.dlg->messages[0]);
  EXPECT_FALSE(f.shots()->isVisible());
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
}

TEST(OpenCommands, SegyCancelClearsTheInput) {
  Fixture f;
  const std::string path = f.file("x.sgy");
  write_segy(path, 2, 10, [](int, int) { return 1.0; });
  f.open(path);
  QTest::mouseClick(f.segy()->Cancelbutt, Qt::LeftButton);
  // open() had already stored the path; left in place, it would name an input that is not open.
  EXPECT_EQ(f.st->INFILENAME, "");
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.segy()->isVisible());
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
}

TEST(OpenCommands, OpeningAnotherFormatForgetsTheVeskoRange) {
  Fixture f;
  f.open(vesko20(f.file("eight.D02"), 8));
  // 8-bit samples give 2^7 = 128, which differs from the 32768 expected after the SEG-Y file is
  // opened.
  ASSERT_EQ(f.st->FULLRANGE, 128);
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  // A run would have left the last record in SSIG.
  f.st->SSIG.BITSPERSAMPLE = 8;
  f.st->SSIG.TRIGDELAY = 400;
  const std::string path = f.file("y.sgy");
  write_segy(path, 2, 10, [](int, int) { return 1.0; });
  f.open(path);
  // Checked before the dialog's OK: the reset belongs to choosing the file, not to reading it.
  EXPECT_EQ(f.st->FULLRANGE, 32768);
  EXPECT_EQ(f.st->SSIG.BITSPERSAMPLE, 0);
  EXPECT_EQ(f.st->SSIG.TRIGDELAY, 0u);
  // The Vesko file's last shot no longer bounds StartShot.
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  // The ten-record file had lowered the maximum to just above its last scan. Left there, it would
  // clamp shot numbers of the new file.
  EXPECT_EQ(f.shots()->StartShot->maximum(), 1000000);
}

TEST(ShotDialog, EndShotNotAboveStartShotIsRefused) {
  Fixture f;
  f.open(vesko20(f.file("line.D02")));
  f.shots()->StartShot->setValue(105);
  // Equal values are the limit case. The run stops before EndShot, so 105 to 105 would hold no
  // shot.
  f.shots()->EndShot->setValue(105);
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].contains("must be greater"));
  EXPECT_TRUE(f.shots()->isVisible());
  // Still the count from opening: a refused OK must not store 105 - 105 = 0.
  EXPECT_EQ(f.st->SHOTNUM, 11);
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
  // Cancel closes and changes nothing more.
  QTest::mouseClick(f.shots()->BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(f.shots()->isVisible());
  EXPECT_EQ(f.st->SHOTNUM, 11);
  // The spins are the model the run reads.
  EXPECT_EQ(f.st->shots.StartShot, 105);
  f.shots()->chan_to_display->setValue(4);
  f.shots()->ADD->setValue(-2.5);
  EXPECT_EQ(f.st->shots.chan_to_display, 4);
  EXPECT_EQ(f.st->SEGY_OPTIONS.ADD, -2.5);
  // Select > Shots shows the dialog again.
  f.w->Shots1->trigger();
  EXPECT_TRUE(f.shots()->isVisible());
}

TEST(WaterDepth, MultipingShowsTheDialogAndItsValueIsTakenOnClose) {
  Fixture f;
  const std::string path = f.file("m.sgy");
  write_segy(path, 3, 10, [](int, int) { return 1.0; });
  f.open(path);
  TW_depth_form* wd = f.p->forms.W_depth_form;
  // A click, rather than setting the index, goes through the handler that stores the choice and
  // shows the water-depth dialog.
  f.segy()->Z_scaler.buttons->button(1)->click();
  EXPECT_EQ(f.st->SEGY_OPTIONS.Z_scaler, 1);
  ASSERT_TRUE(wd->isVisible());
  // Text, a negative number, a fraction and an empty field: the depth must be a whole number of 0
  // or more. A refused close leaves the dialog open and the stored depth at 0.
  for (const char* bad : {"abc", "-3", "12.5", ""}) {
    SCOPED_TRACE(bad);
    f.dlg->messages.clear();
    wd->wdepth->setText(bad);
    wd->close();
    EXPECT_EQ(f.dlg->messages.size(), 1);
    EXPECT_TRUE(wd->isVisible());
    EXPECT_EQ(f.st->WATER_DEPTH, 0);
  }
  // Its own default 0 is accepted.
  f.dlg->messages.clear();
  wd->wdepth->setText("0");
  wd->close();
  EXPECT_TRUE(f.dlg->messages.isEmpty());
  EXPECT_FALSE(wd->isVisible());
  // Shown again because the next step needs it open: its value is taken as it closes, and a hidden
  // dialog is not read.
  wd->show();
  wd->wdepth->setText("1000");
  // Closing the SEG-Y dialog closes the water-depth dialog and takes its value.
  QTest::mouseClick(f.segy()->OKbutt, Qt::LeftButton);
  EXPECT_FALSE(wd->isVisible());
  EXPECT_EQ(f.st->WATER_DEPTH, 1000);
  EXPECT_TRUE(f.st->INFILEOPEN);
  // Hidden with a bad text: no message, the value stays.
  f.dlg->messages.clear();
  // Closing the SEG-Y dialog must not check a dialog that is not shown, or the user would get a
  // message about a field out of sight.
  wd->wdepth->setText("x");
  f.open(path);
  QTest::mouseClick(f.segy()->Cancelbutt, Qt::LeftButton);
  EXPECT_TRUE(f.dlg->messages.isEmpty());
  EXPECT_EQ(f.st->WATER_DEPTH, 1000);
  // Back in "Delay" the dialog is not shown.
  f.open(path);
  // Opening a file puts the choice back to 0 in both the dialog and the state, so the earlier
  // click does not carry over.
  EXPECT_EQ(f.segy()->Z_scaler.ItemIndex(), 0);
  EXPECT_EQ(f.st->SEGY_OPTIONS.Z_scaler, 0);
  EXPECT_FALSE(wd->isVisible());
}

TEST(AsciiDialog, RateIsCheckedThenTheShotDialogShowsTheTable) {
  Fixture f;
  TAsciiSelectForm* a = f.p->forms.AsciiSelectForm;
  EXPECT_EQ(a->S_Redit->text(), "2.0");
  // The name and the count are set by hand, so the dialog can be tested without reading a text
  // file.
  f.st->INFILENAME = f.file("t.txt");
  f.st->SHOTNUM = 12;
  a->show();
  for (const char* bad : {"0", "abc", "-1"}) {
    SCOPED_TRACE(bad);
    f.dlg->messages.clear();
    a->S_Redit->setText(bad);
    QTest::mouseClick(a->Ok, Qt::LeftButton);
    EXPECT_EQ(f.dlg->messages.size(), 1);
    EXPECT_TRUE(a->isVisible());
    // S_R stays at its initial 0 until a rate above 0 is accepted.
    EXPECT_EQ(f.st->S_R, 0.0);
  }
  a->S_Redit->setText("8");
  QTest::mouseClick(a->Ok, Qt::LeftButton);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(f.st->S_R, 8.0);
  ASSERT_TRUE(f.shots()->isVisible());
  // The label shows INFILENAME as it stands, with its folder, whereas the SEG-Y and Vesko flows
  // show the bare file name.
  EXPECT_EQ(f.shots()->Label1->text(), QString::fromStdString("File:  " + f.file("t.txt")));
  EXPECT_EQ(f.shots()->Label2->text(), "Total: 12");
  EXPECT_EQ(f.shots()->StartShot->value(), 1);
  // One past the 12 shots, as for SEG-Y, so that OK gives 13 - 1 = 12 again.
  EXPECT_EQ(f.shots()->EndShot->value(), 13);
  // The shot dialog's OK then takes the rate with its code.
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  EXPECT_EQ(f.st->SHOTNUM, 12);
  // Code 5 stands for 8 kHz, the same pair that the Vesko header grid shows as "5 - 8.0000 Khz".
  EXPECT_EQ(f.st->FIRSTRECORD.SAMPFREQIDX, 5);
}

TEST(OpenCommands, DialogsAreCreatedOnceWithTheirCaptions) {
  // No file is opened here: the values below are the ones the dialogs start with, before any open
  // flow fills them.
  Fixture f;
  EXPECT_EQ(f.shots()->windowTitle(), "Select Shots");
  // Tests the one flag with a mask, since windowFlags() also holds the window type and other
  // hints.
  EXPECT_TRUE(f.shots()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(f.segy()->windowTitle(), "SEGY File Parameters");
  EXPECT_EQ(f.p->forms.AsciiSelectForm->windowTitle(), "Ascii File Parameters");
  EXPECT_EQ(f.p->forms.W_depth_form->windowTitle(), "W_depth");
  EXPECT_EQ(f.shots()->StartShot->value(), 0);
  EXPECT_EQ(f.shots()->EndShot->value(), 1);
  // A spin box rounds to its decimals, so small multipliers such as 0.001 need more than the
  // default two.
  EXPECT_EQ(f.shots()->MUL->decimals(), 8);
  EXPECT_EQ(f.shots()->Label1->text(), "File Name:");
  EXPECT_EQ(f.shots()->Label2->text(), "Total Shots:");
  EXPECT_EQ(f.segy()->SEGYRadio.ItemIndex(), 1);
  EXPECT_EQ(f.segy()->HeadType.ItemIndex(), 1);
  EXPECT_FALSE(f.segy()->DataFormatRadio.box->isEnabled());
  EXPECT_EQ(f.segy()->NumofChanRadio.buttons->buttons().size(), 24);
}

TEST(OpenCommands, VeskoScanNumbersAboveTheDefaultRangeKeepTheirLastShot) {
  Fixture f;
  vf::Header h;
  // A spin box clamps to its maximum, so the open flow has to raise the limits before it sets the
  // values. Clamped, EndShot could end up no greater than StartShot, and OK would refuse the
  // range.
  h.scan_seq = 150000;
  f.open(vf::write_file(f.file("late.D02"), h, VESKO20_SAMPLES, 10));
  EXPECT_EQ(f.shots()->StartShot->value(), 150000);
  // 150000 + 10 records, one past the last scan, 150009.
  EXPECT_EQ(f.shots()->EndShot->value(), 150010);
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  EXPECT_TRUE(f.dlg->messages.isEmpty());
  EXPECT_EQ(f.st->SHOTNUM, 10);
  EXPECT_TRUE(f.w->Playbutt->isEnabled());
}
