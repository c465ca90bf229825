// File > Open, Close, Select > Shots and the file-header grid of the main window.
#include "app/ui/kelvora_form.h"

namespace tarvolin::ui {

void TKelvoraForm::init_open_commands() {}

}  // namespace tarvolin::ui
