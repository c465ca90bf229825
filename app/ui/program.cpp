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
#include "positioning/ui/map_bnd_form.h"    // --- map ---
#include "positioning/ui/mappe_form.h"      // --- map ---
#include "positioning/ui/plot_on_map_form.h"  // --- map ---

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
  // NotesForm, TimeSliceForm, BMPForm, PlotOnMapForm, Trace_Plot_Form
  forms.PlotOnMapForm = new TPlotOnMapForm(ctx.map, kf);  // --- map ---
  // W_depth_form
  forms.W_depth_form = new TW_depth_form(*ctx.st, kf);  // --- open dialogs ---
  kf->init_open_dialogs();                               // --- open dialogs ---
  // XTF2SEG_form, Bottom_detect_form, Corvex_form, Corvexhelp_form, MappeForm, MapBNDForm,
  forms.MappeForm = new TMappeForm(ctx.map, ctx.map_frame, kf->map_host(), kf);  // --- map ---
  forms.MapBNDForm = new TMapBNDForm(ctx.map_frame, kf);                         // --- map ---
  forms.MappeForm->set_partners(forms.MapBNDForm, forms.PlotOnMapForm);           // --- map ---
  kf->init_map_window();                                                         // --- map ---
  // Form_controllo_seriale
  main_window->INIT_VARIABLES();
  // Interpret_Form
}

Program::~Program() {
  // Windows are destroyed before the context they refer to.
  main_window.reset();
}

}  // namespace tarvolin::ui
