// The picture widget of the instruments and the reflectivity curves.
#include "app/ui/picture_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvolin::ui {

// Draws the held image from the widget's top left corner, so the mouse positions it emits as
// signals are picture coordinates without conversion.
PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  // Without tracking, moves would be reported only while a button is held.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

void PictureView::set_picture(const QImage& picture, bool take_size) {
  picture_ = picture;
  // A null picture collapses the width to 0 but keeps the height.
  if (take_size) setFixedSize(picture_.isNull() ? QSize(0, height()) : picture_.size());
  update();
}

void PictureView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (!picture_.isNull()) p.drawImage(e->rect().topLeft(), picture_, e->rect());
}

void PictureView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  emit moved(pos.x(), pos.y());
}

void PictureView::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  emit pressed(e->button(), pos.x(), pos.y());
}

}  // namespace tarvolin::ui
