// GO, STOP, Convert, the profile view and the Positioning tab of the main window.
#include "app/ui/kelvora_form.h"

namespace tarvolin::ui {

void TKelvoraForm::init_run_commands() {}

}  // namespace tarvolin::ui
