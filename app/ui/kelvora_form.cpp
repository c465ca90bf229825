// The main window's layout, menus, log pane and settings commands.
#include "app/ui/kelvora_form.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/settings.h"
#include "formats/ui/dialog_provider.h"
#include "processing/ui/processing_form.h"

namespace tarvolin::ui {

namespace {

// The dialogs whose folder and filter index the session file keeps.
const char* const SESSION_DIALOGS[] = {"OpenNAVDialog", "OpenImageDialog", "OpenDialog2",   "OpenDialog1",
                                       "SaveDialog1",   "SaveDialog2",     "SaveREFDialog", "AsciiFiledialog",
                                       "Plotdialog"};

// The disabled rule changes only the text colour, so a disabled button keeps its background and
// differs by its greyed caption.
QPushButton* coloured_button(const QString& text, const QString& hint, const char* colour, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(hint);
  b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold; }"
                                  "QPushButton:disabled { color: #c0c0c0; }")
                       .arg(colour));
  b->setMinimumWidth(52);
  return b;
}

QToolButton* tool_button(const QString& text, const QString& hint, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(hint);
  return b;
}

}  // namespace

TKelvoraForm::TKelvoraForm(AppContext& c, Forms& f, const ProgramPaths& p, QWidget* parent)
    : QMainWindow(parent), ctx(c), st(*c.st), forms(f), paths(p) {
  forms.KelvoraForm = this;
  setWindowTitle(QStringLiteral("Tarvolin - 2.4  LCL "));
  resize(795, 598);
  // Without a screen the position is left to the window system. On a free area of 1920 x 1040 at
  // (0, 0) the centres are (959, 519) and (397, 298), so the window moves to (562, 221).
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect g = s->availableGeometry();
    move(g.center() - rect().center());
  }
  FontDialog1Font = QFont(QStringLiteral("MS Sans Serif"));
  FontDialog1Font.setPixelSize(11);

  auto* central = new QWidget(this);
  setCentralWidget(central);
  // Must run before build_tabs, which adds its pages to the PageControl1 created here.
  build_strip(central);
  build_tabs();
  build_menus();

  auto* sb = new QStatusBar(this);
  setStatusBar(sb);
  // At least the layout's widths, and wide enough for the longest readout texts in the font in
  // use, so that the amplitude at the end of panel 1 is never cut off.
  const int widths[3] = {200, 420, 500};
  const QString longest[2] = {QStringLiteral("Image: (-99999, -99999)"),
                              QStringLiteral("Shot :-2147483648   TWT  :-99999.000 msec   Dpt  :-99999.000 m  Sam  "
                                             ":-2147483648   Amp  :100%")};
  for (int i = 0; i < 3; ++i) {
    StatusPanel[i] = new QLabel(sb);
    // Panel 2 has no sample text, so its text width counts as 0 and the fixed 500 stands. It is
    // also the one panel with a stretch factor, so it takes the spare width.
    const int text = i < 2 ? StatusPanel[i]->fontMetrics().horizontalAdvance(longest[i]) + 8 : 0;
    StatusPanel[i]->setMinimumWidth(std::max(widths[i], text));
    StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    sb->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
  }

  // Set only now because logging uses the level box and the memo, which build_tabs creates.
  st.log_sink = this;
  // Restores dialog folders and colours before the areas start. The directory dialog at the end of
  // the constructor may then replace some of those folders.
  load_session();

  init_open_commands();
  init_run_commands();
  init_bitmap_commands();  // before the picking area, which otherwise lays out a bare tab
  init_picking_commands();
  init_tool_commands();
  init_inspection_commands();
  init_nav_commands();
  init_refraction_commands();

  // FormCreate: the working-directory dialog is the first thing the user sees.
  Working_dirclickClick();
}

TKelvoraForm::~TKelvoraForm() {
  // Clears the sink only if it is still this window, so a sink installed later by someone else
  // stays in place. Without this, logging after the window is gone would use a dangling pointer.
  if (st.log_sink == this) st.log_sink = nullptr;
}

void TKelvoraForm::build_strip(QWidget* central) {
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  auto* strip = new QHBoxLayout;
  v->addLayout(strip);

  Playbutt = coloured_button("GO", "GO process", "#1a9a1a", central);
  Playbutt->setObjectName("Playbutt");
  Playbutt->setEnabled(false);
  OpenButt = coloured_button("OPEN", "Open File", "#c01818", central);
  OpenButt->setObjectName("OpenButt");
  EditButt = coloured_button("EDIT", "Edit Processing Sequence", "#1838c0", central);
  EditButt->setObjectName("EditButt");
  STOPButt = coloured_button("STOP", QString(), "#808080", central);
  STOPButt->setObjectName("STOPButt");
  SpeedButton1 = tool_button("DC", "Display Controls", central);
  SpeedButton3 = tool_button("SS", "Select Shots", central);
  SpeedButton4 = tool_button("NB", "Create a Notebook", central);
  Com_Port = tool_button("COM", "Comm Port Output", central);
  // The list type is spelled out because the buttons are of two classes, and the compiler cannot
  // deduce a common pointer type from them.
  for (QWidget* w : std::initializer_list<QWidget*>{Playbutt, OpenButt, EditButt, STOPButt, SpeedButton1,
                                                    SpeedButton3, SpeedButton4, Com_Port})
    strip->addWidget(w);
  for (QWidget* w : std::initializer_list<QWidget*>{EditButt, STOPButt, SpeedButton1, SpeedButton3,
                                                    SpeedButton4, Com_Port, OpenButt})
    w->setEnabled(false);  // enabled by the areas that implement them

  // box is a reference to the member pointer, so the new spin box is stored in StartSweep or
  // EndSweep itself. The range is widened from the default maximum of 99, which would otherwise
  // clamp ordinary sweep times in milliseconds.
  auto sweep = [&](const QString& label, QSpinBox*& box, const char* name) {
    auto* l = new QLabel(label, central);
    box = new QSpinBox(central);
    box->setObjectName(name);
    box->setRange(0, 100000);
    strip->addWidget(l);
    strip->addWidget(box);
  };
  sweep("Start Sweep (ms)", StartSweep, "StartSweep");
  sweep("End Sweep (ms)", EndSweep, "EndSweep");

  ProgressBar1 = new QProgressBar(central);
  ProgressBar1->setVisible(false);
  TwoDCheck = new QCheckBox("Interactive Mapping", central);
  TwoDCheck->setObjectName("TwoDCheck");
  // A hidden widget takes no room in the layout, so the check box has the whole stretch until the
  // progress bar is shown; then the two share it.
  strip->addWidget(ProgressBar1, 1);
  strip->addWidget(TwoDCheck, 1);

  Up = tool_button("+", QString(), central);
  stand = tool_button("=", QString(), central);
  down = tool_button("-", QString(), central);
  for (QToolButton* b : {Up, stand, down}) {
    b->setEnabled(false);
    strip->addWidget(b);
  }

  // Loops over the addresses of the members, so each new edit lands in its own member. The loop
  // order is also the order on screen, between the button strip and the tabs.
  for (QLineEdit** e : {&Edit2, &Edit3, &Edit4}) {
    *e = new QLineEdit(central);
    (*e)->setReadOnly(true);
    v->addWidget(*e);
  }
  Edit2->setObjectName("Edit2");
  Edit3->setObjectName("Edit3");
  Edit4->setObjectName("Edit4");

  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  v->addWidget(PageControl1, 1);
}

void TKelvoraForm::build_tabs() {
  // w is a reference to the member that receives the page, so each call both creates a page and
  // fills its pointer.
  auto page = [&](QWidget*& w, const char* name, const QString& caption) {
    w = new QWidget(PageControl1);
    w->setObjectName(name);
    PageControl1->addTab(w, caption);
  };
  // The order of these calls fixes the tab indices, counted from 0: Profile is 0, Refraction 7 and
  // Log 8. The calls below that hide tab 7 depend on it, so a page inserted earlier would make
  // them hide the wrong one.
  page(ProfileSheet, "ProfileSheet", "Profile");
  page(PositioningSheet, "PositioningSheet", "Positioning");
  page(FileHeaderSheet, "FileHeaderSheet", "Tarvolin File Header");
  page(AnalysisSheet, "AnalysisSheet", "Analysis");
  page(SEGYHeaderSheet, "SEGYHeaderSheet", "SEGY File Header");
  page(ReflectivitySheet, "ReflectivitySheet", "Reflectivity");
  page(BitmapsSheet, "BitmapsSheet", "Bitmaps");
  page(RefractionSheet, "RefractionSheet", "Refraction");
  page(LogSheet, "LogSheet", "Log");
  // The refraction view is created hidden and disabled.
  PageControl1->setTabVisible(7, false);
  PageControl1->setTabEnabled(7, false);

  auto* v = new QVBoxLayout(LogSheet);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Log level:", LogSheet));
  LogLevelSpinEdit = new QSpinBox(LogSheet);
  LogLevelSpinEdit->setObjectName("LogLevelSpinEdit");
  // The lowest level is 0, so messages logged at level 0 pass at every setting, and at the initial
  // 0 those of level 1 and above are dropped.
  LogLevelSpinEdit->setRange(0, 5);
  LogLevelSpinEdit->setValue(0);
  row->addWidget(LogLevelSpinEdit);
  row->addStretch(1);
  ClearButt = new QPushButton("Clear", LogSheet);
  ClearButt->setObjectName("ClearButt");
  row->addWidget(ClearButt);
  v->addLayout(row);
  LogMemo = new QPlainTextEdit(LogSheet);
  LogMemo->setObjectName("LogMemo");
  LogMemo->setReadOnly(true);
  v->addWidget(LogMemo, 1);
  connect(ClearButt, &QPushButton::clicked, this, &TKelvoraForm::ClearButtClick);
}

void TKelvoraForm::build_menus() {
  QMenuBar* bar = menuBar();
  // An action created disabled neither triggers nor answers its shortcut until something enables
  // it. An empty key sequence leaves the action without a shortcut.
  auto item = [&](QMenu* m, const QString& caption, const char* name, bool enabled,
                  const QKeySequence& key = {}) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(enabled);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  FileMenu = bar->addMenu("&File");
  Working_dirclick = item(FileMenu, "&Select Working Directory", "Working_dirclick", true);
  OpenFile1 = item(FileMenu, "&Open", "OpenFile1", false);
  Close1 = item(FileMenu, "&Close", "Close1", false);
  CreateaNotebook1 = item(FileMenu, "C&reate  Notebook", "CreateaNotebook1", false);
  ExportAscii1 = item(FileMenu, "Ex&port Ascii", "ExportAscii1", false);
  Save1 = item(FileMenu, "&Save Line Bitmap", "Save1", false);
  SavenavButt = item(FileMenu, "Save &Positioning", "SavenavButt", false);
  Saveall_menu = item(FileMenu, "Save &All", "Saveall_menu", false);
  ExtractNAV1 = item(FileMenu, "E&xtract NAV from SEGY", "ExtractNAV1", false);
  XTF2SEGclick = item(FileMenu, "Pellory conversion", "XTF2SEGclick", false);
  Corvex = item(FileMenu, "Corvex", "Corvex", false);
  SaveConfig1 = item(FileMenu, "Save &Configuration", "SaveConfig1", true);
  Print1 = item(FileMenu, "&Print", "Print1", false);
  Exit1 = item(FileMenu, "&Exit", "Exit1", true);

  ImageEditMenu = bar->addMenu("&Image Edit");
  New1 = item(ImageEditMenu, "&New", "New1", false, QKeySequence("Ctrl+N"));
  Copy1 = item(ImageEditMenu, "&Copy", "Copy1", false, QKeySequence("Ctrl+C"));
  Cut1 = item(ImageEditMenu, "Cu&t", "Cut1", false, QKeySequence("Ctrl+X"));
  paste1 = item(ImageEditMenu, "&Paste", "paste1", false, QKeySequence("Ctrl+V"));

  SelectMenu = bar->addMenu("&Select");
  Shots1 = item(SelectMenu, "S&hots", "Shots1", false);
  AnnotFont1 = item(SelectMenu, "Annot. Font", "AnnotFont1", false);
  TitleFont1 = item(SelectMenu, "Title Font", "TitleFont1", false);
  Pencolor1 = item(SelectMenu, "&Pen color", "Pencolor1", true);

  ProcessMenu = bar->addMenu("&Process");
  EditSequence1 = item(ProcessMenu, "&Edit Processing Sequence", "EditSequence1", false);
  GoProcess1 = item(ProcessMenu, "&Go Process", "GoProcess1", true);  // does nothing

  MapMenu = bar->addMenu("&Map");
  OpenMapclick = item(MapMenu, "Open Form", "OpenMapclick", false);
  MenuItem3 = item(MapMenu, "World Map", "MenuItem3", false);
  MenuItem4 = item(MapMenu, "NMEA string OUT", "MenuItem4", false);

  InterpretationMenu = bar->addMenu("Interpretation Board");
  // This is the action that stands for the menu in the bar, not a new entry inside it.
  MenuItem1 = InterpretationMenu->menuAction();  // the heading itself does nothing
  MenuItem1->setObjectName("MenuItem1");
  Openitem = item(InterpretationMenu, "Open", "Openitem", false);

  BatchMenu = bar->addMenu("&Batch");
  CMD = item(BatchMenu, "&CMD Prompt", "CMD", false);
  Bottom_detection = item(BatchMenu, "&Bottom Detection", "Bottom_detection", false);
  ExtractTimeSlices1 = item(BatchMenu, "&Time Slice", "ExtractTimeSlices1", false);

  HelpMenu = bar->addMenu("&Help");
  Manpages = item(HelpMenu, "Tarvolin Handbook", "Manpages", false);
  Disclaimers1 = item(HelpMenu, "&Disclaimers", "Disclaimers1", false);
  OrvikMenu = HelpMenu->addMenu("Orvik geo utility");
  Anglet = item(OrvikMenu, "Anglet", "Anglet", false);
  Brennet = item(OrvikMenu, "Brennet", "Brennet", false);
  Quenby = item(OrvikMenu, "Quenby", "Quenby", false);
  Tolvane = item(OrvikMenu, "Tolvane", "Tolvane", false);
  Harlix = item(OrvikMenu, "Harlix", "Harlix", false);

  connect(Working_dirclick, &QAction::triggered, this, &TKelvoraForm::Working_dirclickClick);
  connect(SaveConfig1, &QAction::triggered, this, &TKelvoraForm::SaveConfig1Click);
  connect(Exit1, &QAction::triggered, this, &TKelvoraForm::Exit1Click);
  connect(Pencolor1, &QAction::triggered, this, [this] {
    // When no colour comes back, the present pen colour is kept.
    if (auto c = dialogs().choose_color(this, ColorDialog1Color, &ColorDialog1CustomColors)) ColorDialog1Color = *c;
  });
}

// --- Log --------------------------------------------------------------------------------

void TKelvoraForm::Log(int level, const std::string& msg) { Log(level, QString::fromStdString(msg)); }

// The level box is a ceiling: set to 2, it lets levels 0, 1 and 2 through and drops 3. Dropped
// messages are not stored, so raising the level later does not bring them back.
void TKelvoraForm::Log(int level, const QString& msg) {
  if (LogLevelSpinEdit->value() >= level) LogMemo->appendPlainText(msg);
}

// Bypasses the level box, for messages that must appear at any setting.
void TKelvoraForm::LogAppend(const QString& msg) { LogMemo->appendPlainText(msg); }

void TKelvoraForm::ClearButtClick() { LogMemo->clear(); }

// --- working directory and settings ----------------------------------------------------------

void TKelvoraForm::Working_dirclickClick() {
  QString initial;
  // The dialog opens at the directory remembered from an earlier choice, which is kept under the
  // configuration root and not in the working directory itself. With none remembered, the initial
  // folder is empty.
  if (auto d = read_initial_dir(paths.config_root.toStdString())) initial = QString::fromStdString(*d);
  const QString chosen = dialogs().select_directory(this, "Select Tarvolin working directory", initial);
  // An empty answer changes nothing: the former working directory and dialog folders stay, and at
  // start-up the name stays as it was.
  if (chosen.isEmpty()) return;
  // Removes a trailing slash and resolves "..", so the subfolder names can simply be appended:
  // "/data/line1/" becomes "/data/line1" and gives "/data/line1/BMP".
  const QString dir = QDir::cleanPath(chosen);
  st.WORKINGDIRNAME = dir.toStdString();
  write_initial_dir(paths.config_root.toStdString(), st.WORKINGDIRNAME);  // a failure is ignored
  std::vector<std::string> failed;
  // A count of 0 alone does not tell whether the folders existed or could not be made, so the list
  // of failures is tested before the count.
  const int created = create_working_subfolders(st.WORKINGDIRNAME, &failed);
  if (!failed.empty()) {
    // Not "already exist": the files that need these folders would fail later without a word why.
    QStringList names;
    for (const std::string& f : failed) names << QString::fromStdString(f);
    dialogs().message(this, "Unable to create sub-directories: " + names.join(", "));
  } else if (created == 0)
    dialogs().message(this, "Directories already exist: SELECTED");
  else
    dialogs().message(this, QStringLiteral("Sub-directories created = %1").arg(created));
  // The folders of OpenDialog1 and OpenNAVDialog are also kept in the session file, so these lines
  // replace what load_session restored. The other four names are not in the session list, and
  // their folders come from here.
  dialog_state["OpenDialog1"].InitialDir = dir;
  dialog_state["SaveBMPDialog"].InitialDir = dir + "/BMP";
  dialog_state["OpenNAVDialog"].InitialDir = dir + "/NAV";
  dialog_state["SaveNavdialog"].InitialDir = dir + "/NAV";
  dialog_state["Ref_file_dialog"].InitialDir = dir + "/REF";
  dialog_state["mutefiledialog"].InitialDir = dir + "/DGT-MUT";
}

// Falls back to the configuration root until a working directory has been chosen, so callers get a
// usable root either way.
QString TKelvoraForm::files_root() const {
  return st.WORKINGDIRNAME.empty() ? paths.config_root : QString::fromStdString(st.WORKINGDIRNAME);
}

// Reading and saving the defaults both go through here, so they use the same file as long as the
// working directory does not change in between.
QString TKelvoraForm::defaults_path() const {
  return QString::fromStdString(defaults_file_path(st.WORKINGDIRNAME, paths.config_root.toStdString()));
}

// Starts from the built-in values, lays the file's values over them one by one, then passes the
// result to the model and the sweep boxes. A missing file therefore gives the built-in set without
// any message.
void TKelvoraForm::INIT_VARIABLES() {
  // The serial console's set-up first; the decimal separator is set by the program entry
  // (numbers in files never depend on the locale).
  serial_console_setup();
  DisplaySettings& d = ctx.display;
  const DefaultsRead r = read_defaults(defaults_path().toStdString());
  std::array<int, 10> v = BUILTIN_DEFAULTS;
  if (r.exists) {
    // Each entry stands alone: if only the second value is unreadable, v[1] keeps its built-in
    // value and the other nine come from the file.
    for (int i = 0; i < 10; ++i)
      if (r.values[i]) v[i] = *r.values[i];
    if (!r.bad_lines.empty()) {
      QStringList lines;
      for (int l : r.bad_lines) lines << QString::number(l);
      // Written with LogAppend, so the warning shows even at log level 0.
      LogAppend(QStringLiteral("Defaults file %1: line(s) %2 missing or not an integer; built-in defaults used there.")
                    .arg(defaults_path(), lines.join(", ")));
    }
  }
  // The index of each value is its place in the defaults file and must match the array in
  // SaveConfig1Click. Index 6 is the sound speed, while 7 and 8 go to the sweep boxes of this
  // window and not to the display model.
  d.set_palette(v[0]);
  d.set_nvp(v[1]);
  d.set_rep(v[2]);
  d.set_grid(v[3]);
  d.set_shot_freq(v[4]);
  d.set_time_freq(v[5]);
  d.set_sound_speed(v[6]);
  StartSweep->setValue(v[7]);
  EndSweep->setValue(v[8]);
  d.set_drag_width(v[9]);
  // Sent once, after the last value is set, so a listener never sees a half-loaded mixture of old
  // and new settings.
  emit displaySettingsChanged();
}

void TKelvoraForm::SaveConfig1Click() {
  const DisplaySettings& d = ctx.display;
  // Same order as INIT_VARIABLES reads. A value inserted or moved here without the same change
  // there would load into the wrong setting.
  const std::array<int, 10> v = {d.PaletteBar, d.NVP,           d.Rep,               d.Grid,            d.ShotFreq,
                                 d.TimeFreq,   d.SoundSpeedEdit, StartSweep->value(), EndSweep->value(), d.DragWidth};
  // The map frame is written with Right before Left, so the order must not be tidied without
  // changing the reader as well.
  const std::array<std::string, 4> frame = {ctx.map_frame.Top, ctx.map_frame.Bottom, ctx.map_frame.Right,
                                            ctx.map_frame.Left};
  // An empty string means success, and then nothing is shown.
  const std::string err = write_defaults(defaults_path().toStdString(), v, frame);
  if (!err.empty()) dialogs().message(this, QString::fromStdString(err));
}

void TKelvoraForm::Exit1Click() { close(); }

void TKelvoraForm::EditSequence1Click() {
  // The pointer is null until the start-up code has created that window, so the command does
  // nothing before then.
  if (forms.ProcessingForm) forms.ProcessingForm->open();
}

void TKelvoraForm::display_updated() {
  // update() only schedules a repaint, so several calls in a row are merged into one. The view may
  // not exist yet, hence the test.
  if (DisplayView) DisplayView->update();
}

void TKelvoraForm::closeEvent(QCloseEvent* e) {
  // The Exit command calls close(), so leaving by the menu and by the close box both save the
  // session here.
  save_session();
  QMainWindow::closeEvent(e);
}

void TKelvoraForm::wheelEvent(QWheelEvent* e) {
  // FormMouseWheel: with the Profile tab active the profile scrolls by a fifth of the delta.
  if (PageControl1->currentWidget() == ProfileSheet && ScrollBox1) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // One usual notch of 120 scrolls by 24 pixels. The division is in integers, so deltas smaller
    // than 5 from a fine touchpad move nothing.
    bar->setValue(bar->value() - e->angleDelta().y() / 5);
  }
  e->ignore();
}

// --- session file ---------------------------------------------------------------------------

void TKelvoraForm::load_session() {
  SessionFile s;
  // When the file cannot be loaded, the dialogs and colours keep the values they already have.
  if (!s.load(paths.session_dir + "/tarvolin_session.xml")) return;
  for (const char* name : SESSION_DIALOGS) {
    DialogState& ds = dialog_state[name];
    // The present value serves as the fallback, so an entry absent from the file does not blank
    // the folder.
    ds.InitialDir = s.get(name, "InitialDir", ds.InitialDir);
    ds.FilterIndex = s.get(name, "FilterIndex", QString::number(ds.FilterIndex)).toInt();
    // Filter indices count from 1. Text that is not a number converts to 0 and is raised to 1
    // here.
    if (ds.FilterIndex < 1) ds.FilterIndex = 1;
  }
  const QString c = s.get("ColorDialog1", "Color");
  if (!c.isEmpty()) {
    // Colours are kept as R + 256 G + 65536 B.
    const int v = c.toInt();
    // Takes the lowest byte as red: 255 gives pure red and 16711680 pure blue. Text that is not a
    // number converts to 0, which is black.
    ColorDialog1Color = QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
  }
  const QString cc = s.get("ColorDialog1", "CustomColors");
  // Splitting an empty text would give a list with one empty entry, so the present list is left
  // alone in that case.
  if (!cc.isEmpty()) ColorDialog1CustomColors = cc.split(',');
}

void TKelvoraForm::save_session() const {
  SessionFile s;
  for (const char* name : SESSION_DIALOGS) {
    // value() can be used in a const method and gives a default state for a dialog not yet
    // recorded, where operator[] would insert an entry.
    const DialogState ds = dialog_state.value(name);
    s.set(name, "InitialDir", ds.InitialDir);
    s.set(name, "FilterIndex", QString::number(ds.FilterIndex));
  }
  const QColor& c = ColorDialog1Color;
  // The inverse of the unpacking in load_session: (10, 20, 30) gives 10 + 5120 + 1966080 =
  // 1971210, which splits back into the same three bytes. Transparency is not kept.
  s.set("ColorDialog1", "Color", QString::number(c.red() + 256 * c.green() + 65536 * c.blue()));
  s.set("ColorDialog1", "CustomColors", ColorDialog1CustomColors.join(','));
  s.save(paths.session_dir + "/tarvolin_session.xml");
}

}  // namespace tarvolin::ui
