// GO, STOP, Convert, the profile view, the display controls button, the font commands and the
// Positioning tab of the main window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/annotate.h"
#include "app/run_loop.h"
#include "app/ui/display_controls_form.h"
#include "app/ui/kelvora_form.h"
#include "app/ui/profile_view.h"
#include "formats/input_files.h"
#include "formats/ui/dialog_provider.h"
#include "positioning/ui/navigation_grid_view.h"

namespace tarvolin::ui {

namespace {

// Closing the window during a run stops the run after the current shot; the window closes
// when the run has ended.
class CloseDuringRun : public QObject {
 public:
  CloseDuringRun(TKelvoraForm& f, bool& close_after) : QObject(&f), form_(f), close_after_(close_after) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == &form_ && e->type() == QEvent::Close && form_.run_in_progress()) {
      form_.st.STOPFLAG = true;
      close_after_ = true;
      e->ignore();
      return true;
    }
    return false;
  }

 private:
  TKelvoraForm& form_;
  bool& close_after_;
};

}  // namespace

void TKelvoraForm::init_run_commands() {
  // Profile tab: the picture in a scroll box.
  auto* pv = new QVBoxLayout(ProfileSheet);
  pv->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(ProfileSheet);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setWidgetResizable(false);
  ProfileDisplayView = new ProfileView(&Display, ScrollBox1);
  ProfileDisplayView->setObjectName("Display");
  ProfileDisplayView->setEnabled(false);
  ScrollBox1->setWidget(ProfileDisplayView);
  pv->addWidget(ScrollBox1);
  DisplayView = ProfileDisplayView;

  // Positioning tab: the "Navigation File" group above the grid.
  auto* nv = new QVBoxLayout(PositioningSheet);
  auto* group = new QGroupBox("Navigation File", PositioningSheet);
  auto* gl = new QHBoxLayout(group);
  importNavbutt = new QPushButton("IMPORT", group);
  importNavbutt->setObjectName("importNavbutt");
  importNavbutt->setEnabled(false);  // enabled by the navigation files area
  SavenavButton = new QPushButton("SAVE", group);
  SavenavButton->setObjectName("SavenavButton");
  SavenavButton->setEnabled(false);  // enabled by the navigation files area
  ClearNavButt = new QPushButton("CLEAR", group);
  ClearNavButt->setObjectName("ClearNavButt");
  Keep_NAV_BOX = new QCheckBox("Position from SEGY", group);
  Keep_NAV_BOX->setObjectName("Keep_NAV_BOX");
  Keep_NAV_BOX->setChecked(ctx.positioning.Keep_NAV_BOX);
  HdrSelect = new QSpinBox(group);
  HdrSelect->setObjectName("HdrSelect");
  HdrSelect->setRange(1, 100000);
  HdrSelect->setValue(ctx.positioning.HdrSelect);
  for (QWidget* w : std::initializer_list<QWidget*>{importNavbutt, SavenavButton, ClearNavButt, Keep_NAV_BOX})
    gl->addWidget(w);
  gl->addWidget(new QLabel("Fix every (shots)", group));
  gl->addWidget(HdrSelect);
  gl->addStretch(1);
  nv->addWidget(group);
  NavigationGrid = new NavigationGridView(ctx.positioning.grid, PositioningSheet);
  nv->addWidget(NavigationGrid, 1);
  connect(ClearNavButt, &QPushButton::clicked, this, &TKelvoraForm::ClearNavButtClick);
  connect(Keep_NAV_BOX, &QCheckBox::toggled, this, [this](bool on) { ctx.positioning.Keep_NAV_BOX = on; });
  connect(HdrSelect, &QSpinBox::valueChanged, this, [this](int v) { ctx.positioning.set_fix_every(v); });

  // Steps of the open flow on the grid and the readout.
  clear_can_measure = [this] { CAN_MEASURE = false; };
  clean_fix_cells = [this] { ctx.positioning.grid.CLEAN_FIX_CELLS(); };
  clear_nav_grid = [this](int rows) { ctx.positioning.grid.clear_rows(rows); };
  nav_grid_for_shots = [this](int rows) { ctx.positioning.grid.size_for_shots(rows); };

  // GO, STOP, the display controls and the font commands.
  connect(Playbutt, &QPushButton::clicked, this, &TKelvoraForm::PlayButtClick);
  STOPButt->setEnabled(true);
  connect(STOPButt, &QPushButton::clicked, this, &TKelvoraForm::STOPButtClick);
  SpeedButton1->setEnabled(true);
  connect(SpeedButton1, &QToolButton::clicked, this, &TKelvoraForm::SpeedButton1Click);
  AnnotFont1->setEnabled(true);
  connect(AnnotFont1, &QAction::triggered, this, &TKelvoraForm::AnnotFont1Click);
  TitleFont1->setEnabled(true);
  connect(TitleFont1, &QAction::triggered, this, &TKelvoraForm::TitleFont1Click);

  run_blocked_widgets = {Playbutt, OpenButt, SpeedButton3, EditButt, ClearNavButt, importNavbutt};
  run_blocked_actions = {OpenFile1,  Close1,           Shots1,      ExtractNAV1, XTF2SEGclick, Corvex,
                         New1,       Cut1,             paste1,      Save1,       Saveall_menu, Bottom_detection,
                         ExtractTimeSlices1, EditSequence1, CreateaNotebook1};
  installEventFilter(new CloseDuringRun(*this, close_after_run_));
}

void TKelvoraForm::STOPButtClick() { st.STOPFLAG = true; }

QList<QPair<QObject*, bool>> TKelvoraForm::block_run_commands() {
  QList<QPair<QObject*, bool>> was_enabled;
  for (QWidget* w : run_blocked_widgets)
    if (w) {
      was_enabled.append({w, w->isEnabled()});
      w->setEnabled(false);
    }
  for (QAction* a : run_blocked_actions)
    if (a) {
      was_enabled.append({a, a->isEnabled()});
      a->setEnabled(false);
    }
  return was_enabled;
}

void TKelvoraForm::restore_run_commands(const QList<QPair<QObject*, bool>>& was_enabled) {
  for (const auto& [o, on] : was_enabled) {
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
  }
}

void TKelvoraForm::SpeedButton1Click() {
  if (forms.DisplayControlsForm) forms.DisplayControlsForm->toggle();
}

void TKelvoraForm::ClearNavButtClick() { ctx.positioning.grid.clear_rows(st.SHOTNUM + 10); }

void TKelvoraForm::AnnotFont1Click() {
  FontDialog1Font = QFont("System", 10);
  if (auto f = dialogs().choose_font(this, FontDialog1Font)) FontDialog1Font = *f;
}

void TKelvoraForm::TitleFont1Click() {
  if (auto f = dialogs().choose_font(this, FontDialog1Font)) FontDialog1Font = *f;
}

void TKelvoraForm::UPDATE_PROCESSING_SEQUENCE(int C, const QString& SEQUENCE) {
  for (const SummaryLine& l : run_summary(C, SEQUENCE.toStdString(), OpenDialog1FileName.toStdString())) {
    const QString text = QString::fromStdString(l.text);
    if (l.to_log)
      LogAppend(text);
    else if (Memo2)
      Memo2->appendPlainText(text);
  }
}

void TKelvoraForm::PlayButtClick() {
  if (run_in_progress()) return;  // a second run never starts inside the first, nor in a batch
  if (run_precheck && !run_precheck()) return;
  running_ = true;
  // Commands that would free the input or the bitmap wait for the end of the run.
  const QList<QPair<QObject*, bool>> was_enabled = block_run_commands();

  // Start of the run.
  if (DisplayView) DisplayView->setEnabled(true);
  PageControl1->setCurrentWidget(PositioningSheet);
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  TwoDCheck->setVisible(false);
  Edit3->setText("Working on : " + QString::fromStdString(file_name_only(st.INFILENAME)));
  QApplication::setOverrideCursor(Qt::WaitCursor);

  RunContext rc{st, *ctx.processing, ctx.sequence, ctx.positioning, ctx.profile};
  RunSettings set;
  set.StartSweep = StartSweep->value();
  set.EndSweep = EndSweep->value();
  set.display = ctx.display;
  RunReaders readers;
  readers.SCAN_BMP = run_SCAN_BMP;
  RunHooks hooks;
  hooks.pump_events = [] { QCoreApplication::processEvents(); };
  hooks.progress = [this](int v) { ProgressBar1->setValue(v); };
  // The delay text changes rarely: the edit is set only when it does.
  std::string last_status;
  hooks.status = [this, &last_status](const std::string& s) {
    if (s == last_status) return;
    last_status = s;
    Edit2->setText(QString::fromStdString(s));
  };
  const RunResult res = run_shots(rc, set, readers, hooks);

  // End of the run, also after STOP or an error.
  // Success is claimed only for a run that read traces and was not ended by an error.
  QString closing = "Normal Completion";
  if (!res.error.empty())
    closing = "Ended by an error: " + QString::fromStdString(res.error);
  else if (res.read == 0)
    closing = "No trace was read: nothing to show.";
  UPDATE_PROCESSING_SEQUENCE(res.processed, closing);
  QApplication::restoreOverrideCursor();
  if (res.profile_created) {
    Display = ctx.profile.BITMAP.copy();
    // A fresh picture has a fresh canvas: the pen the notebook set for the old one is gone.
    DisplayPen = QPen(Qt::black, 1, Qt::SolidLine);
    DisplayPenPos = QPointF();
    PageControl1->setCurrentWidget(ProfileSheet);
    AnnotationInput in;
    in.StartShot = st.shots.StartShot;
    in.EndShot = st.shots.EndShot;
    in.StartSweep = set.StartSweep;
    in.EndSweep = set.EndSweep;
    in.RITARDO = st.RITARDO;
    in.PROF_WIDTH = ctx.profile.PROF_WIDTH;
    in.PROF_HEIGHT = ctx.profile.PROF_HEIGHT;
    in.Rep = set.display.Rep;
    in.Grid = set.display.Grid;
    in.DlabelCheck = set.display.DlabelCheck;
    in.SoundSpeedEdit = set.display.SoundSpeedEdit;
    Canvas canvas{Display, DisplayPen, DisplayFont};
    ANNOTATE(canvas, in, ANNOTFONT(), set.display.ShotFreq, set.display.TimeFreq);
    DRAW_LINENAME(canvas, set.display.LineNameLabelCheck, st.INFILENAME);
    DisplayPen.setColor(Qt::black);
    DisplayPen.setWidth(1);
    DRAWSHAPE(canvas, QPoint(0, 0), QPoint(Display.width(), Display.height()), QPainter::CompositionMode_SourceOver,
              TDRAWINGTOOL::DTRECTANGLE);
    if (ProfileDisplayView) ProfileDisplayView->sync_size();
    display_updated();
  }
  finish_run_files(rc);
  ProgressBar1->setVisible(false);
  TwoDCheck->setVisible(true);
  Keep_NAV_BOX->setChecked(true);
  CAN_MEASURE = true;
  PageControl1->setCurrentIndex(0);
  Edit4->setText("Ready");

  restore_run_commands(was_enabled);
  running_ = false;
  if (!res.error.empty()) dialogs().message(this, QString::fromStdString(res.error));
  if (close_after_run_) {
    close_after_run_ = false;
    close();
  }
}

}  // namespace tarvolin::ui
