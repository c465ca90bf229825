// The water-depth dialog "W_depth".
#include "formats/ui/w_depth_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <exception>

#include "formats/errors.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

TW_depth_form::TW_depth_form(TraceState& s, QWidget* parent) : QWidget(parent, Qt::Tool), st(s) {
  setObjectName("W_depth_form");
  setWindowTitle("W_depth");
  setToolTip(
      "This is to find the depth window range in case of multiping. Please insert approx. water depth (in "
      "meters) of the first record.");
  auto* h = new QHBoxLayout(this);
  // The text is set before the connection is made, so filling the box does not write to the model.
  wdepth = new QLineEdit(QString::fromStdString(st.water_depth_input.wdepth), this);
  wdepth->setObjectName("wdepth");
  h->addWidget(wdepth);
  h->addWidget(new QLabel("Water Depth (m) at first record", this));
  // The raw text is kept even when half typed; it is parsed only in FormClose().
  connect(wdepth, &QLineEdit::textChanged, this,
          [this](const QString& t) { st.water_depth_input.wdepth = t.toStdString(); });
}

bool TW_depth_form::FormClose() {
  try {
    // The assignment happens only if the parse returns, so a throw leaves the earlier depth in
    // place.
    st.WATER_DEPTH = parse_water_depth(st.water_depth_input.wdepth);
    return true;
  } catch (const std::exception& e) {
    // A hidden dialog may still be told to close; bad text then must neither raise a message nor
    // block the close.
    if (!isVisible()) return true;
    dialogs().message(this, QString::fromStdString(e.what()));
    return false;
  }
}

void TW_depth_form::closeEvent(QCloseEvent* e) {
  // Ignoring the event is what keeps the widget on screen after a refused text.
  if (FormClose())
    e->accept();
  else
    e->ignore();
}

}  // namespace tarvolin::ui
