// Program start-up: the main window first, then every auxiliary window once, in order.
#include "app/ui/program.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvolin::ui {

ProgramPaths Program::default_paths() {
  ProgramPaths p;
  p.config_root = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(p.config_root);
  p.session_dir = QDir::currentPath();
  return p;
}

Program::Program(const ProgramPaths& paths) {
  main_window = std::make_unique<TKelvoraForm>(ctx, forms, paths);
  TKelvoraForm* kf = main_window.get();
  (void)kf;
  // Auxiliary windows, each once, in this order (each area adds its line at its place):
  // SelectShotsForm
  // DisplayControlsForm
  // ProcessingForm
  // SEGYSelectForm
  // AsciiSelectForm
  // NotesForm, TimeSliceForm, BMPForm, PlotOnMapForm, Trace_Plot_Form
  // W_depth_form
  // XTF2SEG_form, Bottom_detect_form, Corvex_form, Corvexhelp_form, MappeForm, MapBNDForm,
  // Form_controllo_seriale
  main_window->INIT_VARIABLES();
  // Interpret_Form
}

Program::~Program() {
  // Windows are destroyed before the context they refer to.
  main_window.reset();
}

}  // namespace tarvolin::ui
