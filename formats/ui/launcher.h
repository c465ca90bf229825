// Child processes, URLs and terminals go through one Launcher. The program installs the
// QProcess one; tests install a RecordingLauncher that records the argument lists.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>

namespace tarvolin::ui {

struct LaunchRequest {
  QString program;
  QStringList args;
  bool wait = false;
  bool console = false;  // in a new terminal window
};

class Launcher {
 public:
  virtual ~Launcher();
  // Starts the program and waits for it to end; returns its exit code, or -1 when it could not start.
  virtual int run_and_wait(const QString& program, const QStringList& args) = 0;
  // Starts without waiting (in a terminal when `console`); false when it could not start.
  virtual bool start_detached(const QString& program, const QStringList& args, bool console) = 0;
  // Opens a local file or URL with the desktop's viewer.
  virtual bool open_url(const QString& url) = 0;
};

Launcher& launcher();
void set_launcher(Launcher* l);  // not owned; nullptr restores the QProcess one

class RecordingLauncher : public Launcher {
 public:
  int run_and_wait(const QString& program, const QStringList& args) override;
  bool start_detached(const QString& program, const QStringList& args, bool console) override;
  bool open_url(const QString& url) override;
  QList<LaunchRequest> requests;
  QStringList urls;
  int exit_code = 0;
};

class ScopedRecordingLauncher : public RecordingLauncher {
 public:
  ScopedRecordingLauncher() { set_launcher(this); }
  ~ScopedRecordingLauncher() override { set_launcher(nullptr); }
};

}  // namespace tarvolin::ui
