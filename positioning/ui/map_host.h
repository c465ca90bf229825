// What the map window needs of the main window: the notebook, the pen and font of its colour
// and font dialogs, the status edit Edit4, STOPFLAG, CURRENTFILE, "Interactive Mapping", the
// navigation open dialog, the event pump, and GO held off while a plot draws.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

class MapHost {
 public:
  virtual ~MapHost();
  virtual QString working_dir() const = 0;
  // The notebook.
  virtual bool notes_visible() const = 0;
  virtual int notes_next_index() const = 0;                 // index the next appended line gets
  virtual int append_note(const QString& line) = 0;         // returns the line's index
  virtual void set_note_count(int index) = 0;               // NOTECOUNT
  virtual void open_notebook(const QString& dir) = 0;       // notes File > Open from `dir`, shown when named
  // The main window's pen colour and font dialogs' choices.
  virtual QColor pen_color() const = 0;
  virtual QFont pen_font() const = 0;
  virtual bool interactive_mapping() const = 0;             // "Interactive Mapping" checked
  virtual void set_edit4(const QString& text) = 0;          // shown at once
  virtual bool stop_requested() const = 0;                  // STOPFLAG
  virtual void clear_stop() = 0;
  virtual void set_current_file(const QString& name) = 0;   // CURRENTFILE
  virtual FileDialogResult run_nav_dialog() = 0;            // OpenNAVDialog
  virtual void pump_events() = 0;
  virtual void plotting(bool on) = 0;                       // GO is off while true
};

}  // namespace tarvolin::ui
