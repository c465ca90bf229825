// The main window's tool commands: the pellory and corvex windows, the batch console and the
// help pages.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QAction>

#include "app/ui/kelvora_form.h"
#include "app/ui/tool_front_ends.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/launcher.h"

namespace tarvolin::ui {

// Connects the tool menu's actions to their handlers, which take one of three routes: raising a
// tool window, starting a terminal, or opening a help page. The window handlers return silently
// when their form is null, while the terminal and help handlers report failures in a message box.
// Folders come from the configured paths when set, otherwise from the program's own directory. The
// menu actions must exist before this runs, because each one is dereferenced without a null check.
void TKelvoraForm::init_tool_commands() {
  const std::pair<QAction*, void (TKelvoraForm::*)()> commands[] = {
      {XTF2SEGclick, &TKelvoraForm::XTF2SEGclickClick}, {Corvex, &TKelvoraForm::CorvexClick},
      {CMD, &TKelvoraForm::CMDClick},                   {Manpages, &TKelvoraForm::ManpagesClick},
      {Disclaimers1, &TKelvoraForm::Disclaimers1Click}, {Anglet, &TKelvoraForm::AngletClick},
      {Brennet, &TKelvoraForm::BrennetClick},           {Quenby, &TKelvoraForm::QuenbyClick},
      {Tolvane, &TKelvoraForm::TolvaneClick},           {Harlix, &TKelvoraForm::HarlixClick},
  };
  for (const auto& [action, handler] : commands) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, handler);
  }
}

QString TKelvoraForm::tools_folder() const {
  return paths.tools_dir.isEmpty() ? QCoreApplication::applicationDirPath() : paths.tools_dir;
}

void TKelvoraForm::XTF2SEGclickClick() {
  if (!forms.XTF2SEG_form) return;
  forms.XTF2SEG_form->show();
  forms.XTF2SEG_form->raise();
}

void TKelvoraForm::CorvexClick() {
  if (!forms.Corvex_form) return;
  forms.Corvex_form->show();
  forms.Corvex_form->raise();
}

// A terminal in the working directory with the tools first on PATH: $TERMINAL, else the
// system's x-terminal-emulator.
void TKelvoraForm::CMDClick() {
  QString terminal;
  // TERMINAL is looked up as one whole name, so a value with arguments, such as "xterm -e", is not
  // split.
  const QString chosen = qEnvironmentVariable("TERMINAL");
  if (!chosen.isEmpty()) terminal = QStandardPaths::findExecutable(chosen);
  // The PATH search can miss a relative path such as "bin/term", so the value is also tried as a
  // file.
  if (terminal.isEmpty() && !chosen.isEmpty() && QFileInfo(chosen).isExecutable()) terminal = chosen;
  if (terminal.isEmpty()) terminal = QStandardPaths::findExecutable("x-terminal-emulator");
  if (terminal.isEmpty()) {
    dialogs().message(this, "No terminal emulator found (set TERMINAL or install one)");
    return;
  }
  const QString dir = st.WORKINGDIRNAME.empty() ? QDir::currentPath() : QString::fromStdString(st.WORKINGDIRNAME);
  const QString path = qEnvironmentVariable("PATH");
  // With tools in /opt/t and a PATH of /usr/bin this gives PATH=/opt/t:/usr/bin. The colon is
  // dropped when PATH is empty, since a trailing one adds an empty entry that shells read as the
  // current directory.
  const QStringList env{"PATH=" + tools_folder() + (path.isEmpty() ? QString() : ":" + path)};
  QString error;
  if (!launcher().start_detached(terminal, {}, dir, env, &error))
    dialogs().message(this, "The terminal " + terminal + " could not be started: " + error);
}

void TKelvoraForm::open_help_page(const QString& page) {
  const QString dir = paths.help_dir.isEmpty() ? QCoreApplication::applicationDirPath() + "/html" : paths.help_dir;
  const QString file = dir + "/" + page;
  // A directory of that name also counts as missing; the message gives the full path, which shows
  // which help folder was used.
  if (!QFileInfo(file).isFile()) {
    dialogs().message(this, "The help page " + file + " is missing.");
    return;
  }
  if (!launcher().open_local_file(file)) dialogs().message(this, "The help page " + file + " could not be opened.");
}

void TKelvoraForm::ManpagesClick() { open_help_page("TarvolinLCLhandbook.htm"); }
void TKelvoraForm::Disclaimers1Click() { open_help_page("disclaimer.htm"); }
void TKelvoraForm::AngletClick() { open_help_page("anglet.html"); }
void TKelvoraForm::BrennetClick() { open_help_page("brennet.html"); }
void TKelvoraForm::QuenbyClick() { open_help_page("quenby.html"); }
void TKelvoraForm::TolvaneClick() { open_help_page("tolvane.html"); }
void TKelvoraForm::HarlixClick() { open_help_page("harlix.html"); }

}  // namespace tarvolin::ui
