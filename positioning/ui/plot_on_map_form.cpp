// The plot parameters window.
#include "positioning/ui/plot_on_map_form.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "positioning/map_state.h"

namespace tarvolin::ui {

// The spacings are read from the map once, here. Afterwards values flow only from the boxes to the
// map, so a change made elsewhere does not show.
TPlotOnMapForm::TPlotOnMapForm(MapState& map, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("PlotOnMapForm");
  setWindowTitle("Plot Line Parameters");
  auto* l = new QFormLayout(this);
  auto spin = [this](const char* name, int value) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    // Set before the value, since a new QSpinBox stops at 99 and would cut 250 down. The minimum
    // of 1 keeps a zero spacing out of the map.
    s->setRange(1, 100000);
    s->setValue(value);
    return s;
  };
  Labelspacing = spin("Labelspacing", map.Labelspacing);
  pointspacing = spin("pointspacing", map.pointspacing);
  l->addRow("Label Spacing", Labelspacing);
  l->addRow("Point Spacing", pointspacing);
  Ok = new QPushButton("Ok", this);
  l->addRow(Ok);
  // The handler holds a reference, so the map must outlive this window.
  connect(Labelspacing, &QSpinBox::valueChanged, this, [&map](int v) { map.Labelspacing = v; });
  connect(pointspacing, &QSpinBox::valueChanged, this, [&map](int v) { map.pointspacing = v; });
  connect(Ok, &QPushButton::clicked, this, &TPlotOnMapForm::OkClick);
}

// Nothing to store: each change went to the map at once.
void TPlotOnMapForm::OkClick() { close(); }

}  // namespace tarvolin::ui
