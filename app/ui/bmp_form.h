// The raster calibration window: the eight values of a section bitmap's frame, loaded from and
// saved to frame files, applied to the run when the window closes.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <array>

#include "app/section_bitmap.h"

class QLineEdit;
class QStatusBar;
class QLabel;
class QMenuBar;
class QPushButton;

namespace tarvolin::ui {

// What the window needs of the main window.
class SectionFrameHost {
 public:
  virtual ~SectionFrameHost() = default;
  virtual QSize picture_size() const = 0;   // of the imported picture
  virtual QString working_dir() const = 0;
  virtual QString input_file() const = 0;   // the current input (the picture)
  virtual void show_frame_status(const QString& text) = 0;  // the status edit Edit4
  virtual void frame_file_loaded() = 0;                     // "BND file OK"
  // A checked frame: time window, shot range, sampling rate, full range, profile size, GO.
  virtual void apply_section_frame(const SectionFrame& f) = 0;
  // The frame cannot be scanned: nothing applied, GO off.
  virtual void refuse_section_frame() = 0;
};

class TBMPForm : public QDialog {
  Q_OBJECT
 public:
  TBMPForm(SectionFrameHost& host, QWidget* parent = nullptr);

  std::array<QLineEdit*, 8> edits{};  // Top, Bottom, Left, Right, xmin, xmax, ymin, ymax
  QLineEdit *Top = nullptr, *Bottom = nullptr, *Left = nullptr, *Right = nullptr, *xmin = nullptr,
            *xmax = nullptr, *ymin = nullptr, *ymax = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel
  QStatusBar* statusmap = nullptr;
  QLabel* statusPanel = nullptr;
  QString BNDFILENAME;

  void LoadParam(const QString& FILENAME);
  void LoadBNDFile1Click();
  void SaveBoundaries1Click();
  void BitBtn1Click();
  void BitBtn2Click();
  void Exit1Click();
  // Applies the frame when it can be scanned; false (after a message naming the edit) otherwise.
  bool FormClose();
  SectionFrameTexts texts() const;

 protected:
  void reject() override;

 private:
  void set_status(const QString& text);
  SectionFrameHost& host_;
};

}  // namespace tarvolin::ui
