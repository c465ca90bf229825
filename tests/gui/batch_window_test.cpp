// Batch > Time Slice and Bottom Detection driven through the whole program offscreen: the open
// dialog and its refusals, START over files, Abort and closing during a bottom detection, the
// question before replacing picks, the commands blocked while the batch processes events.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "app/ui/program.h"
#include "formats/trace_state.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "processing/ui/bottom_detect_form.h"
#include "processing/ui/time_slice_form.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

// The trailing slash lets a fixture's file name be appended directly, as in kSegy + "f3.sgy".
const QString kSegy = QStringLiteral(TARVOLIN_FIXTURES "/segy/");

// Each Fixture starts a program of its own, so memo texts, dialog records and output files of one
// test do not reach the next.
struct Fixture : tarvolin_test::TestProgram {
  TTimeSliceForm* slice() const { return p->forms.TimeSliceForm; }
  TBottom_detect_form* bottom() const { return p->forms.Bottom_detect_form; }
  // Queues one result for the next file dialog. Queue it before triggering an Open; an Open with
  // nothing queued behaves as cancelled.
  void answer(const QStringList& files) { dlg->file_answers.push_back(FileDialogResult{files, 1}); }
  // A copy of a fixture in the working folder.
  QString copy(const QString& fixture, const QString& name) {
    // QFile::copy does not overwrite, so a name must be used only once within a Fixture's folder.
    const QString to = work + "/" + name;
    QFile::copy(kSegy + fixture, to);
    return to;
  }
  // A memo that ends in a newline gives a last empty string, which the expected lists have to
  // include.
  QStringList memo(LineMemo* m) const { return m->toPlainText().split(QLatin1Char(0x0a)); }
  QString text(const QString& name) const {
    QFile f(work + "/" + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<none>");
  }
};

}  // namespace

TEST(BatchWindows, CreatedAtStartUpAndShownByTheBatchMenu) {
  Fixture f;
  ASSERT_TRUE(f.slice() && f.bottom());
  EXPECT_EQ(f.slice()->windowTitle(), "Time Slice");
  EXPECT_EQ(f.bottom()->windowTitle(), "Bottom_detect_form");
  EXPECT_EQ(f.w->ExtractTimeSlices1->text(), "&Time Slice");
  EXPECT_EQ(f.w->Bottom_detection->text(), "&Bottom Detection");
  EXPECT_FALSE(f.w->time_slice_visible());
  f.w->ExtractTimeSlices1->trigger();
  EXPECT_TRUE(f.slice()->isVisible());
  EXPECT_TRUE(f.w->time_slice_visible());
  f.w->Bottom_detection->trigger();
  EXPECT_TRUE(f.bottom()->isVisible());
  // The controls as a user meets them.
  EXPECT_EQ(f.slice()->Edit1->text(), "Slice.txt");
  EXPECT_EQ(f.slice()->SliceLevel->maximum(), 10'000'000);
  EXPECT_FALSE(f.slice()->START->isEnabled());
  EXPECT_FALSE(f.bottom()->START->isEnabled());
  // 8192 is 16384 x 50 / 100, the label's value for a threshold of 50 percent.
  EXPECT_EQ(f.bottom()->THRLabel->text(), "8192");
  f.bottom()->Th->setValue(12.3);
  EXPECT_EQ(f.bottom()->THRLabel->text(), "2015");  // 16384 x 12.3 / 100 = 2015.23
  EXPECT_EQ(f.bottom()->AVG->minimum(), 1);
  EXPECT_EQ(f.bottom()->AVG->maximum(), 100);
}

TEST(BatchWindows, OpenAcceptsOnlySegyFilesAndARefusalChangesNothing) {
  Fixture f;
  // The list and the count are functions because they are read again after every Open, while START
  // and the memo are widgets that stay the same.
  struct Window {
    const char* name;
    std::function<void()> open;
    std::function<const QStringList&()> files;
    std::function<int()> number;
    QPushButton* start;
    LineMemo* memo;
  };
  // The lambdas for the file lists spell out their reference return type. Without it they would
  // return a copy, and the std::function would hand out a reference to a temporary that is already
  // gone.
  const Window windows[] = {
      {"slice", [&] { f.slice()->Open1->trigger(); }, [&]() -> const QStringList& { return f.slice()->files; },
       [&] { return f.slice()->FILENUMBER; }, f.slice()->START, f.slice()->Memo1},
      {"bottom", [&] { f.bottom()->Open->trigger(); }, [&]() -> const QStringList& { return f.bottom()->files; },
       [&] { return f.bottom()->FILENUMBER; }, f.bottom()->START, f.bottom()->Memo1},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    // Both windows use the same scripted dialogs, so the records are emptied for the second pass
    // to count from zero again.
    f.dlg->file_requests.clear();
    f.dlg->message_captions.clear();
    // The test creates neither file: Open accepts them by their names, and the capital .SGY counts
    // as well.
    const QStringList good{f.work + "/a.seg", f.work + "/b.SGY"};
    f.answer(good);
    w.open();
    ASSERT_EQ(f.dlg->file_requests.size(), 1);
    const FileDialogSpec& s = f.dlg->file_requests[0];
    EXPECT_EQ(s.filter, "SEGY Files|*.seg; *.sgy");
    EXPECT_EQ(s.default_ext, ".seg");
    EXPECT_TRUE(s.multiple);
    EXPECT_EQ(s.dir, f.work);
    EXPECT_EQ(w.files(), good);
    EXPECT_EQ(w.number(), 2);
    EXPECT_TRUE(w.start->isEnabled());
    EXPECT_TRUE(w.memo->toPlainText().endsWith(good.join('\n')));
    // A .seg with a .txt: refused whole; the accepted list, its count and START stay.
    w.start->setEnabled(false);
    const QString memo = w.memo->toPlainText();
    f.answer({f.work + "/c.seg", f.work + "/d.txt"});
    w.open();
    EXPECT_EQ(f.dlg->message_captions, QStringList{"Error|Seg-Y files only."});
    EXPECT_EQ(w.files(), good);
    EXPECT_EQ(w.number(), 2);
    // START was switched off by hand before the refused Open, so an Open that enabled it in spite
    // of the refusal would show here.
    EXPECT_FALSE(w.start->isEnabled());
    EXPECT_EQ(w.memo->toPlainText(), memo);
    w.open();  // cancelled
    EXPECT_EQ(w.files(), good);
  }
}

TEST(TimeSliceWindow, StartWritesTheSlicesClosesTheInputAndDisablesGo) {
  Fixture f;
  f.w->Playbutt->setEnabled(true);
  // Together with the enabled GO button this imitates an input that is already open, so the checks
  // after the run can see START close it and disable GO.
  f.st->INFILEOPEN = true;
  f.answer({kSegy + "f3.sgy", kSegy + "text.sgy", kSegy + "Format5lsb.sgy"});
  f.slice()->Open1->trigger();
  f.slice()->SliceLevel->setValue(30);
  QTest::mouseClick(f.slice()->START, Qt::LeftButton);
  EXPECT_EQ(f.memo(f.slice()->Memo1),
            (QStringList{"Out File: " + f.work + "/Slice.txt", "Processing File: f3.sgy", "414 414",
                         "text.sgy: no trace can be read; the file is skipped.", "Processing File: Format5lsb.sgy",
                         "414 414", "Processing Done"}));
  // 828 is 2 x 414: one line for each of the 414 reported for the two readable files, both in the
  // same output. The skipped text.sgy adds none.
  EXPECT_EQ(f.text("Slice.txt").count("\r\n"), 828);
  EXPECT_FALSE(f.slice()->START->isEnabled());
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_EQ(f.st->SHOTNUM, 414);
  // Leaving the name field says where the output goes; refusals of the output.
  f.slice()->Edit1->setText("sub/x.txt");
  // setText does not emit editingFinished, so the signal that leaving the field would send is
  // emitted by hand.
  emit f.slice()->Edit1->editingFinished();
  EXPECT_EQ(f.memo(f.slice()->Memo1).last(), "Out File: " + f.work + "/sub/x.txt");
  // The finished run left START disabled, and a disabled button would ignore the next click.
  f.slice()->START->setEnabled(true);
  QTest::mouseClick(f.slice()->START, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].startsWith("Cannot create \"" + f.work + "/sub/x.txt\"")) << f.dlg->messages[0].toStdString();
  // A refused output leaves START enabled for another try, unlike a completed run.
  EXPECT_TRUE(f.slice()->START->isEnabled());
  // The first run ended with this line, so its absence also shows that the memo was emptied since
  // then.
  EXPECT_FALSE(f.memo(f.slice()->Memo1).contains("Processing Done"));
  // A name of blanks only counts as no name.
  f.slice()->Edit1->setText(" ");
  QTest::mouseClick(f.slice()->START, Qt::LeftButton);
  EXPECT_EQ(f.dlg->messages.last(), "Type the name of the output file.");
}

TEST(TimeSliceWindow, NoShotDialogFromTheSegyDialogWhileTheSliceWindowShows) {
  Fixture f;
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    f.slice()->setVisible(shown);
    // Hidden by hand in each pass, so that what is visible after OK comes from that pass alone.
    f.p->forms.SelectShotsForm->hide();
    f.answer({kSegy + "f3.sgy"});
    f.w->OpenFile1->trigger();
    ASSERT_TRUE(f.p->forms.SEGYSelectForm->isVisible());
    QTest::mouseClick(f.p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
    EXPECT_EQ(f.p->forms.SelectShotsForm->isVisible(), !shown);
  }
}

TEST(BottomDetectWindow, AbortOrClosingDuringTheFirstOfThreeFilesCompletesItAndStops) {
  for (const bool close_main : {false, true}) {
    SCOPED_TRACE(close_main);
    // A new program for each pass, because the second pass closes the main window.
    Fixture f;
    f.w->show();
    // These controls are enabled by hand first. One that was already disabled would pass the check
    // for blocking without the batch having done anything.
    f.w->Playbutt->setEnabled(true);
    f.w->EditButt->setEnabled(true);
    f.w->Close1->setEnabled(true);
    f.slice()->START->setEnabled(true);
    const QStringList files{f.copy("f3.sgy", "a.sgy"), f.copy("f3.sgy", "b.sgy"), f.copy("f3.sgy", "c.sgy")};
    f.answer(files);
    f.bottom()->Open->trigger();
    f.bottom()->TWTSpin->setValue(5);
    f.bottom()->Th->setValue(25);
    // When the first file's names reach the memo, the batch is in that file: the user acts.
    bool acted = false;
    QList<bool> blocked;
    // This slot runs nested inside the click on START further down: the batch changes the memo
    // while it is still in a.sgy, so the actions here arrive in the middle of that file.
    QObject::connect(f.bottom()->Memo1, &LineMemo::textChanged, [&] {
      if (acted || !f.bottom()->Memo1->toPlainText().contains("a.MUT")) return;
      // Set before acting, so that a memo change caused by the actions below does not run them a
      // second time.
      acted = true;
      for (QObject* o : std::initializer_list<QObject*>{f.w->Playbutt, f.w->OpenButt, f.w->EditButt, f.slice()->START})
        blocked << !qobject_cast<QWidget*>(o)->isEnabled();
      for (QAction* a : {f.w->OpenFile1, f.w->Close1, f.w->Shots1, f.w->EditSequence1}) blocked << !a->isEnabled();
      // Both STARTs refuse to begin inside the batch, whatever the buttons show.
      f.slice()->files = files;
      // The handlers are called directly because a click on a disabled button would not reach
      // them. The slice window was given files first, so a missing list cannot be what stops it.
      f.slice()->BitBtn1Click();
      f.bottom()->Start_ButtClick();
      if (close_main)
        f.w->close();
      else
        QTest::mouseClick(f.bottom()->Abort, Qt::LeftButton);
    });
    // The click returns only when the batch has ended, so everything below sees the final state.
    QTest::mouseClick(f.bottom()->START, Qt::LeftButton);
    ASSERT_TRUE(acted);
    // Eight entries: four widgets and four actions, each found disabled during the batch.
    EXPECT_EQ(blocked, QList<bool>(8, true));
    const QStringList memo = f.memo(f.bottom()->Memo1);
    EXPECT_EQ(memo.last(), "File Completed");
    EXPECT_EQ(memo.count("File Completed"), 1);
    // The 44 failures and the 370 lines in each output file add up to 414, the count the slice
    // test reports for f3.sgy. A failed detection therefore writes no line.
    EXPECT_EQ(memo.count("Detection Failed!!!!"), 44);
    EXPECT_EQ(f.text("DGT-MUT/a.MUT").count("\r\n"), 370);
    EXPECT_EQ(f.text("REF/a.REF").count("\r\n"), 370);
    // No picks for b or c: the batch finished the file it was in and did not begin the next.
    EXPECT_EQ(QDir(f.work + "/DGT-MUT").entryList(QDir::Files), QStringList{"a.MUT"});
    EXPECT_FALSE(QFile::exists(f.work + "/Slice.txt"));
    // After the batch: the commands are back, GO stays disabled, START waits for an Open.
    EXPECT_FALSE(f.w->Playbutt->isEnabled());
    EXPECT_TRUE(f.w->EditButt->isEnabled());
    EXPECT_TRUE(f.w->Close1->isEnabled());
    // The slice window's START returns to the enabled state it had before the batch, while GO does
    // not, although it was enabled too.
    EXPECT_TRUE(f.slice()->START->isEnabled());
    EXPECT_FALSE(f.bottom()->START->isEnabled());
    EXPECT_EQ(f.w->isVisible(), !close_main);
  }
}

TEST(BottomDetectWindow, ExistingPicksAskOnceAndABadMiddleFileKeepsItsPair) {
  Fixture f;
  QDir(f.work).mkpath("DGT-MUT");
  QDir(f.work).mkpath("REF");
  for (const char* name : {"DGT-MUT/b.MUT", "REF/b.REF"}) {
    QFile o(f.work + "/" + name);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    // Old picks with a recognisable content, so that any rewriting of either file shows.
    o.write("1 12.345\r\n");
  }
  // The middle input is the unreadable one, and it is also the one that already has picks.
  const QStringList files{f.copy("f3.sgy", "a.sgy"), f.copy("text.sgy", "b.sgy"), f.copy("f3.sgy", "c.sgy")};
  // The refusal has to come first: the accepted run writes picks for a and c, and the check that
  // a.MUT does not exist would then fail.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    f.answer(files);
    f.bottom()->Open->trigger();
    f.bottom()->TWTSpin->setValue(5);
    f.dlg->messages.clear();
    f.dlg->ask_answers.push_back(yes);
    const QString before = f.bottom()->Memo1->toPlainText();
    QTest::mouseClick(f.bottom()->START, Qt::LeftButton);
    // One question covers both the MUT and the REF file of b.
    ASSERT_EQ(f.dlg->messages.size(), 1);  // the one question
    EXPECT_TRUE(f.dlg->messages[0].contains(f.work + "/DGT-MUT/b.MUT")) << f.dlg->messages[0].toStdString();
    // Holds in both passes: after a no nothing runs, and after a yes b.sgy gives no traces, so
    // agreeing to replace the picks does not by itself remove them.
    EXPECT_EQ(f.text("DGT-MUT/b.MUT"), "1 12.345\r\n");
    EXPECT_EQ(f.text("REF/b.REF"), "1 12.345\r\n");
    if (!yes) {
      EXPECT_EQ(f.bottom()->Memo1->toPlainText(), before);
      EXPECT_EQ(f.text("DGT-MUT/a.MUT"), "<none>");
      EXPECT_TRUE(f.bottom()->START->isEnabled());
    } else {
      const QStringList memo = f.memo(f.bottom()->Memo1);
      EXPECT_EQ(memo.count("File Completed"), 2);
      EXPECT_EQ(memo.count("b.sgy: no trace can be read; the file is skipped."), 1);
      // a and c are copies of the same fixture, so equal picks show that the skipped file between
      // them left nothing behind that changes the next result.
      EXPECT_EQ(f.text("DGT-MUT/c.MUT"), f.text("DGT-MUT/a.MUT"));
      EXPECT_EQ(QDir(f.work + "/REF").entryList(QDir::Files), (QStringList{"a.REF", "b.REF", "c.REF"}));
    }
  }
}

TEST(BatchWindows, StartWithoutAWorkingDirectoryIsRefused) {
  Fixture f;
  f.st->WORKINGDIRNAME.clear();  // the start-up question was cancelled
  f.answer({kSegy + "f3.sgy"});
  f.slice()->Open1->trigger();
  f.answer({kSegy + "f3.sgy"});
  f.bottom()->Open->trigger();
  QTest::mouseClick(f.slice()->START, Qt::LeftButton);
  QTest::mouseClick(f.bottom()->START, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 2);
  EXPECT_TRUE(f.dlg->messages[0].startsWith("No working directory is chosen"));
  EXPECT_TRUE(f.dlg->messages[1].startsWith("No working directory is chosen"));
  // Relative names look in the process's current folder, where output would land if the missing
  // directory were simply left out of the path.
  EXPECT_FALSE(QFile::exists("Slice.txt"));
  EXPECT_FALSE(QDir("DGT-MUT").exists());
  EXPECT_TRUE(f.slice()->START->isEnabled());
}

TEST(BatchWindows, ReadmeTexts) {
  Fixture f;
  // The old text shows that Readme replaces the memo's content instead of adding to it.
  f.slice()->Memo1->setPlainText("old");
  f.slice()->Readme1->trigger();
  EXPECT_EQ(f.memo(f.slice()->Memo1),
            (QStringList{"This module extract", "Amp. , X, Y ", "from multiple SEGY files", "", "Data are stored",
                         "in text file", "Slice Level, in samples", "indicates at which level",
                         "amplitude should be sampled", "Average value is the number", "of samples across the given",
                         "level that should be averaged"}));
  f.bottom()->Memo1->setPlainText("old");
  f.bottom()->Readme->trigger();
  EXPECT_EQ(f.memo(f.bottom()->Memo1),
            (QStringList{"This module detect the most prominent reflector", "after Start TWT (samples)",
                         "Based on the Threshold", "", "It also calculate the Average Amplitude at that level", "",
                         "Data are stored", "in a MUT file (that corresponds to each SEGY file) and", "in a REF file ",
                         ""}));
}
