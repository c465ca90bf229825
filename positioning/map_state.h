// The map window's picture and what draws on it: the zoom (kept in tenths, so steps never
// drift), the cursor readout, the point and line marks, the line and point plots and the
// raster sampling. Pixel positions come from the map frame at zoom 1 and are scaled by the zoom.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QString>
#include <functional>
#include <string>

#include "positioning/map_frame.h"
#include "positioning/map_plot_files.h"

namespace tarvolin {

struct MapState {
  static constexpr int BUILTIN_WIDTH = 3180;
  static constexpr int BUILTIN_HEIGHT = 1860;
  static constexpr long long MAX_PIXELS = 100'000'000;  // largest zoomed picture

  bool MAPPAOK = false;      // a map picture is displayed
  double ZFACTOR_MAP = 1.0;  // always zoom_tenths / 10
  int zoom_tenths = 10;
  bool PICKING_MAP = false;  // user points are being plotted: the interactive mark style
  int W = 0, H = 0;          // picture size at zoom 1
  std::string ZFSTRING = "1.00";
  bool NAVFile1 = false;     // Plot > Line enabled: picks are marked on the map
  int Labelspacing = 100;    // plot parameters: every n-th shot labelled
  int pointspacing = 10;     // every n-th shot marked
  bool plotting = false;     // a line or point plot is drawing

  QImage picture;  // as shown: zoomed, drawings included
  bool drawn = false;  // the picture differs from the zoom-1 one beyond its zoom (marks, edits)
  QImage base;     // the picture at zoom 1 as loaded (or built in), without drawings
  QString picture_file;  // the picture file last opened, empty for the built-in one
  QPen pen{Qt::black};   // canvas pen (colour; width 1 for marks)
  QFont font;            // canvas font

  // Makes `image` the picture at zoom 1 (W, H its size), shown at zoom 1.
  void set_base(const QImage& image);
};

// Zoom_Execute with the factor tenths / 10: tenths = 10 restores the zoom-1 picture (drawings
// dropped); otherwise the picture as shown is stretched (nearest pixel) to trunc(W * Z) x
// trunc(H * Z) — from the zoom-1 picture while nothing has been drawn, so that steps without
// drawings never degrade it. Refused (false, nothing changed) below 0.1, beyond MAX_PIXELS, or when the
// picture cannot be allocated.
bool Zoom_Execute(MapState& m, int tenths);

// The cursor readout at window pixel (X, Y) of the zoomed picture.
struct MapReadout {
  int x = 0, y = 0;           // picture pixel at zoom 1
  std::string panel1;         // "Image: (x, y)"
  std::string panel2;         // "Y : lat   X :lon", "out of bounds !!!!" or why there is no position
  bool has_position = false;  // LATSTR, LONSTR hold the position of (x, y)
  std::string LATSTR, LONSTR;
  double lon = 0.0, lat = 0.0;
};
MapReadout map_readout(const MapState& m, const MapFrame& f, int X, int Y);

// DRAW_POINT_ONMAP: interactive style (TwoDCheck or PICKING_MAP) writes LAB at (XM + 3, YM + 3)
// and a cross of arms 3; otherwise LAB is a shot number n: a small cross when n is a multiple
// of pointspacing; the text and a white square XM +- 2 when a multiple of Labelspacing. False
// when nothing could be drawn: the frame gives no pixel, or LAB is not an integer outside the
// interactive style (`why` says which).
bool DRAW_POINT_ONMAP(MapState& m, const MapFrame& f, double LON, double LAT, const std::string& LAB, bool PERMANENT,
                      bool interactive, std::string* why = nullptr);
// DRAW_LINE_LABEL: NOME with its top left corner at (XM - 5, YM - 5).
bool DRAW_LINE_LABEL(MapState& m, const MapFrame& f, double LON, double LAT, const std::string& NOME);

// Draws one line file: its name at the first fix, then every fix. Returns the points drawn.
int plot_line(MapState& m, const MapFrame& f, const std::string& name, const PlotFile& file, bool interactive);
// Draws a point file's points with their labels (PICKING_MAP set while drawing).
int plot_points(MapState& m, const MapFrame& f, const PlotFile& file);

// Raster sampling of the zoom-1 picture over the frame's pixels: for every even column i from
// xmin to xmax (outer) and even row j from ymin to ymax inside the picture whose darkness
// v = 255 - red is neither 0 nor 255, the line "lon lat v" (8 decimals) and CR LF, written to
// `path` whole or not at all. `progress` gets (i - xmin) * 100 / (xmax - xmin).
struct SampleResult {
  std::string error;  // empty on success
  long long lines = 0;
};
SampleResult sample_map(const QImage& picture, const MapFrame& f, const std::string& path,
                        const std::function<void(int percent)>& progress = {});

}  // namespace tarvolin
