// The batch windows (time slices, bottom detection): what they need of the main
// window, and the parts they share (menus, memo, START, the accepted selection
// of SEG-Y files).
#pragma once

#include "processing/ui/line_memo.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <optional>

class QAction;
class QMenuBar;
class QPushButton;
class QVBoxLayout;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class BatchHost {
 public:
  virtual ~BatchHost();
  // A run, or a batch that processes window events, is going on: a START is
  // refused.
  virtual bool run_in_progress() const = 0;
  // A batch that processes window events starts: the commands a run blocks
  // wait, and closing the main window stops the batch after the file in
  // progress.
  virtual void batch_started() = 0;
  // The batch has ended: the blocked commands are back; a close asked for
  // meanwhile happens.
  virtual void batch_ended() = 0;
  // Disables the main window's GO button.
  virtual void disable_go() = 0;
};

// The open dialog of both batch windows: several files from WORK, "SEGY
// Files|*.seg; *.sgy", default ".seg". nullopt when cancelled, or when a chosen
// file is not SEG-Y (".SEG" or ".SGY", any case), which shows "Seg-Y files
// only." with the caption "Error".
std::optional<QStringList> choose_segy_files(QWidget* parent, const QString& WORK);

class BatchForm : public QWidget {
  Q_OBJECT

 public:
  QMenuBar* MainMenu1 = nullptr;
  LineMemo* Memo1 = nullptr;  // placed by the window
  QPushButton* START = nullptr;     // disabled until files are accepted; placed by the window
  int FILENUMBER = 0;
  QStringList files;  // the accepted selection, in the dialog's order

 protected:
  // A window NAME with menus File (OPEN_TEXT, EXIT_TEXT) and Help ("Readme").
  BatchForm(TraceState& st, BatchHost& host, QWidget* parent, const char* name, const char* open_text,
            const char* exit_text);
  // File > Open: the dialog; an accepted selection becomes the list, its count
  // enables START and its names go to the memo.
  void open_selection();
  // Readme: the memo shows these lines only.
  void show_lines(std::initializer_list<const char*> lines);

  QVBoxLayout* layout_ = nullptr;
  QAction *open_action_ = nullptr, *exit_action_ = nullptr, *readme_action_ = nullptr;
  TraceState& st_;
  BatchHost& host_;
};

}  // namespace tarvolin::ui
