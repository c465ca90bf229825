// Batch > Time Slice and Bottom Detection: the two batch windows and what they need of the
// main window (the GO button, the run's blocked commands, closing during a batch).
#include <QAction>
#include <QPushButton>

#include "app/ui/kelvora_form.h"
#include "processing/ui/batch_host.h"
#include "processing/ui/bottom_detect_form.h"
#include "processing/ui/time_slice_form.h"

namespace tarvolin::ui {

struct TKelvoraForm::BatchArea : public BatchHost {
  explicit BatchArea(TKelvoraForm& f) : form(f) {}
  bool run_in_progress() const override { return form.run_in_progress(); }
  void batch_started() override {
    form.batch_running_ = true;
    go_disabled = false;
    was_enabled = form.block_run_commands();
  }
  void batch_ended() override {
    form.restore_run_commands(was_enabled);
    was_enabled.clear();
    if (go_disabled) form.Playbutt->setEnabled(false);  // until an input is opened again
    form.batch_running_ = false;
    if (form.close_after_run_) {
      form.close_after_run_ = false;
      form.close();
    }
  }
  void disable_go() override {
    go_disabled = true;
    form.Playbutt->setEnabled(false);
  }

  TKelvoraForm& form;
  QList<QPair<QObject*, bool>> was_enabled;
  bool go_disabled = false;  // by the batch: stays so after the restore
};

BatchHost& TKelvoraForm::batch_host() {
  if (!batch_) batch_ = std::make_shared<BatchArea>(*this);
  return *batch_;
}

void TKelvoraForm::init_batch_tools() {
  time_slice_visible = [this] { return forms.TimeSliceForm && forms.TimeSliceForm->isVisible(); };
  connect(ExtractTimeSlices1, &QAction::triggered, this, &TKelvoraForm::ExtractTimeSlices1Click);
  connect(Bottom_detection, &QAction::triggered, this, &TKelvoraForm::Bottom_detectionClick);
  ExtractTimeSlices1->setEnabled(forms.TimeSliceForm != nullptr);
  Bottom_detection->setEnabled(forms.Bottom_detect_form != nullptr);
  // Neither START may begin while a run reads the input; the slice's also waits for a bottom
  // detection that processes window events.
  if (forms.TimeSliceForm) run_blocked_widgets.append(forms.TimeSliceForm->START);
  if (forms.Bottom_detect_form) run_blocked_widgets.append(forms.Bottom_detect_form->START);
}

void TKelvoraForm::ExtractTimeSlices1Click() {
  if (!forms.TimeSliceForm) return;
  forms.TimeSliceForm->show();
  forms.TimeSliceForm->raise();
}

void TKelvoraForm::Bottom_detectionClick() {
  if (!forms.Bottom_detect_form) return;
  forms.Bottom_detect_form->show();
  forms.Bottom_detect_form->raise();
}

}  // namespace tarvolin::ui
