// The notebook window.
#include "app/ui/notes_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/readout.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

// Edits one text file in Memo1 and can draw its points into the host's profile picture. OpenClick
// gets a name from the dialog and hands it to OPEN, which loads the text and, for three file
// kinds, goes on to PenColorClick and DRAW_POINTS. Two names are kept: OpenDialog1FileName decides
// the kind, PATHNAME is where SaveClick writes. The pen and its position belong to the host and
// are changed through references, so what is set here holds for its canvas too.
NotesHost::~NotesHost() = default;

TNotesForm::TNotesForm(NotesHost& host, ReadoutState& readout, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host), readout_(readout) {
  setObjectName("NotesForm");
  setWindowTitle("NotesForm");
  resize(363, 469);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  MenuBar = new QMenuBar(this);
  v->setMenuBar(MenuBar);

  QMenu* file = MenuBar->addMenu("File");
  New1 = file->addAction("New");
  Open1 = file->addAction("Open");
  Save1 = file->addAction("Save");
  SaveAs1 = file->addAction("Save as");
  Exit1 = file->addAction("Exit");
  QMenu* edit = MenuBar->addMenu("Edit");
  Cut1 = edit->addAction("Cut");
  Cut1->setShortcut(QKeySequence("Ctrl+X"));
  Copy1 = edit->addAction("Copy");
  Copy1->setShortcut(QKeySequence("Ctrl+C"));
  Paste1 = edit->addAction("Paste");
  Paste1->setShortcut(QKeySequence("Ctrl+V"));
  Delete1 = edit->addAction("Delete");
  Delete1->setShortcut(QKeySequence("Ctrl+T"));
  SelectAll1 = edit->addAction("Select all");
  SelectAll1->setShortcut(QKeySequence("Ctrl+A"));
  // These keys work only while the focus is in a widget that carries the actions, hence the
  // addActions call on Memo1 further down. The default context would claim them for the whole
  // window.
  for (QAction* a : {Cut1, Copy1, Paste1, Delete1, SelectAll1}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QMenu* pen = MenuBar->addMenu("Pen");
  PenColor1 = pen->addAction("Color");
  QMenu* thick = pen->addMenu("Thicness");
  for (int w = 1; w <= 5; ++w) connect(thick->addAction(QString::number(w)), &QAction::triggered, this, [this, w] { set_pen_width(w); });
  QMenu* style = pen->addMenu("Style");
  const std::pair<const char*, Qt::PenStyle> styles[] = {{"Solid", Qt::SolidLine},
                                                         {"Dashed", Qt::DashLine},
                                                         {"Dotted", Qt::DotLine},
                                                         {"Dash-Dot", Qt::DashDotLine},
                                                         {"Dash-Dot-Dot", Qt::DashDotDotLine}};
  for (const auto& [name, s] : styles) {
    // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
    const Qt::PenStyle ps = s;
    connect(style->addAction(name), &QAction::triggered, this, [this, ps] { set_pen_style(ps); });
  }

  auto* tools = new QToolBar(this);
  v->addWidget(tools);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->addActions({Cut1, Copy1, Paste1, Delete1, SelectAll1});
  v->addWidget(Memo1, 1);
  auto* sb = new QStatusBar(this);
  StatusPanel = new QLabel("File", sb);
  sb->addWidget(StatusPanel);
  v->addWidget(sb);

  tools->addAction("New File", this, &TNotesForm::NewClick);
  tools->addAction("Open", this, [this] { OpenClick(); });
  tools->addAction("Save", this, &TNotesForm::SaveClick);
  tools->addAction("Copy", Memo1, &QPlainTextEdit::copy);
  tools->addAction("Cut", Memo1, &QPlainTextEdit::cut);
  tools->addAction("Paste", Memo1, &QPlainTextEdit::paste);
  tools->addAction("Clear", this, [this] { Memo1->textCursor().removeSelectedText(); });
  tools->addAction("Set pen color", this, &TNotesForm::PenColorClick);
  Edit2 = new QLineEdit(this);
  Edit2->setReadOnly(true);
  Edit2->setMaximumWidth(30);
  tools->addWidget(Edit2);
  // Has to follow the creation of Edit2, which set_swatch styles.
  set_swatch(Qt::black);

  connect(New1, &QAction::triggered, this, &TNotesForm::NewClick);
  connect(Open1, &QAction::triggered, this, [this] { OpenClick(); });
  connect(Save1, &QAction::triggered, this, &TNotesForm::SaveClick);
  connect(SaveAs1, &QAction::triggered, this, &TNotesForm::SaveAsClick);
  connect(Exit1, &QAction::triggered, this, &QWidget::close);
  connect(Cut1, &QAction::triggered, Memo1, &QPlainTextEdit::cut);
  connect(Copy1, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
  connect(Paste1, &QAction::triggered, Memo1, &QPlainTextEdit::paste);
  connect(Delete1, &QAction::triggered, this, [this] {
    Memo1->textCursor().removeSelectedText();
    readout_.NOTECOUNT = 0;
  });
  connect(SelectAll1, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
  connect(PenColor1, &QAction::triggered, this, &TNotesForm::PenColorClick);
}

void TNotesForm::set_swatch(const QColor& c) {
  swatch_color = c;
  Edit2->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(c.name()));
}

// Takes the last four characters, not a parsed suffix: "picks.mut" gives ".MUT", while "line.xy"
// gives "E.XY" and so matches none of the three-letter kinds.
QString TNotesForm::kind() const { return OpenDialog1FileName.right(4).toUpper(); }

// An empty memo already has one block, which the first line fills, so that call returns 0; with
// three lines present the next one gets index 3.
int TNotesForm::append_line(const QString& line) {
  Memo1->appendPlainText(line);
  return Memo1->document()->blockCount() - 1;
}

void TNotesForm::NewClick() {
  Memo1->selectAll();
  // Removing the text through a cursor keeps it in the undo history, which Memo1->clear() would
  // drop.
  Memo1->textCursor().removeSelectedText();
  OpenClick();
}

bool TNotesForm::OpenClick() {
  FileDialogSpec spec;
  spec.dir = OpenDialog1InitialDir;
  spec.filter = "Pattern Files (*.dgt, mut, ref)|*.mut; *.dgt; *.ref";
  // A name without a file is accepted, which is how a new notebook gets its name.
  spec.must_exist = false;
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) return false;
  // Must be set before OPEN, which reads the kind from this member and not from its argument.
  OpenDialog1FileName = r.files.front();
  OpenDialog1InitialDir = QFileInfo(OpenDialog1FileName).absolutePath();
  OPEN(OpenDialog1FileName);
  return true;
}

void TNotesForm::OPEN(const QString& AFILENAME) {
  PATHNAME = AFILENAME;
  setWindowTitle(QFileInfo(AFILENAME).fileName());
  Memo1->clear();
  QFile f(AFILENAME);
  if (f.exists()) {
    if (!f.open(QIODevice::ReadOnly)) {
      // The notebook stays empty and unnamed, so that no Save writes it over the file.
      PATHNAME.clear();
      setWindowTitle("NotesForm");
      dialogs().message(this, QStringLiteral("Unable to read file \"%1\": %2").arg(AFILENAME, f.errorString()));
      return;
    }
    QString text = QString::fromLocal8Bit(f.readAll());
    // Memo1 works with bare line feeds. One final line end is dropped so that no empty last line
    // appears: "a\r\nb\r\n" becomes the two lines "a" and "b". SaveClick puts both back.
    text.replace("\r\n", "\n");
    if (text.endsWith('\n')) text.chop(1);
    Memo1->setPlainText(text);
    Memo1->document()->setModified(false);
    const QString k = kind();
    if (host_.go_enabled() && (k == ".MUT" || k == ".DGT" || k == ".REF")) {
      // The colour is asked for first, so that the points are drawn with the chosen pen.
      PenColorClick();
      DRAW_POINTS();
    }
  } else {
    // The memo is empty here and PATHNAME keeps the new name, so the next Save creates the file.
    StatusPanel->setText(QFileInfo(OpenDialog1FileName).fileName());
  }
}

// Turns the memo's present lines, saved or not, into move and line steps and paints them into the
// host's image itself. Nothing happens without a picture or when no steps result.
void TNotesForm::DRAW_POINTS() {
  QImage* img = host_.display_image();
  if (!img || img->isNull()) return;
  std::vector<std::string> lines;
  for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
  const auto steps = notes_overlay(lines, kind().toStdString(), host_.overlay_geometry());
  if (steps.empty()) return;
  QPainter p(img);
  p.setPen(host_.canvas_pen());
  // A reference to the host's pen position: the first line starts where the pen was last left
  // unless a move comes first. A move to (10, 5) and then a line to (20, 8) draws one segment and
  // leaves the pen at (20, 8).
  QPointF& pos = host_.canvas_pen_pos();
  for (const OverlayStep& s : steps) {
    const QPointF to(s.x, s.y);
    if (!s.move) p.drawLine(pos, to);
    pos = to;
  }
  // The painter has to let go of the image before the host is told to repaint from it.
  p.end();
  host_.display_updated();
}

// Without a name this goes through SaveAsClick, which sets PATHNAME and calls back here.
void TNotesForm::SaveClick() {
  if (PATHNAME.isEmpty()) {
    SaveAsClick();
    return;
  }
  // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
  // leaves the old file as it was.
  QSaveFile f(PATHNAME);
  QString text = Memo1->toPlainText();
  text.replace("\n", "\r\n");
  // The last line gets its line end too, as OPEN took one off; an empty memo gives an empty file.
  if (!text.isEmpty()) text += "\r\n";
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toLocal8Bit()) < 0 || !f.commit()) {
    dialogs().message(this, QStringLiteral("Unable to write file \"%1\": %2").arg(PATHNAME, f.errorString()));
    return;
  }
  Memo1->document()->setModified(false);
}

void TNotesForm::SaveAsClick() {
  FileDialogSpec spec;
  spec.title = "Save";
  spec.dir = QFileInfo(PATHNAME).absolutePath();
  spec.file_name = PATHNAME;
  spec.filter = "Pattern Files (dgt, mut, xy)|*.mut; *.xy; *.dgt";
  spec.confirm_overwrite = true;
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  // Set before SaveClick is called, since an empty PATHNAME would send it straight back to this
  // dialog.
  PATHNAME = r.files.front();
  setWindowTitle(QFileInfo(PATHNAME).fileName());
  SaveClick();
}

// No colour from the dialog leaves the pen alone; the swatch follows the dialog's current colour
// in both cases.
void TNotesForm::PenColorClick() {
  if (auto c = host_.run_color_dialog()) host_.canvas_pen().setColor(*c);
  set_swatch(host_.color_dialog_color());
}

void TNotesForm::set_pen_width(int w) { host_.canvas_pen().setWidth(w); }
void TNotesForm::set_pen_style(Qt::PenStyle s) { host_.canvas_pen().setStyle(s); }

// ActivationChange comes on losing activation as well as on gaining it, so isActiveWindow() picks
// out the second.
void TNotesForm::changeEvent(QEvent* e) {
  // FormActivate: the profile pen takes the swatch's colour.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) host_.canvas_pen().setColor(swatch_color);
  QWidget::changeEvent(e);
}

void TNotesForm::closeEvent(QCloseEvent* e) {
  Memo1->clear();  // not saved
  QWidget::closeEvent(e);
}

}  // namespace tarvolin::ui
