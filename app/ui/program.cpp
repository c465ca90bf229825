// Program start-up: the main window first, then every auxiliary window once, in order.
#include "app/ui/program.h"

#include <QDir>
#include <QStandardPaths>

// --- open dialogs ---
#include "formats/ui/ascii_select_form.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "formats/ui/w_depth_form.h"
// --- end of open dialogs ---
#include "app/ui/display_controls_form.h"  // --- run and display ---
// --- batch tools ---
#include "processing/ui/bottom_detect_form.h"
#include "processing/ui/time_slice_form.h"
// --- end of batch tools ---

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
  // Auxiliary windows, each once, in this order (each area adds its line at its place):
  // SelectShotsForm
  forms.SelectShotsForm = new TSelectShotsForm(*ctx.st, kf);  // --- open dialogs ---
  // DisplayControlsForm
  forms.DisplayControlsForm = new TDisplayControlsForm(ctx.display, kf);  // --- run and display ---
  QObject::connect(kf, &TKelvoraForm::displaySettingsChanged, forms.DisplayControlsForm,  // --- run and display ---
                   [f = forms.DisplayControlsForm] { f->load_from_model(); });         // --- run and display ---
  // ProcessingForm
  // SEGYSelectForm
  forms.SEGYSelectForm = new TSEGYSelectForm(*ctx.st, kf);  // --- open dialogs ---
  // AsciiSelectForm
  forms.AsciiSelectForm = new TAsciiSelectForm(*ctx.st, kf);  // --- open dialogs ---
  // NotesForm
  // TimeSliceForm
  forms.TimeSliceForm = new TTimeSliceForm(*ctx.st, kf->batch_host(), kf);  // --- batch tools ---
  // BMPForm, PlotOnMapForm, Trace_Plot_Form
  // W_depth_form
  forms.W_depth_form = new TW_depth_form(*ctx.st, kf);  // --- open dialogs ---
  kf->init_open_dialogs();                               // --- open dialogs ---
  // XTF2SEG_form
  // Bottom_detect_form
  forms.Bottom_detect_form = new TBottom_detect_form(*ctx.st, kf->batch_host(), kf);  // --- batch tools ---
  kf->init_batch_tools();                                                              // --- batch tools ---
  // Corvex_form, Corvexhelp_form, MappeForm, MapBNDForm, Form_controllo_seriale
  main_window->INIT_VARIABLES();
  // Interpret_Form
}

Program::~Program() {
  // Windows are destroyed before the context they refer to.
  main_window.reset();
}

}  // namespace tarvolin::ui
