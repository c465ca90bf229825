// The raster calibration window.
#include "app/ui/bmp_form.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/frame_file.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

namespace {

// Lets the user type, load and save the eight texts that frame an imported section picture, and
// hands the checked frame to the host window. The texts live in the eight edits, and one index
// addresses the same value in the captions, the initial texts, the object names and
// SectionFrameTexts. Loading fills the edits from a file or, when the file does not exist, from
// defaults for the picture's size, and applies nothing yet. Saving writes the texts as typed.
// Leaving the window runs FormClose, which parses the texts and has the host either apply the
// frame or refuse it.
constexpr std::array<const char*, 8> kCaptions = {"Start Sweep (msec)", "End Sweep (msec)", "Start Shot",
                                                  "End Shot",           "X min (pixels)",   "X max (pixels)",
                                                  "Y min (pixels)",     "Y max (pixels)"};
// Fixed starting texts that take no account of the picture. If the window is closed before
// anything is loaded or typed, these are the values that get parsed.
constexpr std::array<const char*, 8> kInitial = {"0", "1000", "1", "1000", "25", "1000", "25", "1000"};

}  // namespace

// The host is kept as a reference and used by the load, save and close handlers, so it must
// outlive the window.
TBMPForm::TBMPForm(SectionFrameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName("BMPForm");
  setWindowTitle("BMPForm");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* v = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  v->setMenuBar(bar);
  QMenu* file = bar->addMenu("File");
  QAction* load = file->addAction("&Load Boundaries");
  load->setObjectName("LoadBNDFile1");
  QAction* save = file->addAction("&Save Boundaries");
  save->setObjectName("SaveBoundaries1");
  QAction* exit = file->addAction("E&xit");
  exit->setObjectName("Exit1");
  connect(load, &QAction::triggered, this, &TBMPForm::LoadBNDFile1Click);
  connect(save, &QAction::triggered, this, &TBMPForm::SaveBoundaries1Click);
  connect(exit, &QAction::triggered, this, &TBMPForm::Exit1Click);

  // Index i picks caption, initial text and object name together, so the tables must keep one
  // order: i = 4 gives the edit captioned "X min (pixels)" holding "25".
  for (std::size_t i = 0; i < 8; ++i) {
    auto* box = new QGroupBox(kCaptions[i], this);
    auto* bl = new QHBoxLayout(box);
    edits[i] = new QLineEdit(kInitial[i], box);
    edits[i]->setObjectName(kSectionFrameEdits[i]);
    bl->addWidget(edits[i]);
    v->addWidget(box);
  }
  // Second names for the same widgets, not new ones. They must follow the caption order: edits[2]
  // is captioned "Start Shot" and is therefore Left.
  Top = edits[0], Bottom = edits[1], Left = edits[2], Right = edits[3];
  xmin = edits[4], xmax = edits[5], ymin = edits[6], ymax = edits[7];

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("Cancel", this);
  BitBtn2->setObjectName("BitBtn2");
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  v->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &TBMPForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TBMPForm::BitBtn2Click);

  statusmap = new QStatusBar(this);
  statusmap->setObjectName("statusmap");
  statusmap->setSizeGripEnabled(false);
  statusPanel = new QLabel("BND File", statusmap);
  statusmap->addWidget(statusPanel, 1);
  v->addWidget(statusmap);
}

// Takes the raw texts without any check. FormClose passes them to the parser, while saving writes
// them unparsed.
SectionFrameTexts TBMPForm::texts() const {
  SectionFrameTexts t;
  for (std::size_t i = 0; i < 8; ++i) t[i] = edits[i]->text().toStdString();
  return t;
}

void TBMPForm::set_status(const QString& text) { statusPanel->setText(text); }

// Ends in one of three ways: a file that reads well fills the edits and informs the host, an
// unreadable one leaves the edits alone, and a missing one opens the window with defaults. Only
// the first calls frame_file_loaded.
void TBMPForm::LoadParam(const QString& FILENAME) {
  if (QFileInfo::exists(FILENAME)) {
    std::string error;
    const auto t = read_section_frame_file(FILENAME.toStdString(), &error);
    if (!t) {
      dialogs().message(this, QString::fromStdString(error));  // the edits stay as they were
      return;
    }
    for (std::size_t i = 0; i < 8; ++i) edits[i]->setText(QString::fromStdString((*t)[i]));
    const QString text = "BND File : " + QFileInfo(FILENAME).fileName();
    set_status(text);
    host_.show_frame_status(text);
    host_.frame_file_loaded();
    return;
  }
  // Only the missing-file path opens the window itself, because here the user has to supply the
  // values. The defaults depend on the size of the imported picture.
  show();
  const QSize s = host_.picture_size();
  const SectionFrameTexts d = default_section_frame(s.width(), s.height());
  for (std::size_t i = 0; i < 8; ++i) edits[i]->setText(QString::fromStdString(d[i]));
  set_status("BND File NOT FOUND!!!! ");
  host_.show_frame_status("BND File: NOT FOUND !!!!");
}

void TBMPForm::LoadBNDFile1Click() {
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = QDir(host_.working_dir()).filePath("BND");
  spec.filter = "Line Boundaries|*.bnd;*.BND";
  spec.default_ext = ".BND";
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) return;
  // Keeps the chosen name whether or not the read that follows succeeds.
  BNDFILENAME = r.files.first();
  LoadParam(BNDFILENAME);
}

void TBMPForm::SaveBoundaries1Click() {
  FileDialogSpec spec;
  spec.title = "Save";
  spec.dir = QDir(host_.working_dir()).filePath("BND");
  spec.filter = "Map Boundaries|*.BND;*.bnd";
  spec.default_ext = ".BND";
  spec.confirm_overwrite = true;
  spec.must_exist = false;
  // Proposes the input's name with its last extension replaced: "line.7.bmp" gives "line.7.BND".
  spec.file_name = QFileInfo(host_.input_file()).completeBaseName() + ".BND";
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  BNDFILENAME = r.files.first();
  FrameLines lines;
  const SectionFrameTexts t = texts();
  // The file keeps the order of the edits, so the first line gets the start sweep and the eighth Y
  // max.
  for (std::size_t i = 0; i < 8; ++i) lines[i] = t[i];
  // An empty string means the write succeeded. After a failure the status text keeps its former
  // file name.
  if (const std::string error = write_frame_file(BNDFILENAME.toStdString(), lines); !error.empty()) {
    dialogs().message(this, QString::fromStdString(error));
    return;
  }
  set_status("BND File :" + QFileInfo(BNDFILENAME).fileName());
}

bool TBMPForm::FormClose() {
  // The picture's size is fetched at closing time, so the texts are checked against the picture
  // the host holds now, not the one present when they were typed.
  const QSize s = host_.picture_size();
  std::string error;
  const auto f = parse_section_frame(texts(), s.width(), s.height(), &error);
  if (!f) {
    // The host refuses the frame before the message opens, so the run is already barred while the
    // user reads it.
    host_.refuse_section_frame();
    dialogs().message(this, "The frame cannot be used: " + QString::fromStdString(error) + ".");
    return false;
  }
  host_.apply_section_frame(*f);
  return true;
}

// OK keeps the window open while the frame cannot be used; the other ways out close it.
void TBMPForm::BitBtn1Click() {
  if (FormClose()) hide();
}
void TBMPForm::BitBtn2Click() {
  // The result is dropped on purpose of closing: a usable frame is applied on this path too, and
  // an unusable one is refused with its message, but the window hides either way.
  FormClose();
  hide();
}
void TBMPForm::Exit1Click() { BitBtn2Click(); }
// Escape and the close box come here (QDialog's close event rejects).
void TBMPForm::reject() { BitBtn2Click(); }

}  // namespace tarvolin::ui
