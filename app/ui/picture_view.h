// A widget that shows one picture at its own size (the instruments' images and the reflectivity
// curves) and reports the pointer over it in picture coordinates.
#pragma once

#include <QImage>
#include <QWidget>

namespace tarvolin::ui {

class PictureView : public QWidget {
  Q_OBJECT

 public:
  explicit PictureView(QWidget* parent = nullptr);
  // Shows `picture`; with `take_size` the widget takes the picture's size.
  void set_picture(const QImage& picture, bool take_size = false);
  const QImage& picture() const { return picture_; }
  QImage& picture() { return picture_; }

 signals:
  void moved(int x, int y);
  void pressed(Qt::MouseButton button, int x, int y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
};

}  // namespace tarvolin::ui
