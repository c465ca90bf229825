// The values of the SEG-Y options dialog and of the shot dialog's signal conditioning that the
// SEG-Y reader and the time window read. The dialogs fill it; it lives in TraceState.
#pragma once

#include <string>

namespace tarvolin {

struct SegyOptions {
  // Shot dialog, "Signal Conditioning": Aout := (Ain + ADD) * MUL.
  double MUL = 1.0;          // "Aout := Ain *"
  double ADD = 0.0;          // "Aout := Ain +"
  // SEG-Y dialog, "Coordinate Scaler".
  double Xeditscaler = 1.0;  // "X Coord *" (longitude factor)
  double YEditScaler = 1.0;  // "Y Coord *" (latitude factor)
  // "Acquisition Mode": 0 "Delay", 1 "Multiping".
  int Z_scaler = 0;
  // The other controls of the dialog, kept for the dialog and the run loop.
  int SEGYRadio = 1;         // "Numeric Format" (not used: byte order is detected)
  int NumofChanRadio = 0;    // "Channels" item index: channels of a raw-binary input = item + 1
  int HeadType = 1;          // "Header Type" (not used)
  int DataFormatRadio = 0;   // "Data Format" (disabled, not used)
  std::string S_REdit;       // "Sampling Rate editor" (not used)
  bool ChangeBox = false;    // "Change" (not used)
};

}  // namespace tarvolin
