// The whole program as one object: the context, the main window and the auxiliary windows,
// created in the start-up order. main() builds one; window tests build their own.
#pragma once

#include <memory>

#include "app/app_context.h"
#include "app/ui/forms.h"
#include "app/ui/kelvora_form.h"

namespace tarvolin::ui {

class Program {
 public:
  // Creates the main window (which asks for the working directory), then the auxiliary
  // windows in the start-up order, then runs INIT_VARIABLES.
  explicit Program(const ProgramPaths& paths);
  ~Program();

  // The default paths: the user's configuration folder and the current directory.
  static ProgramPaths default_paths();

  AppContext ctx;
  Forms forms;
  std::unique_ptr<TKelvoraForm> main_window;

 private:
  ProgramPaths paths_;
  // --- sequence editor: the window, its hooks, and its dialog folders in tarvolin.xml ---
  void create_processing_form();
  QString editor_property_file() const;
  void save_editor_properties() const;
};

}  // namespace tarvolin::ui
