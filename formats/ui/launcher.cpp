// The QProcess launcher and the recording one of the tests.
#include "formats/ui/launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tarvolin::ui {

Launcher::~Launcher() = default;

namespace {

class ProcessLauncher : public Launcher {
 public:
  int run_and_wait(const QString& program, const QStringList& args) override {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) return -1;
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  bool start_detached(const QString& program, const QStringList& args, bool console) override {
    if (!console) return QProcess::startDetached(program, args);
    // A terminal window running the program; the argument list is passed as it stands.
    for (const char* term : {"x-terminal-emulator", "xterm"}) {
      const QString t = QStandardPaths::findExecutable(term);
      if (!t.isEmpty()) return QProcess::startDetached(t, QStringList{"-e", program} + args);
    }
    return false;
  }
  bool open_url(const QString& url) override {
    const QUrl u = url.contains("://") ? QUrl(url) : QUrl::fromLocalFile(url);
    return QDesktopServices::openUrl(u);
  }
};

ProcessLauncher& process_launcher() {
  static ProcessLauncher l;
  return l;
}

Launcher* g_launcher = nullptr;

}  // namespace

Launcher& launcher() { return g_launcher ? *g_launcher : process_launcher(); }
void set_launcher(Launcher* l) { g_launcher = l; }

int RecordingLauncher::run_and_wait(const QString& program, const QStringList& args) {
  requests.push_back({program, args, true, false});
  return exit_code;
}
bool RecordingLauncher::start_detached(const QString& program, const QStringList& args, bool console) {
  requests.push_back({program, args, false, console});
  return true;
}
bool RecordingLauncher::open_url(const QString& url) {
  urls << url;
  return true;
}

}  // namespace tarvolin::ui
