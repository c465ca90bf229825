// The main window shell: start-up, working directory, defaults file, session file, log, menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <clocale>
#include <fstream>
#include <sstream>

#include "app/ui/display_controls_form.h"
#include "app/ui/program.h"
#include "formats/ui/dialog_provider.h"
#include "support/qt_print.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

// Runs a whole Program against throw-away folders and scripted dialog answers, then checks its
// state, files, log and menus. Each test builds a Sandbox first, then the scripted dialogs, then
// the Program; the order matters because constructing the Program already asks for the working
// directory. A restart is played by letting one Program go out of scope and building another on
// the same paths, so whatever the second one knows must have come from disk. The Sandbox has to
// outlive them all, since its temporary folder goes when it does.
struct Sandbox {
  QTemporaryDir root;
  ProgramPaths paths;
  Sandbox() {
    QDir(root.path()).mkpath("cfg");
    QDir(root.path()).mkpath("session");
    paths.config_root = root.path() + "/cfg";
    paths.session_dir = root.path() + "/session";
  }
  // Returns the full path, ready to be queued as a directory answer. The folder lies under the
  // temporary root, so it is removed along with it.
  QString make_dir(const QString& name) {
    QDir(root.path()).mkpath(name);
    return root.path() + "/" + name;
  }
};

// Reads in binary so that "\r\n" line ends reach the comparison unchanged. A file that cannot be
// opened gives an empty string, which shows up as a mismatch in the caller.
std::string slurp(const QString& p) {
  std::ifstream in(p.toStdString(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before a Program
// is started on it. Binary mode keeps line ends as given.
void write_file(const QString& p, const std::string& text) { std::ofstream(p.toStdString(), std::ios::binary) << text; }

// Empty parts are skipped so that an empty log gives an empty list; a plain split would give one
// empty string and never equal {}.
QStringList log_lines(const TKelvoraForm& f) {
  return f.LogMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(Startup, WorkingDirectoryDialogComesFirstAndCreatesTheSubfolders) {
  Sandbox sb;
  const QString work = sb.make_dir("survey");
  {
    ScopedScriptedDialogs dlg;
    // Queue the answer before the Program exists, because its constructor opens the dialog.
    dlg.directory_answers.push_back(work);
    Program p(sb.paths);
    ASSERT_EQ(dlg.directory_requests.size(), 1);
    // A request is recorded as the title, a bar and the folder offered. Only the title is pinned
    // here; the second start below checks the folder as well.
    EXPECT_TRUE(dlg.directory_requests[0].startsWith("Select Tarvolin working directory|"));
    EXPECT_EQ(dlg.messages, QStringList{"Sub-directories created = 6"});
    for (const char* sub : {"DGT-MUT", "MAP", "REF", "BMP", "BND", "NAV"})
      EXPECT_TRUE(QDir(work + "/" + sub).exists()) << sub;
    EXPECT_EQ(p.ctx.st->WORKINGDIRNAME, work.toStdString());
    // The open dialog starts in the working folder itself, while the bitmap and mute dialogs start
    // in their own sub-folders.
    EXPECT_EQ(p.main_window->dialog_state["OpenDialog1"].InitialDir, work);
    EXPECT_EQ(p.main_window->dialog_state["SaveBMPDialog"].InitialDir, work + "/BMP");
    EXPECT_EQ(p.main_window->dialog_state["mutefiledialog"].InitialDir, work + "/DGT-MUT");
  }
  {
    // The second start offers the remembered folder; all six exist already.
    ScopedScriptedDialogs dlg;
    dlg.directory_answers.push_back(work);
    // The first Program was neither closed through its window nor told to save its configuration,
    // so the chosen folder must be remembered without either step.
    Program p(sb.paths);
    ASSERT_EQ(dlg.directory_requests.size(), 1);
    EXPECT_EQ(dlg.directory_requests[0], "Select Tarvolin working directory|" + work);
    EXPECT_EQ(dlg.messages, QStringList{"Directories already exist: SELECTED"});
  }
}

TEST(Startup, SubfoldersThatCannotBeCreatedAreReported) {
  Sandbox sb;
  const QString work = sb.make_dir("survey");
  // A plain file that already has the name BMP blocks the folder of that name. Only that path is
  // reported, and the working directory is still accepted.
  write_file(work + "/BMP", "not a folder");
  ScopedScriptedDialogs dlg;
  dlg.directory_answers.push_back(work);
  Program p(sb.paths);
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_EQ(dlg.messages[0], "Unable to create sub-directories: " + work + "/BMP");
  EXPECT_EQ(p.ctx.st->WORKINGDIRNAME, work.toStdString());
}

TEST(Startup, CancelLeavesNoWorkingDirectoryAndStartsWithBuiltInDefaults) {
  Sandbox sb;
  ScopedScriptedDialogs dlg;  // no answer: cancel
  Program p(sb.paths);
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_EQ(p.ctx.st->WORKINGDIRNAME, "");
  EXPECT_EQ(p.ctx.display.NVP, 500);
  EXPECT_EQ(p.ctx.display.Rep, 1);
  EXPECT_EQ(p.ctx.display.ShotFreq, 100);
  EXPECT_EQ(p.ctx.display.TimeFreq, 25);
  EXPECT_EQ(p.ctx.display.SoundSpeedEdit, 1500);
  EXPECT_EQ(p.main_window->StartSweep->value(), 0);
  EXPECT_EQ(p.main_window->EndSweep->value(), 250);
  // With no working directory, the defaults file falls back to the configuration root.
  EXPECT_EQ(p.main_window->defaults_path(), sb.paths.config_root + "/tarvolin_defaults.txt");
}

TEST(Startup, WithoutAWorkingDirectoryTheDefaultsFileAtTheRootIsSavedAndRead) {
  Sandbox sb;
  {
    ScopedScriptedDialogs dlg;  // cancel
    Program p(sb.paths);
    // One value is set through the display settings and one through a spin box of the main window,
    // so the round trip covers both sources of the file.
    p.ctx.display.set_nvp(321);
    p.main_window->EndSweep->setValue(90);
    p.main_window->SaveConfig1->trigger();
    EXPECT_TRUE(dlg.messages.isEmpty());
  }
  // Checked before the restart, so that a failed save is not mistaken for a failed read.
  ASSERT_TRUE(QFile::exists(sb.paths.config_root + "/tarvolin_defaults.txt"));
  ScopedScriptedDialogs dlg;
  Program p(sb.paths);
  EXPECT_EQ(p.ctx.st->WORKINGDIRNAME, "");
  EXPECT_EQ(p.ctx.display.NVP, 321);
  EXPECT_EQ(p.main_window->EndSweep->value(), 90);
}

TEST(Defaults, SaveConfigurationThenRestartRestoresTheTenValues) {
  Sandbox sb;
  const QString work = sb.make_dir("w");
  {
    ScopedScriptedDialogs dlg;
    dlg.directory_answers.push_back(work);
    Program p(sb.paths);
    DisplaySettings& d = p.ctx.display;
    // Each value differs from the others and, where the cancel test shows one, from the built-in
    // value, so a swapped or skipped line in the file cannot pass unnoticed.
    d.set_palette(7);
    d.set_nvp(801);
    d.set_rep(3);
    d.set_grid(2);
    d.set_shot_freq(60);
    d.set_time_freq(20);
    d.set_sound_speed(1520);
    d.set_drag_width(30);
    p.main_window->StartSweep->setValue(15);
    p.main_window->EndSweep->setValue(140);
    p.ctx.map_frame.Top = "45.5";
    p.ctx.map_frame.Right = "13.25";
    p.main_window->SaveConfig1->trigger();
    EXPECT_TRUE(dlg.messages.size() == 1);  // only the sub-folder message
  }
  // The values carry no names, so their position is the format: palette, NVP, Rep, Grid, shot and
  // time frequency, sound speed, start sweep, end sweep, drag width, then four map frame lines. Of
  // those four, 45.5 and 13.25 were set above; 27 and -13 were left as they stood. Every line, the
  // last included, ends in "\r\n".
  EXPECT_EQ(slurp(work + "/tarvolin_defaults.txt"),
            "7\r\n801\r\n3\r\n2\r\n60\r\n20\r\n1520\r\n15\r\n140\r\n30\r\n45.5\r\n27\r\n13.25\r\n-13\r\n");
  ScopedScriptedDialogs dlg;
  dlg.directory_answers.push_back(work);
  Program p(sb.paths);
  const DisplaySettings& d = p.ctx.display;
  EXPECT_EQ(d.PaletteBar, 7);
  EXPECT_EQ(d.NVP, 801);
  EXPECT_EQ(d.Rep, 3);
  EXPECT_EQ(d.Grid, 2);
  EXPECT_EQ(d.ShotFreq, 60);
  EXPECT_EQ(d.TimeFreq, 20);
  EXPECT_EQ(d.SoundSpeedEdit, 1520);
  EXPECT_EQ(d.DragWidth, 30);
  EXPECT_EQ(p.main_window->StartSweep->value(), 15);
  EXPECT_EQ(p.main_window->EndSweep->value(), 140);
  // The map frame lines are written but never read back.
  EXPECT_EQ(p.ctx.map_frame.Top, "58");
}

TEST(Defaults, RepZeroBecomesOneAndABrokenFileStillStarts) {
  Sandbox sb;
  const QString work = sb.make_dir("w");
  // Five lines where ten values are expected: the third is a Rep of 0, the fifth is not a number,
  // and the sixth to tenth are absent.
  write_file(work + "/tarvolin_defaults.txt", "2\r\n500\r\n0\r\n1\r\nxyz\r\n");
  ScopedScriptedDialogs dlg;
  dlg.directory_answers.push_back(work);
  Program p(sb.paths);
  EXPECT_EQ(p.ctx.display.PaletteBar, 2);
  // The display controls name the palette the file set, not the start text of palette 0.
  EXPECT_EQ(p.forms.DisplayControlsForm->PaletteBar->value(), 2);
  // The trailing blanks are part of the expected text.
  EXPECT_EQ(p.forms.DisplayControlsForm->Edit1->text(), "+/- gray levels       ");
  EXPECT_EQ(p.ctx.display.Rep, 1);
  EXPECT_EQ(p.ctx.display.Grid, 1);
  EXPECT_EQ(p.ctx.display.ShotFreq, 100);  // built-in for the bad line
  EXPECT_EQ(p.main_window->EndSweep->value(), 250);
  const QStringList lines = log_lines(*p.main_window);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains("5, 6, 7, 8, 9, 10")) << lines[0].toStdString();
}

TEST(Defaults, SaveAndLoadUnderAGermanLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // A null result leaves the locale unchanged, so skipping here needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  Sandbox sb;
  const QString work = sb.make_dir("w");
  {
    ScopedScriptedDialogs dlg;
    dlg.directory_answers.push_back(work);
    Program p(sb.paths);
    p.ctx.display.set_sound_speed(1234);
    p.ctx.map_frame.Top = "44.125";
    p.main_window->SaveConfig1Click();
  }
  const std::string text = slurp(work + "/tarvolin_defaults.txt");
  EXPECT_NE(text.find("1234\r\n"), std::string::npos);
  // German number formatting would write 44,125; the file must keep the point whatever the locale.
  EXPECT_NE(text.find("44.125\r\n"), std::string::npos);
  ScopedScriptedDialogs dlg;
  dlg.directory_answers.push_back(work);
  Program p(sb.paths);
  EXPECT_EQ(p.ctx.display.SoundSpeedEdit, 1234);
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Log, LevelsKeepExactlyTheMessagesTheyShould) {
  Sandbox sb;
  ScopedScriptedDialogs dlg;
  Program p(sb.paths);
  TKelvoraForm& f = *p.main_window;
  struct Case { int level; QStringList want; };
  // A message is kept when its level is not above the chosen one: at 4 the level 1 text stays and
  // the level 5 text is dropped, at 5 both stay, at 0 neither does.
  const Case cases[] = {{0, {}}, {1, {"reader"}}, {4, {"reader"}}, {5, {"reader", "executor"}}};
  for (const auto& c : cases) {
    // Cleared for each case, or lines kept by an earlier level would be counted again.
    f.ClearButt->click();
    f.LogLevelSpinEdit->setValue(c.level);
    p.ctx.st->Log(1, "reader");
    p.ctx.st->Log(5, "executor");
    EXPECT_EQ(log_lines(f), c.want) << "level " << c.level;
  }
  f.ClearButt->click();
  f.LogLevelSpinEdit->setValue(0);
  // LogAppend takes no level and writes even when the chosen level is 0.
  f.LogAppend("Read 50 Traces");
  EXPECT_EQ(log_lines(f), QStringList{"Read 50 Traces"});
  f.ClearButt->click();
  EXPECT_TRUE(f.LogMemo->toPlainText().isEmpty());
}

TEST(Session, DialogFoldersAndColourSurviveARestart) {
  Sandbox sb;
  {
    ScopedScriptedDialogs dlg;
    Program p(sb.paths);
    // Each entry holds the start folder and the filter index.
    p.main_window->dialog_state["OpenDialog1"] = {"/data/lines", 2};
    p.main_window->dialog_state["AsciiFiledialog"] = {"/data/ascii", 1};
    dlg.color_answers.push_back(QColor(10, 20, 30));
    // The custom colours the user leaves in the dialog are kept.
    dlg.custom_colors_answer = {"ColorA=1E140A", "ColorB=FFFFFF"};
    p.main_window->Pencolor1->trigger();
    p.main_window->close();
  }
  ASSERT_TRUE(QFile::exists(sb.paths.session_dir + "/tarvolin_session.xml"));
  ScopedScriptedDialogs dlg;
  Program p(sb.paths);
  EXPECT_EQ(p.main_window->dialog_state["OpenDialog1"].InitialDir, "/data/lines");
  EXPECT_EQ(p.main_window->dialog_state["OpenDialog1"].FilterIndex, 2);
  EXPECT_EQ(p.main_window->dialog_state["AsciiFiledialog"].InitialDir, "/data/ascii");
  EXPECT_EQ(p.main_window->ColorDialog1Color, QColor(10, 20, 30));
  // ... and given to the dialog after the restart.
  p.main_window->Pencolor1->trigger();
  // These dialogs are new since the restart, so the single record is from this trigger. No colour
  // answer is queued, as only what the dialog was handed matters.
  ASSERT_EQ(dlg.custom_colors_given.size(), 1);
  EXPECT_EQ(dlg.custom_colors_given[0], (QStringList{"ColorA=1E140A", "ColorB=FFFFFF"}));
  // The letter gives the slot, A being 0 and P 15, and the hex digits run blue, green, red: 1E140A
  // is red 10, green 20, blue 30. Q would be slot 16 and is dropped, as are the entry without "="
  // and the one whose value is not hex, which leaves two.
  const auto colours = parse_custom_colors({"ColorA=1E140A", "ColorP=0000FF", "ColorQ=000000", "bad", "ColorB=XYZ"});
  ASSERT_EQ(colours.size(), 2);
  EXPECT_EQ(colours[0].first, 0);
  EXPECT_EQ(colours[0].second, QColor(10, 20, 30));
  EXPECT_EQ(colours[1].first, 15);
  EXPECT_EQ(colours[1].second, QColor(255, 0, 0));
  EXPECT_EQ(custom_color_entry(0, QColor(10, 20, 30)), "ColorA=1E140A");
}

TEST(MainWindow, CaptionStripTabsAndMenus) {
  Sandbox sb;
  ScopedScriptedDialogs dlg;
  Program p(sb.paths);
  TKelvoraForm& f = *p.main_window;
  EXPECT_EQ(f.windowTitle(), "Tarvolin - 2.4  LCL ");
  EXPECT_EQ(f.Playbutt->text(), "GO");
  EXPECT_FALSE(f.Playbutt->isEnabled());
  EXPECT_EQ(f.OpenButt->text(), "OPEN");
  EXPECT_EQ(f.EditButt->text(), "EDIT");
  EXPECT_EQ(f.STOPButt->text(), "STOP");
  EXPECT_EQ(f.StartSweep->maximum(), 100000);
  const QStringList tabs = {"Profile", "Positioning", "Tarvolin File Header", "Analysis", "SEGY File Header",
                            "Reflectivity", "Bitmaps", "Refraction", "Log"};
  ASSERT_EQ(f.PageControl1->count(), tabs.size());
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(f.PageControl1->tabText(i), tabs[i]);
  // The Refraction tab is hidden and disabled but still present, so Log keeps index 8.
  EXPECT_FALSE(f.PageControl1->isTabVisible(7));
  EXPECT_FALSE(f.PageControl1->isTabEnabled(7));

  QStringList menus;
  for (QAction* a : f.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Image Edit", "&Select", "&Process", "&Map", "Interpretation Board",
                                "&Batch", "&Help"}));
  QStringList file_items;
  for (QAction* a : f.FileMenu->actions()) file_items << a->text();
  // Captions are compared in order with their "&" marks. A separator would appear as an empty
  // text, so the list also pins that there are none.
  EXPECT_EQ(file_items, (QStringList{"&Select Working Directory", "&Open", "&Close", "C&reate  Notebook",
                                     "Ex&port Ascii", "&Save Line Bitmap", "Save &Positioning", "Save &All",
                                     "E&xtract NAV from SEGY", "Pellory conversion", "Corvex",
                                     "Save &Configuration", "&Print", "&Exit"}));
  EXPECT_EQ(f.New1->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(f.paste1->shortcut(), QKeySequence("Ctrl+V"));
  // Stay disabled whatever else lands.
  for (QAction* a : {f.ExportAscii1, f.Print1, f.MenuItem3, f.Openitem}) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST(MainWindow, EveryMenuItemWithItsCaptionAndShortCut) {
  Sandbox sb;
  ScopedScriptedDialogs dlg;
  Program p(sb.paths);
  TKelvoraForm& f = *p.main_window;
  // An empty key stands for no shortcut, since QKeySequence("") equals the sequence of an action
  // that has none.
  struct Item { QMenu* menu; const char* caption; const char* name; const char* key; };
  const Item items[] = {
      {f.FileMenu, "&Select Working Directory", "Working_dirclick", ""},
      {f.FileMenu, "&Open", "OpenFile1", ""},
      {f.FileMenu, "&Close", "Close1", ""},
      {f.FileMenu, "C&reate  Notebook", "CreateaNotebook1", ""},
      {f.FileMenu, "Ex&port Ascii", "ExportAscii1", ""},
      {f.FileMenu, "&Save Line Bitmap", "Save1", ""},
      {f.FileMenu, "Save &Positioning", "SavenavButt", ""},
      {f.FileMenu, "Save &All", "Saveall_menu", ""},
      {f.FileMenu, "E&xtract NAV from SEGY", "ExtractNAV1", ""},
      {f.FileMenu, "Pellory conversion", "XTF2SEGclick", ""},
      {f.FileMenu, "Corvex", "Corvex", ""},
      {f.FileMenu, "Save &Configuration", "SaveConfig1", ""},
      {f.FileMenu, "&Print", "Print1", ""},
      {f.FileMenu, "&Exit", "Exit1", ""},
      {f.ImageEditMenu, "&New", "New1", "Ctrl+N"},
      {f.ImageEditMenu, "&Copy", "Copy1", "Ctrl+C"},
      {f.ImageEditMenu, "Cu&t", "Cut1", "Ctrl+X"},
      {f.ImageEditMenu, "&Paste", "paste1", "Ctrl+V"},
      {f.SelectMenu, "S&hots", "Shots1", ""},
      {f.SelectMenu, "Annot. Font", "AnnotFont1", ""},
      {f.SelectMenu, "Title Font", "TitleFont1", ""},
      {f.SelectMenu, "&Pen color", "Pencolor1", ""},
      {f.ProcessMenu, "&Edit Processing Sequence", "EditSequence1", ""},
      {f.ProcessMenu, "&Go Process", "GoProcess1", ""},
      {f.MapMenu, "Open Form", "OpenMapclick", ""},
      {f.MapMenu, "World Map", "MenuItem3", ""},
      {f.MapMenu, "NMEA string OUT", "MenuItem4", ""},
      {f.InterpretationMenu, "Open", "Openitem", ""},
      {f.BatchMenu, "&CMD Prompt", "CMD", ""},
      {f.BatchMenu, "&Bottom Detection", "Bottom_detection", ""},
      {f.BatchMenu, "&Time Slice", "ExtractTimeSlices1", ""},
      {f.HelpMenu, "Tarvolin Handbook", "Manpages", ""},
      {f.HelpMenu, "&Disclaimers", "Disclaimers1", ""},
      {f.OrvikMenu, "Anglet", "Anglet", ""},
      {f.OrvikMenu, "Brennet", "Brennet", ""},
      {f.OrvikMenu, "Quenby", "Quenby", ""},
      {f.OrvikMenu, "Tolvane", "Tolvane", ""},
      {f.OrvikMenu, "Harlix", "Harlix", ""},
  };
  for (const Item& it : items) {
    // Looked up by object name, so a wrong caption is reported as such and not as a missing item.
    // Extra actions in a menu are not noticed here.
    QAction* found = nullptr;
    for (QAction* a : it.menu->actions())
      if (a->objectName() == it.name) found = a;
    // Ends the test before the null pointer would be used below.
    ASSERT_NE(found, nullptr) << it.name;
    EXPECT_EQ(found->text(), it.caption) << it.name;
    EXPECT_EQ(found->shortcut(), QKeySequence(it.key)) << it.name;
  }
  EXPECT_EQ(f.OrvikMenu->title(), "Orvik geo utility");
  EXPECT_EQ(f.MenuItem1->text(), "Interpretation Board");
  // Process > Go Process and the Interpretation Board heading do nothing.
  const QString log = f.LogMemo->toPlainText();
  // The log text was taken just before, so any line written by either action would show as a
  // difference.
  f.GoProcess1->trigger();
  f.MenuItem1->trigger();
  EXPECT_EQ(f.LogMemo->toPlainText(), log);
  EXPECT_TRUE(dlg.messages.isEmpty());
}
