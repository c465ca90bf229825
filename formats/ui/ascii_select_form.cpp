// The ASCII options dialog "Ascii File Parameters".
#include "formats/ui/ascii_select_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

#include "formats/errors.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/select_shots_form.h"

namespace tarvolin::ui {

// Keeps the sampling rate of an ASCII trace table in step with its edit box and passes control on
// to the shot dialog. Typing copies the raw text into the shared state unchecked, and OkClick
// turns it into the number S_R. A good rate closes the window, and closing runs FormClose through
// closeEvent, so the window's own close button leads to the shot dialog as well.
TAsciiSelectForm::TAsciiSelectForm(TraceState& s, QWidget* parent) : QWidget(parent, Qt::Tool), st(s) {
  setObjectName("AsciiSelectForm");
  setWindowTitle("Ascii File Parameters");
  auto* h = new QHBoxLayout(this);
  h->addWidget(new QLabel("Sampling Frequency", this));
  S_Redit = new QLineEdit(QString::fromStdString(st.ascii_options.S_Redit), this);
  S_Redit->setObjectName("S_Redit");
  h->addWidget(S_Redit);
  h->addWidget(new QLabel("(kHz)", this));
  Ok = new QPushButton("Ok", this);
  Ok->setObjectName("Ok");
  h->addWidget(Ok);
  connect(S_Redit, &QLineEdit::textChanged, this,
          [this](const QString& t) { st.ascii_options.S_Redit = t.toStdString(); });
  connect(Ok, &QPushButton::clicked, this, &TAsciiSelectForm::OkClick);
}

void TAsciiSelectForm::OkClick() {
  try {
    st.S_R = parse_sampling_rate(st.ascii_options.S_Redit);
  } catch (const std::exception& e) {
    // The parse threw before the assignment, so S_R keeps its earlier value.
    dialogs().message(this, QString::fromStdString(e.what()));
    return;
  }
  close();
}

void TAsciiSelectForm::FormClose() {
  if (!shots_form_) return;
  propose_trace_range(st.shots, st.INFILENAME, st.SHOTNUM);
  shots_form_->refresh();
  shots_form_->show();
  shots_form_->raise();
}

void TAsciiSelectForm::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

}  // namespace tarvolin::ui
