// The program as widget tests start it: configuration, session and working folders of its own in
// a fresh temporary folder, the working-directory question answered with the working folder, and
// the messages of the start-up cleared.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/program.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin_test {

struct TestProgram {
  QTemporaryDir root;
  tarvolin::ui::ProgramPaths paths;
  QString work;
  std::unique_ptr<tarvolin::ui::ScopedScriptedDialogs> dlg = std::make_unique<tarvolin::ui::ScopedScriptedDialogs>();
  std::unique_ptr<tarvolin::ui::Program> p;
  tarvolin::ui::TKelvoraForm* w = nullptr;
  tarvolin::TraceState* st = nullptr;

  TestProgram() : TestProgram([](tarvolin::ui::ProgramPaths&) {}) {}
  // `adjust` may change the paths (tools and help folders) before the program starts.
  explicit TestProgram(const std::function<void(tarvolin::ui::ProgramPaths&)>& adjust) {
    QDir(root.path()).mkpath("cfg");
    QDir(root.path()).mkpath("session");
    QDir(root.path()).mkpath("work");
    paths.config_root = root.path() + "/cfg";
    paths.session_dir = root.path() + "/session";
    work = root.path() + "/work";
    dlg->directory_answers.push_back(work);
    adjust(paths);
    p = std::make_unique<tarvolin::ui::Program>(paths);
    w = p->main_window.get();
    st = p->ctx.st.get();
    dlg->messages.clear();
  }
  tarvolin::ui::TKelvoraForm& f() { return *w; }
  // A file of the working folder.
  std::string file(const QString& name) const { return (work + "/" + name).toStdString(); }
};

}  // namespace tarvolin_test
