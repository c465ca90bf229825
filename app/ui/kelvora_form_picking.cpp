// Cursor readout, picking and thickness on the profile, the notebook, the profile image
// (save with its frame file, Image Edit commands) and the interpretation board.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/frame_file.h"
#include "app/ui/interpret_form.h"
#include "app/ui/kelvora_form.h"
#include "app/ui/notes_form.h"
#include "formats/text_numbers.h"
#include "formats/ui/dialog_provider.h"
#include "positioning/ui/mappe_form.h"

namespace tarvolin::ui {

// The notebook's view of the main window, and the mouse state of a drag on the profile.
struct TKelvoraForm::PickingArea : public NotesHost, public QObject {
  explicit PickingArea(TKelvoraForm& f) : form(f) {}
  TKelvoraForm& form;
  // Both forms are also given the main window as Qt parent. picking_ is destroyed before the
  // window's QObject base deletes its children, and a deleted child leaves its parent's list, so
  // neither form is deleted twice.
  std::unique_ptr<TNotesForm> notes;
  std::unique_ptr<TInterpret_Form> board;
  // While set, mouse moves go to DisplayDragOver instead of the plain readout. It is cleared in
  // DisplayMouseUp.
  bool dragging = false;
  bool drag_pending = false;  // right button: the drag starts past the drag threshold
  QPoint press_pos;

  QImage* display_image() override { return form.Display.isNull() ? nullptr : &form.Display; }
  void display_updated() override { form.display_updated(); }
  bool go_enabled() const override { return form.Playbutt->isEnabled(); }
  // The picture has a 50-pixel margin on each side, so a height of 700 gives a PROF_HEIGHT of 600.
  // The mouse methods below count with the same margins.
  OverlayGeometry overlay_geometry() const override {
    OverlayGeometry g;
    g.StartSweep = form.StartSweep->value();
    g.EndSweep = form.EndSweep->value();
    g.PROF_HEIGHT = form.Display.height() - 100;
    g.StartShot = form.st.shots.StartShot;
    g.Rep = form.ctx.display.Rep;
    g.display_width = form.Display.width();
    g.RITARDO = form.st.RITARDO;
    return g;
  }
  QPen& canvas_pen() override { return form.DisplayPen; }
  QPointF& canvas_pen_pos() override { return form.DisplayPenPos; }
  // A cancelled dialog returns no value and leaves the stored colour, which the next mouse press
  // takes for the pen.
  std::optional<QColor> run_color_dialog() override {
    auto c = dialogs().choose_color(&form, form.ColorDialog1Color, &form.ColorDialog1CustomColors);
    if (c) form.ColorDialog1Color = *c;
    return c;
  }
  QColor color_dialog_color() const override { return form.ColorDialog1Color; }

  void scroll_profile(int delta) {
    if (!form.ScrollBox1) return;
    QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
    // A positive delta moves towards the top: from 300 a wheel step of 120 gives 180. The scroll
    // bar itself limits the value to its range.
    bar->setValue(bar->value() - delta);
  }

  // Image2MouseWheel: the Bitmaps tab's picture scrolls by the whole wheel delta.
  void scroll_bitmap(int delta) {
    QScrollBar* bar = form.ScrollBox10->verticalScrollBar();
    bar->setValue(bar->value() - delta);
  }

  // Mouse events of the profile widget; wheel events of the scroll boxes.
  bool eventFilter(QObject* o, QEvent* e) override {
    // Tested first because the next wheel test accepts any object other than DisplayView, and
    // would scroll the profile instead. Returning true keeps the scroll area from scrolling a
    // second time.
    if (e->type() == QEvent::Wheel && form.ScrollBox10 && o == form.ScrollBox10->viewport()) {
      scroll_bitmap(static_cast<QWheelEvent*>(e)->angleDelta().y());
      return true;
    }
    if (e->type() == QEvent::Wheel && o != form.DisplayView) {
      // ScrollBox1MouseWheel: the profile scrolls by the whole wheel delta.
      scroll_profile(static_cast<QWheelEvent*>(e)->angleDelta().y());
      return true;
    }
    if (o != form.DisplayView) return false;
    switch (e->type()) {
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        // The distance is the sum of both axes: with a drag distance of 10, a move of 6 across and
        // 5 down counts as 11 and starts the drag.
        if (drag_pending && (p - press_pos).manhattanLength() >= QApplication::startDragDistance()) {
          drag_pending = false;
          dragging = true;
          // Stores the reference depth before this same move is passed on to DisplayDragOver.
          form.DisplayStartDrag();
        }
        if (dragging)
          form.DisplayDragOver(p.x(), p.y());
        else
          form.DisplayMouseMove(p.x(), p.y());
        // False lets the widget handle the event as usual after the form has seen it.
        return false;
      }
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        press_pos = m->position().toPoint();
        form.DisplayMouseDown(m->button(), press_pos.x(), press_pos.y());
        return false;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A right click that never became a drag opens the picture's pop-up menu.
        const bool popup = m->button() == Qt::RightButton && drag_pending;
        form.DisplayMouseUp();
        if (popup && form.DisplayPopup) form.DisplayPopup->popup(m->globalPosition().toPoint());
        return false;
      }
      case QEvent::Wheel:
        // DisplayMouseWheel: the profile scrolls by the whole wheel delta.
        scroll_profile(static_cast<QWheelEvent*>(e)->angleDelta().y());
        return true;
      default:
        return false;
    }
  }
};

// Null until init_picking_commands has run, as is the board below.
TNotesForm* TKelvoraForm::notes_form() { return picking_ ? picking_->notes.get() : nullptr; }
TInterpret_Form* TKelvoraForm::interpret_form() { return picking_ ? picking_->board.get() : nullptr; }

// Builds the picking object first, because the notebook takes it as its host, then installs it as
// event filter and connects the edit commands. Views and scroll boxes may be absent and are
// tested; the actions and SpeedButton4 must exist.
void TKelvoraForm::init_picking_commands() {
  picking_ = std::make_shared<PickingArea>(*this);
  picking_->notes = std::make_unique<TNotesForm>(*picking_, ctx.readout, this);
  forms.NotesForm = picking_->notes.get();
  picking_->board = std::make_unique<TInterpret_Form>(this);
  // Makes the board a window of its own although it has a parent; otherwise it would be drawn
  // inside the main window.
  picking_->board->setWindowFlag(Qt::Window);
  forms.Interpret_Form = picking_->board.get();
  if (DisplayView) {
    // Without tracking, moves arrive only while a button is held, and the readout would not follow
    // the cursor.
    DisplayView->setMouseTracking(true);
    DisplayView->installEventFilter(picking_.get());
  }

  // The Bitmaps tab, its picture and SpeedButton7 are laid out by its own area.
  DisplayPopup = new QMenu(this);
  DisplayPopup->setObjectName("DisplayPopup");
  DisplayPopup->addActions({Copy1, Cut1, paste1});
  Image2Popup = new QMenu(this);
  Image2Popup->setObjectName("Image2Popup");
  // The same actions hang in both menus. Which picture they work on is decided by edit_target when
  // they are triggered.
  Image2Popup->addActions({Copy1, Cut1, paste1});
  if (Image2View) {
    Image2View->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image2View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Image2Popup->popup(Image2View->mapToGlobal(pos)); });
  }
  if (ScrollBox1) ScrollBox1->viewport()->installEventFilter(picking_.get());
  if (ScrollBox10) ScrollBox10->viewport()->installEventFilter(picking_.get());

  connect(Save1, &QAction::triggered, this, &TKelvoraForm::Save1Click);
  connect(Saveall_menu, &QAction::triggered, this, &TKelvoraForm::Saveall_menuClick);
  connect(CreateaNotebook1, &QAction::triggered, this, &TKelvoraForm::CreateaNotebook1Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TKelvoraForm::CreateaNotebook1Click);
  connect(New1, &QAction::triggered, this, &TKelvoraForm::New1Click);
  connect(Copy1, &QAction::triggered, this, &TKelvoraForm::Copy1Click);
  connect(Cut1, &QAction::triggered, this, &TKelvoraForm::Cut1Click);
  connect(paste1, &QAction::triggered, this, &TKelvoraForm::paste1Click);
  for (QAction* a : {Save1, Saveall_menu, CreateaNotebook1, New1, Copy1, Cut1, paste1}) a->setEnabled(true);
  SpeedButton4->setEnabled(true);
}

// --- readout ---------------------------------------------------------------------------------

void TKelvoraForm::CALC_POINT_ATTRIBUTES(const QImage& IMMAGINE, int X, int Y, int XMIN, int XMAX, int YMIN,
                                         int YMAX) {
  // GO doubles as the sign that there is something to read: while it is disabled the status panels
  // keep their last text.
  if (!Playbutt->isEnabled()) return;
  ReadoutInputs in;
  in.StartSweep = StartSweep->value();
  in.EndSweep = EndSweep->value();
  in.RITARDO = st.RITARDO;
  in.StartShot = st.shots.StartShot;
  in.EndShot = st.shots.EndShot;
  in.Rep = ctx.display.Rep;
  in.SoundSpeed = ctx.display.SoundSpeedEdit;
  in.S_R = st.S_R;
  // Outside the picture the value is 255, the red part of white paper, because QImage::pixel must
  // not be called with invalid coordinates.
  const int red = IMMAGINE.valid(X, Y) ? qRed(IMMAGINE.pixel(X, Y)) : 255;
  tarvolin::CALC_POINT_ATTRIBUTES(ctx.readout, st, in, red, X, Y, PlotFrame{XMIN, XMAX, YMIN, YMAX});
  for (int i = 0; i < 3; ++i) StatusPanel[i]->setText(QString::fromStdString(ctx.readout.panels[i]));
}

void TKelvoraForm::DisplayMouseMove(int X, int Y) {
  // Returns before the tool tip and ctx.readout are touched, so a pick made meanwhile uses the
  // values of the last readout.
  if (!CAN_MEASURE) return;
  if (DisplayView) DisplayView->setToolTip(QStringLiteral("%1,%2").arg(X).arg(Y));
  CALC_POINT_ATTRIBUTES(Display, X, Y, 50, Display.width() - 50, 50, Display.height() - 50);
}

// The right button only arms a drag, so that a plain click can open the menu. Any other button
// takes a readout, makes a pick and starts dragging at once.
void TKelvoraForm::DisplayMouseDown(Qt::MouseButton BUTTON, int X, int Y) {
  // Taken over at each press, so a colour or font chosen in between applies from the next pick.
  DisplayPen.setColor(ColorDialog1Color);
  DisplayFont = FontDialog1Font;
  if (BUTTON == Qt::RightButton) {
    picking_->drag_pending = true;
    return;
  }
  const int prof_width = Display.width() - 100;
  const int prof_height = Display.height() - 100;
  // The plot's columns are 51 .. 50 + PROF_WIDTH; the readout at the press names the shot
  // under it even without a move before.
  const bool in_plot = X - 50 >= 1 && X - 50 <= prof_width && Y - 50 >= 0 && Y - 50 <= prof_height;
  // Must come before pick_at, which takes the shot number from the readout. In a picture 1000 wide
  // the plot holds X from 51 to 950.
  if (in_plot) DisplayMouseMove(X, Y);
  if (in_plot && !Display.isNull()) {
    pick_at(Display, X, Y, false);
    display_updated();
  }
  picking_->dragging = true;
  // Comes after the readout, because the depth under the press becomes the reference of the drag.
  DisplayStartDrag();
}

// A pick, while the notebook is shown or Interactive Mapping is on, with the values of the
// last readout: the notebook's line, the mark on `picture`, and the position of a mapped shot.
void TKelvoraForm::pick_at(QImage& picture, int X, int Y, bool bitmaps_tab) {
  TNotesForm* nb = notes_form();
  const bool notebook = nb && nb->isVisible();
  if (!notebook && !TwoDCheck->isChecked()) return;
  ReadoutState& r = ctx.readout;
  // Counts picks that are really made: a press with the notebook hidden and mapping off returns
  // above.
  ++r.PICKCOUNTER;
  if (notebook) {
    // The mark gets the notebook's colour, which replaces the one set at the mouse press and lasts
    // until the next press.
    DisplayPen.setColor(nb->swatch_color);
    // pick_line may give no line; then nothing is appended and NOTECOUNT stays.
    if (auto line = pick_line(r, nb->OpenDialog1FileName.toStdString(), bitmaps_tab))
      r.NOTECOUNT = nb->append_line(QString::fromStdString(*line));
  }
  TWOD_PLOT(picture, X, Y, r.SH, TwoDCheck->isChecked());
  if (TwoDCheck->isChecked()) {
    // The shot number is used as an index into LONLATBUFFER, so it is checked first. An invalid
    // one leaves Edit4 and the map alone.
    if (TraceState::valid_shot(r.SH)) {
      const LonLat& ll = st.LONLATBUFFER[r.SH];
      Edit4->setText(QString::fromStdString(fmt_fixed(ll.lon, 8) + " " + fmt_fixed(ll.lat, 8) + " I.M."));
      if (forms.MappeForm) forms.MappeForm->mark_pick(ll.lon, ll.lat, r.SH);  // once the map is open
    }
    if (st.SERIAL_OPEN) NMEA_OUT();
  }
}

// Freezes the present depth as the reference value for the moves that follow.
void TKelvoraForm::DisplayStartDrag() {
  ctx.readout.OLD_DPT = ctx.readout.DPT;
  DisplayPenPos.rx() -= 2;
}

void TKelvoraForm::DisplayDragOver(int X, int Y) {
  ReadoutInputs in;
  in.StartSweep = StartSweep->value();
  in.EndSweep = EndSweep->value();
  in.RITARDO = st.RITARDO;
  in.SoundSpeed = ctx.display.SoundSpeedEdit;
  // Edit3 changes only when drag_over returns a text; otherwise the last one stays.
  if (auto text = drag_over(ctx.readout, in, Y, Display.height() - 100)) Edit3->setText(QString::fromStdString(*text));
}

void TKelvoraForm::DisplayMouseUp() {
  picking_->dragging = false;
  picking_->drag_pending = false;
}

// Draws a cross seven pixels wide and high, with the shot number beside it if wanted. It changes
// the image only, so the caller has to update the view afterwards.
void TKelvoraForm::TWOD_PLOT(QImage& IMMAGINE, int XM, int YM, int SHT, bool WANT_TEXT) {
  if (IMMAGINE.isNull()) return;
  QPainter p(&IMMAGINE);
  // A copy, so that the width set here does not reach DisplayPen, which the notebook host also
  // hands out.
  QPen pen = DisplayPen;
  pen.setWidth(1);
  p.setPen(pen);
  if (WANT_TEXT) {
    p.setFont(DisplayFont);
    const QFontMetrics fm(DisplayFont);
    // drawText takes the baseline, so the ascent is added to put the top of the text 3 pixels
    // below YM: YM 100 with an ascent of 12 gives 115.
    p.drawText(QPoint(XM + 3, YM + 3 + fm.ascent()), QString::number(SHT));
  }
  p.drawLine(XM - 3, YM, XM + 3, YM);
  p.drawLine(XM, YM - 3, XM, YM + 3);
}

// --- notebook --------------------------------------------------------------------------------

void TKelvoraForm::CreateaNotebook1Click() {
  TNotesForm* nb = notes_form();
  nb->OpenDialog1InitialDir = QString::fromStdString(st.WORKINGDIRNAME) + "/DGT-MUT/";
  if (nb->OpenClick()) nb->show();
}

// --- profile image ---------------------------------------------------------------------------

void TKelvoraForm::Save1Click() {
  // Without a working directory the picture and its frame file go to the configuration folder,
  // never to /BMP and /BND at the root of the file system.
  const QString work = files_root();
  if (st.WORKINGDIRNAME.empty())
    for (const char* sub : {"/BMP", "/BND"}) QDir().mkpath(work + sub);
  FileDialogSpec spec;
  spec.dir = work + "/BMP";
  spec.file_name = QFileInfo(QString::fromStdString(st.INFILENAME)).completeBaseName() + ".BMP";
  spec.default_ext = ".BMP";
  spec.filter = "Bitmap|*.BMP;*.bmp|JPEG|*.jpg;*.jpeg|TIFF|*.tif;*.tiff";
  spec.confirm_overwrite = true;
  dialog_state["SaveBMPDialog"].InitialDir = spec.dir;
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  CURRENTFILE = r.files.front();
  // The format follows the name's extension; a name without a known one is a BMP bitmap.
  const QByteArray suffix = QFileInfo(CURRENTFILE).suffix().toLower().toLatin1();
  // Matched in lower case, so A.JPG is written as JPG. A name with an extension Qt cannot write
  // keeps that name but gets BMP content.
  QByteArray format = "BMP";
  if (suffix == "jpg" || suffix == "jpeg")
    format = "JPG";
  else if (suffix == "tif" || suffix == "tiff")
    format = "TIFF";
  else if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix))
    format = suffix;
  // Returns on failure, so no frame file is written for a picture that could not be saved.
  if (Display.isNull() || !Display.save(CURRENTFILE, format.constData())) {
    dialogs().message(this, QStringLiteral("Unable to write picture \"%1\".").arg(CURRENTFILE));
    return;
  }
  const FrameLines lines = profile_frame(st.RITARDO, StartSweep->value(), EndSweep->value(), st.shots.StartShot,
                                         st.shots.EndShot, Display.width(), Display.height());
  // The frame file takes the picture's base name but goes to the BND folder under the working
  // root, even if the picture was saved elsewhere.
  const QString bnd = work + "/BND/" + QFileInfo(CURRENTFILE).completeBaseName() + ".BND";
  const std::string err = write_frame_file(bnd.toStdString(), lines);
  if (!err.empty()) dialogs().message(this, QString::fromStdString(err));
}

void TKelvoraForm::Saveall_menuClick() {
  Save1Click();
  // The navigation save follows once the positioning files exist.
  if (SavenavButt->isEnabled()) SavenavButt->trigger();
}

namespace {

enum class EditTarget { None, Profile, Bitmaps };

}  // namespace

// Copy, Cut and Paste serve two pictures, and the tab in front decides which. On any other tab the
// answer is None and they do nothing.
static EditTarget edit_target(const TKelvoraForm& f) {
  if (f.PageControl1->currentWidget() == f.ProfileSheet) return EditTarget::Profile;
  if (f.PageControl1->currentWidget() == f.BitmapsSheet) return EditTarget::Bitmaps;
  return EditTarget::None;
}

// The view of the Bitmaps tab picture at the tab's zoom; the picture keeps its own size.
void TKelvoraForm::image2_updated() {
  if (!Image2View) return;
  QPixmap view = QPixmap::fromImage(Image2);
  // The factor counts in tenths, so 10 is full size and needs no scaling.
  if (ZFACTOR_TENTHS != 10 && !Image2.isNull()) {
    // Integer arithmetic: a width of 401 at factor 25 gives 1002. At least 1 is kept, because a
    // width of 3 at factor 2 would come to 0.
    const QSize s(std::max(1, Image2.width() * ZFACTOR_TENTHS / 10), std::max(1, Image2.height() * ZFACTOR_TENTHS / 10));
    view = view.scaled(s, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  Image2View->setPixmap(view);
  // The label is resized to the scaled picture, so that the scroll box gets the right range.
  Image2View->resize(view.size());
}

void TKelvoraForm::New1Click() {
  PageControl1->setCurrentWidget(BitmapsSheet);
  // Without a profile the new picture is one pixel, not null, so Copy and Cut still have something
  // to work on.
  Image2 = QImage(Display.isNull() ? QSize(1, 1) : Display.size(), QImage::Format_RGB32);
  Image2.fill(Qt::white);
  image2_updated();
}

void TKelvoraForm::Copy1Click() {
  switch (edit_target(*this)) {
    case EditTarget::Profile:
      if (!Display.isNull()) QGuiApplication::clipboard()->setImage(Display);
      break;
    case EditTarget::Bitmaps:
      if (!Image2.isNull()) QGuiApplication::clipboard()->setImage(Image2);
      break;
    case EditTarget::None:
      break;
  }
}

void TKelvoraForm::Cut1Click() {
  const EditTarget t = edit_target(*this);
  // Copies before the fill. QImage shares its pixels until one side writes, so filling the picture
  // with white does not alter the copy on the clipboard.
  Copy1Click();
  if (t == EditTarget::Profile && !Display.isNull()) {
    Display.fill(Qt::white);
    display_updated();
  } else if (t == EditTarget::Bitmaps && !Image2.isNull()) {
    Image2.fill(Qt::white);
    image2_updated();
  }
}

void TKelvoraForm::paste1Click() {
  const QImage clip = QGuiApplication::clipboard()->image();
  if (clip.isNull()) return;  // no picture on the clipboard: nothing to draw
  switch (edit_target(*this)) {
    case EditTarget::Profile:
      if (!Display.isNull()) {
        // The unnamed painter ends with this statement, so drawing is finished before the view is
        // updated. The profile keeps its size, and what reaches beyond it is cut off.
        QPainter(&Display).drawImage(0, 0, clip);
        display_updated();
      }
      break;
    case EditTarget::Bitmaps: {
      // The new picture takes the pasted bitmap's size, so nothing of it is cropped.
      PageControl1->setCurrentWidget(BitmapsSheet);
      Image2 = QImage(clip.size(), QImage::Format_RGB32);
      Image2.fill(Qt::white);
      QPainter(&Image2).drawImage(0, 0, clip);
      image2_updated();
      break;
    }
    case EditTarget::None:
      break;
  }
}

void TKelvoraForm::SpeedButton7Click() {
  if (Image2.isNull()) return;
  QGuiApplication::clipboard()->setImage(Image2);
  // The picture is read back from the clipboard after being put there. If that yields nothing,
  // Image2 itself goes to the board.
  const QImage back = QGuiApplication::clipboard()->image();
  TInterpret_Form* board = interpret_form();
  board->show();
  board->show_picture(back.isNull() ? Image2 : back,
                      QFileInfo(QString::fromStdString(st.INFILENAME)).fileName());
}

}  // namespace tarvolin::ui
