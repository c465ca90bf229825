// File > Open, Close, Select > Shots and the file-header grid of the main window.
#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/ui/kelvora_form.h"
#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/open_models.h"
#include "formats/trace_state.h"
#include "formats/ui/ascii_select_form.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "formats/ui/w_depth_form.h"
#include "formats/vesko.h"
#include "formats/vesko_header_rows.h"

namespace tarvolin::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Builds the file-header sheet and connects the open commands. Shots1 is connected but not enabled
// here; it waits until an input is open.
void TKelvoraForm::init_open_commands() {
  auto* v = new QVBoxLayout(FileHeaderSheet);
  FileHeaderGrid = new QTableWidget(FileHeaderSheet);
  FileHeaderGrid->setObjectName("FileHeaderGrid");
  FileHeaderGrid->horizontalHeader()->setVisible(false);
  FileHeaderGrid->verticalHeader()->setVisible(false);
  // The user cannot type in the cells. OpenFile1Click later reads the start scan back from this
  // grid.
  FileHeaderGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Stretch factors 2 and 1 give the grid two thirds of the height and Memo2 one third.
  v->addWidget(FileHeaderGrid, 2);
  Memo2 = new QPlainTextEdit("Notes", FileHeaderSheet);
  Memo2->setObjectName("Memo2");
  v->addWidget(Memo2, 1);

  OpenFile1->setEnabled(true);
  Close1->setEnabled(true);
  OpenButt->setEnabled(true);
  SpeedButton3->setEnabled(true);
  connect(OpenFile1, &QAction::triggered, this, &TKelvoraForm::OpenFile1Click);
  connect(OpenButt, &QPushButton::clicked, this, &TKelvoraForm::OpenFile1Click);
  connect(Close1, &QAction::triggered, this, &TKelvoraForm::Close1Click);
  connect(Shots1, &QAction::triggered, this, &TKelvoraForm::Shots1Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TKelvoraForm::Shots1Click);
}

// Links the input dialogs with each other and with GO. The form pointers are read once, here, so
// the dialogs must exist before the call; a missing one is skipped together with its connections.
void TKelvoraForm::init_open_dialogs() {
  TSelectShotsForm* shots = forms.SelectShotsForm;
  TSEGYSelectForm* segy = forms.SEGYSelectForm;
  if (forms.AsciiSelectForm) forms.AsciiSelectForm->set_shot_dialog(shots);
  init_minor_input_dialogs();
  if (segy) {
    segy->set_partners(shots, forms.W_depth_form);
    // Looks up the hook at each call, so one assigned later still takes effect. Without a hook the
    // answer is false.
    segy->time_slice_visible = [this] { return time_slice_visible && time_slice_visible(); };
    // The reader has logged the failure; the status line shows it too.
    connect(segy, &TSEGYSelectForm::segyOpenFailed, this, [this](const QString& msg) {
      Edit2->setText(msg);
      Playbutt->setEnabled(false);
    });
    connect(segy, &TSEGYSelectForm::segyCancelled, this, [this] { Playbutt->setEnabled(false); });
  }
  if (shots) {
    // Accepting the shots turns GO on; OpenFile1Click itself does not. EndShot is one past the
    // last shot, so StartShot 1 and EndShot 101 give the counter the range 1 to 100.
    connect(shots, &TSelectShotsForm::shotsAccepted, this, [this] {
      Playbutt->setEnabled(true);
      if (nav_grid_for_shots) nav_grid_for_shots(st.SHOTNUM + 2);
      // The counter's last shot is the last one a run processes.
      if (analysis_shot_range)
        analysis_shot_range(st.shots.StartShot, st.shots.EndShot - 1, st.shots.StartShot);
    });
  }
}

void TKelvoraForm::enable_extract_nav() { ExtractNAV1->setEnabled(true); }

// Asks for a file, finds its row in the table of input kinds, runs the row's open function and
// then its open_step. Sample count, shot range and navigation grid are set after that, because
// they depend on what the open stored in st. Exceptions are caught here because Qt does not
// support letting them pass out of a slot.
void TKelvoraForm::OpenFile1Click() {
  try {
    DialogState& ds = dialog_state["OpenDialog1"];
    FileDialogSpec spec;
    spec.title = "Open";
    spec.dir = st.WORKINGDIRNAME.empty() ? ds.InitialDir : q(st.WORKINGDIRNAME);
    spec.filter = q(open_filter());
    spec.filter_index = ds.FilterIndex;
    spec.default_ext = ".seg";
    spec.multiple = true;
    const FileDialogResult r = dialogs().open_files(this, spec);
    // Cancel changes nothing: the input, the navigation grid and every flag stay.
    if (!r.ok()) return;
    ds.FilterIndex = r.filter_index;

    // Hooks are optional: one that is not set tests as false and is skipped.
    if (clear_can_measure) clear_can_measure();
    if (clean_fix_cells) clean_fix_cells();
    // Done before the file is read, so NCAMP below is counted from zero unless the open or its
    // dialog moves the start.
    StartSweep->setValue(0);
    OpenDialog1FileName = r.files.first();
    st.INFILENAME = OpenDialog1FileName.toStdString();
    if (st.INFILENAME.empty()) {
      enable_extract_nav();
      return;
    }
    const QString name = q(file_name_only(st.INFILENAME));
    Edit2->setText("File Name: " + name);

    const InputKindRow* row = current_input_row(st);
    // A file kind that is unknown or has no reader is refused, which also closes the previous
    // input.
    if (!row || !row->read) {
      refuse_input(q(unreadable_input_message(st.INFILENAME)));
      return;
    }
    const InputKind kind = row->kind;
    // Taken from the open step and not from the kind, because kind is still needed below to tell
    // Vesko05 apart when the first scan is looked up.
    const bool vesko = row->open_step == OpenStep::VeskoRecords;
    // Drops what an earlier Vesko input left in st before another format is opened.
    if (!vesko) forget_vesko_input(st);
    if (row->open) {
      // Has its own handler so that a failed open disables GO and returns before open_step can
      // show a dialog for a file that did not open.
      try {
        row->open(st);
      } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        Edit2->setText(msg);
        Log(1, msg);
        Playbutt->setEnabled(false);
        dialogs().message(this, msg);
        return;
      }
    }
    // On false, refuse_input has already closed the input and told the user, so nothing is
    // reported here.
    if (!open_step(*row)) return;
    // Must run before the shot range is proposed, since the start scan is read from row 2 of this
    // grid.
    if (vesko) INIT_FILEHEADER_WIN();
    // Sweep length times S_R, with any fraction cut off: an end of 250, a start of 50 and S_R 4
    // give 800.
    st.NCAMP = static_cast<int>((EndSweep->value() - StartSweep->value()) * st.S_R);

    if (vesko) {
      const long long s0 = vesko_first_scan(st, kind == InputKind::Vesko05);
      ShotSelection& s = st.shots;
      // Added in 64 bits and capped at the largest int: a first scan of 2147483000 with 1000 shots
      // would give 2147484000 and becomes 2147483647.
      s.StartShotMax = static_cast<int>(std::min<long long>(s0 + st.SHOTNUM, 2147483647LL));
      // StartShot is the scan number shown in the header grid (row 2).
      long long start = s0;
      if (QTableWidgetItem* it = FileHeaderGrid->item(2, 1)) start = it->text().toLongLong();
      // The last shot counts from the first scan: s0 = 5000 with 300 shots ends at 5299.
      propose_shot_range(s, name.toStdString(), st.SHOTNUM, static_cast<int>(start),
                         static_cast<int>(s0 + st.SHOTNUM - 1));
      // open_step has already put the shot dialog on screen for this input, so it is refreshed to
      // show the range proposed just now.
      if (forms.SelectShotsForm) forms.SelectShotsForm->refresh();
    }
    Shots1->setEnabled(true);
    st.NCAMP = static_cast<int>((EndSweep->value() - StartSweep->value()) * st.S_R);
    // Clears the grid with ten entries to spare beyond the shot count.
    if (clear_nav_grid) clear_nav_grid(st.SHOTNUM + 10);
    enable_extract_nav();
  } catch (const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what());
    Edit2->setText(msg);
    Log(1, msg);
    dialogs().message(this, msg);
  }
}

// Starts the next stage for the input kind. The dialogs are opened with show(), which does not
// wait, so true means that the stage has begun and not that the user has accepted anything. A case
// whose dialog or hook is missing breaks out to refuse_input, and so would a step without a case.
bool TKelvoraForm::open_step(const InputKindRow& row) {
  // Composed before the switch because refuse_input clears INFILENAME.
  const QString unset = q(file_name_only(st.INFILENAME)) + " is not opened: the " + q(std::string(row.name)) +
                        " dialog is not available.";
  switch (row.open_step) {
    case OpenStep::VeskoRecords:
      Edit2->setText("Input File:" + q(st.INFILENAME) + " open");
      // These inputs have no options dialog, so the shot selection comes up directly.
      Shots1Click();
      return true;
    case OpenStep::SegyOptions:
      if (TSEGYSelectForm* f = forms.SEGYSelectForm) {
        // Reset before the dialog is refreshed and shown, so values from the previous file are not
        // carried into this one.
        st.SEGY_OPTIONS.Z_scaler = 0;
        st.SEGY_OPTIONS.ChangeBox = false;
        f->refresh();
        f->show();
        // show() does not bring an already visible window to the front; raise() does.
        f->raise();
        return true;
      }
      break;
    case OpenStep::AsciiOptions:
      if (TAsciiSelectForm* f = forms.AsciiSelectForm) {
        Edit2->setText("Input File:" + q(st.INFILENAME) + " open");
        f->show();
        f->raise();
        return true;
      }
      break;
    case OpenStep::BinaryLayout:
      if (open_binary) {
        open_binary();
        return true;
      }
      break;
    case OpenStep::XtfFile:
      if (xtf_opened) {
        xtf_opened();
        Shots1->setEnabled(true);
        return true;
      }
      break;
    case OpenStep::None:
      return true;
  }
  refuse_input(unset);
  return false;
}

// Callers pass finished text, because the file name is gone from st once this has run.
void TKelvoraForm::refuse_input(const QString& msg) {
  // The message names the file; the input is closed, so GO cannot run on what an earlier
  // open left behind.
  st.INFILENAME.clear();
  CLOSE_FILES(st);
  Playbutt->setEnabled(false);
  Shots1->setEnabled(false);
  Edit2->setText(msg);
  Log(1, msg);
  dialogs().message(this, msg);
}

// Reads the present cell texts, lets fill_file_header_cells change them, and writes the result
// back. Cells which that function leaves alone therefore keep their text when another file is
// opened.
void TKelvoraForm::INIT_FILEHEADER_WIN() {
  FileHeaderGrid->setColumnCount(FILE_HEADER_COLS);
  FileHeaderGrid->setRowCount(FILE_HEADER_ROWS);
  QFont bold = FileHeaderGrid->font();
  bold.setBold(true);
  FileHeaderGrid->setFont(bold);
  FileHeaderCells cells;
  for (int r = 0; r < FILE_HEADER_ROWS; ++r)
    for (int c = 0; c < FILE_HEADER_COLS; ++c)
      if (const QTableWidgetItem* it = FileHeaderGrid->item(r, c)) cells[r][c] = it->text().toStdString();
  fill_file_header_cells(st, cells);
  for (int r = 0; r < FILE_HEADER_ROWS; ++r)
    for (int c = 0; c < FILE_HEADER_COLS; ++c) {
      QTableWidgetItem* it = FileHeaderGrid->item(r, c);
      // A cell that was never filled has no item yet. The table takes ownership of the new one,
      // and later calls reuse it.
      if (!it) FileHeaderGrid->setItem(r, c, it = new QTableWidgetItem);
      it->setText(q(cells[r][c]));
    }
  // Comes last because the widths depend on the bold font and the new texts.
  FileHeaderGrid->resizeColumnsToContents();
}

void TKelvoraForm::Close1Click() {
  try {
    if (CLOSE_FILES(st)) Playbutt->setEnabled(false);
  } catch (const std::exception& e) {
    Log(1, QString::fromUtf8(e.what()));
  }
  // Runs whether the close succeeded, did nothing or threw.
  if (DisplayView) DisplayView->setEnabled(false);
}

void TKelvoraForm::Shots1Click() {
  if (clear_can_measure) clear_can_measure();
  if (TSelectShotsForm* f = forms.SelectShotsForm) {
    // Refreshed before it is shown, so a dialog left from an earlier input shows the current
    // selection.
    f->refresh();
    f->show();
    f->raise();
  }
}

}  // namespace tarvolin::ui
