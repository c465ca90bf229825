// Pointers to every auxiliary window of the program, filled by Program in the start-up
// order. Windows reach each other's models through these, never each other's widgets.
#pragma once

namespace tarvolin::ui {

class TKelvoraForm;
// --- open dialogs ---
class TSelectShotsForm;
class TSEGYSelectForm;
class TAsciiSelectForm;
class TW_depth_form;
class TBINSelectForm;
// --- display ---
class TDisplayControlsForm;
// --- processing ---
class TProcessingForm;
// --- notebook and interpretation board ---
class TNotesForm;
class TInterpret_Form;
// --- refraction view ---
class TTrace_Plot_Form;

struct Forms {
  TKelvoraForm* KelvoraForm = nullptr;
  TSelectShotsForm* SelectShotsForm = nullptr;
  TDisplayControlsForm* DisplayControlsForm = nullptr;
  TProcessingForm* ProcessingForm = nullptr;
  TSEGYSelectForm* SEGYSelectForm = nullptr;
  TAsciiSelectForm* AsciiSelectForm = nullptr;
  TW_depth_form* W_depth_form = nullptr;
  TNotesForm* NotesForm = nullptr;
  TInterpret_Form* Interpret_Form = nullptr;
  TBINSelectForm* BINSelectForm = nullptr;
  TTrace_Plot_Form* Trace_Plot_Form = nullptr;
};

}  // namespace tarvolin::ui
