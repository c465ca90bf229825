// The QProcess launcher and the recording one of the tests.
#include "formats/ui/launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <memory>

#include <signal.h>
#include <unistd.h>

#include "formats/tool_output_lines.h"

namespace tarvolin::ui {

Launcher::~Launcher() = default;

namespace {

// One child tool: both pipes drained as data comes, standard output kept in a file when asked.
class ProcessToolRun : public ToolRun {
 public:
  ProcessToolRun(const ToolSpec& spec, QObject* parent) : ToolRun(parent), spec_(spec) {
    connect(&proc_, &QProcess::readyReadStandardOutput, this, [this] { drain(QProcess::StandardOutput); });
    connect(&proc_, &QProcess::readyReadStandardError, this, [this] { drain(QProcess::StandardError); });
    connect(&proc_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) { on_finished(code, how); });
    // The child leads a process group of its own, so that stopping it also stops what it started.
    proc_.setChildProcessModifier([] { ::setpgid(0, 0); });
    // QProcess sends no finished() for a child that failed to start, so that case is reported from
    // here; a crash does send it and is left to on_finished().
    connect(&proc_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) finish_not_started(proc_.errorString());
    });
  }

  ~ProcessToolRun() override {
    // The child never outlives its window: kill and reap it.
    if (proc_.state() != QProcess::NotRunning) {
      // Cuts the signals first, so that the end of the child does not call back into an object
      // that is being destroyed.
      proc_.disconnect(this);
      // The group signal reaches what the child started; kill() then addresses the child itself,
      // and the wait reaps it, for at most five seconds.
      signal_group(SIGKILL);
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }

  void begin() {
    if (!spec_.stdout_file.isEmpty()) {
      out_file_ = std::make_unique<QFile>(spec_.stdout_file);
      if (!out_file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The text is built before reset(), which destroys the file object that holds the error.
        const QString why = "cannot write " + spec_.stdout_file + ": " + out_file_->errorString();
        out_file_.reset();
        QTimer::singleShot(0, this, [this, why] { finish_not_started(why); });
        return;
      }
    }
    if (!spec_.working_dir.isEmpty()) proc_.setWorkingDirectory(spec_.working_dir);
    proc_.setProgram(spec_.program);
    proc_.setArguments(spec_.args);
    if (spec_.time_limit_ms > 0)
      QTimer::singleShot(spec_.time_limit_ms, this, [this] {
        // The timer is not cancelled when the child ends, so it must check that there is still
        // something to stop.
        if (running()) end_early(ToolOutcome::TimedOut);
      });
    proc_.start();
  }

  void stop() override {
    if (running()) end_early(ToolOutcome::Stopped);
  }
  // A child that is still starting counts as running, so stop() works on it too.
  bool running() const override { return !done_ && proc_.state() != QProcess::NotRunning; }

 private:
  void end_early(ToolOutcome::Status why) {
    // Set before the signal: death by SIGTERM looks like a crash to QProcess, and this reason lets
    // on_finished() report Stopped or TimedOut instead.
    ended_by_ = why;
    signal_group(SIGTERM);
    QPointer<ProcessToolRun> self(this);
    QTimer::singleShot(spec_.kill_after_ms, this, [self] {
      // The child may have ended within the grace time, and then there is nothing left to kill.
      if (self && self->proc_.state() != QProcess::NotRunning) {
        self->signal_group(SIGKILL);
        self->proc_.kill();
      }
    });
  }

  void signal_group(int sig) {
    const qint64 pid = proc_.processId();
    // A negative pid addresses the process group, whose id is the child's pid because of
    // setpgid(0, 0). The test for > 0 matters: with pid 0 the call would signal the program's own
    // group.
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), sig);
  }

  void drain(QProcess::ProcessChannel ch) {
    // readAll() reads the current channel only, so the channel must be chosen first.
    proc_.setReadChannel(ch);
    const QByteArray data = proc_.readAll();
    if (data.isEmpty()) return;
    // After the first failed write the file gets no more data, but the pipe is still read;
    // otherwise the child could block on a full pipe.
    if (ch == QProcess::StandardOutput && out_file_ && write_error_.isEmpty()) {
      if (out_file_->write(data) != data.size())
        write_error_ = "cannot write " + spec_.stdout_file + ": " + out_file_->errorString();
    }
    lines_.feed(data.constData(), static_cast<std::size_t>(data.size()));
  }

  void on_finished(int code, QProcess::ExitStatus how) {
    // Takes what is left in both pipes before the outcome is built, or the last output would be
    // lost.
    drain(QProcess::StandardOutput);
    drain(QProcess::StandardError);
    ToolOutcome o;
    if (ended_by_ != ToolOutcome::Exited) o.status = ended_by_;
    else if (how == QProcess::CrashExit) o.status = ToolOutcome::Crashed;
    o.exit_code = code;
    if (out_file_) {
      // Writes are buffered, so a full disk may show only at flush or close. The first error is
      // the one kept.
      if (!out_file_->flush() && write_error_.isEmpty())
        write_error_ = "cannot write " + spec_.stdout_file + ": " + out_file_->errorString();
      out_file_->close();
      if (out_file_->error() != QFileDevice::NoError && write_error_.isEmpty())
        write_error_ = "cannot write " + spec_.stdout_file + ": " + out_file_->errorString();
    }
    o.error = write_error_;
    finish(o);
  }

  void finish_not_started(const QString& why) {
    ToolOutcome o;
    o.status = ToolOutcome::NotStarted;
    o.exit_code = -1;
    o.error = why;
    finish(o);
  }

  void finish(ToolOutcome o) {
    // Several paths lead here; the flag lets only the first one report.
    if (done_) return;
    done_ = true;
    lines_.finish();
    for (const std::string& l : lines_.last_lines()) o.last_lines << QString::fromLocal8Bit(l.c_str());
    o.count_lines = lines_.bare_count_lines();
    // Always from the event loop: a start that fails reports after its caller has connected.
    QMetaObject::invokeMethod(this, [this, o] { emit finished(o); }, Qt::QueuedConnection);
  }

  ToolSpec spec_;
  QProcess proc_;
  std::unique_ptr<QFile> out_file_;
  QString write_error_;
  tarvolin::ToolOutputLines lines_;
  // Exited here means that no early end was asked for.
  ToolOutcome::Status ended_by_ = ToolOutcome::Exited;
  bool done_ = false;
};

class ProcessLauncher : public Launcher {
 public:
  ToolRun* start_tool(const ToolSpec& spec, QObject* parent) override {
    // The caller gets a run object even when the start fails and learns of the failure from
    // finished().
    auto* run = new ProcessToolRun(spec, parent);
    run->begin();
    return run;
  }
  bool start_detached(const QString& program, const QStringList& args, const QString& working_dir,
                      const QStringList& environment, QString* error) override {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    if (!working_dir.isEmpty()) p.setWorkingDirectory(working_dir);
    if (!environment.isEmpty()) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      for (const QString& e : environment) {
        const qsizetype eq = e.indexOf('=');
        // Splits at the first '=', so "A=b=c" sets A to "b=c"; an entry with no '=' or no name is
        // skipped.
        if (eq > 0) env.insert(e.left(eq), e.mid(eq + 1));
      }
      p.setProcessEnvironment(env);
    }
    // The detached child does not depend on p, which goes out of scope here.
    const bool ok = p.startDetached();
    if (!ok && error) *error = p.errorString();
    return ok;
  }
  bool open_local_file(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

ProcessLauncher& process_launcher() {
  static ProcessLauncher l;
  return l;
}

Launcher* g_launcher = nullptr;

// A recorded tool run: reports its scripted exit code from the event loop.
class RecordedToolRun : public ToolRun {
 public:
  RecordedToolRun(int code, long long counts, QObject* parent) : ToolRun(parent) {
    // The zero delay lets the caller connect to finished() before it is emitted.
    QTimer::singleShot(0, this, [this, code, counts] {
      done_ = true;
      ToolOutcome o;
      o.exit_code = code;
      o.count_lines = counts;
      emit finished(o);
    });
  }
  // Does nothing, so a stopped recorded run still reports its scripted exit code.
  void stop() override {}
  bool running() const override { return !done_; }

 private:
  bool done_ = false;
};

}  // namespace

Launcher& launcher() { return g_launcher ? *g_launcher : process_launcher(); }
void set_launcher(Launcher* l) { g_launcher = l; }

ToolRun* RecordingLauncher::start_tool(const ToolSpec& spec, QObject* parent) {
  tools.push_back(spec);
  // The scripted values are copied now; changing them later affects only later runs.
  return new RecordedToolRun(exit_code, count_lines, parent);
}
bool RecordingLauncher::start_detached(const QString& program, const QStringList& args, const QString& working_dir,
                                       const QStringList& environment, QString*) {
  requests.push_back({program, args, working_dir, environment, true});
  return true;
}
bool RecordingLauncher::open_local_file(const QString& path) {
  opened << path;
  return open_result;
}

}  // namespace tarvolin::ui
