// The main window: tool strip, status lines, the nine tabs, the status bar and the menus.
// Each area of the window keeps its handlers in a file of its own (kelvora_form_*.cpp),
// wired by its init function, which the constructor calls.
#pragma once

#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <array>
#include <memory>
#include <functional>

#include "app/app_context.h"
#include "app/session_file.h"
#include "app/ui/forms.h"
#include "formats/input_files.h"
#include "formats/log_sink.h"
#include "formats/ui/dialog_provider.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QWheelEvent;

namespace tarvolin::ui {

// Initial folder and filter index of a file dialog, kept in the session file.
struct DialogState {
  QString InitialDir;
  int FilterIndex = 1;
};

// Where the program keeps its files outside the working directory.
struct ProgramPaths {
  QString config_root;  // stands for the root of the current drive
  QString session_dir;  // folder of the session file (the current directory)
  QString tools_dir;    // where pellory and corvex are; empty: the program's folder
  QString help_dir;     // the help pages; empty: html beside the program
};

class TKelvoraForm : public QMainWindow, public LogSink {
  Q_OBJECT

 public:
  TKelvoraForm(AppContext& ctx, Forms& forms, const ProgramPaths& paths, QWidget* parent = nullptr);
  ~TKelvoraForm() override;

  AppContext& ctx;
  TraceState& st;
  Forms& forms;
  ProgramPaths paths;

  // --- Log ---
  void Log(int level, const std::string& msg) override;  // LogSink
  void Log(int level, const QString& msg);
  void LogAppend(const QString& msg);  // whatever the level

  // --- settings and start-up ---
  void Working_dirclickClick();
  void INIT_VARIABLES();
  void SaveConfig1Click();
  void Exit1Click();
  void ClearButtClick();
  QString defaults_path() const;
  // Where the program's own files go: the working directory, or the configuration folder when
  // there is none (as for the defaults file).
  QString files_root() const;

  // Dialog folders and filter indexes by component name ("OpenDialog1", ...).
  QMap<QString, DialogState> dialog_state;
  QColor ColorDialog1Color = Qt::black;
  QStringList ColorDialog1CustomColors;
  // The label font; ANNOTFONT refers to it, so a font chosen by either font command applies.
  QFont FontDialog1Font;
  QFont& ANNOTFONT() { return FontDialog1Font; }

  // --- top strip ---
  QPushButton* Playbutt = nullptr;
  QPushButton* OpenButt = nullptr;
  QPushButton* EditButt = nullptr;
  QPushButton* STOPButt = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* Com_Port = nullptr;
  QSpinBox* StartSweep = nullptr;
  QSpinBox* EndSweep = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QCheckBox* TwoDCheck = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QToolButton* Up = nullptr;
  QToolButton* stand = nullptr;
  QToolButton* down = nullptr;

  // --- tabs ---
  QTabWidget* PageControl1 = nullptr;
  QWidget* ProfileSheet = nullptr;
  QWidget* PositioningSheet = nullptr;
  QWidget* FileHeaderSheet = nullptr;
  QWidget* AnalysisSheet = nullptr;
  QWidget* SEGYHeaderSheet = nullptr;
  QWidget* ReflectivitySheet = nullptr;
  QWidget* BitmapsSheet = nullptr;
  QWidget* RefractionSheet = nullptr;
  QWidget* LogSheet = nullptr;
  QSpinBox* LogLevelSpinEdit = nullptr;
  QPlainTextEdit* LogMemo = nullptr;
  QPushButton* ClearButt = nullptr;

  // --- status bar ---
  std::array<QLabel*, 3> StatusPanel{};

  // --- menus ---
  QMenu* FileMenu = nullptr;
  QMenu* ImageEditMenu = nullptr;
  QMenu* SelectMenu = nullptr;
  QMenu* ProcessMenu = nullptr;
  QMenu* MapMenu = nullptr;
  QMenu* InterpretationMenu = nullptr;
  QMenu* BatchMenu = nullptr;
  QMenu* HelpMenu = nullptr;
  QMenu* OrvikMenu = nullptr;
  QAction *Working_dirclick, *OpenFile1, *Close1, *CreateaNotebook1, *ExportAscii1, *Save1, *SavenavButt,
      *Saveall_menu, *ExtractNAV1, *XTF2SEGclick, *Corvex, *SaveConfig1, *Print1, *Exit1;
  QAction *New1, *Copy1, *Cut1, *paste1;
  QAction *Shots1, *AnnotFont1, *TitleFont1, *Pencolor1;
  QAction *EditSequence1, *GoProcess1;
  QAction *OpenMapclick, *MenuItem3, *MenuItem4;
  QAction *MenuItem1, *Openitem;
  QAction *CMD, *Bottom_detection, *ExtractTimeSlices1;
  QAction *Manpages, *Disclaimers1, *Anglet, *Brennet, *Quenby, *Tolvane, *Harlix;

  // Scroll box of the profile (Profile tab); the run/display area sets it.
  QScrollArea* ScrollBox1 = nullptr;

  // --- the visible profile picture ---
  // `Display`: the visible copy of the profile. The run copies its off-screen BITMAP here; the
  // annotation, the picks, the notebook overlay and the image edits draw on it; saving and
  // copying use it. `DisplayView` is the widget that shows it (set by the run area); call
  // display_updated() after drawing on the picture.
  QImage Display;
  QPen DisplayPen{Qt::black};  // canvas pen of the picture: colour, width, style
  QPointF DisplayPenPos;       // canvas pen position (move-to / line-to)
  QFont DisplayFont;           // canvas font of the picture
  QWidget* DisplayView = nullptr;
  void display_updated();

  // --- open commands (kelvora_form_open.cpp) ---
  void init_open_commands();
  // Wires the open dialogs to the window and to each other; Program calls it once they exist.
  void init_open_dialogs();
  void OpenFile1Click();
  void Close1Click();
  void Shots1Click();
  // The window's step of File > Open after the core open of the input's kind (the dialog it
  // shows). False, with the input refused, when the dialog it needs is not there.
  bool open_step(const InputKindRow& row);
  // A file that cannot be opened: the message shown and logged, the input closed, GO and
  // Select > Shots disabled.
  void refuse_input(const QString& msg);
  void INIT_FILEHEADER_WIN();
  // "Tarvolin File Header" tab: the header grid of the record files and the notes memo.
  class QTableWidget* FileHeaderGrid = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  // The file name OpenDialog1 last returned (full path), read by the run summary.
  QString OpenDialog1FileName;
  // Steps of the open that belong to other areas; each is called when set.
  std::function<void()> clear_can_measure;          // CAN_MEASURE := false
  std::function<void()> clean_fix_cells;            // CLEAN_FIX_CELLS: empty the navigation grid
  std::function<void(int rows)> clear_nav_grid;     // ClearNavButtClick, grid sized for `rows` rows
  std::function<void(int rows)> nav_grid_for_shots; // shot dialog OK: `rows` rows, "Navigation String"
  std::function<void(int min, int max, int value)> analysis_shot_range;  // Sel_ana_spin
  std::function<void()> open_binary;                // shows BINSelectForm
  std::function<void()> xtf_opened;                 // after OPEN_XTF: GroupBox9's caption
  std::function<bool()> time_slice_visible;         // the time-slice window is shown
  // File > Open enables File > Extract NAV from SEGY.
  void enable_extract_nav();

  // --- run and profile (kelvora_form_run.cpp) ---
  void init_run_commands();
  // GO and the Bitmaps tab's Convert: the run over the selected shots.
  void PlayButtClick();
  void STOPButtClick();
  // The end-of-run summary: C traces read, SEQUENCE the closing line.
  void UPDATE_PROCESSING_SEQUENCE(int C, const QString& SEQUENCE);
  void AnnotFont1Click();
  void TitleFont1Click();
  void SpeedButton1Click();  // shows or hides the display controls
  void EditSequence1Click();  // shows the sequence editor, modal
  void ClearNavButtClick();
  // A run, or a batch that processes window events (bottom detection).
  bool run_in_progress() const { return running_ || batch_running_; }
  // The commands a run blocks: disabled, with their states for restore_run_commands.
  QList<QPair<QObject*, bool>> block_run_commands();
  void restore_run_commands(const QList<QPair<QObject*, bool>>& was_enabled);
  // The section bitmap's reader of a run, set by its area (the other readers are rows of the
  // input-kind table).
  class ProfileView* ProfileDisplayView = nullptr;  // the same widget as DisplayView
  // Positioning tab.
  class NavigationGridView* NavigationGrid = nullptr;
  QPushButton* importNavbutt = nullptr;     // IMPORT (navigation files)
  QPushButton* SavenavButton = nullptr;     // SAVE (navigation files)
  QPushButton* ClearNavButt = nullptr;      // CLEAR
  QCheckBox* Keep_NAV_BOX = nullptr;        // "Position from SEGY"
  QSpinBox* HdrSelect = nullptr;            // "Fix every (shots)"
  // Widgets disabled while a run pumps events (commands that would free the input or the
  // bitmap); an area may add its own, e.g. the Bitmaps tab's Convert.
  QList<QWidget*> run_blocked_widgets;
  QList<QAction*> run_blocked_actions;
  std::function<bool(const ShotRequest&)> run_SCAN_BMP;
  // Asked before a run starts; false (after its message) keeps the run from starting.
  std::function<bool()> run_precheck;
 private:
  bool running_ = false;
  bool close_after_run_ = false;
  bool batch_running_ = false;
 public:

  // --- batch tools (kelvora_form_batch.cpp) ---
  // Wires Batch > Time Slice and Bottom Detection to their windows; Program calls it once they exist.
  void init_batch_tools();
  void ExtractTimeSlices1Click();
  void Bottom_detectionClick();
  // What the batch windows need of this window.
  class BatchHost& batch_host();
 private:
  struct BatchArea;
  std::shared_ptr<BatchArea> batch_;
 public:

  // --- navigation files (kelvora_form_nav.cpp) ---
  void init_nav_commands();
  void importNavbuttClick();
  // The window part of the import: the core import, the fix interval shown, Edit2; a refused
  // file is a message and changes nothing. True when the file was imported.
  bool IMPORT_NAV(const QString& NOMEFILENAV);
  void SavenavButtClick();
  void ExtractNAV1Click();
  QString nav_folder() const;  // working directory + "/NAV"
  // OpenNAVDialog: IMPORT and the map's line plot.
  FileDialogResult run_OpenNAVDialog();
  // --- map (kelvora_form_nav.cpp) ---
  // Wires Map > Open Form and the map's run-blocked commands; Program calls it once the map
  // windows exist.
  void init_map_window();
  void OpenMapclickClick();
  class MapHost& map_host();
  // --- refraction view, minor inputs, trace export (kelvora_form_refraction.cpp) ---
  // The Refraction tab, Select > "Refraction View", the Analysis tab's "Export Trace", the window
  // steps of the raw-binary and XTF opens.
  void init_refraction_commands();
  // Wires the raw-binary layout dialog; called by init_open_dialogs.
  void init_minor_input_dialogs();
  void RefractionView1Click();  // shows, enables and activates the Refraction tab
  void DrawButtonClick();
  void SpeedButton13Click();
  void SectionMouseMove(int X, int Y);
  void SpeedButton2Click();     // "Export Trace"
  QToolButton* DrawButton = nullptr;
  QToolButton* SpeedButton13 = nullptr;
  QLineEdit* REFTWTEDIT = nullptr;
  QLineEdit* REFSHOTEDIT = nullptr;
  QScrollArea* RefractionScrollBox = nullptr;
  QLabel* Section = nullptr;
  QAction* RefractionView1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;

  // --- readout, picking, notebook, profile image (kelvora_form_picking.cpp) ---
  // True from the end of a run until a file is opened or the shot dialog runs again; the
  // cursor readout works only while it is true.
  bool CAN_MEASURE = false;
  QString CURRENTFILE;  // name of the last saved picture
  QImage Image2;        // the Bitmaps tab picture
  QLabel* Image2View = nullptr;
  QScrollArea* ScrollBox10 = nullptr;
  QToolButton* SpeedButton7 = nullptr;  // Bitmaps tab: to the interpretation board
  // Pop-up menus (Copy, Cut, Paste) of the profile picture and the Bitmaps tab picture. The
  // profile's shows on a right click that did not become a thickness drag.
  QMenu* DisplayPopup = nullptr;
  QMenu* Image2Popup = nullptr;
  void init_picking_commands();

  // --- Bitmaps tab: the section-bitmap digitiser (kelvora_form_bitmaps.cpp) ---
  void init_bitmap_commands();
  void importbmpClick();
  // Loads the picture and its frame; false (after a message) when the file is no readable BMP.
  bool OPEN_BMP(const QString& FILENAME);
  // Shows the picture at `tenths` / 10 of its size (1 to 100).
  void Zoom_execute(int tenths);
  void SpeedButton5Click();   // zoom -
  void SpeedButton12Click();  // zoom +
  void Button1Click();        // 1:1
  void SpeedButton10Click();  // Set: the calibration window
  void Image2MouseMove(int X, int Y);
  void Image2MouseDown(Qt::MouseButton BUTTON, int X, int Y);
  void Image2StartDrag();
  double ZFACTOR_PROFILE() const { return ZFACTOR_TENTHS / 10.0; }
  int ZFACTOR_TENTHS = 10;  // the zoom in tenths, so that steps never drift
  int W = 0, H = 0;         // the picture's size as imported
  QString NAVFILENAME;
  class SectionFrameHost& section_frame_host();
  QGroupBox* GroupBox9 = nullptr;   // "File"
  QPushButton* importbmp = nullptr;
  QPushButton* ConvertButt = nullptr;
  QPushButton* SpeedButton10 = nullptr;  // Set
  QCheckBox* BNDfilecheck = nullptr;
  QCheckBox* NAVFilecheck = nullptr;
  QGroupBox* zoombox = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* Button1 = nullptr;
  QToolButton* SpeedButton12 = nullptr;
 private:
  struct BitmapArea;
  std::shared_ptr<BitmapArea> bitmaps_;
  // A pick at (X, Y) of `picture`: the notebook line, the mark, the mapped position.
  void pick_at(QImage& picture, int X, int Y, bool bitmaps_tab);
 public:

  // --- tool front ends, batch console, help pages ---
  void init_tool_commands();
  void XTF2SEGclickClick();
  void CorvexClick();
  void CMDClick();
  void ManpagesClick();
  void Disclaimers1Click();
  void AngletClick();
  void BrennetClick();
  void QuenbyClick();
  void TolvaneClick();
  void HarlixClick();
  void open_help_page(const QString& page);
  QString tools_folder() const;
  void CALC_POINT_ATTRIBUTES(const QImage& IMMAGINE, int X, int Y, int XMIN, int XMAX, int YMIN, int YMAX);
  void DisplayMouseMove(int X, int Y);
  void DisplayMouseDown(Qt::MouseButton BUTTON, int X, int Y);
  void DisplayStartDrag();
  void DisplayDragOver(int X, int Y);
  void DisplayMouseUp();
  void TWOD_PLOT(QImage& IMMAGINE, int XM, int YM, int SHT, bool WANT_TEXT);
  void Save1Click();
  void Saveall_menuClick();
  void CreateaNotebook1Click();
  void New1Click();
  void Copy1Click();
  void Cut1Click();
  void paste1Click();
  void SpeedButton7Click();
  void image2_updated();
  class TNotesForm* notes_form();
  class TInterpret_Form* interpret_form();

  // --- trace inspection, trace-header view, reflectivity view (kelvora_form_inspection.cpp) ---
  void init_inspection_commands();
  // Analysis tab. `AnalysisPanel` is the row of the counter and the check boxes; further
  // buttons of the tab (the trace export) go into its layout.
  QWidget* AnalysisPanel = nullptr;
  QSpinBox* Sel_ana_spin = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
  QScrollArea* AnalysisScrollBox = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr;
  class PictureView *AImage = nullptr, *Simage = nullptr, *Phimage = nullptr, *AutoImage = nullptr;
  QLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr,
         *Label11 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label17 = nullptr;
  void REFRESH_INSTRUMENTS_OR_SEGYHEADER();
  void Oscillo();
  void AmpSpect();
  void PhSpect();
  void Autcorr();
  void UpClick();
  void standClick();
  void downClick();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void AImageMouseMove(int X, int Y);
  void SimageMouseMove(int X, int Y);
  void PhimageMouseMove(int X, int Y);
  void AutoImageMouseMove(int X, int Y);
  // SEGY File Header tab.
  QScrollArea* SEGYScrollBox = nullptr;
  QPlainTextEdit* SEGYmemo = nullptr;
  QPlainTextEdit* SEGYmemo1 = nullptr;
  void UPDATE_SEGY_SHOTHEADER();
  // The wheel over either memo scrolls the tab's scroll box by the wheel distance.
  void SEGYmemoMouseWheel(int delta);
  // Reflectivity tab.
  QScrollArea* RefScrollBox = nullptr;
  PictureView *Graph1 = nullptr, *Graph2 = nullptr;
  QPushButton *Open_ref_file_butt = nullptr, *Save_ref_file = nullptr, *FLT_BUTT = nullptr;
  QLabel* Label16 = nullptr;
  QLineEdit *MinBatEdit = nullptr, *MaxBatEdit = nullptr, *MinRefEdit = nullptr, *MaxRefEdit = nullptr;
  QTableView* RefGrid = nullptr;
  class RefGridModel* RefGridData = nullptr;
  void Open_ref_file_buttClick();
  void PLOT_REF_CURVES();
  void FLT_BUTTClick();
  void Save_ref_fileClick();
  void graph1MouseDown(int X, int Y);
  void graph1MouseMove(int X, int Y);
  void Graph2MouseDown(int X, int Y);
  void Graph2MouseMove(int X, int Y);
  // --- serial and socket console (kelvora_form_console.cpp) ---
  // Com_Port and Map > "NMEA string OUT" show the console; Program calls it once it exists.
  void init_serial_console();
  void serial_console_setup();  // the console's FormCreate, run by INIT_VARIABLES
  void show_serial_console();
  // Sends the position of the readout's shot SH through the console.
  void NMEA_OUT();

 signals:
  // The display settings model changed outside the display-controls window (defaults file).
  void displaySettingsChanged();

 private:
  struct PickingArea;
  std::shared_ptr<PickingArea> picking_;  // created and used in kelvora_form_picking.cpp
  struct InspectionArea;
  std::shared_ptr<InspectionArea> inspection_;  // created and used in kelvora_form_inspection.cpp
  struct MapArea;
  std::shared_ptr<MapArea> map_;  // the map window's host, kelvora_form_nav.cpp

 protected:
  void closeEvent(QCloseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void build_strip(QWidget* central);
  void build_tabs();
  void build_menus();
  void load_session();
  void save_session() const;
};

}  // namespace tarvolin::ui
