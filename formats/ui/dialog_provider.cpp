// The Qt dialog provider and the scripted one of the tests.
#include "formats/ui/dialog_provider.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>

namespace tarvolin::ui {

// Puts the program's dialogs behind one replaceable provider and converts between the program's
// text forms and Qt's. Callers go through dialogs(), which picks the installed provider or falls
// back to a shared Qt one. The Qt side turns filters and custom colours into Qt's form, runs the
// modal dialog and converts the outcome back. The scripted side opens no window: it records what
// it was asked and takes the next answer from a queue.
DialogProvider::~DialogProvider() = default;

// Red is the lowest byte of the number: "ColorB=0000FF" gives index 1 and QColor(255, 0, 0).
QList<QPair<int, QColor>> parse_custom_colors(const QStringList& entries) {
  QList<QPair<int, QColor>> out;
  for (const QString& e : entries) {
    const qsizetype eq = e.indexOf('=');
    // Requiring '=' at position 6 leaves room for just one letter after "Color" and makes e[5] a
    // valid index.
    if (eq != 6 || !e.startsWith(QStringLiteral("Color"))) continue;
    const int index = e[5].toUpper().unicode() - 'A';
    // The sixteen slots are the letters A to P; a lower-case letter was raised above and counts
    // the same.
    if (index < 0 || index >= 16) continue;
    bool ok = false;
    const uint v = e.mid(eq + 1).toUInt(&ok, 16);
    if (!ok || v > 0xffffff) continue;
    out.append({index, QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff))});
  }
  return out;
}

// The inverse of parse_custom_colors for an index of 0..15. The zero padding keeps six digits:
// slot 0 with pure red is 255, "ff", and becomes "ColorA=0000FF".
QString custom_color_entry(int index, const QColor& c) {
  const uint v = uint(c.red()) + 256u * uint(c.green()) + 65536u * uint(c.blue());
  return QStringLiteral("Color") + QChar('A' + index) + '=' + QString::number(v, 16).rightJustified(6, '0').toUpper();
}

QString to_qt_filter(const QString& filter) {
  // Without a '|' the text is taken to be in Qt's form already.
  if (!filter.contains('|')) return filter;
  const QStringList parts = filter.split('|');
  QStringList out;
  // Parts are read in pairs of name and patterns, so a last name without patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList pats = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (auto& p : pats) {
      p = p.trimmed();
      // As a plain wildcard "*.*" needs a dot in the name; "*" also matches names without one.
      if (p == "*.*") p = "*";
    }
    out << QStringLiteral("%1 (%2)").arg(parts[i], pats.join(' '));
  }
  return out.join(";;");
}

namespace {

class QtDialogs : public DialogProvider {
 public:
  FileDialogResult run(QWidget* parent, const FileDialogSpec& spec, bool save) {
    QFileDialog dlg(parent, spec.title, spec.dir);
    const QStringList filters = to_qt_filter(spec.filter).split(";;", Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      // The index counts from 1 in the spec and from 0 in the list; one that is out of range
      // leaves Qt's own choice of filter.
      const int idx = spec.filter_index - 1;
      if (idx >= 0 && idx < filters.size()) dlg.selectNameFilter(filters[idx]);
    }
    if (!spec.default_ext.isEmpty()) dlg.setDefaultSuffix(spec.default_ext.mid(spec.default_ext.startsWith('.') ? 1 : 0));
    if (save) {
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      if (!spec.confirm_overwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
      dlg.setFileMode(spec.multiple ? QFileDialog::ExistingFiles
                                    : (spec.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    }
    if (!spec.file_name.isEmpty()) dlg.selectFile(spec.file_name);
    FileDialogResult r;
    if (dlg.exec() == QDialog::Accepted) {
      r.files = dlg.selectedFiles();
      // indexOf() gives -1 for a filter that is not in the list, and the result is then 1, as it
      // is for the first filter.
      r.filter_index = std::max<qsizetype>(0, filters.indexOf(dlg.selectedNameFilter())) + 1;
    }
    return r;
  }
  FileDialogResult open_files(QWidget* parent, const FileDialogSpec& spec) override { return run(parent, spec, false); }
  FileDialogResult save_file(QWidget* parent, const FileDialogSpec& spec) override { return run(parent, spec, true); }
  QString select_directory(QWidget* parent, const QString& title, const QString& dir) override {
    return QFileDialog::getExistingDirectory(parent, title, dir);
  }
  std::optional<QColor> choose_color(QWidget* parent, const QColor& initial, QStringList* custom) override {
    // Qt keeps the custom colours for the whole application, not per dialog, so they are loaded
    // before the dialog opens and read back after it.
    if (custom)
      for (const auto& [i, col] : parse_custom_colors(*custom)) QColorDialog::setCustomColor(i, col);
    QColor c = QColorDialog::getColor(initial, parent);
    if (custom) {
      // Rebuilt ahead of the cancel test, so the caller's list is replaced after a cancel too.
      // Each slot gives an entry, whatever the list held before.
      custom->clear();
      for (int i = 0; i < QColorDialog::customCount(); ++i) *custom << custom_color_entry(i, QColorDialog::customColor(i));
    }
    // getColor() reports a cancel as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
  }
  std::optional<QFont> choose_font(QWidget* parent, const QFont& initial) override {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return std::nullopt;
    return f;
  }
  void message(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, QStringLiteral("Tarvolin"), text);
  }
  void captioned_message(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::information(parent, caption, text);
  }
  bool ask(QWidget* parent, const QString& title, const QString& text) override {
    return QMessageBox::question(parent, title, text) == QMessageBox::Yes;
  }
};

QtDialogs& qt_dialogs() {
  static QtDialogs d;
  return d;
}

DialogProvider* g_provider = nullptr;

template <typename T>
T take(std::deque<T>& q, T fallback) {
  if (q.empty()) return fallback;
  // Copied out first, since pop_front() destroys the element that front() refers to.
  T v = q.front();
  q.pop_front();
  return v;
}

}  // namespace

// The choice is made at each call, so a reference kept across set_dialogs() still means the
// earlier provider.
DialogProvider& dialogs() { return g_provider ? *g_provider : qt_dialogs(); }
void set_dialogs(DialogProvider* p) { g_provider = p; }

FileDialogResult ScriptedDialogs::open_files(QWidget*, const FileDialogSpec& spec) {
  // Open and save requests share one record and one answer queue, so a test must queue its answers
  // in the order of the calls.
  file_requests.push_back(spec);
  return take(file_answers, FileDialogResult{});
}
FileDialogResult ScriptedDialogs::save_file(QWidget*, const FileDialogSpec& spec) {
  file_requests.push_back(spec);
  return take(file_answers, FileDialogResult{});
}
QString ScriptedDialogs::select_directory(QWidget*, const QString& title, const QString& dir) {
  directory_requests << title + "|" + dir;
  return take(directory_answers, QString());
}
std::optional<QColor> ScriptedDialogs::choose_color(QWidget*, const QColor&, QStringList* custom) {
  // Recorded before the answer overwrites the list; a call without a list records an empty one, so
  // entries match calls by position.
  custom_colors_given << (custom ? *custom : QStringList());
  if (custom && !custom_colors_answer.isEmpty()) *custom = custom_colors_answer;
  return take(color_answers, std::optional<QColor>{});
}
std::optional<QFont> ScriptedDialogs::choose_font(QWidget*, const QFont&) {
  return take(font_answers, std::optional<QFont>{});
}
void ScriptedDialogs::message(QWidget*, const QString& text) { messages << text; }
void ScriptedDialogs::captioned_message(QWidget*, const QString& caption, const QString& text) {
  messages << text;
  message_captions << caption + "|" + text;
}
bool ScriptedDialogs::ask(QWidget*, const QString&, const QString& text) {
  messages << text;
  return take(ask_answers, false);
}

}  // namespace tarvolin::ui
