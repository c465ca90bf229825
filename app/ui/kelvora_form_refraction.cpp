// The Refraction tab (SEG-2 shot records drawn as wiggle sections), Select > "Refraction View",
// the Analysis tab's "Export Trace", and the window steps of the raw-binary and XTF opens.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>
#include <functional>

#include "app/refraction_view.h"
#include "app/ui/kelvora_form.h"
#include "app/ui/trace_plot_form.h"
#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/trace_state.h"
#include "formats/ui/bin_select_form.h"
#include "formats/ui/dialog_provider.h"
#include "processing/trace_export.h"

namespace tarvolin::ui {

namespace {

// The section picture: passes pointer moves on in its own pixel coordinates.
class SectionLabel : public QLabel {
 public:
  std::function<void(int, int)> moved;
  explicit SectionLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* e) override {
    if (moved) moved(int(e->position().x()), int(e->position().y()));
    QLabel::mouseMoveEvent(e);
  }
};

QToolButton* glyph_button(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  return b;
}

}  // namespace

void TKelvoraForm::init_refraction_commands() {
  // The Refraction tab: the panel of buttons and readout edits over the scroll box of the section.
  auto* v = new QVBoxLayout(RefractionSheet);
  auto* panel = new QHBoxLayout;
  DrawButton = glyph_button(RefractionSheet, "DrawButton", QStyle::SP_DialogOpenButton, "Open and draw a SEG-2 record");
  SpeedButton13 = glyph_button(RefractionSheet, "SpeedButton13", QStyle::SP_FileDialogDetailedView, "Trace Plot Param.");
  REFTWTEDIT = new QLineEdit(RefractionSheet);
  REFTWTEDIT->setObjectName("REFTWTEDIT");
  REFTWTEDIT->setReadOnly(true);
  REFSHOTEDIT = new QLineEdit(RefractionSheet);
  REFSHOTEDIT->setObjectName("REFSHOTEDIT");
  REFSHOTEDIT->setReadOnly(true);
  panel->addWidget(DrawButton);
  panel->addWidget(SpeedButton13);
  panel->addWidget(REFTWTEDIT);
  panel->addWidget(REFSHOTEDIT);
  panel->addStretch(1);
  v->addLayout(panel);
  RefractionScrollBox = new QScrollArea(RefractionSheet);
  RefractionScrollBox->setObjectName("RefractionScrollBox");
  auto* section = new SectionLabel(RefractionScrollBox);
  section->setObjectName("Section");
  section->moved = [this](int x, int y) { SectionMouseMove(x, y); };
  Section = section;
  RefractionScrollBox->setWidget(Section);
  v->addWidget(RefractionScrollBox, 1);
  connect(DrawButton, &QToolButton::clicked, this, &TKelvoraForm::DrawButtonClick);
  connect(SpeedButton13, &QToolButton::clicked, this, &TKelvoraForm::SpeedButton13Click);

  // The tab starts hidden and disabled; this item makes it reachable.
  RefractionView1 = SelectMenu->addAction("Refraction View");
  RefractionView1->setObjectName("RefractionView1");
  connect(RefractionView1, &QAction::triggered, this, &TKelvoraForm::RefractionView1Click);

  // Analysis tab: "Export Trace" writes the current trace; not while a run uses the trace.
  if (!AnalysisSheet->layout()) new QVBoxLayout(AnalysisSheet);
  SpeedButton2 = new QPushButton("Export Trace", AnalysisSheet);
  SpeedButton2->setObjectName("SpeedButton2");
  AnalysisSheet->layout()->addWidget(SpeedButton2);
  connect(SpeedButton2, &QPushButton::clicked, this, &TKelvoraForm::SpeedButton2Click);
  run_blocked_widgets.append(SpeedButton2);

  // The window steps of the raw-binary and XTF opens (the core opens and the readers are rows of
  // the input-kind table).
  open_binary = [this] {
    if (TBINSelectForm* f = forms.BINSelectForm) {
      f->refresh();
      f->show();
      f->raise();
    }
  };
  xtf_opened = [this] { Edit4->setText("Input File:" + QString::fromStdString(st.INFILENAME) + " open"); };
}

void TKelvoraForm::init_minor_input_dialogs() {
  TBINSelectForm* bin = forms.BINSelectForm;
  if (!bin) return;
  bin->set_shot_dialog(forms.SelectShotsForm);
  connect(bin, &TBINSelectForm::binOpened, this, [this] {
    Edit2->setText("Input File:" + QString::fromStdString(st.INFILENAME) + " open");
    Shots1->setEnabled(true);
  });
  connect(bin, &TBINSelectForm::binCancelled, this, [this] { Playbutt->setEnabled(false); });
}

void TKelvoraForm::RefractionView1Click() {
  const int i = PageControl1->indexOf(RefractionSheet);
  PageControl1->setTabVisible(i, true);
  PageControl1->setTabEnabled(i, true);
  PageControl1->setCurrentIndex(i);
}

void TKelvoraForm::SpeedButton13Click() {
  if (TTrace_Plot_Form* f = forms.Trace_Plot_Form) {
    f->show();
    f->raise();
  }
}

void TKelvoraForm::DrawButtonClick() {
  const auto show_tab = [this] { PageControl1->setCurrentWidget(RefractionSheet); };
  const auto refuse = [&](const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what());
    Log(1, msg);
    dialogs().message(this, msg);
    show_tab();
  };
  // Nothing can be drawn at a size of 0: say so before a file is chosen.
  try {
    section_size(ctx.trace_plot, 1);
  } catch (const std::exception& e) {
    refuse(e);
    return;
  }
  DialogState& ds = dialog_state["OpenDialog2"];
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = ds.InitialDir.isEmpty() ? QString::fromStdString(st.WORKINGDIRNAME) : ds.InitialDir;
  spec.filter = "SEG-2 Files|*.*";
  spec.filter_index = ds.FilterIndex;
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) {
    show_tab();
    return;
  }
  ds.FilterIndex = r.filter_index;
  ds.InitialDir = QFileInfo(r.files.first()).absolutePath();
  const std::string path = r.files.first().toStdString();
  try {
    draw_refraction_file(st, ctx.refraction, ctx.profile.BITMAP, ctx.trace_plot, path);
  } catch (const std::exception& e) {
    refuse(e);  // the record, the picture, the readout and the input stay as they were
    return;
  }
  // The record becomes the current input: whatever was open is closed first.
  CLOSE_FILES(st);
  Playbutt->setEnabled(false);
  st.INFILENAME = path;
  Edit2->setText("File :" + QString::fromStdString(file_name_only(path)) + " open");
  Section->setPixmap(QPixmap::fromImage(ctx.profile.BITMAP));
  Section->setFixedSize(ctx.profile.BITMAP.size());
  REFTWTEDIT->clear();
  REFSHOTEDIT->clear();
  show_tab();
}

void TKelvoraForm::SectionMouseMove(int X, int Y) {
  const RefractionReadout o = refraction_readout(ctx.refraction, X, Y);
  if (!o.inside) return;
  StatusPanel[0]->setText(QString::fromStdString(o.status));
  REFTWTEDIT->setText(QString::fromStdString(o.twt));
  REFSHOTEDIT->setText(QString::fromStdString(o.trace));
}

void TKelvoraForm::SpeedButton2Click() {
  if (run_in_progress()) return;
  DialogState& ds = dialog_state["AsciiFiledialog"];
  FileDialogSpec spec;
  spec.title = "Export Trace";
  spec.dir = QString::fromStdString(st.WORKINGDIRNAME);
  spec.filter = "Ascii File|*.txt";
  spec.filter_index = ds.FilterIndex;
  spec.default_ext = ".txt";
  spec.confirm_overwrite = true;
  spec.must_exist = false;
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok() || r.files.first().isEmpty()) return;
  ds.FilterIndex = r.filter_index;
  const QString file = r.files.first();
  FileHandle f(std::fopen(QFile::encodeName(file).constData(), "wb"));
  if (!f) {
    dialogs().message(this, QStringLiteral("Unable to write \"%1\".").arg(file));
    return;
  }
  st.ASCIIFILE = std::move(f);
  QString error;
  try {
    EXPORT_TRACE(st, 0, 0, st.NCAMP, st.TRACE);
    if (std::fflush(st.ASCIIFILE.get()) != 0) throw TarvolinError("Disk write error");
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  st.ASCIIFILE.reset();
  if (!error.isEmpty()) {
    Log(1, error);
    dialogs().message(this, QStringLiteral("Unable to write \"%1\": %2").arg(file, error));
  }
}

}  // namespace tarvolin::ui
