// The pellory and corvex windows, the batch console and the help pages: argument lists through the
// recording launcher, then the real tools (copied into a folder with a blank in its name) and
// fake tools that hang, crash or fail.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <signal.h>
#include <sstream>

#include "app/ui/tool_front_ends.h"
#include "formats/trace_state.h"
#include "formats/ui/launcher.h"
#include "support/qt_print.h"
#include "support/whole_file.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;
using tarvolin_test::TestProgram;

namespace {

std::string slurp(const QString& p) { return tarvolin_test::whole_file(p.toStdString()); }

void write_file(const QString& p, const std::string& text) { std::ofstream(p.toStdString(), std::ios::binary) << text; }

// Rewriting a tool under the same name swaps its behaviour for the next run. setPermissions sets
// the execute bit a new file lacks, and without it the script could not be started by path.
void write_script(const QString& p, const std::string& body) {
  write_file(p, "#!/bin/sh\n" + body + "\n");
  QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A program whose tools folder (with a blank in its name) holds what the test puts there.
struct ToolProgram {
  // Members are destroyed in reverse order: the program goes first, then the folder its tools path
  // points into. Moving dir below t would delete the tools folder while the program still exists.
  QTemporaryDir dir;
  QString tools;
  std::unique_ptr<TestProgram> t;
  // tools has to hold its final path before TestProgram is made, because the lambda copies it into
  // the program's paths.
  ToolProgram() {
    tools = dir.path() + "/tools dir";
    QDir().mkpath(tools);
    t = std::make_unique<TestProgram>([this](ProgramPaths& p) { p.tools_dir = tools; });
  }
  TKelvoraForm& f() { return t->f(); }
  ScriptedDialogs& dlg() { return *t->dlg; }
  TXTF2SEG_form& xtf() { return *t->p->forms.XTF2SEG_form; }
  TCorvex_form& corvex() { return *t->p->forms.Corvex_form; }
  QString data(const QString& name) const { return t->work + "/" + name; }
  // Calling it again with the same name replaces the script, which is how one test takes a tool
  // through several kinds of failure.
  void fake_tool(const QString& name, const std::string& body) { write_script(tools + "/" + name, body); }
  // QFile::copy refuses to overwrite, so a name can be installed once per ToolProgram. The ASSERT
  // leaves only this helper, so the calling test goes on after a failed copy.
  void real_tool(const QString& name) {
    ASSERT_TRUE(QFile::copy(QString(TARVOLIN_BIN_DIR) + "/" + name, tools + "/" + name));
  }
  // Removes an earlier copy first, because QFile::copy fails on an existing target. The copy would
  // also inherit the mode of a read-only fixture, so the owner's read and write rights are set
  // explicitly. EXPECT is used since ASSERT cannot stand in a function that returns a value.
  QString copy_fixture(const QString& from, const QString& to) {
    const QString dst = data(to);
    QFile::remove(dst);
    EXPECT_TRUE(QFile::copy(QString(TARVOLIN_FIXTURES) + "/" + from, dst)) << from.toStdString();
    QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
    return dst;
  }
};

// Opens files in the window and presses START; waits for the batch to end. False when no batch
// started or it did not end in time.
bool run(ToolWindow& w, const std::function<void()>& open, const std::function<void()>& start, int ms = 60000) {
  bool done = false;
  // Set before open and start, so that a batch which ends inside start() is still noticed.
  w.on_batch_done = [&] { done = true; };
  open();
  start();
  // The first half covers both a batch still running and one that was over before start()
  // returned. When neither holds, the start was refused and the result is false at once, without
  // waiting out ms.
  const bool ended = (w.batch_running() || done) && QTest::qWaitFor([&] { return done; }, ms);
  // The callback refers to the local done, so it must be gone before this function returns.
  w.on_batch_done = nullptr;
  return ended;
}

// The answer is queued before the click because the file dialog is answered from the queue while
// MenuItem2Click runs.
bool run_xtf(ToolProgram& p, const QStringList& files) {
  p.dlg().file_answers.push_back({files, 1});
  return run(p.xtf(), [&] { p.xtf().MenuItem2Click(); }, [&] { p.xtf().Button1Click(); });
}

// The options are typed before START is pressed; an empty string is a valid choice and adds no
// arguments.
bool run_corvex(ToolProgram& p, const QStringList& files, const QString& options) {
  p.dlg().file_answers.push_back({files, 1});
  p.corvex().Edit1->setText(options);
  return run(p.corvex(), [&] { p.corvex().MenuItem2Click(); }, [&] { p.corvex().Button1Click(); });
}

// An empty memo gives a list with one empty string, so last() and [0] are valid even before
// anything was written.
QStringList memo(const ToolWindow& w) { return w.Memo1->toPlainText().split('\n'); }

}  // namespace

TEST(ToolFrontEnds, WindowsAsTheProgramMakesThem) {
  ToolProgram p;
  EXPECT_EQ(p.xtf().windowTitle(), "XTF To SEGY Convert");
  EXPECT_EQ(p.xtf().size(), QSize(320, 424));
  EXPECT_EQ(p.xtf().Label1->text(), "Files");
  EXPECT_EQ(p.corvex().windowTitle(), "Corvex");
  EXPECT_EQ(p.corvex().size(), QSize(322, 425));
  EXPECT_EQ(p.corvex().Label1->text(), "COMMAND LINE");
  EXPECT_EQ(p.t->p->forms.Corvexhelp_form->windowTitle(), "Corvexhelp_form");
  for (QAction* a : {p.f().XTF2SEGclick, p.f().Corvex, p.f().CMD, p.f().Manpages, p.f().Disclaimers1, p.f().Anglet,
                     p.f().Brennet, p.f().Quenby, p.f().Tolvane, p.f().Harlix})
    EXPECT_TRUE(a->isEnabled()) << a->objectName();
  p.f().XTF2SEGclick->trigger();
  EXPECT_TRUE(p.xtf().isVisible());
  // With no batch running this button reads Cancel and hides the window. During a batch the same
  // button reads Stop and ends the tool, as the hanging-tool test below shows.
  p.xtf().Button2->click();
  EXPECT_FALSE(p.xtf().isVisible());
}

TEST(ToolFrontEnds, XtfBatchStartsPelloryOnEachFileAndReportsIt) {
  ToolProgram p;
  // The recorder starts nothing, yet the script is needed: the window checks that the tool exists
  // and is executable before it launches, and would otherwise show a message instead.
  p.fake_tool("pellory", "exit 0");
  ScopedRecordingLauncher rec;
  // The recorder reports this number as the trace count of every launch, hence the two "80 traces
  // written" lines below.
  rec.count_lines = 80;
  // The second name has a leading dash, a blank and an upper-case extension. The tool gets the
  // full path, so the dash is not at the start of the argument, and .XTF turns into .seg just as
  // .xtf does.
  const QString a = p.data("a.xtf"), b = p.data("-b line.XTF");
  write_file(a, "x");
  write_file(b, "x");
  ASSERT_TRUE(run_xtf(p, {a, b}));
  ASSERT_EQ(rec.tools.size(), 2);
  EXPECT_EQ(rec.tools[0].program, p.tools + "/pellory");
  EXPECT_EQ(rec.tools[0].args, (QStringList{a, p.data("a.seg")}));
  EXPECT_EQ(rec.tools[1].args, (QStringList{b, p.data("-b line.seg")}));
  EXPECT_EQ(memo(p.xtf()), (QStringList{"2 files opened", "Processing file number: 1 of 2", "80 traces written",
                                        "Processing file number: 2 of 2", "80 traces written"}));
  EXPECT_EQ(p.xtf().Label1->text(), "working on file: -b line.XTF");
  EXPECT_TRUE(p.xtf().Button1->isEnabled());
  // After the batch the window is idle again: START is enabled and the other button has gone back
  // from Stop to Cancel.
  EXPECT_EQ(p.xtf().Button2->text(), "Cancel");

  // A tool that ends well without a trace says so.
  rec.count_lines = 0;
  p.xtf().Memo1->clear();
  ASSERT_TRUE(run_xtf(p, {a}));
  EXPECT_EQ(memo(p.xtf()).last(), "no traces written");
}

TEST(ToolFrontEnds, RefusedSelectionsAndMissingToolsStartNothing) {
  ToolProgram p;
  ScopedRecordingLauncher rec;
  const QString x = p.data("a.xtf"), s = p.data("a.seg"), t = p.data("notes.txt");
  for (const QString& f : {x, s, t}) write_file(f, "x");

  // One file of another kind refuses the whole selection; the one before stays.
  p.dlg().file_answers.push_back({{s}, 1});
  p.corvex().MenuItem2Click();
  p.dlg().file_answers.push_back({{s, t}, 1});
  p.corvex().MenuItem2Click();
  // The second selection held the valid a.seg too, so a list still equal to the first selection
  // shows that nothing was merged or partly taken.
  EXPECT_EQ(p.corvex().files, QStringList{s});
  ASSERT_EQ(p.dlg().messages.size(), 1);
  EXPECT_TRUE(p.dlg().messages[0].contains("notes.txt")) << p.dlg().messages[0];
  p.dlg().file_answers.push_back({{x, t}, 1});
  p.xtf().MenuItem2Click();
  EXPECT_TRUE(p.xtf().files.isEmpty());
  EXPECT_EQ(p.dlg().file_requests.last().filter, "Triton Elics XTF format|*.XTF;*.xtf");
  EXPECT_TRUE(p.dlg().file_requests.last().multiple);

  // The tools are not in the tools folder: the message names the path.
  p.dlg().messages.clear();
  p.dlg().file_answers.push_back({{x}, 1});
  p.xtf().MenuItem2Click();
  p.xtf().Button1Click();
  // The corvex window still holds a.seg from its first selection, so START gets as far as looking
  // for the program.
  p.corvex().Button1Click();
  EXPECT_EQ(p.dlg().messages, (QStringList{"The program " + p.tools + "/pellory is missing or cannot be run.",
                                           "The program " + p.tools + "/corvex is missing or cannot be run."}));
  // One that is there but not executable.
  write_file(p.tools + "/pellory", "#!/bin/sh\n");
  p.xtf().Button1Click();
  EXPECT_EQ(p.dlg().messages.size(), 3);
  // The recorder has been active since the start of the test, so this covers the refused
  // selections as well as the three refused starts.
  EXPECT_TRUE(rec.tools.isEmpty());
}

TEST(ToolFrontEnds, CorvexOptionsAreSplitLikeACommandLine) {
  ToolProgram p;
  p.fake_tool("corvex", "exit 0");
  ScopedRecordingLauncher rec;
  const QString in = p.data("L1.sgy");
  write_file(in, "x");
  const QString out = p.data("conv_L1.sgy");
  struct Case {
    QString typed;
    QStringList options;
  };
  // Runs of blanks separate arguments, and double quotes hold blanks together. Inside quotes,
  // three quotes in a row stand for one literal quote: the fourth case opens, reads say, a quote,
  // hi, a quote, and the last mark closes. Single quotes group nothing, so 'a b' falls into two
  // arguments. Shell characters such as ; | $ and backticks pass through unchanged, because no
  // shell reads the line.
  const Case cases[] = {
      {"-info", {"-info"}},
      {"  -all   -samples_per_trace 50 ", {"-all", "-samples_per_trace", "50"}},
      {"-EBCDIC \"my text.txt\"", {"-EBCDIC", "my text.txt"}},
      {"-EBCDIC \"say \"\"\"hi\"\"\"\"", {"-EBCDIC", "say \"hi\""}},
      {"-x 'a b'", {"-x", "'a", "b'"}},
      {"a;b|c$d `e`", {"a;b|c$d", "`e`"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // The recorder gathers launches over the whole test, so it is emptied for the size check of
    // each case.
    rec.tools.clear();
    ASSERT_TRUE(run_corvex(p, {in}, c.typed)) << c.typed;
    ASSERT_EQ(rec.tools.size(), 1) << c.typed;
    // The window's own input and output arguments come first, and the typed options follow in the
    // order typed.
    EXPECT_EQ(rec.tools[0].args, QStringList({"-f", in, "-o", out}) + c.options) << c.typed;
    EXPECT_EQ(rec.tools[0].working_dir, p.t->work);
    // What the tool prints goes to a file named after the output with .txt in place of .sgy, here
    // conv_L1.txt for conv_L1.sgy.
    EXPECT_EQ(rec.tools[0].stdout_file, p.data("conv_L1.txt"));
  }
  EXPECT_EQ(memo(p.corvex()).last(), "OUT FILES in :" + p.t->work);
  const QString shown = "\"" + p.tools + "/corvex\" -f " + in + " -o " + out;  // the tools folder has a blank
  // The memo keeps its lines from one run to the next, so commands from the first and third cases
  // can both be found after the loop.
  EXPECT_TRUE(memo(p.corvex()).contains(shown + " -info")) << p.corvex().Memo1->toPlainText();
  EXPECT_TRUE(memo(p.corvex()).contains(shown + " -EBCDIC \"my text.txt\""));

  // -f and -o are the window's; without a working directory there is no output folder.
  p.dlg().messages.clear();
  // Emptied here so that the last check speaks only of the two refused starts that follow.
  rec.tools.clear();
  p.dlg().file_answers.push_back({{in}, 1});
  p.corvex().MenuItem2Click();
  p.corvex().Edit1->setText("-all -o /tmp/elsewhere.sgy");
  p.corvex().Button1Click();
  p.t->st->WORKINGDIRNAME.clear();
  // The -o is taken out again, otherwise the second start could be refused for the option and not
  // for the cleared directory.
  p.corvex().Edit1->setText("-info");
  p.corvex().Button1Click();
  ASSERT_EQ(p.dlg().messages.size(), 2);
  EXPECT_TRUE(p.dlg().messages[0].contains("-o")) << p.dlg().messages[0];
  EXPECT_TRUE(p.dlg().messages[1].contains("working directory")) << p.dlg().messages[1];
  EXPECT_TRUE(rec.tools.isEmpty());
}

TEST(ToolFrontEnds, OutputsThatMayNotBeWrittenAreSkippedAndExistingOnesAskedOnce) {
  ToolProgram p;
  p.fake_tool("pellory", "exit 0");
  ScopedRecordingLauncher rec;
  const QString a = p.data("a.xtf"), b = p.data("b.xtf");
  for (const QString& f : {a, b, p.data("a.seg"), p.data("b.seg")}) write_file(f, "x");

  // Two outputs exist: one question; No starts nothing.
  EXPECT_FALSE(run_xtf(p, {a, b}));
  EXPECT_EQ(p.dlg().messages.size(), 1);
  EXPECT_TRUE(p.dlg().messages[0].contains("2 of the output files exist")) << p.dlg().messages[0];
  EXPECT_TRUE(rec.tools.isEmpty());
  // Yes runs both.
  p.dlg().ask_answers.push_back(true);
  ASSERT_TRUE(run_xtf(p, {a, b}));
  EXPECT_EQ(rec.tools.size(), 2);

  // The main window's input is never an output: that file is skipped, the other runs.
  rec.tools.clear();
  // a.xtf would be converted to a.seg, which is now the main window's input. b.seg still exists,
  // so the overwrite question comes up again and needs the Yes queued below.
  p.t->st->INFILENAME = p.data("a.seg").toStdString();
  p.dlg().ask_answers.push_back(true);
  p.xtf().Memo1->clear();
  ASSERT_TRUE(run_xtf(p, {a, b}));
  ASSERT_EQ(rec.tools.size(), 1);
  EXPECT_EQ(rec.tools[0].args[0], b);
  EXPECT_TRUE(memo(p.xtf())[1].startsWith("a.xtf: skipped: the output " + p.data("a.seg") + " is the main window's"))
      << memo(p.xtf())[1];
}

TEST(ToolFrontEnds, HelpPagesOpenFromTheHtmlFolderBesideTheProgram) {
  ToolProgram p;
  ScopedRecordingLauncher rec;
  const QString html = QString(TARVOLIN_BIN_DIR) + "/html/";
  const std::pair<QAction*, QString> pages[] = {
      {p.f().Manpages, "TarvolinLCLhandbook.htm"}, {p.f().Disclaimers1, "disclaimer.htm"},
      {p.f().Anglet, "anglet.html"},               {p.f().Brennet, "brennet.html"},
      {p.f().Quenby, "quenby.html"},               {p.f().Tolvane, "tolvane.html"},
      {p.f().Harlix, "harlix.html"},
  };
  for (const auto& [action, page] : pages) {
    action->trigger();
    EXPECT_EQ(rec.opened.last(), html + page);
    EXPECT_TRUE(QFileInfo(html + page).isFile()) << page.toStdString();
    EXPECT_TRUE(slurp(html + page).find("<title>") != std::string::npos);
    // A page's links to other pages lead to pages that are there.
    const std::string text = slurp(html + page);
    // The 6 is the length of href=" up to and including the quote. For href="anglet.html" at 0 the
    // name starts at 6, the closing quote is at 17, and 17 - 0 - 6 = 11 characters are taken. Each
    // target is looked up as a file in the html folder, so a link to a web address or to
    // page.html#part would fail here.
    for (std::size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
      const std::string target = text.substr(at + 6, text.find('"', at + 6) - at - 6);
      EXPECT_TRUE(QFileInfo(html + QString::fromStdString(target)).isFile()) << page << " links " << target;
    }
  }
  EXPECT_TRUE(p.dlg().messages.isEmpty());
  // A viewer that fails, and a folder without the pages.
  rec.open_result = false;
  p.f().Quenby->trigger();
  // The folder is read when the action is triggered, so a change made after the program was built
  // takes effect.
  p.f().paths.help_dir = p.dir.path() + "/no help";
  p.f().Quenby->trigger();
  EXPECT_EQ(p.dlg().messages, (QStringList{"The help page " + html + "quenby.html could not be opened.",
                                           "The help page " + p.dir.path() + "/no help/quenby.html is missing."}));
}

TEST(ToolFrontEnds, BatchConsoleIsATerminalInTheWorkingDirectoryWithTheToolsOnPath) {
  ToolProgram p;
  // The environment belongs to the whole process. Both values are kept so that they can be put
  // back for the tests that run later.
  const QByteArray old_terminal = qgetenv("TERMINAL"), old_path = qgetenv("PATH");
  const QString record = p.dir.path() + "/terminal.txt";
  const QString terminal = p.dir.path() + "/my term";
  // The script writes to a .part file and renames it at the end. A rename within one folder is
  // atomic, so once the awaited file exists it holds both lines. $PATH is expanded by the script's
  // shell when it runs and shows what the terminal was given.
  write_script(terminal, "pwd > '" + record.toStdString() + ".part'; echo \"$PATH\" >> '" + record.toStdString() +
                             ".part'; mv '" + record.toStdString() + ".part' '" + record.toStdString() + "'");
  qputenv("TERMINAL", terminal.toLocal8Bit());
  p.f().CMD->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 20000));
  const QStringList lines = QString::fromStdString(slurp(record)).split('\n');
  EXPECT_EQ(lines[0], p.t->work);
  // The tools folder is put in front of the inherited PATH, so its programs are found before
  // others of the same name.
  EXPECT_EQ(lines[1], p.tools + ":" + QString::fromLocal8Bit(old_path));

  // Neither TERMINAL nor x-terminal-emulator.
  qunsetenv("TERMINAL");
  // The folder does not exist, so a search along PATH finds no terminal, whatever is installed on
  // the machine.
  qputenv("PATH", (p.dir.path() + "/nothing here").toLocal8Bit());
  p.f().CMD->trigger();
  qputenv("PATH", old_path);
  // qgetenv gives an empty array for an unset variable, so an empty value is restored by unsetting
  // it.
  if (old_terminal.isEmpty()) qunsetenv("TERMINAL");
  else qputenv("TERMINAL", old_terminal);
  EXPECT_EQ(p.dlg().messages, QStringList{"No terminal emulator found (set TERMINAL or install one)"});
}

TEST(ToolFrontEnds, RealPelloryOnFilesWithAwkwardNames) {
  ToolProgram p;
  p.real_tool("pellory");
  // The name joins a leading dash, a blank, an apostrophe and double quotes. It reaches the tool
  // intact only if it is passed as one argument and not pasted into a shell line.
  const QString good = p.copy_fixture("xtf/sonar-int16.xtf", "-my line's \"a\".xtf");
  ASSERT_TRUE(run_xtf(p, {good}));
  const QString out = p.data("-my line's \"a\".seg");
  EXPECT_EQ(memo(p.xtf()).last(), "80 traces written") << qPrintable(p.xtf().Memo1->toPlainText());
  QProcess check;
  check.start("/usr/bin/python3", {QString(TARVOLIN_TEST_SOURCE_DIR) + "/check_tool_outputs.py", "xtf", out,
                                   QString(TARVOLIN_FIXTURES) + "/xtf/sonar-int16-samples.npz"});
  // waitForFinished is also false when python3 could not be started, and exitCode means something
  // only after a normal end.
  ASSERT_TRUE(check.waitForFinished(60000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();

  // Not an XTF file under an XTF name: pellory's status and its own words.
  p.xtf().Memo1->clear();
  // The window judges by the name, so the SEG-Y bytes get past the selection and it is pellory
  // itself that refuses them.
  const QString fake = p.copy_fixture("segy/small.sgy", "-my line's \"b\".xtf");
  ASSERT_TRUE(run_xtf(p, {fake}));
  const QStringList m = memo(p.xtf());
  EXPECT_TRUE(m.contains("pellory ended with exit status 1 on -my line's \"b\".xtf. Its last output lines:"))
      << qPrintable(m.join('\n'));
  // The tool's own output lines are shown below the status line, indented by two blanks.
  EXPECT_TRUE(m.contains("  Bad header ID (195) -- this file is not an XTF format file!")) << qPrintable(m.join('\n'));

  // One-byte samples convert nothing: pellory says so with a failing status, reported as such.
  p.xtf().Memo1->clear();
  const QString bytes = p.copy_fixture("xtf/sidescan-uint8.xtf", "side scan.xtf");
  // run_xtf is true although the conversion fails: it reports that the batch ended, not that it
  // succeeded.
  ASSERT_TRUE(run_xtf(p, {bytes}));
  const QString last = p.xtf().Memo1->toPlainText();
  EXPECT_TRUE(last.contains("pellory ended with exit status")) << qPrintable(last);
  EXPECT_FALSE(last.contains("traces written")) << qPrintable(last);
}

TEST(ToolFrontEnds, RealCorvexConvertsFailsAndPrints) {
  ToolProgram p;
  p.real_tool("corvex");
  const QString in = p.copy_fixture("segy/small.sgy", "-my line's \"a\".sgy");
  const QString out = p.data("conv_-my line's \"a\".sgy");
  const QString console = p.data("conv_-my line's \"a\".txt");

  ASSERT_TRUE(run_corvex(p, {in}, "-all -samples_per_trace 50"));
  EXPECT_EQ(memo(p.corvex()).mid(2), (QStringList{"25 traces written", "OUT FILES in :" + p.t->work}))
      << qPrintable(p.corvex().Memo1->toPlainText());
  const std::string a = slurp(in), b = slurp(out);
  // The sizes are compared first because substr(3200) throws on a shorter string, and an ASSERT
  // stops before that.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.substr(3200), b.substr(3200));  // the text header carries corvex's own lines
  EXPECT_TRUE(QFileInfo::exists(console));

  // -all alone: the trace header says 0 samples; corvex stops with its status, reported.
  p.corvex().Memo1->clear();
  // With the output still there, START would ask about overwriting, get No from the empty queue
  // and run nothing. The console text left by the run before does not bring up that question.
  QFile::remove(out);
  ASSERT_TRUE(run_corvex(p, {in}, "-all"));
  EXPECT_TRUE(p.corvex().Memo1->toPlainText().contains("corvex ended with exit status 255 on -my line's \"a\".sgy"))
      << qPrintable(p.corvex().Memo1->toPlainText());

  // -info writes no SEG-Y; what it printed is kept beside the output name.
  p.corvex().Memo1->clear();
  QFile::remove(out);
  ASSERT_TRUE(run_corvex(p, {in}, "-info"));
  EXPECT_FALSE(QFileInfo::exists(out));
  // With a single file the result is the third line of a cleared memo, as in the first run above.
  EXPECT_EQ(memo(p.corvex())[2], "no traces written");
  EXPECT_NE(slurp(console).find("Number of samples per data trace for this reel : 50"), std::string::npos);
}

TEST(ToolFrontEnds, FakeToolsThatHangCrashOrFail) {
  ToolProgram p;
  const QString in = p.data("a.xtf");
  write_file(in, "x");
  const QString pidfile = p.dir.path() + "/sleep.pid";

  // The script prints nothing, so the report is the bare status line without the part about last
  // output lines.
  p.fake_tool("pellory", "exit 3");
  ASSERT_TRUE(run_xtf(p, {in}));
  EXPECT_EQ(memo(p.xtf()).last(), "pellory ended with exit status 3 on a.xtf");

  // A tool that ends well but wrote no trace is not taken for a conversion.
  p.fake_tool("pellory", "echo converting; exit 0");
  ASSERT_TRUE(run_xtf(p, {in}));
  EXPECT_EQ(memo(p.xtf()).last(), "no traces written");

  // $$ is the script's own process id, so it ends by a signal and not with an exit status. This is
  // reported as a crash, together with what it had printed.
  p.fake_tool("pellory", "echo dying; kill -SEGV $$");
  p.xtf().Memo1->clear();
  ASSERT_TRUE(run_xtf(p, {in}));
  EXPECT_EQ(memo(p.xtf()).mid(2), (QStringList{"pellory crashed on a.xtf. Its last output lines:", "  dying"}));

  // A tool that hangs: Stop ends it and what it started, within the grace time.
  p.fake_tool("pellory", "sleep 600 & echo $! > '" + pidfile.toStdString() + "'; wait");
  const QString b = p.data("b.xtf");
  write_file(b, "x");
  // run() would wait for the end of the batch, but this test has to press Stop in the middle, so
  // it does the same steps by hand.
  bool done = false;
  p.xtf().on_batch_done = [&] { done = true; };
  p.xtf().Memo1->clear();
  p.dlg().file_answers.push_back({{in, b}, 1});
  p.xtf().MenuItem2Click();
  p.xtf().Button1Click();
  // The shell creates the file before echo fills it, so the wait is for content and not just for
  // existence.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(pidfile) && !slurp(pidfile).empty(); }, 10000));
  EXPECT_FALSE(p.xtf().Button1->isEnabled());
  EXPECT_EQ(p.xtf().Button2->text(), "Stop");
  QElapsedTimer clock;
  clock.start();
  p.xtf().Button2->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
  EXPECT_LT(clock.elapsed(), 5000);
  // b.xtf was selected too, but it gets no line of its own: Stop ends the batch, not just the
  // current file.
  EXPECT_EQ(memo(p.xtf()).mid(2), (QStringList{"pellory was stopped on a.xtf",
                                               "Stopped: the remaining files were not processed."}));
  const pid_t sleeper = static_cast<pid_t>(std::stol(slurp(pidfile)));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The stat line reads like "4321 (sleep) Z ...", with the state after the name. A killed
        // process stays as a zombie, state Z, until its parent collects it, and once collected its
        // file is gone and reads as empty. Either means that it no longer runs.
        const std::string stat = slurp(QString("/proc/%1/stat").arg(sleeper));
        return stat.empty() || stat.find(") Z") != std::string::npos;
      },
      5000));
  // p was declared before done and outlives it, so the callback is dropped while done still
  // exists.
  p.xtf().on_batch_done = nullptr;
}

TEST(Screenshot, CorvexWindowAfterARun) {
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != "xcb") GTEST_SKIP() << "needs a real X server";
  ToolProgram p;
  p.real_tool("corvex");
  const QString in = p.copy_fixture("segy/small.sgy", "small.sgy");
  p.f().CorvexClick();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.corvex()));
  ASSERT_TRUE(run_corvex(p, {in}, "-all -samples_per_trace 50"));
  // Lets the event loop handle repaints still pending after the run before the window is grabbed.
  QTest::qWait(200);
  const QString file = qEnvironmentVariable("TARVOLIN_BUILD_DIR") + "/corvex_xvfb.png";
  ASSERT_TRUE(p.corvex().grab().save(file));
}
