// The interpretation board.
#include "app/ui/interpret_form.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tarvolin::ui {

// Shows a private copy of a picture on a single scrolling page and turns wheel movement over it
// into vertical scrolling. The window filters the events of the label that holds the picture, so
// the wheel is handled here before the label or the scroll area sees it.
TInterpret_Form::TInterpret_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Interpret_Form");
  setWindowTitle("Interpretation Board");
  resize(742, 601);
  auto* v = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  v->addWidget(Pages);
  TabSheet1 = new QWidget(Pages);
  Pages->addTab(TabSheet1, "TabSheet1");
  auto* tv = new QVBoxLayout(TabSheet1);
  ScrollBox1 = new QScrollArea(TabSheet1);
  Image1View = new QLabel;
  Image1View->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox1->setWidget(Image1View);
  tv->addWidget(ScrollBox1);
  Image1View->installEventFilter(this);
}

void TInterpret_Form::show_picture(const QImage& img, const QString& caption) {
  Pages->setTabText(0, caption);
  // A deep copy, so later drawing in the caller's image does not reach the board.
  Image1 = img.copy();
  Image1View->setPixmap(QPixmap::fromImage(Image1));
  // The scroll area does not resize its widget, so the label takes the picture's size here; the
  // scroll range follows from it.
  Image1View->resize(Image1.size());
}

bool TInterpret_Form::eventFilter(QObject* o, QEvent* e) {
  // The wheel scrolls the board vertically by the wheel delta.
  if (o == Image1View && e->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(e);
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    // A usual wheel notch of 120 moves the picture by 120 pixels. Turning forward gives a positive
    // delta and moves up, and the bar stops at its ends by itself.
    bar->setValue(bar->value() - w->angleDelta().y());
    return true;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace tarvolin::ui
