// The widget that shows the visible profile picture inside the profile's scroll box. It
// paints only the exposed part of the picture and takes the picture's size.
#pragma once

#include <QImage>
#include <QWidget>

namespace tarvolin::ui {

class ProfileView : public QWidget {
  Q_OBJECT

 public:
  // `image` is owned by the caller and outlives the view.
  explicit ProfileView(const QImage* image, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Takes the picture's size (after a run made a new picture).
  void sync_size();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  const QImage* image_;
};

}  // namespace tarvolin::ui
