// The display-controls window: gain, palette, vertical and horizontal size, grid, label steps,
// line-name and depth-label switches, sound speed and bottom-tracking window. It edits the
// display settings model; the next run reads the new values, nothing is redrawn.
#pragma once

#include <QWidget>

#include "app/display_settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStatusBar;

namespace tarvolin::ui {

class TDisplayControlsForm : public QWidget {
  Q_OBJECT

 public:
  TDisplayControlsForm(DisplaySettings& settings, QWidget* parent = nullptr);

  // Sets every control from the model (after the defaults file was read).
  void load_from_model();
  // The DC button: shows the window (from the model) or hides it. Closing it only hides it.
  void toggle();

  QSlider* Gain = nullptr;
  QSlider* TrackBar3 = nullptr;
  QSlider* PaletteBar = nullptr;
  QLineEdit* Edit1 = nullptr;
  QSpinBox* NVP = nullptr;
  QSlider* Rep = nullptr;
  QLabel* RepLab = nullptr;
  QSlider* Grid = nullptr;
  QLabel* GridLab = nullptr;
  QSpinBox* ShotFreq = nullptr;
  QSpinBox* TimeFreq = nullptr;
  QCheckBox* LineNameLabelCheck = nullptr;
  QCheckBox* DlabelCheck = nullptr;
  QPushButton* ZoomIn = nullptr;
  QPushButton* ZoomOut = nullptr;
  QPushButton* Zoom11 = nullptr;
  QSpinBox* SoundSpeedEdit = nullptr;
  QSpinBox* DragWidth = nullptr;
  QGroupBox* Dir_radio = nullptr;
  QStatusBar* StatusBar1 = nullptr;

  void PaletteBarChange();
  void RepChange();
  void GridChange();
  void GainChange();

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void show_palette_name();
  DisplaySettings& d_;
  bool loading_ = false;
};

}  // namespace tarvolin::ui
