// Positioning tab IMPORT and SAVE, File > Save Positioning, File > Extract NAV from SEGY, and
// the map window's view of the main window.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>

#include "app/ui/kelvora_form.h"
#include "app/ui/notes_form.h"
#include "formats/input_files.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "positioning/nav_files.h"
#include "positioning/ui/map_host.h"
#include "positioning/ui/mappe_form.h"

namespace tarvolin::ui {

namespace {

// Label and pattern list alternate between the bars, and semicolons part the patterns of one
// label. Both letter cases are listed because file name matching is case-sensitive on some
// platforms.
const char* const NAV_OPEN_FILTER =
    "Navigation Files|*.nav;*.NAV|SEGY|*.seg;*.SEG;*.sgy;*.SGY|Any File|*.*";
const char* const SEGY_FILTER = "SEG-Y|*.seg;*.SEG;*.sgy;*.SGY|Any File|*.*";

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Lets the map window reach the main form through MapHost: the calls read and write the form's own
// widgets, st and ctx, so nothing is mirrored here except the GO state kept during a plot. It
// holds a plain reference, so it must not be used after the form is gone.
struct TKelvoraForm::MapArea : public MapHost {
  explicit MapArea(TKelvoraForm& f) : form(f) {}
  TKelvoraForm& form;
  bool go_was_enabled = false;

  QString working_dir() const override { return q(form.st.WORKINGDIRNAME); }
  // Gives false until init_picking_commands has built the notebook. The other notebook calls below
  // use notes_form() without a null test, so they need that step done first.
  bool notes_visible() const override {
    const TNotesForm* nb = form.picking_ ? form.notes_form() : nullptr;
    return nb && nb->isVisible();
  }
  int notes_next_index() const override {
    const QTextDocument* d = form.notes_form()->Memo1->document();
    // An empty QTextDocument still has one block, so blockCount alone would give 1 for no notes.
    // Empty gives 0, three lines give 3.
    return d->isEmpty() ? 0 : d->blockCount();
  }
  int append_note(const QString& line) override { return form.notes_form()->append_line(line); }
  void set_note_count(int index) override { form.ctx.readout.NOTECOUNT = index; }
  void open_notebook(const QString& dir) override {
    TNotesForm* nb = form.notes_form();
    nb->OpenDialog1InitialDir = dir;
    if (nb->OpenClick()) nb->show();
  }
  QColor pen_color() const override { return form.ColorDialog1Color; }
  QFont pen_font() const override { return form.FontDialog1Font; }
  bool interactive_mapping() const override { return form.TwoDCheck->isChecked(); }
  void set_edit4(const QString& text) override {
    form.Edit4->setText(text);
    // Draws the field at once. A long plot does not return to the event loop between its texts, so
    // a queued update would show late.
    form.Edit4->repaint();
  }
  bool stop_requested() const override { return form.st.STOPFLAG; }
  void clear_stop() override { form.st.STOPFLAG = false; }
  void set_current_file(const QString& name) override { form.CURRENTFILE = name; }
  FileDialogResult run_nav_dialog() override { return form.run_OpenNAVDialog(); }
  // Pending clicks and key presses are handled inside this call, so slots of the main window can
  // run in the middle of a plot. That is why plotting() takes GO away first.
  void pump_events() override { QCoreApplication::processEvents(); }
  // Calls come in pairs and do not nest: a second on would store the already disabled state, and
  // off would then leave GO disabled. An off without an earlier on also disables it, since
  // go_was_enabled starts as false.
  void plotting(bool on) override {
    // No run starts while a plot draws (it pumps events between files).
    if (on) {
      go_was_enabled = form.Playbutt->isEnabled();
      form.Playbutt->setEnabled(false);
    } else {
      form.Playbutt->setEnabled(go_was_enabled);
    }
  }
};

// Built on first use and kept, so later callers get the same object and its saved GO state.
MapHost& TKelvoraForm::map_host() {
  if (!map_) map_ = std::make_shared<MapArea>(*this);
  return *map_;
}

// Needs forms.MappeForm to be set beforehand. Without a map window it returns before the menu
// command is enabled or connected, and nothing is added to the lists of controls blocked during a
// run.
void TKelvoraForm::init_map_window() {
  TMappeForm* map = forms.MappeForm;
  if (!map) return;
  OpenMapclick->setEnabled(true);
  connect(OpenMapclick, &QAction::triggered, this, &TKelvoraForm::OpenMapclickClick);
  // Plots and the sampling wait for the end of a run.
  run_blocked_actions << map->run_blocked_actions();
  run_blocked_widgets << map->run_blocked_widgets();
}

void TKelvoraForm::OpenMapclickClick() {
  if (forms.MappeForm) forms.MappeForm->OpenMapclickClick();
}

// The tab's SAVE button and the File menu action share one slot. ExtractNAV1 is connected but not
// enabled here: enable_extract_nav does that, once OpenFile1Click has got far enough.
void TKelvoraForm::init_nav_commands() {
  importNavbutt->setEnabled(true);
  SavenavButton->setEnabled(true);
  SavenavButt->setEnabled(true);
  connect(importNavbutt, &QPushButton::clicked, this, &TKelvoraForm::importNavbuttClick);
  connect(SavenavButton, &QPushButton::clicked, this, &TKelvoraForm::SavenavButtClick);
  connect(SavenavButt, &QAction::triggered, this, &TKelvoraForm::SavenavButtClick);
  connect(ExtractNAV1, &QAction::triggered, this, &TKelvoraForm::ExtractNAV1Click);
}

// Start folder of the open and save dialogs and target of the SEG-Y extraction, so extracted files
// turn up where the import looks for them.
QString TKelvoraForm::nav_folder() const { return q(st.WORKINGDIRNAME) + "/NAV"; }

// Serves both the IMPORT button and the map window, so a filter chosen in one is offered again in
// the other. The filter index is stored only after an accepted dialog; a cancel keeps the earlier
// one.
FileDialogResult TKelvoraForm::run_OpenNAVDialog() {
  DialogState& ds = dialog_state["OpenNAVDialog"];
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = nav_folder();
  spec.filter = NAV_OPEN_FILTER;
  spec.filter_index = ds.FilterIndex;
  spec.default_ext = ".NAV";
  spec.multiple = true;
  ds.InitialDir = spec.dir;
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (r.ok()) ds.FilterIndex = r.filter_index;
  return r;
}

bool TKelvoraForm::IMPORT_NAV(const QString& NOMEFILENAV) {
  // The namespace qualifier is needed: the bare name would find this member, not the function that
  // fills ctx.positioning.
  const NavImport r = tarvolin::IMPORT_NAV(st, ctx.positioning, NOMEFILENAV.toStdString());
  if (!r.ok()) {
    Log(1, q(r.error));
    dialogs().message(this, q(r.error));
    return false;
  }
  // Follows the import, so the spin box shows the header selection that ctx.positioning holds
  // afterwards. A failed import returns earlier and leaves both the box and the status text as
  // they were.
  HdrSelect->setValue(ctx.positioning.HdrSelect);
  Edit2->setText(q(import_nav_status(NOMEFILENAV.toStdString())));
  return true;
}

void TKelvoraForm::importNavbuttClick() {
  const FileDialogResult r = run_OpenNAVDialog();
  // Only a completed import switches the next run to the grid's positions: a cancelled or
  // refused one leaves both boxes, so no run reads positions from an empty grid.
  if (!r.ok() || !IMPORT_NAV(r.files.first())) return;
  ctx.positioning.NAVFilecheck = true;
  if (NAVFilecheck) NAVFilecheck->setChecked(true);  // the Bitmaps tab shows the flag
  Keep_NAV_BOX->setChecked(false);
}

void TKelvoraForm::SavenavButtClick() {
  FileDialogSpec spec;
  spec.title = "Save Navigation";
  spec.dir = nav_folder();
  spec.filter = "Navigation File|*.NAV;*.nav";
  spec.default_ext = ".NAV";
  spec.confirm_overwrite = true;
  spec.must_exist = false;
  spec.file_name = q(file_name_only(st.INFILENAME));
  // Replaces the last extension only: line.12.sgy is proposed as line.12.NAV. With no input name
  // the field stays empty instead of becoming a bare .NAV.
  if (!spec.file_name.isEmpty()) spec.file_name = QFileInfo(spec.file_name).completeBaseName() + ".NAV";
  dialog_state["SaveNavdialog"].InitialDir = spec.dir;
  const FileDialogResult r = dialogs().save_file(this, spec);
  // After a cancel the status line is made from the proposed name, and the method returns before
  // anything is written.
  const QString name = r.ok() ? r.files.first() : spec.file_name;
  Edit2->setText(q(save_nav_status(name.toStdString())));
  if (!r.ok()) return;
  // An empty string means success; other text is logged and shown as it is.
  const std::string err = SAVE_NAV(ctx.positioning, name.toStdString());
  if (!err.empty()) {
    Log(1, q(err));
    dialogs().message(this, q(err));
  }
}

// Extracts navigation from the chosen SEG-Y files, one output per file in nav_folder(). The open
// input is closed before the dialog appears, so a cancel does not bring it back. There is no early
// return, so the progress bar and TwoDCheck are swapped back on a cancel too.
void TKelvoraForm::ExtractNAV1Click() {
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  TwoDCheck->setVisible(false);
  // The next read reopens by name.
  if (st.INFILEOPEN && CLOSE_FILES(st)) Playbutt->setEnabled(false);

  // OpenFile1Click uses the same key, so the filter index stored here is the one it starts from
  // next time.
  DialogState& ds = dialog_state["OpenDialog1"];
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = q(st.WORKINGDIRNAME);
  spec.filter = SEGY_FILTER;
  spec.default_ext = ".seg";
  spec.multiple = true;
  const FileDialogResult r = dialogs().open_files(this, spec);
  QStringList skipped, failed;
  bool extracted = false;
  if (r.ok()) {
    ds.FilterIndex = r.filter_index;
    // Creates missing parent folders as well, and does no harm when the folder exists. It must
    // precede the loop, which writes there.
    QDir().mkpath(nav_folder());
    for (const QString& file : r.files) {
      // Each file by its own extension: a chosen text file is never read as SEG-Y.
      if (input_kind(file.toStdString()) != InputKind::Segy) {
        skipped << QFileInfo(file).fileName();
        continue;
      }
      // Set before the extraction, so a file that fails still counts and GO is disabled after the
      // loop.
      extracted = true;
      const std::string out = nav_name_for(nav_folder().toStdString(), file.toStdString());
      Edit2->setText("Working on : " + q(file_name_only(out)));
      Edit2->repaint();
      int shots = 0;
      // Both callbacks capture local variables by reference, so they are valid only until
      // extract_nav returns. The first delivers the shot count that the second divides by.
      const NavExtract e = extract_nav(
          st, ctx.positioning.HdrSelect, file.toStdString(), out,
          [&](int n) {
            shots = n;
            Edit3->setText(QStringLiteral("Read : %1 shots").arg(n));
            Edit3->repaint();
            ProgressBar1->setValue(0);
          },
          [&](int j) {
            // Redraws at every tenth shot to save time. The test on shots also prevents a division
            // by zero when no count has come in.
            if (j % 10 != 0 || shots <= 0) return;
            // Multiplied before dividing, in 64 bits, so the product cannot overflow an int. With
            // a maximum of 100 and 400 shots, j = 100 gives 25.
            ProgressBar1->setValue(int(static_cast<long long>(ProgressBar1->maximum()) * j / shots));
            ProgressBar1->repaint();
          });
      // A failure does not stop the batch: messages are collected and shown in one box after the
      // loop, so no dialog holds up the remaining files.
      if (!e.ok()) failed << q(e.error);
      repaint();
    }
  }
  if (extracted) {
    // INFILENAME names the last file and SHOTNUM its count, but no input is open: the user
    // opens one (and its sampling) before the next run.
    st.INFILEOPEN = false;
    Playbutt->setEnabled(false);
  }
  Edit4->setText("End of Processing");
  ProgressBar1->setVisible(false);
  TwoDCheck->setVisible(true);
  if (!failed.isEmpty()) {
    for (const QString& m : failed) Log(1, m);
    dialogs().message(this, failed.join("\n"));
  }
  if (!skipped.isEmpty()) dialogs().message(this, "Not SEG-Y files, skipped: " + skipped.join(", "));
}

}  // namespace tarvolin::ui
