// The batch windows' host and their open dialog.
#include "processing/ui/batch_host.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formats/input_files.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

// Gives the batch windows a common frame and one way of choosing their input. A window derived
// from BatchForm gets its menus, memo and START button from the constructor, and still has to
// connect the actions and place Memo1 and START in layout_. START is disabled until open_selection
// has stored a selection that choose_segy_files accepted.
BatchHost::~BatchHost() = default;

std::optional<QStringList> choose_segy_files(QWidget* parent, const QString& WORK) {
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = WORK;
  spec.filter = "SEGY Files|*.seg; *.sgy";
  spec.default_ext = ".seg";
  spec.multiple = true;
  const FileDialogResult r = dialogs().open_files(parent, spec);
  if (!r.ok()) return std::nullopt;
  // One file of another kind refuses the whole selection, so a caller gets every chosen file or
  // none, not a shortened list.
  for (const QString& f : r.files)
    if (input_kind(f.toStdString()) != InputKind::Segy) {
      dialogs().captioned_message(parent, "Error", "Seg-Y files only.");
      return std::nullopt;
    }
  return r.files;
}

BatchForm::BatchForm(TraceState& st, BatchHost& host, QWidget* parent, const char* name, const char* open_text,
                     const char* exit_text)
    : QWidget(parent, Qt::Window), st_(st), host_(host) {
  setObjectName(name);
  layout_ = new QVBoxLayout(this);
  MainMenu1 = new QMenuBar(this);
  layout_->setMenuBar(MainMenu1);
  QMenu* file = MainMenu1->addMenu("File");
  open_action_ = file->addAction(open_text);
  exit_action_ = file->addAction(exit_text);
  QMenu* help = MainMenu1->addMenu("Help");
  readme_action_ = help->addAction("Readme");
  Memo1 = new LineMemo(this);
  Memo1->setObjectName("Memo1");
  START = new QPushButton("START", this);
  START->setObjectName("START");
  START->setEnabled(false);
}

void BatchForm::open_selection() {
  const auto chosen = choose_segy_files(this, QString::fromStdString(st_.WORKINGDIRNAME));
  // After a cancelled or refused dialog the earlier files, FILENUMBER and the state of START stay
  // as they were.
  if (!chosen) return;
  files = *chosen;
  FILENUMBER = int(files.size());
  START->setEnabled(true);
  // The names go below the lines already in the memo, while files itself is replaced.
  for (const QString& f : files) Memo1->appendPlainText(f);
}

void BatchForm::show_lines(std::initializer_list<const char*> lines) {
  Memo1->clear();
  for (const char* l : lines) Memo1->appendPlainText(l);
}

}  // namespace tarvolin::ui
