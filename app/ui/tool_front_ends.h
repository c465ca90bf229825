// The windows that run pellory and corvex on files the user picks, one file after the other,
// while the program stays live; and the window with corvex's option list.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "formats/ui/launcher.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

// Runs a list of tool starts one after the other; stop() ends the one running and skips the rest.
class ToolBatch : public QObject {
  Q_OBJECT
 public:
  struct Item {
    QString input;
    ToolSpec spec;
  };
  using QObject::QObject;
  void start(const QList<Item>& items);
  void stop();
  bool running() const { return run_ != nullptr; }

 signals:
  void item_started(int index);
  void item_finished(int index, const tarvolin::ui::ToolOutcome& outcome);
  void done(bool stopped);

 private:
  void next();
  QList<Item> items_;
  int index_ = -1;
  bool stopping_ = false;
  QPointer<ToolRun> run_;
};

// What both tool windows share: the tool's path, the batch, and the report of each file.
class ToolWindow : public QDialog {
  Q_OBJECT
 public:
  ToolWindow(const TraceState& st, QString tools_dir, QWidget* parent);
  ~ToolWindow() override;

  QPushButton* Button1 = nullptr;  // START
  QPushButton* Button2 = nullptr;  // Cancel, Stop during a batch
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;

  // Kept by the last accepted Open.
  QStringList files;
  QStringList outputs;
  bool batch_running() const { return batch_.running(); }
  // Time limit of each tool run in ms (0: none).
  int time_limit_ms = 0;
  // Called after each batch ends (tests wait on it).
  std::function<void()> on_batch_done;

  void Button2Click();

 protected:
  // The open dialog over the working directory; the chosen files (absolute), or none when it
  // was cancelled or a file has another extension (after a message naming it).
  QStringList choose_files(const QString& filter, const std::vector<std::string>& upper_exts, const QString& kind);
  // The tool's path beside the program; empty after a message when it cannot be run.
  QString tool_path(const QString& name);
  // Skips the outputs that may not be written, asks once about existing ones, and runs the
  // rest: `spec_of(input, output)` makes each start.
  void run_batch(const QString& tool_name, const QStringList& outs,
                 const std::function<ToolSpec(const QString&, const QString&)>& spec_of);
  // Index in `files` of the batch item now running.
  int file_index(int item) const { return batch_index_.value(item, -1); }
  virtual void file_started(int index) = 0;
  virtual void batch_ended() {}
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

  const TraceState& st;
  QString tools_dir;
  ToolBatch batch_;

 private:
  void report(int index, const ToolOutcome& o);
  QString tool_name_;
  QList<int> batch_index_;  // position in `files` of each batch item
};

class TXTF2SEG_form : public ToolWindow {
  Q_OBJECT
 public:
  TXTF2SEG_form(const TraceState& st, const QString& tools_dir, QWidget* parent = nullptr);
  QSpinBox* VerbSpin = nullptr;  // shown; the tool has no verbosity option
  void MenuItem2Click();
  void Button1Click();

 protected:
  void file_started(int index) override;

 private:
  int started_ = 0;
};

class TCorvexhelp_form;

class TCorvex_form : public ToolWindow {
  Q_OBJECT
 public:
  TCorvex_form(const TraceState& st, const QString& tools_dir, QWidget* parent = nullptr);
  QLineEdit* Edit1 = nullptr;
  TCorvexhelp_form* help = nullptr;  // the option-list window, made after this one
  void MenuItem2Click();
  void parametersClick();
  void Button1Click();

 protected:
  void file_started(int index) override;
  void batch_ended() override;

 private:
  QStringList command_lines_;
  QString out_dir_;
};

// Corvex's option list: the usage text the tool itself prints, in a fixed-pitch pane.
class TCorvexhelp_form : public QDialog {
  Q_OBJECT
 public:
  TCorvexhelp_form(const QString& tools_dir, QWidget* parent = nullptr);
  QPlainTextEdit* Text = nullptr;
  // Fills the pane from the tool (once) and shows the window.
  void show_options();
  std::function<void()> on_filled;  // tests wait on it

 private:
  QString tools_dir_;
  QPointer<ToolRun> run_;
  bool filled_ = false;
};

}  // namespace tarvolin::ui
