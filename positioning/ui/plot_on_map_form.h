// "Plot Line Parameters": the label and point spacings of line plots on the map.
#pragma once

#include <QWidget>

class QPushButton;
class QSpinBox;

namespace tarvolin {
struct MapState;
}

namespace tarvolin::ui {

class TPlotOnMapForm : public QWidget {
  Q_OBJECT

 public:
  TPlotOnMapForm(MapState& map, QWidget* parent = nullptr);
  QSpinBox* Labelspacing = nullptr;
  QSpinBox* pointspacing = nullptr;
  QPushButton* Ok = nullptr;
  void OkClick();
};

}  // namespace tarvolin::ui
