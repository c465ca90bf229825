// The pellory and corvex windows: selection, checks before a batch, the batch, its report.
#include "app/ui/tool_front_ends.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "app/tool_jobs.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

namespace {

// Runs command-line tools over a list of files, one process at a time, and logs the course in
// Memo1. A window's Button1Click checks its conditions and calls run_batch, which plans the jobs,
// asks before replacing files and starts the ToolBatch. The batch's signals then lead to
// file_started, report and batch_ended. Items count just the files that really run, so file_index
// turns an item number into a position in `files`. The help window starts corvex by itself,
// outside any batch.
std::vector<std::string> to_std(const QStringList& l) {
  std::vector<std::string> v;
  v.reserve(static_cast<std::size_t>(l.size()));
  for (const QString& s : l) v.push_back(s.toStdString());
  return v;
}

QStringList to_qt(const std::vector<std::string>& v) {
  QStringList l;
  for (const std::string& s : v) l << QString::fromStdString(s);
  return l;
}

QString file_name(const QString& path) { return QFileInfo(path).fileName(); }

// A command line as the user would type it again: words with blanks or quotes are quoted.
QString shown_command(const QString& program, const QStringList& args) {
  QStringList words;
  for (QString a : QStringList{program} + args) {
    // An empty word needs quotes too, or it would vanish between two blanks.
    if (a.isEmpty() || a.contains(' ') || a.contains('"') || a.contains('\t')) {
      // QProcess::splitCommand reads three quotes as one literal quote, so the word a"b is shown
      // as "a"""b".
      a.replace('"', "\"\"\"");
      a = '"' + a + '"';
    }
    words << a;
  }
  return words.join(' ');
}

}  // namespace

// --- ToolBatch ---------------------------------------------------------------------------------

void ToolBatch::start(const QList<Item>& items) {
  // A start during a batch is ignored, because replacing items_ would pull the list from under
  // index_.
  if (running()) return;
  items_ = items;
  // next() counts up before it looks, so the first item is 0.
  index_ = -1;
  stopping_ = false;
  next();
}

void ToolBatch::stop() {
  // Set before the run is stopped, so that next() finds the flag when the run's end is reported.
  stopping_ = true;
  if (run_) run_->stop();
}

// Starts the item after index_, or ends the batch. It is called again from each run's finished
// signal, which keeps the tools strictly one after another.
void ToolBatch::next() {
  ++index_;
  if (stopping_ || index_ >= items_.size()) {
    run_ = nullptr;
    // Stopped means that files were left over. With 3 items, a stop during item 1 brings index_ to
    // 2 and gives true; a stop during the last one brings it to 3 and gives false.
    const bool stopped = stopping_ && index_ < items_.size();
    emit done(stopped);
    return;
  }
  emit item_started(index_);
  ToolRun* run = launcher().start_tool(items_[index_].spec, this);
  run_ = run;
  connect(run, &ToolRun::finished, this, [this, run](const ToolOutcome& o) {
    // Deletion is deferred because this code runs inside a signal of that same object.
    run->deleteLater();
    run_ = nullptr;
    if (o.status == ToolOutcome::NotStarted) stopping_ = true;  // the rest would fail alike
    // Sent before next(), while index_ still names the item that ended.
    emit item_finished(index_, o);
    next();
  });
}

// --- ToolWindow --------------------------------------------------------------------------------

ToolWindow::ToolWindow(const TraceState& s, QString dir, QWidget* parent)
    : QDialog(parent), st(s), tools_dir(std::move(dir)) {
  auto* v = new QVBoxLayout(this);
  MainMenu1 = new QMenuBar(this);
  v->setMenuBar(MainMenu1);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  v->addWidget(Label1);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  v->addWidget(Memo1, 1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("START", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  v->addLayout(buttons);
  connect(Button2, &QPushButton::clicked, this, &ToolWindow::Button2Click);
  connect(&batch_, &ToolBatch::item_started, this, [this](int i) { file_started(i); });
  connect(&batch_, &ToolBatch::item_finished, this, [this](int i, const ToolOutcome& o) { report(i, o); });
  // Puts back the buttons that run_batch changed, then calls the window's own ending and last the
  // outside hook. This also runs after a stop.
  connect(&batch_, &ToolBatch::done, this, [this](bool stopped) {
    if (stopped) Memo1->appendPlainText("Stopped: the remaining files were not processed.");
    Button1->setEnabled(true);
    Button2->setText("Cancel");
    batch_ended();
    if (on_batch_done) on_batch_done();
  });
}

ToolWindow::~ToolWindow() = default;

// During a batch the button reads Stop and the window stays open to show the last report;
// otherwise it hides the window.
void ToolWindow::Button2Click() {
  if (batch_.running()) {
    batch_.stop();
    return;
  }
  hide();
}

void ToolWindow::reject() {
  if (batch_.running()) return;  // Escape does not stop a batch: Stop does
  QDialog::reject();
}

void ToolWindow::closeEvent(QCloseEvent* e) {
  // The base class closes by way of reject(), which refuses while a batch is running. As long as
  // the stopped tool has not ended, the window therefore stays open.
  batch_.stop();
  QDialog::closeEvent(e);
}

QStringList ToolWindow::choose_files(const QString& filter, const std::vector<std::string>& upper_exts,
                                     const QString& kind) {
  // `files` must not change during a batch, since file_started and report look names up in it.
  if (batch_running()) return {};
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = QString::fromStdString(st.WORKINGDIRNAME);
  spec.filter = filter;
  spec.multiple = true;
  const FileDialogResult r = dialogs().open_files(this, spec);
  QStringList chosen;
  for (const QString& f : r.files) {
    // One wrong file rejects the whole choice. The callers take an empty result as a reason to
    // keep their earlier selection.
    if (!has_extension_of(f.toStdString(), upper_exts)) {
      dialogs().message(this, "Not " + kind + ": " + f + ". The selection is kept as it was.");
      return {};
    }
    // Made absolute because a tool may run in another working directory, as corvex does.
    chosen << QFileInfo(f).absoluteFilePath();
  }
  return chosen;
}

// Returns an empty string after telling the user, so callers just give up. An empty tools_dir
// means the folder of the program itself.
QString ToolWindow::tool_path(const QString& name) {
  const QString dir = tools_dir.isEmpty() ? QCoreApplication::applicationDirPath() : tools_dir;
  const QString path = dir + "/" + name;
  const QFileInfo fi(path);
  if (!fi.isFile() || !fi.isExecutable()) {
    dialogs().message(this, "The program " + path + " is missing or cannot be run.");
    return {};
  }
  return path;
}

// `outs` holds one output for each entry of `files`, in the same order. spec_of is called for the
// files that will run, in running order and before the user is asked about replacing.
void ToolWindow::run_batch(const QString& tool_name, const QStringList& outs,
                           const std::function<ToolSpec(const QString&, const QString&)>& spec_of) {
  const std::vector<ToolJob> jobs = plan_tool_jobs(to_std(files), to_std(outs), st.INFILENAME);
  QList<ToolBatch::Item> items;
  batch_index_.clear();
  int existing = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const QString in = QString::fromStdString(jobs[i].input);
    const QString out = QString::fromStdString(jobs[i].output);
    if (!jobs[i].skip.empty()) {
      // A skipped file is logged with its reason and does not hold up the others.
      Memo1->appendPlainText(file_name(in) + ": " + QString::fromStdString(jobs[i].skip));
      continue;
    }
    if (QFileInfo::exists(out)) ++existing;
    items.push_back({in, spec_of(in, out)});
    // Remembers which file an item stands for. With three files and the second skipped,
    // batch_index_ is {0, 2}, so item 1 is the third file.
    batch_index_.push_back(static_cast<int>(i));
  }
  // With all files skipped nothing starts; the reasons are already in the memo.
  if (items.isEmpty()) return;
  if (existing > 0 &&
      !dialogs().ask(this, windowTitle(),
                     QString("%1 of the output files exist already and will be replaced. Replace them?").arg(existing)))
    return;
  tool_name_ = tool_name;
  for (ToolBatch::Item& it : items) it.spec.time_limit_ms = time_limit_ms;
  // The buttons change before start(), which announces the first item at once.
  Button1->setEnabled(false);
  Button2->setText("Stop");
  batch_.start(items);
}

void ToolWindow::report(int item, const ToolOutcome& o) {
  const QString name = file_name(files.value(file_index(item)));
  QString head;
  switch (o.status) {
    case ToolOutcome::Exited:
      // Exit status 0 alone is not success: an error text with it is reported as a failure below.
      if (o.exit_code == 0 && o.error.isEmpty()) {
        Memo1->appendPlainText(o.count_lines > 0 ? QString("%1 traces written").arg(o.count_lines)
                                                 : QString("no traces written"));
        return;
      }
      head = o.exit_code != 0 ? QString("%1 ended with exit status %2 on %3").arg(tool_name_).arg(o.exit_code).arg(name)
                              : name + ": " + o.error;
      break;
    case ToolOutcome::Crashed:
      head = QString("%1 crashed on %2").arg(tool_name_, name);
      break;
    case ToolOutcome::NotStarted:
      head = QString("%1 could not be started on %2: %3").arg(tool_name_, name, o.error);
      break;
    case ToolOutcome::Stopped:
      head = QString("%1 was stopped on %2").arg(tool_name_, name);
      break;
    case ToolOutcome::TimedOut:
      head = QString("%1 was stopped on %2: it ran past its time limit").arg(tool_name_, name);
      break;
  }
  // A failed run may have written part of its traces, so the count is given here as well.
  if (o.count_lines > 0) head += QString(" (%1 traces written)").arg(o.count_lines);
  Memo1->appendPlainText(head + (o.last_lines.isEmpty() ? QString() : QString(". Its last output lines:")));
  for (const QString& l : o.last_lines) Memo1->appendPlainText("  " + l);
  // This outcome ends the batch and gets a message box. The others stay in the memo, so no box
  // interrupts the files still to come.
  if (o.status == ToolOutcome::NotStarted) dialogs().message(this, head);
}

// --- TXTF2SEG_form -----------------------------------------------------------------------------

TXTF2SEG_form::TXTF2SEG_form(const TraceState& s, const QString& dir, QWidget* parent) : ToolWindow(s, dir, parent) {
  setObjectName("XTF2SEG_form");
  setWindowTitle("XTF To SEGY Convert");
  resize(320, 424);
  Label1->setText("Files");
  auto* row = new QHBoxLayout;
  auto* verb = new QLabel("Verbosity", this);
  VerbSpin = new QSpinBox(this);
  VerbSpin->setObjectName("VerbSpin");
  VerbSpin->setRange(0, 5);
  row->addWidget(verb);
  row->addWidget(VerbSpin);
  row->addStretch(1);
  // The base constructor installed a QVBoxLayout, so the cast holds. Position 1 lies between
  // Label1 and Memo1, as the menu bar is not counted as a layout item.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
  QMenu* file = MainMenu1->addMenu("File");
  QAction* open = file->addAction("Open");
  open->setObjectName("MenuItem2");
  connect(open, &QAction::triggered, this, &TXTF2SEG_form::MenuItem2Click);
  connect(Button1, &QPushButton::clicked, this, &TXTF2SEG_form::Button1Click);
}

void TXTF2SEG_form::MenuItem2Click() {
  const QStringList chosen = choose_files("Triton Elics XTF format|*.XTF;*.xtf", {".XTF"}, "an XTF file");
  if (chosen.isEmpty()) return;
  files = chosen;
  // Rebuilt together with `files` so that both lists keep the same length and order.
  outputs.clear();
  for (const QString& f : files) outputs << QString::fromStdString(pellory_output_for(f.toStdString()));
  Memo1->appendPlainText(QString("%1 files opened").arg(files.size()));
}

void TXTF2SEG_form::Button1Click() {
  if (files.isEmpty() || batch_running()) return;
  const QString tool = tool_path("pellory");
  if (tool.isEmpty()) return;
  run_batch("pellory", outputs, [tool](const QString& in, const QString& out) {
    ToolSpec s;
    s.program = tool;
    s.args = to_qt(pellory_args(in.toStdString(), out.toStdString()));
    return s;
  });
}

void TXTF2SEG_form::file_started(int item) {
  const int i = file_index(item);
  Label1->setText("working on file: " + file_name(files.value(i)));
  // Counts in the whole selection: with the second of three files skipped, the numbers shown are 1
  // and 3 of 3.
  Memo1->appendPlainText(QString("Processing file number: %1 of %2").arg(i + 1).arg(files.size()));
}

// --- TCorvex_form ------------------------------------------------------------------------------

TCorvex_form::TCorvex_form(const TraceState& s, const QString& dir, QWidget* parent) : ToolWindow(s, dir, parent) {
  setObjectName("Corvex_form");
  setWindowTitle("Corvex");
  resize(322, 425);
  Label1->setText("COMMAND LINE");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setToolTip(
      "More corvex options, separated by blanks. Double quotes make one option of words with blanks "
      "(three double quotes stand for one quote); ' ; | and $ are taken as they stand. "
      "-f and -o are set by the window.");
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, Edit1);
  QMenu* file = MainMenu1->addMenu("File");
  QAction* open = file->addAction("&Open");
  open->setObjectName("MenuItem2");
  QAction* params = file->addAction("&Parameters List");
  params->setObjectName("parameters");
  connect(open, &QAction::triggered, this, &TCorvex_form::MenuItem2Click);
  connect(params, &QAction::triggered, this, &TCorvex_form::parametersClick);
  connect(Button1, &QPushButton::clicked, this, &TCorvex_form::Button1Click);
}

void TCorvex_form::MenuItem2Click() {
  const QStringList chosen = choose_files("SEG-Y files|*.SEG;*.seg;*.SGY;*.sgy", {".SEG", ".SGY"}, "a SEG-Y file");
  if (chosen.isEmpty()) return;
  files = chosen;
  Memo1->appendPlainText(QString("%1 files open").arg(files.size()));
}

void TCorvex_form::parametersClick() {
  // Does nothing until `help` has been set from outside.
  if (help) help->show_options();
}

// Checks everything that could fail for all files alike, namely working directory, options and
// program, before the batch starts, so that each gives one message and not one per file.
void TCorvex_form::Button1Click() {
  if (files.isEmpty() || batch_running()) return;
  if (st.WORKINGDIRNAME.empty()) {
    dialogs().message(this, "Select a working directory first: corvex writes its output files there.");
    return;
  }
  // Splits at blanks and honours double quotes only; no shell is involved, so characters such as ;
  // and $ reach corvex unchanged.
  const QStringList options = QProcess::splitCommand(Edit1->text());
  if (auto why = corvex_options_refusal(to_std(options))) {
    dialogs().message(this, QString::fromStdString(*why));
    return;
  }
  const QString tool = tool_path("corvex");
  if (tool.isEmpty()) return;
  // A copy of the folder used for this batch, so the closing line names it even if the working
  // directory changes meanwhile. The outputs are worked out here for the same reason, not when the
  // files are chosen.
  out_dir_ = QString::fromStdString(st.WORKINGDIRNAME);
  outputs.clear();
  for (const QString& f : files)
    outputs << QString::fromStdString(corvex_output_for(st.WORKINGDIRNAME, f.toStdString()));
  command_lines_.clear();
  run_batch("corvex", outputs, [this, tool, options](const QString& in, const QString& out) {
    ToolSpec s;
    s.program = tool;
    s.args = to_qt(corvex_args(in.toStdString(), out.toStdString(), to_std(options)));
    s.working_dir = out_dir_;
    s.stdout_file = QString::fromStdString(corvex_console_for(out.toStdString()));
    // One line is added per file that will run, so this list is indexed by item and not by
    // file_index.
    command_lines_ << shown_command(tool, s.args);
    return s;
  });
}

void TCorvex_form::file_started(int item) {
  Label1->setText("working on file: " + file_name(files.value(file_index(item))));
  Memo1->appendPlainText(command_lines_.value(item));
}

// Also written when the batch was stopped early.
void TCorvex_form::batch_ended() { Memo1->appendPlainText("OUT FILES in :" + out_dir_); }

// --- TCorvexhelp_form --------------------------------------------------------------------------

TCorvexhelp_form::TCorvexhelp_form(const QString& dir, QWidget* parent) : QDialog(parent), tools_dir_(dir) {
  setObjectName("Corvexhelp_form");
  setWindowTitle("Corvexhelp_form");
  resize(526, 851);
  auto* v = new QVBoxLayout(this);
  Text = new QPlainTextEdit(this);
  Text->setObjectName("Text");
  Text->setReadOnly(true);
  Text->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  v->addWidget(Text);
}

void TCorvexhelp_form::show_options() {
  show();
  raise();
  // The option text is fetched once and then kept; while a run is under way another call just
  // brings the window forward.
  if (filled_ || run_) return;
  const QString dir = tools_dir_.isEmpty() ? QCoreApplication::applicationDirPath() : tools_dir_;
  const QString path = dir + "/corvex";
  const QFileInfo fi(path);
  if (!fi.isFile() || !fi.isExecutable()) {
    dialogs().message(this, "The program " + path + " is missing or cannot be run.");
    return;
  }
  ToolSpec spec;
  spec.program = path;
  // Ten seconds, so that a tool that does not end by itself cannot keep the window waiting.
  spec.time_limit_ms = 10000;
  run_ = launcher().start_tool(spec, this);
  connect(run_, &ToolRun::finished, this, [this](const ToolOutcome& o) {
    run_->deleteLater();
    if (o.ok()) {
      Text->setPlainText(o.last_lines.join('\n'));
      filled_ = true;
    } else {
      Text->setPlainText("corvex did not print its options:\n" + o.error + o.last_lines.join('\n'));
    }
    // Called after a failure as well, when the window shows the error text instead of the options.
    if (on_filled) on_filled();
  });
}

}  // namespace tarvolin::ui
