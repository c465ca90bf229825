// The map window.
#include "positioning/ui/mappe_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "formats/input_files.h"
#include "formats/text_numbers.h"
#include "positioning/map_plot_files.h"
#include "positioning/ui/map_bnd_form.h"
#include "positioning/ui/plot_on_map_form.h"
#include "processing/ref_table.h"

namespace tarvolin::ui {

// The interface's other members are all pure, so this out-of-line body gives its vtable one home
// in this translation unit under the usual C++ ABI.
MapHost::~MapHost() = default;

// The picture widget: shows the picture as it is, at its own size.
class MapImageView : public QWidget {
 public:
  // Keeps a reference, not a copy: a QImage assigned later to the same member is drawn without
  // being handed over. The referenced picture must therefore outlive the widget, and sync_size()
  // must follow each change because the widget's size does not adapt by itself.
  MapImageView(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setObjectName("Image_map");
    // Without tracking, Qt sends move events only while a button is held, and the cursor readout
    // would stand still.
    setMouseTracking(true);
    sync_size();
  }
  // The size is fixed so the scroll area can neither stretch nor shrink the view. update() is
  // needed as well, since a point drawn on the picture changes pixels but no dimension, and a
  // resize to the same size repaints nothing.
  void sync_size() {
    resize(picture_.size());
    setFixedSize(picture_.size());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Drawn unscaled at the origin, so a widget pixel is a picture pixel and mouse positions can
    // go to the readout without conversion.
    p.drawImage(0, 0, picture_);
  }

 private:
  const QImage& picture_;
};

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The wait cursor for the life of the object, restored on every path.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so this set must be matched by exactly one restore,
  // which the destructor gives even on an early return or an exception.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QImage builtin_picture() {
  QImage img(":/map/builtin_map.png");
  if (img.isNull()) {
    // Never without a picture of the built-in frame's size.
    img = QImage(MapState::BUILTIN_WIDTH, MapState::BUILTIN_HEIGHT, QImage::Format_RGB32);
    img.fill(Qt::white);
  }
  return img;
}

const char* const PANEL_LINES[] = {"This will sample the MAP bitmap ",
                                   "starting ",
                                   "from the UP LEFT corner. A XYZ text ",
                                   "file ",
                                   "will be produced containing the X-",
                                   "coord, ",
                                   "Y-coord, and the gray-level (0-255) ",
                                   "of ",
                                   "each pixel. START to continue.",
                                   " "};

}  // namespace

// Builds menus, zoom box, sampling panel, scroll area and status labels, then connects them. The
// frame and plot parameter windows are still null here; set_partners() supplies them afterwards,
// which is why their users test the pointers.
TMappeForm::TMappeForm(MapState& map, MapFrame& frame, MapHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_(map), frame_(frame), host_(host) {
  setObjectName("MappeForm");
  setWindowTitle("Map");
  resize(776, 667);
  // Must come before the view is made, as the view takes its size from the picture. A MapState
  // that already holds a picture keeps it.
  if (m_.picture.isNull()) m_.set_base(builtin_picture());

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  MainMenu = new QMenuBar(this);
  v->setMenuBar(MainMenu);
  QMenu* file = MainMenu->addMenu("&File");
  New1 = file->addAction("&New");
  Open1 = file->addAction("&Open");
  Save1 = file->addAction("&Save");
  Exit1 = file->addAction("Exit");
  QMenu* edit = MainMenu->addMenu("&Image Edit");
  EditNew1 = edit->addAction("New");
  EditNew1->setShortcut(QKeySequence("Shift+N"));
  Copy1 = edit->addAction("Copy");
  Copy1->setShortcut(QKeySequence("Ctrl+Shift+C"));
  Cut1 = edit->addAction("Cut");
  Paste1 = edit->addAction("Paste");
  QMenu* plot = MainMenu->addMenu("&Plot");
  XYFile1 = plot->addAction("XY Point");
  NAVFile1 = plot->addAction("Line (*.NAV;*.REF)");
  // Follows the model's flag, so line plots stay greyed out until OpenMapclickClick() or
  // OpenClick() sets it.
  NAVFile1->setEnabled(m_.NAVFile1);
  QMenu* set = MainMenu->addMenu("&Set");
  SetBND1 = set->addAction("Map Boundaries (*.BND)");
  LineParameters1 = set->addAction("Line Parameters");
  Font1 = set->addAction("Font");
  Color1 = set->addAction("Color");
  QMenu* dig = MainMenu->addMenu("Digitize");
  Vector1 = dig->addAction("Vector");
  Raster1 = dig->addAction("Raster (sample map)");

  auto* zoom = new QGroupBox("zoom", this);
  auto* zl = new QHBoxLayout(zoom);
  ZoomOut = new QPushButton("-", zoom);
  Zoom11 = new QPushButton("1:1", zoom);
  ZoomIn = new QPushButton("+", zoom);
  Label1 = new QLabel(zoom);
  Label1->setObjectName("Label1");
  for (QWidget* w : std::initializer_list<QWidget*>{ZoomOut, Zoom11, ZoomIn, Label1}) zl->addWidget(w);
  zl->addStretch(1);
  v->addWidget(zoom);

  auto* middle = new QHBoxLayout;
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedWidth(204);
  auto* pl = new QVBoxLayout(Panel1);
  PanelMemo = new QPlainTextEdit(Panel1);
  PanelMemo->setReadOnly(true);
  for (const char* l : PANEL_LINES) PanelMemo->appendPlainText(l);
  pl->addWidget(PanelMemo, 1);
  START = new QPushButton("START", Panel1);
  Cancel = new QPushButton("Cancel", Panel1);
  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setRange(0, 100);
  pl->addWidget(START);
  pl->addWidget(Cancel);
  pl->addWidget(ProgressBar1);
  Panel1->hide();
  middle->addWidget(Panel1);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setAlignment(Qt::AlignCenter);
  Image_map = new MapImageView(m_.picture, ScrollBox1);
  ScrollBox1->setWidget(Image_map);
  // The filter sits on the view, not on the window, so positions arrive in picture pixels whatever
  // the scroll offset, and the wheel is caught before the scroll area acts on it.
  Image_map->installEventFilter(this);
  middle->addWidget(ScrollBox1, 1);
  v->addLayout(middle, 1);

  auto* bar = new QStatusBar(this);
  const int widths[3] = {100, 200, 400};
  for (int i = 0; i < 3; ++i) {
    StatusBar1[std::size_t(i)] = new QLabel(this);
    StatusBar1[std::size_t(i)]->setMinimumWidth(widths[i]);
    // Only the third label stretches; it carries the longest texts, such as refusals and reasons.
    bar->addWidget(StatusBar1[std::size_t(i)], i == 2 ? 1 : 0);
  }
  v->addWidget(bar);
  show_zoom();

  connect(ZoomIn, &QPushButton::clicked, this, &TMappeForm::ZoomInClick);
  connect(ZoomOut, &QPushButton::clicked, this, &TMappeForm::ZoomOutClick);
  connect(Zoom11, &QPushButton::clicked, this, &TMappeForm::Zoom11Click);
  connect(New1, &QAction::triggered, this, &TMappeForm::NewClick);
  connect(EditNew1, &QAction::triggered, this, &TMappeForm::NewClick);
  connect(Open1, &QAction::triggered, this, &TMappeForm::OpenClick);
  connect(Save1, &QAction::triggered, this, &TMappeForm::SaveClick);
  // Exit only hides the window: the picture, zoom and points drawn so far remain and are there
  // when it is shown again.
  connect(Exit1, &QAction::triggered, this, &QWidget::hide);
  connect(Copy1, &QAction::triggered, this, &TMappeForm::CopyClick);
  connect(Cut1, &QAction::triggered, this, &TMappeForm::CutClick);
  connect(Paste1, &QAction::triggered, this, &TMappeForm::PasteClick);
  connect(XYFile1, &QAction::triggered, this, &TMappeForm::XYFile1Click);
  connect(NAVFile1, &QAction::triggered, this, &TMappeForm::NAVFile1Click);
  // The partner is looked up at click time, because the pointer is set after this connection is
  // made.
  connect(SetBND1, &QAction::triggered, this, [this] {
    if (!bnd_) return;
    bnd_->show();
    bnd_->raise();
  });
  connect(LineParameters1, &QAction::triggered, this, [this] {
    if (!plot_) return;
    plot_->show();
    plot_->raise();
  });
  connect(Font1, &QAction::triggered, this, &TMappeForm::FontClick);
  connect(Color1, &QAction::triggered, this, &TMappeForm::ColorClick);
  connect(Vector1, &QAction::triggered, this, &TMappeForm::VectorClick);
  connect(Raster1, &QAction::triggered, this, &TMappeForm::RasterClick);
  connect(START, &QPushButton::clicked, this, &TMappeForm::STARTClick);
  connect(Cancel, &QPushButton::clicked, this, &TMappeForm::CancelClick);
}

TMappeForm::~TMappeForm() = default;

QList<QAction*> TMappeForm::run_blocked_actions() const { return {XYFile1, NAVFile1}; }
QList<QWidget*> TMappeForm::run_blocked_widgets() const { return {START}; }

void TMappeForm::message(const QString& text) { dialogs().message(this, text); }

void TMappeForm::picture_changed() { Image_map->sync_size(); }

void TMappeForm::show_zoom() { Label1->setText(q(m_.ZFSTRING)); }

// --- opening and zoom -------------------------------------------------------------------------

void TMappeForm::OpenMapclickClick() {
  // The picture as it stands at zoom 1, so the frame's pixels are the picture's.
  if (m_.zoom_tenths != 10) Zoom_Execute(10);
  m_.MAPPAOK = true;
  // Width and height come from the base, not from the zoomed picture, because MouseDown() compares
  // them with pixels converted back to zoom 1.
  m_.W = m_.base.width();
  m_.H = m_.base.height();
  // Besides enabling the menu entry, this flag opens the way for mark_pick(), which returns at
  // once while it is false.
  m_.NAVFile1 = true;
  NAVFile1->setEnabled(true);
  show_zoom();
  show();
  raise();
}

void TMappeForm::Zoom_Execute(int tenths) {
  // The qualification is needed: inside the class the plain name finds this member and hides the
  // free function that does the work.
  if (!tarvolin::Zoom_Execute(m_, tenths)) {
    // On refusal the view stays as it was and only the status text changes. For example, "-" at 1
    // tenth asks for 0; if that is refused, 0 < 1 selects the 0.10 message, while a refused larger
    // value selects the other.
    StatusBar1[2]->setText(tenths < 1 ? "The zoom cannot go below 0.10" : "The picture cannot be zoomed further");
    return;
  }
  show_zoom();
  picture_changed();
}

// Steps are whole tenths, so 10 is 1:1 and one click on "+" asks for 11, a factor of 1.1. Integers
// keep repeated steps free of rounding drift.
void TMappeForm::ZoomInClick() { Zoom_Execute(m_.zoom_tenths + 1); }
void TMappeForm::ZoomOutClick() { Zoom_Execute(m_.zoom_tenths - 1); }
void TMappeForm::Zoom11Click() { Zoom_Execute(10); }

// Loads a picture, then looks for a frame file of the same name beside it. A cancelled dialog or
// an unreadable image returns before the map state is touched, so the old map remains usable.
void TMappeForm::OpenClick() {
  const QString map_dir = host_.working_dir() + "/MAP";
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = map_dir;
  spec.filter = "Bitmap Files|*.BMP;*.bmp|TIFF Files|*.TIF;*.tif|Jpeg Files|*.JPG;*.jpg";
  spec.default_ext = ".bmp";
  // Set before the dialog runs, so even a cancelled Open sends the next XY point dialog to the MAP
  // folder.
  OpenDialogInitialDir = PlotXYDialogInitialDir = map_dir;
  SaveDialog1InitialDir = host_.working_dir();
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) return;
  const QString name = r.files.first();
  QImage img(name);
  if (img.isNull()) {
    message(QStringLiteral("Unable to load picture \"%1\".").arg(name));
    return;
  }
  m_.set_base(img);
  m_.picture_file = name;
  m_.MAPPAOK = true;
  m_.NAVFile1 = true;
  NAVFile1->setEnabled(true);
  show_zoom();
  picture_changed();

  const QFileInfo fi(name);
  // completeBaseName() drops only the last suffix: "area.v2.bmp" looks for "area.v2.BND". The
  // lower-case suffix is tried next, which matters on case-sensitive file systems.
  QString bnd = fi.path() + "/" + fi.completeBaseName() + ".BND";
  if (!QFileInfo::exists(bnd)) bnd = fi.path() + "/" + fi.completeBaseName() + ".bnd";
  if (QFileInfo::exists(bnd)) {
    const std::string err = load_frame_file(frame_, bnd.toStdString());
    if (err.empty()) {
      StatusBar1[0]->setText("BND OK");
      frame_.set_status("BND File :" + bnd.toStdString());
      // Leaves here so the pixel frame below does not overwrite the limits just loaded.
      return;
    }
    // A frame file that fails to load is reported and then treated like a missing one.
    message(q(err));
  }
  StatusBar1[0]->setText("BND NOT Found");
  // Without a usable frame file, the x and y limits become pixel numbers: an 800 by 600 picture
  // gets x 1 to 800 and y 1 to 600. This branch writes no other frame text.
  frame_.xmin = "1";
  frame_.xmax = std::to_string(m_.W);
  frame_.ymin = "1";
  frame_.ymax = std::to_string(m_.H);
  frame_.set_status("BND NOT found ");
  // Brings up the frame window so the real limits can be typed in place of the pixel numbers.
  if (bnd_) {
    bnd_->show();
    bnd_->raise();
  }
}

// --- picture edits ----------------------------------------------------------------------------

void TMappeForm::NewClick() {
  // Whitens only the displayed picture, at its present size; the base picture and the map's width
  // and height are left alone.
  m_.picture.fill(Qt::white);
  m_.drawn = true;
  picture_changed();
}

// Writes the picture as it is displayed, with its current zoom and everything drawn on it, not the
// base.
void TMappeForm::SaveClick() {
  FileDialogSpec spec;
  spec.title = "Save";
  spec.dir = host_.working_dir() + "/MAP/";
  spec.filter = "Bitmap Files|*.BMP;*.bmp";
  spec.default_ext = ".bmp";
  spec.confirm_overwrite = true;
  spec.must_exist = false;
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  const QString name = r.files.first();
  host_.set_current_file(name);
  // Lower-cased because Qt lists its formats that way; "plan.JPG" would otherwise not match "jpg".
  const QByteArray suffix = QFileInfo(name).suffix().toLower().toLatin1();
  // The suffix decides the format only if Qt can write it. A name such as "plan.abc", or one with
  // no suffix, is kept as typed but gets BMP content.
  const QByteArray format =
      !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("BMP");
  if (!m_.picture.save(name, format.constData()))
    message(QStringLiteral("Unable to write picture \"%1\".").arg(name));
}

void TMappeForm::CopyClick() { QApplication::clipboard()->setImage(m_.picture); }

void TMappeForm::CutClick() {
  // The copy must come first. The clipboard's image may share pixels with the picture, but QImage
  // detaches on writing, so whitening the picture leaves the copy intact.
  CopyClick();
  NewClick();
}

// The pasted image replaces the whole picture, size included; it is not merged into the old one.
// An empty clipboard, or one without an image, changes nothing.
void TMappeForm::PasteClick() {
  const QImage pasted = QApplication::clipboard()->image();
  if (pasted.isNull()) return;
  // Painting onto an opaque white image turns transparent parts of the clipboard image white,
  // where a plain copy would keep its alpha channel.
  QImage img(pasted.size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  // The painter is a temporary that ends with this statement, so painting is finished before the
  // image is shared with the map state.
  QPainter(&img).drawImage(0, 0, pasted);
  m_.picture = img;
  m_.drawn = true;
  picture_changed();
}

void TMappeForm::FontClick() {
  // A cancelled dialog yields no value and the present font stays.
  if (auto f = dialogs().choose_font(this, m_.font)) m_.font = *f;
}

void TMappeForm::ColorClick() {
  // Only the colour is replaced, so the pen keeps its width and style.
  if (auto c = dialogs().choose_color(this, m_.pen.color())) m_.pen.setColor(*c);
}

// --- readout and digitising ---------------------------------------------------------------------

void TMappeForm::MouseMove(int X, int Y) {
  // map_readout() converts the window pixel for the current zoom and frame; MouseDown() uses the
  // same call, so a click records what the readout shows.
  const MapReadout r = map_readout(m_, frame_, X, Y);
  StatusBar1[1]->setText(q(r.panel1));
  StatusBar1[2]->setText(q(r.panel2));
}

// Digitises one point: a notebook line and a numbered mark on the map. Clicks outside the picture,
// or made while the notebook is hidden, add nothing.
void TMappeForm::MouseDown(int X, int Y) {
  const MapReadout r = map_readout(m_, frame_, X, Y);
  // The main window's colour and font replace those chosen by this window's own Font and Color
  // commands, even when the click then adds no point.
  m_.pen.setColor(host_.pen_color());
  m_.font = host_.pen_font();
  // The clicked pixel of the zoom-1 picture, inside it.
  if (r.x < 0 || r.x >= m_.W || r.y < 0 || r.y >= m_.H || !host_.notes_visible()) return;
  // No position can be given for this pixel: the reason goes to the status bar, and neither a note
  // nor a mark is made.
  if (!r.has_position) {
    StatusBar1[2]->setText(q(r.panel2));
    return;
  }
  // Raised only around the note and the drawing. No return lies between here and the reset; one
  // added there would have to clear the flag too.
  m_.PICKING_MAP = true;
  // The point's number is its line number in the notebook, in the line and as its label.
  const int index = host_.notes_next_index();
  // The index counts from zero: if the next line gets index 7, the point is number 8. It must be
  // read before the append moves it on.
  const QString number = QString::number(index + 1);
  host_.set_note_count(host_.append_note(number + " " + q(r.LONSTR) + " " + q(r.LATSTR)));
  // The position is parsed back from the texts just written, so the mark lies at the same rounded
  // figures as the note.
  DRAW_POINT_ONMAP(m_, frame_, parse_double_or_zero(r.LONSTR), parse_double_or_zero(r.LATSTR), number.toStdString(),
                   true, host_.interactive_mapping());
  m_.PICKING_MAP = false;
  picture_changed();
}

void TMappeForm::WheelScroll(int delta) {
  QScrollBar* bar = ScrollBox1->verticalScrollBar();
  // Turning the wheel away from the user gives a positive delta, which must lower the bar's value
  // to move up. A usual notch is 120 units, hence 120 pixels; setValue() clamps at both ends.
  bar->setValue(bar->value() - delta);
}

// Mouse events return false so the view still receives them. The wheel returns true, or the scroll
// area would scroll a second time for the same turn.
bool TMappeForm::eventFilter(QObject* o, QEvent* e) {
  if (o != Image_map) return false;
  switch (e->type()) {
    case QEvent::MouseMove: {
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      MouseMove(p.x(), p.y());
      return false;
    }
    case QEvent::MouseButtonPress: {
      const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
      MouseDown(p.x(), p.y());
      return false;
    }
    case QEvent::Wheel:
      WheelScroll(static_cast<QWheelEvent*>(e)->angleDelta().y());
      return true;
    default:
      return false;
  }
}

// Only opens the notebook. The digitising is done by MouseDown(), which needs that notebook
// visible.
void TMappeForm::VectorClick() { host_.open_notebook(host_.working_dir() + "/MAP/"); }

void TMappeForm::mark_pick(double lon, double lat, int shot) {
  if (!m_.NAVFile1) return;
  std::string why;
  // The shot number is the label. A refusal is shown in the status bar instead of a message box,
  // so picking goes on without a click.
  if (DRAW_POINT_ONMAP(m_, frame_, lon, lat, std::to_string(shot), true, host_.interactive_mapping(), &why))
    picture_changed();
  else
    StatusBar1[2]->setText(q(why));
}

// --- plots ------------------------------------------------------------------------------------

void TMappeForm::NAVFile1Click() {
  const FileDialogResult r = host_.run_nav_dialog();
  if (!r.ok()) return;
  // Drops a stop request left from earlier, which would end this run before its first file.
  host_.clear_stop();
  // Every way out of the loop below leads to the matching plotting(false); a return added in
  // between would leave GO disabled.
  host_.plotting(true);
  // Problems are gathered and shown in one message at the end, so a bad file neither halts the run
  // nor asks for a click.
  QStringList problems;
  for (int i = 0; i < r.files.size(); ++i) {
    // Lets a stop press and pending repaints through at files 0, 5, 10 and so on, while the flag
    // itself is tested before each file.
    if (i % 5 == 0) host_.pump_events();
    if (host_.stop_requested()) break;
    const QString file = r.files[i];
    const std::string path = file.toStdString();
    const LineFileKind kind = line_file_kind(path);
    if (kind == LineFileKind::Other) {
      problems << QStringLiteral("\"%1\" is neither a .NAV nor a .REF file: not plotted.").arg(file);
      continue;
    }
    const std::string name = line_name(path);
    host_.set_edit4(q(name));
    PlotFile pf;
    std::string err;
    if (!read_plot_file(path, kind, pf, err)) {
      problems << q(err);
      continue;
    }
    plot_line(m_, frame_, name, pf, host_.interactive_mapping());
    // Malformed lines do not cancel the plot: what could be read is already drawn, and the rest is
    // reported.
    if (!pf.malformed.empty()) problems << q(ref_malformed_message(file_name_only(path), pf.malformed));
    // This only schedules a repaint; the new line appears when events are next processed.
    picture_changed();
  }
  // The request that ended this run must not linger and stop the next one.
  host_.clear_stop();
  host_.plotting(false);
  if (!problems.isEmpty()) message(problems.join("\n"));
}

void TMappeForm::XYFile1Click() {
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = PlotXYDialogInitialDir;
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) return;
  // Once a file has been chosen, the next XY dialog starts in the working folder, until Open
  // points it at MAP again.
  PlotXYDialogInitialDir = host_.working_dir();
  const std::string path = r.files.first().toStdString();
  PlotFile pf;
  std::string err;
  // The kind is fixed here and not taken from the file name as in NAVFile1Click(), so a file of
  // any suffix is read as points.
  if (!read_plot_file(path, LineFileKind::Other, pf, err)) {
    message(q(err));
    return;
  }
  host_.plotting(true);
  plot_points(m_, frame_, pf);
  host_.plotting(false);
  picture_changed();
  if (!pf.malformed.empty()) message(q(ref_malformed_message(file_name_only(path), pf.malformed)));
}

// --- raster sampling --------------------------------------------------------------------------

void TMappeForm::RasterClick() {
  // Scrolls to the upper left corner, where sampling starts. Nothing is sampled until START is
  // pressed.
  ScrollBox1->horizontalScrollBar()->setValue(1);
  ScrollBox1->verticalScrollBar()->setValue(1);
  ProgressBar1->setValue(0);
  Panel1->show();
}

void TMappeForm::CancelClick() { Panel1->hide(); }

void TMappeForm::STARTClick() {
  // Back to 1:1 first, so one sample stands for one pixel of the unzoomed map and not for an
  // enlarged or reduced one.
  Zoom_Execute(10);
  ProgressBar1->setValue(0);
  // The save dialog belongs to the frame window, so without that window there is nowhere to write
  // and the panel just closes.
  if (!bnd_) {
    Panel1->hide();
    return;
  }
  const FileDialogResult r = bnd_->run_SaveDialog2(host_.working_dir());
  if (r.ok()) {
    SampleResult s;
    {
      // The inner block ends the wait cursor before any error message appears.
      WaitCursor wait;
      s = sample_map(m_.picture, frame_, r.files.first().toStdString(), [this](int percent) {
        ProgressBar1->setValue(percent);
      });
    }
    if (!s.error.empty()) message(q(s.error));
  }
  Panel1->hide();
}

}  // namespace tarvolin::ui
