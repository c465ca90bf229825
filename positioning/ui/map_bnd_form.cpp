// The map frame window.
#include "positioning/ui/map_bnd_form.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tarvolin::ui {

namespace {

// OpenDialog1 and SaveDialog1: frame files.
FileDialogSpec bnd_dialog(const char* title, const QString& dir) {
  FileDialogSpec spec;
  spec.title = title;
  spec.dir = dir;
  // Both spellings are listed for file systems that tell upper from lower case.
  spec.filter = "Map Boundaries|*.BND;*.bnd";
  spec.default_ext = ".BND";
  return spec;
}

}  // namespace

// Builds the widgets first, then connects them, and only then attaches to the frame, because
// refresh uses all eight edits and the status label. The frame is held by reference and must
// outlive the window, whose destructor still writes to it.
TMapBNDForm::TMapBNDForm(MapFrame& frame, QWidget* parent) : QWidget(parent, Qt::Window), frame_(frame) {
  setObjectName("MapBNDForm");
  setWindowTitle("MapBNDForm");
  resize(331, 476);
  auto* v = new QVBoxLayout(this);
  MainMenu = new QMenuBar(this);
  QMenu* file = MainMenu->addMenu("&File");
  LoadBNDFile1 = file->addAction("&Load Boundaries");
  SaveBoundaries1 = file->addAction("&Save Boundaries");
  Exit1 = file->addAction("E&xit");
  v->setMenuBar(MainMenu);

  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  Top = edit("Top");
  Bottom = edit("Bottom");
  Left = edit("Left");
  Right = edit("Right");
  xmin = edit("xmin");
  xmax = edit("xmax");
  ymin = edit("ymin");
  ymax = edit("ymax");

  auto* bounds = new QGroupBox("Boundaries", this);
  auto* bl = new QFormLayout(bounds);
  bl->addRow("Top", Top);
  bl->addRow("Bottom", Bottom);
  bl->addRow("Left", Left);
  bl->addRow("Right", Right);
  v->addWidget(bounds);
  auto* borders = new QGroupBox("Image borders", this);
  auto* il = new QFormLayout(borders);
  il->addRow("X min (Left Image Coord.)", xmin);
  il->addRow("X max (Right Image Coord.)", xmax);
  il->addRow("Y min (Top Image Coord.)", ymin);
  il->addRow("Y max (Bottom Image Coord.)", ymax);
  v->addWidget(borders);

  Projection = new QGroupBox("Projection", this);
  Projection->setObjectName("Projection");
  auto* pl = new QGridLayout(Projection);
  const char* items[] = {"Linear", "UTM", "Direct Mercator", "Stereographic"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(items[i], Projection);
    b->setChecked(i == 0);
    // Fills two columns row by row: item 2, "Direct Mercator", lands in row 1, column 0.
    pl->addWidget(b, i / 2, i % 2);
  }
  // Disabling the group disables its buttons too, so the choice stays on "Linear" and needs no
  // connection.
  Projection->setEnabled(false);
  v->addWidget(Projection);
  v->addStretch(1);

  auto* bar = new QStatusBar(this);
  statusmap = new QLabel(this);
  statusmap->setObjectName("statusmap");
  bar->addWidget(statusmap, 1);
  v->addWidget(bar);

  // The order has to match frame_.texts(), since edit and text are paired by index alone. refresh
  // holds the same list, and a change to one must be made in both.
  QLineEdit* const edits[8] = {Top, Bottom, Left, Right, xmin, xmax, ymin, ymax};
  // textEdited is emitted for the user's typing but not for setText, so a refresh does not write
  // the texts back into the frame.
  for (int i = 0; i < 8; ++i)
    connect(edits[i], &QLineEdit::textEdited, this,
            [this, i](const QString& t) { *frame_.texts()[std::size_t(i)] = t.toStdString(); });
  connect(LoadBNDFile1, &QAction::triggered, this, &TMapBNDForm::LoadBNDFile1Click);
  connect(SaveBoundaries1, &QAction::triggered, this, &TMapBNDForm::SaveBoundaries1Click);
  connect(Exit1, &QAction::triggered, this, &TMapBNDForm::Exit1Click);
  // This assignment takes the place of a handler set earlier, so the frame notifies one window at
  // a time.
  frame_.changed = [this] { refresh(); };
  refresh();
}

// The handler holds a pointer to this window; cleared here, it cannot be called after the window
// is gone.
TMapBNDForm::~TMapBNDForm() { frame_.changed = nullptr; }

void TMapBNDForm::refresh() {
  QLineEdit* const edits[8] = {Top, Bottom, Left, Right, xmin, xmax, ymin, ymax};
  const auto texts = frame_.texts();
  for (int i = 0; i < 8; ++i) {
    const QString t = QString::fromStdString(*texts[std::size_t(i)]);
    // setText moves the cursor to the end, so an edit that already shows the text is left alone
    // and the user can go on typing in the middle.
    if (edits[i]->text() != t) edits[i]->setText(t);
  }
  statusmap->setText(QString::fromStdString(frame_.status));
}

void TMapBNDForm::LoadBNDFile1Click() {
  const FileDialogResult r = dialogs().open_files(this, bnd_dialog("Load Boundaries", OpenDialog1InitialDir));
  // A cancelled dialog ends here without a message, and the frame stays as it was.
  if (!r.ok()) return;
  const QString name = r.files.first();
  const std::string err = load_frame_file(frame_, name.toStdString());
  if (!err.empty()) {
    dialogs().message(this, QString::fromStdString(err));
    // Leaves before the status is set, so the status line does not name a file that failed to
    // load.
    return;
  }
  frame_.set_status("MBF File :" + name.toStdString());
}

void TMapBNDForm::SaveBoundaries1Click() {
  FileDialogSpec spec = bnd_dialog("Save Boundaries", SaveDialog1InitialDir);
  spec.confirm_overwrite = true;
  // The name may be new when saving; an existing file is covered by the overwrite question
  // instead.
  spec.must_exist = false;
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  const QString name = r.files.first();
  const std::string err = save_frame_file(frame_, name.toStdString());
  if (!err.empty()) {
    dialogs().message(this, QString::fromStdString(err));
    return;
  }
  frame_.set_status("MBF File :" + name.toStdString());
}

// Only hides the window: the object lives on, still attached to the frame, and keeps following its
// changes until it is shown again.
void TMapBNDForm::Exit1Click() { hide(); }

// Only asks for a name and writes nothing; the caller must test the result for a cancelled dialog
// before using it.
FileDialogResult TMapBNDForm::run_SaveDialog2(const QString& dir) {
  FileDialogSpec spec;
  spec.title = "Save";
  spec.dir = dir;
  spec.filter = "XYZ Files|*.xyz;*.XYZ";
  spec.default_ext = ".xyz";
  spec.confirm_overwrite = true;
  spec.must_exist = false;
  return dialogs().save_file(this, spec);
}

}  // namespace tarvolin::ui
