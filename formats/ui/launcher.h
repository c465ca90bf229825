// Child processes, URLs and terminals go through one Launcher. The program installs the
// QProcess one; tests install a RecordingLauncher that records the argument lists.
//
// A tool run is asynchronous: the window stays live while the child runs, its pipes are drained
// as they come, and stop() ends it (terminate, then kill after a grace time). A run object that
// is destroyed while its child runs kills and reaps the child.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarvolin::ui {

struct ToolSpec {
  QString program;
  QStringList args;
  QString working_dir;      // empty: the program's own
  QString stdout_file;      // where standard output is kept as well; empty: not kept
  int time_limit_ms = 0;    // 0: no limit
  int kill_after_ms = 3000; // after terminate(), before kill()
};

struct ToolOutcome {
  enum Status { Exited, Crashed, NotStarted, Stopped, TimedOut };
  Status status = Exited;
  int exit_code = 0;
  QString error;             // why it did not start, or why the kept output failed
  QStringList last_lines;    // the last lines of both channels, bare numbers left out
  long long count_lines = 0; // lines that were a bare number (a byte count per trace)
  bool ok() const { return status == Exited && exit_code == 0 && error.isEmpty(); }
};

class ToolRun : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void stop() = 0;
  virtual bool running() const = 0;
 signals:
  // Emitted once, from the event loop.
  void finished(const tarvolin::ui::ToolOutcome& outcome);
};

struct LaunchRequest {
  QString program;
  QStringList args;
  QString working_dir;
  QStringList environment;  // "NAME=value" entries given to the child (the rest inherited)
  bool detached = false;
};

class Launcher {
 public:
  virtual ~Launcher();
  // Starts a tool; the run belongs to `parent` and reports through its finished() signal.
  virtual ToolRun* start_tool(const ToolSpec& spec, QObject* parent) = 0;
  // Starts without waiting, in `working_dir`, with `environment` set; false when it could not
  // start (`error` says why).
  virtual bool start_detached(const QString& program, const QStringList& args, const QString& working_dir,
                              const QStringList& environment, QString* error) = 0;
  // Opens a local file with the desktop's viewer.
  virtual bool open_local_file(const QString& path) = 0;
};

Launcher& launcher();
void set_launcher(Launcher* l);  // not owned; nullptr restores the QProcess one

class RecordingLauncher : public Launcher {
 public:
  ToolRun* start_tool(const ToolSpec& spec, QObject* parent) override;
  bool start_detached(const QString& program, const QStringList& args, const QString& working_dir,
                      const QStringList& environment, QString* error) override;
  bool open_local_file(const QString& path) override;
  QList<ToolSpec> tools;
  QList<LaunchRequest> requests;  // detached starts
  QStringList opened;
  int exit_code = 0;         // of every recorded tool run
  long long count_lines = 0; // bare-number lines each recorded run reports
  bool open_result = true;
};

class ScopedRecordingLauncher : public RecordingLauncher {
 public:
  ScopedRecordingLauncher() { set_launcher(this); }
  ~ScopedRecordingLauncher() override { set_launcher(nullptr); }
};

}  // namespace tarvolin::ui
