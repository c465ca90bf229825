// The main window's side of the serial and socket console: the commands that show it and the
// NMEA output of a pick.
#include <QAction>
#include <QToolButton>

#include "app/ui/kelvora_form.h"
#include "positioning/ui/serial_console_form.h"

namespace tarvolin::ui {

void TKelvoraForm::init_serial_console() {
  if (!forms.Form_controllo_seriale) return;
  connect(Com_Port, &QToolButton::clicked, this, &TKelvoraForm::show_serial_console);
  connect(MenuItem4, &QAction::triggered, this, &TKelvoraForm::show_serial_console);
  Com_Port->setEnabled(true);
  MenuItem4->setEnabled(true);
}

void TKelvoraForm::serial_console_setup() {
  if (forms.Form_controllo_seriale) forms.Form_controllo_seriale->FormCreate();
}

void TKelvoraForm::show_serial_console() {
  TForm_controllo_seriale* c = forms.Form_controllo_seriale;
  c->show();
  c->raise();
  c->activateWindow();
}

void TKelvoraForm::NMEA_OUT() {
  if (!forms.Form_controllo_seriale) {
    LogAppend("NMEA not sent: the serial and socket console does not exist.");
    return;
  }
  forms.Form_controllo_seriale->NMEA_OUT(ctx.readout.SH);
}

}  // namespace tarvolin::ui
