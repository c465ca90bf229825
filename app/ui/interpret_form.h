// The interpretation board: a window with one page showing a copy of the Bitmaps tab picture.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QTabWidget;

namespace tarvolin::ui {

class TInterpret_Form : public QWidget {
  Q_OBJECT

 public:
  explicit TInterpret_Form(QWidget* parent = nullptr);
  QTabWidget* Pages = nullptr;
  QWidget* TabSheet1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1View = nullptr;
  QImage Image1;
  // Sizes the picture to `img` and draws it at (0, 0).
  void show_picture(const QImage& img, const QString& caption);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tarvolin::ui
