// Program start-up: the main window first, then every auxiliary window once, in order.
#include "app/ui/program.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>
#include <QStandardPaths>

// --- open dialogs ---
#include "formats/ui/ascii_select_form.h"
#include "formats/ui/bin_select_form.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "formats/ui/w_depth_form.h"
// --- end of open dialogs ---
#include "app/ui/display_controls_form.h"  // --- run and display ---
#include "app/ui/tool_front_ends.h"        // --- tool front ends ---
#include "app/ui/bmp_form.h"               // --- section-bitmap digitiser ---
#include <QCoreApplication>
// --- sequence editor ---
#include "app/session_file.h"
#include "formats/ui/dialog_provider.h"
#include "processing/ui/processing_form.h"
// --- end of sequence editor ---
#include "positioning/ui/serial_console_form.h"  // --- serial console ---
#include "positioning/ui/map_bnd_form.h"    // --- map ---
#include "positioning/ui/mappe_form.h"      // --- map ---
#include "positioning/ui/plot_on_map_form.h"  // --- map ---
// --- batch tools ---
#include "processing/ui/bottom_detect_form.h"
#include "processing/ui/time_slice_form.h"
// --- end of batch tools ---
#include "app/ui/trace_plot_form.h"        // --- refraction view ---

namespace tarvolin::ui {

ProgramPaths Program::default_paths() {
  ProgramPaths p;
  p.config_root = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(p.config_root);
  p.session_dir = QDir::currentPath();
  p.tools_dir = QCoreApplication::applicationDirPath();
  p.help_dir = QCoreApplication::applicationDirPath() + "/html";
  return p;
}

Program::Program(const ProgramPaths& paths) : paths_(paths) {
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
  create_processing_form();  // --- sequence editor ---
  // SEGYSelectForm
  forms.SEGYSelectForm = new TSEGYSelectForm(*ctx.st, kf);  // --- open dialogs ---
  // AsciiSelectForm
  forms.AsciiSelectForm = new TAsciiSelectForm(*ctx.st, kf);  // --- open dialogs ---
  // BINSelectForm, made with the open dialogs: File > Open shows it for a ".BIN" input
  forms.BINSelectForm = new TBINSelectForm(*ctx.st, kf);  // --- open dialogs ---
  // NotesForm (made by the main window's picking area)
  // TimeSliceForm
  forms.TimeSliceForm = new TTimeSliceForm(*ctx.st, kf->batch_host(), kf);  // --- batch tools ---
  // BMPForm
  forms.BMPForm = new TBMPForm(kf->section_frame_host(), kf);  // --- section-bitmap digitiser ---
  // PlotOnMapForm
  forms.PlotOnMapForm = new TPlotOnMapForm(ctx.map, kf);  // --- map ---
  // Trace_Plot_Form
  forms.Trace_Plot_Form = new TTrace_Plot_Form(ctx.trace_plot, kf);  // --- refraction view ---
  // W_depth_form
  forms.W_depth_form = new TW_depth_form(*ctx.st, kf);  // --- open dialogs ---
  kf->init_open_dialogs();                               // --- open dialogs ---
  // XTF2SEG_form
  forms.XTF2SEG_form = new TXTF2SEG_form(*ctx.st, kf->tools_folder(), kf);  // --- tool front ends ---
  // Bottom_detect_form
  forms.Bottom_detect_form = new TBottom_detect_form(*ctx.st, kf->batch_host(), kf);  // --- batch tools ---
  kf->init_batch_tools();                                                              // --- batch tools ---
  // Corvex_form, Corvexhelp_form
  forms.Corvex_form = new TCorvex_form(*ctx.st, kf->tools_folder(), kf);    // --- tool front ends ---
  forms.Corvexhelp_form = new TCorvexhelp_form(kf->tools_folder(), kf);    // --- tool front ends ---
  forms.Corvex_form->help = forms.Corvexhelp_form;                          // --- tool front ends ---
  // MappeForm, MapBNDForm
  forms.MappeForm = new TMappeForm(ctx.map, ctx.map_frame, kf->map_host(), kf);  // --- map ---
  forms.MapBNDForm = new TMapBNDForm(ctx.map_frame, kf);                         // --- map ---
  forms.MappeForm->set_partners(forms.MapBNDForm, forms.PlotOnMapForm);           // --- map ---
  kf->init_map_window();                                                         // --- map ---
  // Form_controllo_seriale
  forms.Form_controllo_seriale = new TForm_controllo_seriale(*ctx.st, kf);  // --- serial console ---
  kf->init_serial_console();                                              // --- serial console ---
  main_window->INIT_VARIABLES();
  // Interpret_Form
}

// --- sequence editor ---
namespace {
const char* const EDITOR_DIALOGS[] = {"OpenSeqDialog", "SaveSeqDialog", "SaveD02Dialog"};
}

QString Program::editor_property_file() const { return QDir(paths_.config_root).filePath("tarvolin.xml"); }

void Program::create_processing_form() {
  TKelvoraForm* kf = main_window.get();
  auto* f = new TProcessingForm(*ctx.st, *ctx.processing, ctx.sequence, kf);
  forms.ProcessingForm = f;
  // The main window's curve-file and SEG-Y open dialogs, with the folders it keeps.
  auto open_one = [kf](const char* name, const QString& filter, const QString& ext, const QString& dir) {
    DialogState& ds = kf->dialog_state[name];
    if (!dir.isEmpty()) ds.InitialDir = dir;
    FileDialogSpec spec;
    spec.dir = ds.InitialDir;
    spec.filter = filter;
    spec.filter_index = ds.FilterIndex;
    spec.default_ext = ext;
    const FileDialogResult r = dialogs().open_files(kf->forms.ProcessingForm, spec);
    if (!r.ok()) return QString();
    ds.InitialDir = QFileInfo(r.files.first()).absolutePath();
    ds.FilterIndex = r.filter_index;
    return QFileInfo(r.files.first()).absoluteFilePath();
  };
  f->curve_file_dialog = [open_one](const QString& dir) {
    return open_one("mutefiledialog", "Mute File|*.MUT|DGT File|*.DGT|REF File|*.REF|Any File|*.*", ".MUT", dir);
  };
  f->segy_open_dialog = [open_one] {
    return open_one("SEGYFileDialog", "SEGY Files|*.seg;*.SEG;*.sgy;*.SGY|Any File|*.*", ".seg", QString());
  };
  SessionFile props;
  if (props.load(editor_property_file()))
    for (const char* name : EDITOR_DIALOGS) {
      EditorDialogState& ds = f->dialog_state[name];
      ds.InitialDir = props.get(name, "InitialDir", ds.InitialDir);
      ds.FilterIndex = std::max(1, props.get(name, "FilterIndex", "1").toInt());
    }
  kf->EditButt->setEnabled(true);
  kf->EditSequence1->setEnabled(true);
  QObject::connect(kf->EditButt, &QPushButton::clicked, kf, &TKelvoraForm::EditSequence1Click);
  QObject::connect(kf->EditSequence1, &QAction::triggered, kf, &TKelvoraForm::EditSequence1Click);
}

void Program::save_editor_properties() const {
  const TProcessingForm* f = forms.ProcessingForm;
  if (!f) return;
  SessionFile props;
  for (const char* name : EDITOR_DIALOGS) {
    const EditorDialogState ds = f->dialog_state.value(name);
    props.set(name, "InitialDir", ds.InitialDir);
    props.set(name, "FilterIndex", QString::number(ds.FilterIndex));
  }
  props.save(editor_property_file());  // like the session file, a failure only loses the folders
}
// --- end of sequence editor ---

Program::~Program() {
  save_editor_properties();  // --- sequence editor ---
  // Windows are destroyed before the context they refer to.
  main_window.reset();
}

}  // namespace tarvolin::ui
