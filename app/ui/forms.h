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
// --- section-bitmap digitiser ---
class TBMPForm;
// --- tool front ends ---
class TXTF2SEG_form;
class TCorvex_form;
class TCorvexhelp_form;
class TTimeSliceForm;
class TBottom_detect_form;
// --- notebook and interpretation board ---
class TNotesForm;
class TInterpret_Form;
// --- serial and socket console ---
class TForm_controllo_seriale;
// --- map ---
class TMappeForm;
class TMapBNDForm;
class TPlotOnMapForm;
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
  TTimeSliceForm* TimeSliceForm = nullptr;
  TBottom_detect_form* Bottom_detect_form = nullptr;
  TInterpret_Form* Interpret_Form = nullptr;
  TBMPForm* BMPForm = nullptr;
  TXTF2SEG_form* XTF2SEG_form = nullptr;
  TCorvex_form* Corvex_form = nullptr;
  TCorvexhelp_form* Corvexhelp_form = nullptr;
  TForm_controllo_seriale* Form_controllo_seriale = nullptr;
  TPlotOnMapForm* PlotOnMapForm = nullptr;  // --- map ---
  TMappeForm* MappeForm = nullptr;          // --- map ---
  TMapBNDForm* MapBNDForm = nullptr;        // --- map ---
  TBINSelectForm* BINSelectForm = nullptr;
  TTrace_Plot_Form* Trace_Plot_Form = nullptr;
};

}  // namespace tarvolin::ui
