// The annotation of the visible profile: shot, time and depth axes with their ticks, grid
// lines and frame (ANNOTATE), the unit words and title lines (DRAW_LINENAME) and the shape
// primitive of the picture's canvas (DRAWSHAPE). Everything draws on the visible copy.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <string>

namespace tarvolin {

enum class TDRAWINGTOOL { DTLINE, DTRECTANGLE, DTELLIPSE, DTROUNDRECT };

// What the axes are drawn from.
struct AnnotationInput {
  int StartShot = 0;
  int EndShot = 0;
  int StartSweep = 0;  // ms
  int EndSweep = 0;    // ms
  double RITARDO = 0.0;
  int PROF_WIDTH = 0;
  int PROF_HEIGHT = 0;
  int Rep = 1;
  int Grid = 0;
  bool DlabelCheck = true;
  int SoundSpeedEdit = 1500;
};

// The canvas state the drawing uses and leaves: font and pen.
struct Canvas {
  QImage& image;
  QPen& pen;
  QFont& font;
};

// Draws all axes on `c.image`. The canvas font becomes a copy of `annot_font`; the pen width
// is 1 while drawing and restored after. A label step of 0 skips its axis; an empty time
// window or no sample rows skips the time axes; a sound speed of 0 skips the depth axis.
void ANNOTATE(Canvas c, const AnnotationInput& in, const QFont& annot_font, int SHOT_FREQ, int TIME_FREQ);

// The unit words and title lines, when `enabled` (the display controls' Line Name check):
// "msec", "m", "Tarvolin LCL 2.0" and "Line Name :" + the input's file name without folder
// and extension. The canvas font size becomes 8.
void DRAW_LINENAME(Canvas c, bool enabled, const std::string& INFILENAME);

// One shape with the canvas pen (colour and width as the caller left them) and a hollow brush.
// Rectangles leave out their right and bottom coordinate.
void DRAWSHAPE(Canvas c, QPoint TOPLEFT, QPoint BOTTOMRIGHT, QPainter::CompositionMode AMODE,
               TDRAWINGTOOL DRAWINGTOOL);

// The file name of `path` without folder and extension.
std::string line_name_of(const std::string& path);

}  // namespace tarvolin
