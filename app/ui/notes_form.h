// The notebook: a small text editor holding one pick or point file; picks on the profile
// and points on the map append lines to it; opening a pick file draws it over the profile.
#pragma once

#include <QColor>
#include <QPen>
#include <QString>
#include <QWidget>
#include <optional>

#include "app/notes_overlay.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;

namespace tarvolin {
struct ReadoutState;
}

namespace tarvolin::ui {

// What the notebook needs of the main window: the visible profile picture and its pen.
class NotesHost {
 public:
  virtual ~NotesHost();
  virtual QImage* display_image() = 0;        // nullptr when no profile is shown
  virtual void display_updated() = 0;         // repaint after drawing on it
  virtual bool go_enabled() const = 0;        // a profile can be shown
  virtual OverlayGeometry overlay_geometry() const = 0;
  virtual QPen& canvas_pen() = 0;             // the profile canvas pen
  virtual QPointF& canvas_pen_pos() = 0;      // the pen position (move-to / line-to)
  virtual std::optional<QColor> run_color_dialog() = 0;  // the main window's colour dialog
  virtual QColor color_dialog_color() const = 0;
};

class TNotesForm : public QWidget {
  Q_OBJECT

 public:
  TNotesForm(NotesHost& host, ReadoutState& readout, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  QString PATHNAME;
  QLineEdit* Edit2 = nullptr;  // the colour swatch
  QColor swatch_color = Qt::black;
  QLabel* StatusPanel = nullptr;
  QString OpenDialog1InitialDir;
  QString OpenDialog1FileName;  // its file name decides the notebook's kind

  QMenuBar* MenuBar = nullptr;
  QAction *New1, *Open1, *Save1, *SaveAs1, *Exit1;
  QAction *Cut1, *Copy1, *Paste1, *Delete1, *SelectAll1;
  QAction *PenColor1;

  // ".MUT", ".DGT", ".REF" or another ending.
  QString kind() const;
  void OPEN(const QString& AFILENAME);
  void DRAW_POINTS();
  // File menu commands.
  void NewClick();
  bool OpenClick();  // true when the dialog returned a name
  void SaveClick();
  void SaveAsClick();
  void PenColorClick();
  void set_pen_width(int w);
  void set_pen_style(Qt::PenStyle s);
  // Appends a line; returns its index.
  int append_line(const QString& line);

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void set_swatch(const QColor& c);
  NotesHost& host_;
  ReadoutState& readout_;
};

}  // namespace tarvolin::ui
