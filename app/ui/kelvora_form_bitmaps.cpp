// The Bitmaps tab: a section picture imported with its frame and navigation, zoomed as a view,
// read out and picked under the cursor, and turned back into traces by the run.
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/section_bitmap.h"
#include "app/ui/bmp_form.h"
#include "app/ui/kelvora_form.h"
#include "app/ui/notes_form.h"
#include "formats/input_files.h"
#include "formats/text_numbers.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

// The calibration window's view of the main window, the frame in force, and the mouse on the
// picture.
struct TKelvoraForm::BitmapArea : public SectionFrameHost, public QObject {
  explicit BitmapArea(TKelvoraForm& f) : form(f) {}
  TKelvoraForm& form;
  // Set by apply_section_frame, dropped by refuse_section_frame and by an import. Read it through
  // usable_frame, since the picture can change while the frame stays.
  std::optional<SectionFrame> frame;  // applied by the calibration window

  // The full size of the imported picture, whatever the zoom, because the frame's edges are in
  // these pixels.
  QSize picture_size() const override { return form.Image2.size(); }
  QString working_dir() const override { return QString::fromStdString(form.st.WORKINGDIRNAME); }
  QString input_file() const override { return QString::fromStdString(form.st.INFILENAME); }
  void show_frame_status(const QString& text) override {
    form.Edit4->setText(text);
    // Painted at once, so the text shows even if the caller goes on working without returning to
    // the event loop.
    form.Edit4->repaint();
  }
  void frame_file_loaded() override { form.BNDfilecheck->setChecked(true); }
  // Writes the frame into the sweep boxes, the shot range and the trace state that a run works
  // from. Left 100 and Right 600 give a SHOTNUM of 500; xmin 50 and xmax 850 give a PROF_WIDTH of
  // 800 picture pixels.
  void apply_section_frame(const SectionFrame& f) override {
    TraceState& st = form.st;
    form.StartSweep->setValue(f.Top);
    form.EndSweep->setValue(f.Bottom);
    st.shots.StartShot = f.Left;
    st.shots.EndShot = f.Right;
    st.S_R = f.rate();
    st.FULLRANGE = 512;
    st.REC_SAM_DELAY = 0;
    st.REC_MS_DELAY = 0.0;
    st.RITARDO = 0.0;  // Top holds the delay
    st.SHOTNUM = f.Right - f.Left;
    form.ctx.profile.PROF_HEIGHT = f.ymax - f.ymin;
    form.ctx.profile.PROF_WIDTH = f.xmax - f.xmin;
    frame = f;
    // Both buttons follow the kind of the current input: a bitmap enables them, another kind
    // disables them.
    const bool bitmap = run_input_kind(st.INFILENAME) == InputKind::Bitmap;
    form.Playbutt->setEnabled(bitmap);
    form.ConvertButt->setEnabled(bitmap);
  }
  // Leaves no frame in force, so usable_frame returns nothing and run_precheck stops a bitmap run
  // until a frame is applied again.
  void refuse_section_frame() override {
    frame.reset();
    form.ConvertButt->setEnabled(false);
    // GO of another input (the window may be closed without a picture) stays as it was.
    if (run_input_kind(form.st.INFILENAME) == InputKind::Bitmap) form.Playbutt->setEnabled(false);
  }

  // The frame in force, while it still fits the picture (New and Paste change the picture).
  std::optional<SectionFrame> usable_frame() const {
    if (!frame || form.Image2.isNull()) return std::nullopt;
    // xmax and ymax are pixel indices and must stay below the size: a picture 800 pixels wide
    // takes an xmax of 799 but not 800.
    if (frame->xmax >= form.Image2.width() || frame->ymax >= form.Image2.height()) return std::nullopt;
    return frame;
  }

  // Returns false even after handling an event, so the label still receives it. Positions are
  // passed on in view pixels; the two handlers undo the zoom themselves.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != form.Image2View) return false;
    if (e->type() == QEvent::MouseMove) {
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      form.Image2MouseMove(p.x(), p.y());
    } else if (e->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(e);
      const QPoint p = m->position().toPoint();
      form.Image2MouseDown(m->button(), p.x(), p.y());
    }
    return false;
  }
};

// Usable once init_bitmap_commands has created the object; the pointer is not checked here.
SectionFrameHost& TKelvoraForm::section_frame_host() { return *bitmaps_; }

void TKelvoraForm::init_bitmap_commands() {
  // Created first, because the label's event filter and both run hooks below depend on it.
  bitmaps_ = std::make_shared<BitmapArea>(*this);
  auto* v = new QVBoxLayout(BitmapsSheet);
  auto* top = new QHBoxLayout;
  v->addLayout(top);

  GroupBox9 = new QGroupBox("File", BitmapsSheet);
  GroupBox9->setObjectName("GroupBox9");
  auto* fl = new QHBoxLayout(GroupBox9);
  importbmp = new QPushButton("Import", GroupBox9);
  importbmp->setObjectName("importbmp");
  ConvertButt = new QPushButton("Convert", GroupBox9);
  ConvertButt->setObjectName("ConvertButt");
  // Stays disabled until apply_section_frame takes a frame while the input is a bitmap.
  ConvertButt->setEnabled(false);
  SpeedButton10 = new QPushButton("Set", GroupBox9);
  SpeedButton10->setObjectName("SpeedButton10");
  BNDfilecheck = new QCheckBox("BND file OK", GroupBox9);
  BNDfilecheck->setObjectName("BNDfilecheck");
  NAVFilecheck = new QCheckBox("NAV file OK", GroupBox9);
  NAVFilecheck->setObjectName("NAVFilecheck");
  for (QWidget* w : std::initializer_list<QWidget*>{importbmp, ConvertButt, SpeedButton10, BNDfilecheck, NAVFilecheck})
    fl->addWidget(w);
  top->addWidget(GroupBox9);

  zoombox = new QGroupBox("zoom", BitmapsSheet);
  zoombox->setObjectName("zoombox");
  zoombox->setEnabled(false);
  auto* zl = new QHBoxLayout(zoombox);
  Label2 = new QLabel("1", zoombox);
  Label2->setObjectName("Label2");
  // Adds the button to the row at once, so the order of the calls is the order on screen.
  auto tool = [&](const char* text, const char* name, const char* hint) {
    auto* b = new QToolButton(zoombox);
    b->setText(text);
    b->setObjectName(name);
    if (hint) b->setToolTip(hint);
    zl->addWidget(b);
    return b;
  };
  zl->addWidget(Label2);
  SpeedButton5 = tool("-", "SpeedButton5", "zoom -");
  Button1 = tool("1:1", "Button1", nullptr);
  SpeedButton12 = tool("+", "SpeedButton12", "zoom +");
  top->addWidget(zoombox);

  SpeedButton7 = new QToolButton(BitmapsSheet);
  SpeedButton7->setObjectName("SpeedButton7");
  SpeedButton7->setText("Board");
  SpeedButton7->setToolTip("Interpretation Board");
  top->addWidget(SpeedButton7);
  top->addStretch(1);

  ScrollBox10 = new QScrollArea(BitmapsSheet);
  ScrollBox10->setObjectName("ScrollBox10");
  Image2View = new QLabel;
  Image2View->setObjectName("Image2");
  Image2View->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Without tracking, moves would arrive only while a button is held down, and the readout would
  // not follow the cursor.
  Image2View->setMouseTracking(true);
  Image2View->setCursor(Qt::CrossCursor);
  Image2View->installEventFilter(bitmaps_.get());
  ScrollBox10->setWidget(Image2View);
  v->addWidget(ScrollBox10, 1);

  connect(SpeedButton7, &QToolButton::clicked, this, &TKelvoraForm::SpeedButton7Click);
  connect(importbmp, &QPushButton::clicked, this, &TKelvoraForm::importbmpClick);
  // Convert has no handler of its own: it shares the run's, and the traces then come from
  // run_SCAN_BMP below.
  connect(ConvertButt, &QPushButton::clicked, this, &TKelvoraForm::PlayButtClick);
  connect(SpeedButton10, &QPushButton::clicked, this, &TKelvoraForm::SpeedButton10Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &TKelvoraForm::SpeedButton5Click);
  connect(SpeedButton12, &QToolButton::clicked, this, &TKelvoraForm::SpeedButton12Click);
  connect(Button1, &QToolButton::clicked, this, &TKelvoraForm::Button1Click);

  // The run's reader of a bitmap input: the frame's column of each shot.
  run_SCAN_BMP = [this](const ShotRequest& r) {
    // The frame is checked again for each shot. Without a usable one the reader returns false and
    // leaves st.TRACE as it was.
    const auto f = bitmaps_->usable_frame();
    if (!f) return false;
    SCAN_BMP(st, Image2, *f, r.shot, r.StartSweep, r.EndSweep, st.TRACE);
    return true;
  };
  // New and Paste change the picture: a frame that no longer fits it stops the run first.
  run_precheck = [this] {
    // Inputs of another kind pass at once; a bitmap needs a frame that fits the picture as it is
    // now.
    if (run_input_kind(st.INFILENAME) != InputKind::Bitmap || bitmaps_->usable_frame()) return true;
    dialogs().message(this, "The picture does not fit its frame (it was changed, or no frame is set): "
                            "import it again or set its frame.");
    return false;
  };
  // Import and Set could replace the picture or the frame that a running scan is reading.
  run_blocked_widgets << importbmp << SpeedButton10 << ConvertButt;
}

// Clears the old input, its navigation and its frame before asking for a file, so cancelling the
// dialog also leaves no frame in force and GO disabled.
void TKelvoraForm::importbmpClick() {
  BNDfilecheck->setChecked(false);
  NAVFilecheck->setChecked(false);
  ctx.positioning.NAVFilecheck = false;
  ClearNavButtClick();
  StartSweep->setValue(0);
  CLOSE_FILES(st);
  // A picture runs only once its frame is applied.
  Playbutt->setEnabled(false);
  ConvertButt->setEnabled(false);
  // Must come before OPEN_BMP, which brings up the calibration window: a reset after it would
  // throw away a frame applied for the new picture.
  bitmaps_->frame.reset();

  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = QDir(QString::fromStdString(st.WORKINGDIRNAME)).filePath("BMP");
  spec.filter = "Bitmap Files|*.BMP;*.bmp";
  spec.default_ext = ".BMP";
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (r.ok()) {
    const QString file = r.files.first();
    st.INFILENAME = file.toStdString();
    zoombox->setEnabled(true);
    Edit2->setText("File Name: " + file);
    // The kind is judged from the file name; a file that is not taken for a bitmap is not loaded.
    if (run_input_kind(st.INFILENAME) == InputKind::Bitmap) {
      GroupBox9->setTitle("File: " + QFileInfo(file).fileName());
      if (OPEN_BMP(file)) {
        W = Image2.width();
        H = Image2.height();
        Zoom_execute(10);
        // The navigation file shares the picture's base name: line.7.bmp looks for NAV/line.7.NAV
        // in the working directory, since just the last suffix is dropped.
        NAVFILENAME = QDir(QString::fromStdString(st.WORKINGDIRNAME)).filePath("NAV/" + QFileInfo(file).completeBaseName() + ".NAV");
        // Navigation is optional. If the file is absent or its import fails, both NAV flags stay
        // cleared from the start of this method.
        if (QFileInfo::exists(NAVFILENAME) && IMPORT_NAV(NAVFILENAME)) {
          Edit3->setText("NAV File : " + QFileInfo(NAVFILENAME).fileName());
          ctx.positioning.NAVFilecheck = true;
          NAVFilecheck->setChecked(true);
        }
      }
    }
  }
  ZFACTOR_TENTHS = 10;
  SpeedButton7->setEnabled(true);
}

// Loads into a local image first, so a failed load keeps the previous Image2. On success it shows
// the tab and hands the matching BND file to the calibration window, if there is one.
bool TKelvoraForm::OPEN_BMP(const QString& FILENAME) {
  std::string error;
  QImage picture = load_section_bitmap(FILENAME.toStdString(), &error);
  if (picture.isNull()) {
    st.INFILENAME.clear();  // nothing was loaded: no input to run over
    dialogs().message(this, QString::fromStdString(error));
    return false;
  }
  // Must precede LoadParam: the calibration window gets its picture size from Image2 through
  // picture_size.
  Image2 = std::move(picture);
  image2_updated();
  PageControl1->setCurrentWidget(BitmapsSheet);
  TBMPForm* form = forms.BMPForm;
  if (form) {
    form->LoadParam(QDir(QString::fromStdString(st.WORKINGDIRNAME))
                        .filePath("BND/" + QFileInfo(FILENAME).completeBaseName() + ".BND"));
    form->show();
    form->raise();
  }
  return true;
}

// The picture as shown: Image2 keeps its full size and the view is drawn scaled, without
// smoothing, so picks, the scan and the clipboard always see the imported pixels.
void TKelvoraForm::Zoom_execute(int tenths) {
  // The zoom is kept in tenths, from 1 (0.1 times) to 100 (10 times). It must never reach 0,
  // because the mouse handlers divide by it.
  ZFACTOR_TENTHS = std::clamp(tenths, 1, 100);
  Label2->setText(QString::fromStdString(fmt_fixed(ZFACTOR_PROFILE(), 2)));
  SpeedButton5->setEnabled(ZFACTOR_TENTHS > 1);
  SpeedButton12->setEnabled(ZFACTOR_TENTHS < 100);
  image2_updated();
}

void TKelvoraForm::SpeedButton5Click() { Zoom_execute(ZFACTOR_TENTHS - 1); }
void TKelvoraForm::SpeedButton12Click() { Zoom_execute(ZFACTOR_TENTHS + 1); }
void TKelvoraForm::Button1Click() { Zoom_execute(10); }

void TKelvoraForm::SpeedButton10Click() {
  if (!forms.BMPForm) return;
  forms.BMPForm->show();
  forms.BMPForm->raise();
}

void TKelvoraForm::Image2MouseMove(int X, int Y) {
  const auto f = bitmaps_->usable_frame();
  if (!f) return;
  // View pixels back to picture pixels, rounded down: at 25 tenths X 103 gives 1030 / 25 = 41, at
  // 5 tenths it gives 206.
  const int XZ = X * 10 / ZFACTOR_TENTHS, YZ = Y * 10 / ZFACTOR_TENTHS;
  ReadoutInputs in;
  in.StartSweep = StartSweep->value();
  in.EndSweep = EndSweep->value();
  in.RITARDO = st.RITARDO;
  in.StartShot = f->Left;
  in.EndShot = f->Right;
  in.SoundSpeed = ctx.display.SoundSpeedEdit;
  in.S_R = st.S_R;
  in.shot = frame_shot_of_column(*f, XZ);  // the shot the scan reads from this column
  in.shot_known = true;
  // While GO is disabled the status panels keep their last texts.
  if (!Playbutt->isEnabled()) return;
  // The red channel stands for the grey level of the pixel; a position outside the picture reads
  // as 255.
  const int red = Image2.valid(XZ, YZ) ? qRed(Image2.pixel(XZ, YZ)) : 255;
  tarvolin::CALC_POINT_ATTRIBUTES(ctx.readout, st, in, red, XZ, YZ, PlotFrame{f->xmin, f->xmax, f->ymin, f->ymax});
  for (int i = 0; i < 3; ++i) StatusPanel[i]->setText(QString::fromStdString(ctx.readout.panels[i]));
}

void TKelvoraForm::Image2MouseDown(Qt::MouseButton BUTTON, int X, int Y) {
  DisplayPen.setColor(ColorDialog1Color);
  DisplayFont = FontDialog1Font;
  // The right button starts a drag and makes no pick; any other button picks.
  if (BUTTON == Qt::RightButton) {
    Image2StartDrag();
    return;
  }
  if (Image2.isNull()) return;
  Image2MouseMove(X, Y);  // the pick names what the readout shows at the press
  pick_at(Image2, X * 10 / ZFACTOR_TENTHS, Y * 10 / ZFACTOR_TENTHS, true);
  // The view is a separate scaled drawing of Image2, so it has to be refreshed after the pick.
  image2_updated();
}

void TKelvoraForm::Image2StartDrag() { DisplayStartDrag(); }

}  // namespace tarvolin::ui
