// Program start-up: the main window first, then every auxiliary window once, in order.
#include "app/ui/program.h"

#include <QDir>
#include <QStandardPaths>

// --- open dialogs ---
#include "formats/ui/ascii_select_form.h"
#include "formats/ui/bin_select_form.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "formats/ui/w_depth_form.h"
// --- end of open dialogs ---
#include "app/ui/display_controls_form.h"  // --- run and display ---
#include "app/ui/trace_plot_form.h"        // --- refraction view ---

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
  // BINSelectForm, made with the open dialogs: File > Open shows it for a ".BIN" input
  forms.BINSelectForm = new TBINSelectForm(*ctx.st, kf);  // --- open dialogs ---
  // NotesForm, TimeSliceForm, BMPForm, PlotOnMapForm, Trace_Plot_Form
  forms.Trace_Plot_Form = new TTrace_Plot_Form(ctx.trace_plot, kf);  // --- refraction view ---
  // W_depth_form
  forms.W_depth_form = new TW_depth_form(*ctx.st, kf);  // --- open dialogs ---
  kf->init_open_dialogs();                               // --- open dialogs ---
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
