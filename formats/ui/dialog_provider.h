// Every file dialog, folder choice, colour or font dialog and message box of the program
// goes through one DialogProvider. The program installs the Qt one; tests install a
// ScriptedDialogs that answers from a script and records the message texts.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace tarvolin::ui {

struct FileDialogSpec {
  QString title;
  QString dir;          // initial folder
  QString filter;       // "Name|*.a;*.b|Other|*.*" as the program writes it, or Qt's form
  int filter_index = 1; // 1-based, as the program keeps it in the session file
  QString default_ext;  // ".seg"
  bool multiple = false;
  bool confirm_overwrite = false;
  bool must_exist = true;  // open dialogs: false lets the user type a new name
  QString file_name;      // proposed file name
};

struct FileDialogResult {
  QStringList files;    // empty when cancelled
  int filter_index = 1;
  bool ok() const { return !files.isEmpty(); }
};

class DialogProvider {
 public:
  virtual ~DialogProvider();
  virtual FileDialogResult open_files(QWidget* parent, const FileDialogSpec& spec) = 0;
  virtual FileDialogResult save_file(QWidget* parent, const FileDialogSpec& spec) = 0;
  // Empty when cancelled.
  virtual QString select_directory(QWidget* parent, const QString& title, const QString& dir) = 0;
  // CUSTOM, when given, holds the dialog's custom colours ("ColorA=RRGGBB" .. "ColorP=...",
  // the hex of R + 256 G + 65536 B): they are shown in the dialog and read back from it.
  virtual std::optional<QColor> choose_color(QWidget* parent, const QColor& initial,
                                             QStringList* custom = nullptr) = 0;
  virtual std::optional<QFont> choose_font(QWidget* parent, const QFont& initial) = 0;
  // ShowMessage: an information box with one OK button.
  virtual void message(QWidget* parent, const QString& text) = 0;
  // MessageDlg-like: a box with a caption of its own and one OK button.
  virtual void captioned_message(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A yes/no question; true for yes.
  virtual bool ask(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The program-wide provider (the Qt one unless a test installed another).
DialogProvider& dialogs();
// Installs a provider (not owned); nullptr restores the Qt one.
void set_dialogs(DialogProvider* p);

// The custom colours of a colour dialog as the session keeps them ("ColorA=RRGGBB", hex of
// R + 256 G + 65536 B) and back; entries that do not parse are skipped.
QList<QPair<int, QColor>> parse_custom_colors(const QStringList& entries);
QString custom_color_entry(int index, const QColor& c);

// Converts the program's "Name|*.a;*.b|Other|*.*" filter to Qt's "Name (*.a *.b);;Other (*)".
QString to_qt_filter(const QString& filter);

// Test provider: answers come from queues filled by the test, messages are recorded.
class ScriptedDialogs : public DialogProvider {
 public:
  FileDialogResult open_files(QWidget*, const FileDialogSpec& spec) override;
  FileDialogResult save_file(QWidget*, const FileDialogSpec& spec) override;
  QString select_directory(QWidget*, const QString& title, const QString& dir) override;
  std::optional<QColor> choose_color(QWidget*, const QColor& initial, QStringList* custom = nullptr) override;
  std::optional<QFont> choose_font(QWidget*, const QFont& initial) override;
  void message(QWidget*, const QString& text) override;
  void captioned_message(QWidget*, const QString& caption, const QString& text) override;
  bool ask(QWidget*, const QString& title, const QString& text) override;

  // Script: each call takes the next answer; an empty queue answers "cancel" / "no".
  std::deque<FileDialogResult> file_answers;
  std::deque<QString> directory_answers;
  std::deque<std::optional<QColor>> color_answers;
  std::deque<std::optional<QFont>> font_answers;
  std::deque<bool> ask_answers;

  // What was asked and said.
  QStringList messages;
  QStringList message_captions;  // "caption|text" of each captioned message (also in messages)
  QList<FileDialogSpec> file_requests;
  QStringList directory_requests;  // "title|dir"
  // The custom colours each colour dialog was given; custom_colors_answer (when not empty)
  // stands for what the user left in the dialog.
  QList<QStringList> custom_colors_given;
  QStringList custom_colors_answer;
};

// Installs a ScriptedDialogs for the life of the object.
class ScopedScriptedDialogs : public ScriptedDialogs {
 public:
  ScopedScriptedDialogs() { set_dialogs(this); }
  ~ScopedScriptedDialogs() override { set_dialogs(nullptr); }
};

}  // namespace tarvolin::ui
