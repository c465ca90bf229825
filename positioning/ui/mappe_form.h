// The map window: a georeferenced picture (the built-in map or a picture file with its frame
// file), zoom, cursor readout, digitising into the notebook, line and point plots, raster
// sampling and simple picture edits. The picture and its drawing live in MapState; the frame
// in MapFrame; the main window is reached through MapHost.
#pragma once

#include <QWidget>
#include <array>

#include "positioning/map_frame.h"
#include "positioning/map_state.h"
#include "positioning/ui/map_host.h"

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace tarvolin::ui {

class TMapBNDForm;
class TPlotOnMapForm;
class MapImageView;

class TMappeForm : public QWidget {
  Q_OBJECT

 public:
  TMappeForm(MapState& map, MapFrame& frame, MapHost& host, QWidget* parent = nullptr);
  ~TMappeForm() override;
  // The frame window and the plot parameters window this window shows.
  void set_partners(TMapBNDForm* bnd, TPlotOnMapForm* plot) {
    bnd_ = bnd;
    plot_ = plot;
  }

  // --- controls ---
  QPushButton *ZoomOut, *Zoom11, *ZoomIn;  // "-", "1:1", "+"
  QLabel* Label1 = nullptr;                // ZFSTRING
  QScrollArea* ScrollBox1 = nullptr;
  MapImageView* Image_map = nullptr;
  QWidget* Panel1 = nullptr;
  QPlainTextEdit* PanelMemo = nullptr;
  QPushButton *START, *Cancel;
  QProgressBar* ProgressBar1 = nullptr;
  std::array<QLabel*, 3> StatusBar1{};
  QMenuBar* MainMenu = nullptr;
  QAction *New1, *Open1, *Save1, *Exit1;
  QAction *EditNew1, *Copy1, *Cut1, *Paste1;
  QAction *XYFile1, *NAVFile1;
  QAction *SetBND1, *LineParameters1, *Font1, *Color1;
  QAction *Vector1, *Raster1;
  // Dialog folders.
  QString OpenDialogInitialDir, SaveDialog1InitialDir, PlotXYDialogInitialDir;

  // --- commands ---
  void OpenMapclickClick();  // the main menu's Map > Open Form
  void Zoom_Execute(int tenths);
  void ZoomInClick();
  void ZoomOutClick();
  void Zoom11Click();
  void OpenClick();
  void NewClick();
  void SaveClick();
  void CopyClick();
  void CutClick();
  void PasteClick();
  void NAVFile1Click();
  void XYFile1Click();
  void FontClick();
  void ColorClick();
  void VectorClick();
  void RasterClick();
  void STARTClick();
  void CancelClick();
  void MouseMove(int X, int Y);   // window pixel of the picture
  void MouseDown(int X, int Y);
  void WheelScroll(int delta);
  // Marks a picked shot (profile picking with Interactive Mapping); nothing before the map is open.
  void mark_pick(double lon, double lat, int shot);
  // Commands refused while a run is going on (the main window adds these to its run list).
  QList<QAction*> run_blocked_actions() const;
  QList<QWidget*> run_blocked_widgets() const;
  // After drawing on the picture.
  void picture_changed();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void show_zoom();
  void message(const QString& text);
  MapState& m_;
  MapFrame& frame_;
  MapHost& host_;
  TMapBNDForm* bnd_ = nullptr;
  TPlotOnMapForm* plot_ = nullptr;
};

}  // namespace tarvolin::ui
