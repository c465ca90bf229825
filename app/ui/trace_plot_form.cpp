// The options window "Trace Plot Param." of the refraction view.
#include "app/ui/trace_plot_form.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/refraction_view.h"

namespace tarvolin::ui {

namespace {

// Builds a tool window whose controls edit the caller's TracePlotParams in place. Each control
// takes its starting value from the model, then a signal connection stores every later choice in
// it at once, so there is no apply or cancel step. The model is held by reference and must outlive
// the window. radio_group numbers its buttons by list position, which makes the stored value an
// index: "by Gather" is 1. Changes made to the model elsewhere do not move the controls.
QButtonGroup* radio_group(QWidget* parent, QVBoxLayout* v, const char* name, const QString& caption,
                          const QStringList& items, int checked) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* g = new QButtonGroup(box);
  auto* bv = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    g->addButton(b, i);
    bv->addWidget(b);
  }
  // An index without a button, such as 2 in a group of two, leaves nothing checked, and the model
  // keeps that value until a click.
  if (QAbstractButton* b = g->button(checked)) b->setChecked(true);
  v->addWidget(box);
  return g;
}

}  // namespace

TTrace_Plot_Form::TTrace_Plot_Form(TracePlotParams& m, QWidget* parent) : QWidget(parent, Qt::Tool), model(m) {
  setObjectName("Trace_Plot_Form");
  setWindowTitle("Trace Plot Param.");
  auto* v = new QVBoxLayout(this);
  RadioGroup1 = radio_group(this, v, "RadioGroup1", "Normalize", {"by Trace", "by Gather"}, model.RadioGroup1);
  RadioGroup2 = radio_group(this, v, "RadioGroup2", "Mode", {"Wiggle", "Wiggle + Variable Area"}, model.RadioGroup2);
  connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) { model.RadioGroup1 = id; });
  connect(RadioGroup2, &QButtonGroup::idClicked, this, [this](int id) { model.RadioGroup2 = id; });

  const auto spin_group = [&](const char* name, const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(name);
    auto* form = new QFormLayout(box);
    v->addWidget(box);
    return form;
  };
  // The range is set before the value because a new spin box stops at 99 and would clamp a larger
  // size. Connecting last keeps the initial setValue from writing to the model. The handler
  // captures `field` by value, as it runs long after the constructor has returned.
  const auto spin = [&](QFormLayout* form, const char* name, const QString& label, int value, int step,
                        int TracePlotParams::*field) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(0, TracePlotParams::SPIN_MAX);
    s->setSingleStep(step);
    s->setValue(value);
    form->addRow(label, s);
    connect(s, &QSpinBox::valueChanged, this, [this, field](int x) { model.*field = x; });
    return s;
  };
  QFormLayout* size = spin_group("GroupBox1", "Image Size");
  Image_Height = spin(size, "Image_Height", "Height (pixels)", model.Image_Height, 1, &TracePlotParams::Image_Height);
  Image_Width = spin(size, "Image_Width", "Width (pixels)", model.Image_Width, 1, &TracePlotParams::Image_Width);
  QFormLayout* labels = spin_group("GroupBox2", "Labels");
  Trace_step = spin(labels, "Trace_step", "Trace step", model.Trace_step, 1, &TracePlotParams::Trace_step);
  // The step of 5 applies to the arrows only: 100 goes to 105, but 102 can still be typed.
  Time_step = spin(labels, "Time_step", "Time (msec)", model.Time_step, 5, &TracePlotParams::Time_step);
}

}  // namespace tarvolin::ui
