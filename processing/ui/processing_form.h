// The sequence editor ("Processing Form"): module buttons on five tabs show a module's
// parameter fields with their defaults and its help text; ADD writes the module as a row of the
// sequence grid, DELETE and CLR ALL remove rows, File loads and saves .SEQ files. The grid is
// the context's sequence grid itself, shown through a table model.
#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace tarvolin {
class TraceState;
class ProcGrid;
struct ProcessingState;
}  // namespace tarvolin

namespace tarvolin::ui {

class SequenceModel;

// Starting folder and filter index of one of the editor's file dialogs.
struct EditorDialogState {
  QString InitialDir;
  int FilterIndex = 1;
};

class TProcessingForm : public QDialog {
  Q_OBJECT

 public:
  TProcessingForm(TraceState& st, ProcessingState& ps, tarvolin::ProcGrid& grid, QWidget* parent = nullptr);
  ~TProcessingForm() override;

  // The row after which the next ADD writes, and the predictive gap (ms) of the last DECM ADD.
  int LINECOUNT = 0;
  double REALGAP = 0.0;

  int LASTROW() const;
  void HideAllPanels();
  void FormActivate();  // each show
  void FormCreate();
  void FormClose();
  void AddClick();
  void delbuttonClick();
  void ClearSeqButtClick();
  void Button5Click();
  void ProcGridClick(int view_row);
  void Flt_TypeBoxChange();
  void DeconTypeBoxChange();
  void LoadProcSequence1Click();
  void SaveProcSequence1Click();

  // The main window's curve-file dialog (`dir` non-empty sets its starting folder) and its SEG-Y
  // open dialog, set by the program; each returns the chosen full name, empty when cancelled.
  std::function<QString(const QString& dir)> curve_file_dialog;
  std::function<QString()> segy_open_dialog;

  // Folders of the help texts and filter pictures (beside the program unless a test sets them).
  QString help_dir;
  QString bitmap_dir;

  // Dialog folders and filter indexes kept from one start to the next ("OpenSeqDialog",
  // "SaveSeqDialog", "SaveD02Dialog").
  QMap<QString, EditorDialogState> dialog_state;

  // --- controls ---
  QGroupBox* SequenceGroup = nullptr;  // "Processing sequence"
  QPushButton* AddButt = nullptr;
  QPushButton* delbutton = nullptr;
  QPushButton* ClearSeqButt = nullptr;
  QPushButton* Button5 = nullptr;  // CLOSE
  QGroupBox* ModulesGroup = nullptr;
  QTabWidget* ModulePages = nullptr;
  QTableView* ProcGrid = nullptr;
  SequenceModel* GridModel = nullptr;
  QGroupBox* ParamGroup = nullptr;  // caption: the module's title
  // The ten parameter panels, top to bottom.
  QWidget *FltTypePanel = nullptr, *DeconTypePanel = nullptr, *TaperPanel = nullptr, *Panel1 = nullptr,
          *Panel3 = nullptr, *Panel4 = nullptr, *Panel2 = nullptr, *ResamPanel = nullptr, *CheckPanel = nullptr,
          *FilterPanel = nullptr;
  QComboBox *Flt_TypeBox = nullptr, *DeconTypeBox = nullptr, *TaperBox = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QSpinBox* ResamSpin = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLabel* FilterPicture = nullptr;
  QLineEdit *LowCutEdit = nullptr, *HighCutEdit = nullptr;
  QPlainTextEdit* HelpMemo = nullptr;
  QMenuBar* Menu = nullptr;
  QAction *LoadProcSequence1 = nullptr, *SaveProcSequence1 = nullptr;
  // Module buttons by caption ("AGCM", "WVSK2.0", ...).
  QMap<QString, QPushButton*> module_buttons;
  std::vector<QWidget*> panels() const;
  // One row of the module-button table.
  struct ModuleButton;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void press(const ModuleButton& b);
  void load_help(const QString& file);
  void show_picture(const QString& file, int type);
  QString curve_choice(const QString& dir);
  // The row the next ADD writes.
  int next_row() const;
  void write_row(int row, const std::array<std::string, 8>& cells, int used);

  TraceState& st_;
  ProcessingState& ps_;
  tarvolin::ProcGrid& grid_;
  std::string picked_curve_;  // the curve the last curve button chose, for the row ADD writes
};

}  // namespace tarvolin::ui
