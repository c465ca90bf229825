// The map frame window: the eight frame texts in two groups, a disabled projection choice,
// File > Load / Save Boundaries / Exit and one status panel. The edits edit the MapFrame
// model, which every map routine reads; it also owns the map's sampling save dialog.
#pragma once

#include <QWidget>

#include "formats/ui/dialog_provider.h"
#include "positioning/map_frame.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;

namespace tarvolin::ui {

class TMapBNDForm : public QWidget {
  Q_OBJECT

 public:
  TMapBNDForm(MapFrame& frame, QWidget* parent = nullptr);
  ~TMapBNDForm() override;

  QLineEdit *Top, *Bottom, *Left, *Right, *xmin, *xmax, *ymin, *ymax;
  QGroupBox* Projection = nullptr;  // disabled: the conversion is linear
  QLabel* statusmap = nullptr;
  QMenuBar* MainMenu = nullptr;
  QAction *LoadBNDFile1, *SaveBoundaries1, *Exit1;
  QString OpenDialog1InitialDir, SaveDialog1InitialDir;

  void LoadBNDFile1Click();
  void SaveBoundaries1Click();
  void Exit1Click();
  // SaveDialog2 ("XYZ Files"), started in `dir`; used by the map's raster sampling.
  FileDialogResult run_SaveDialog2(const QString& dir);
  // Shows the model's texts (after a change that did not come from the edits).
  void refresh();

 private:
  MapFrame& frame_;
};

}  // namespace tarvolin::ui
