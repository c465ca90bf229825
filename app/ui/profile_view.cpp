// The profile picture widget: paints the exposed rectangle only.
#include "app/ui/profile_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace tarvolin::ui {

// Paints straight from the caller's image, read afresh through the pointer at each paint, and fits
// the widget's size to it.
ProfileView::ProfileView(const QImage* image, QWidget* parent) : QWidget(parent), image_(image) {
  // Qt no longer erases the background, so paintEvent has to cover the whole exposed rectangle
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setToolTip("Seismic Line from SEGY file");
  sync_size();
}

QSize ProfileView::sizeHint() const { return image_->isNull() ? QSize(0, 0) : image_->size(); }

void ProfileView::sync_size() {
  const QSize s = sizeHint();
  if (size() != s) resize(s);
}

void ProfileView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QRect r = e->rect();
  const QRect src = r.intersected(image_->rect());
  if (!src.isEmpty()) p.drawImage(src.topLeft(), *image_, src);
  // Whatever lies outside the picture is background.
  const QRegion rest = QRegion(r).subtracted(QRegion(src));
  for (const QRect& b : rest) p.fillRect(b, palette().window());
  // Catches an image whose size changed without a sync_size call.
  if (size() != sizeHint()) sync_size();
}

}  // namespace tarvolin::ui
