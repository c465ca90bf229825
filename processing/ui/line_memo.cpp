// The read-only line memo.
#include "processing/ui/line_memo.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tarvolin::ui {

// Shows a growing list of text lines without laying them out: text is split into lines_, the
// scroll bars are set from the line count and the longest line, and painting draws just the rows
// in view. The vertical bar counts lines, not pixels, so its value is the index of the first line
// drawn. A change to lines_ has to be followed by lines_changed, which updates the ranges and asks
// for a repaint.
LineMemo::LineMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Base);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
}

void LineMemo::appendPlainText(const QString& text) {
  const QScrollBar* bar = verticalScrollBar();
  // Taken before the lines are added, since a larger maximum would make a reader at the end look
  // scrolled back.
  const bool at_end = bar->value() >= bar->maximum();
  for (const QString& l : text.split('\n')) {
    longest_ = std::max(longest_, l.size());
    lines_.push_back(l);
  }
  lines_changed(at_end);
  emit textChanged();
}

void LineMemo::setPlainText(const QString& text) {
  lines_.clear();
  longest_ = 0;
  if (!text.isEmpty()) {
    appendPlainText(text);
  } else {
    // Splitting an empty text gives one empty line, so an empty memo is handled here instead of
    // through appendPlainText.
    lines_changed(false);
    emit textChanged();
  }
}

void LineMemo::clear() { setPlainText({}); }

void LineMemo::lines_changed(bool follow_end) {
  const int line_height = std::max(1, fontMetrics().lineSpacing());
  const int visible = std::max(1, viewport()->height() / line_height);
  QScrollBar* v = verticalScrollBar();
  v->setPageStep(visible);
  v->setRange(0, std::max(0, int(lines_.size()) - visible));
  if (follow_end) v->setValue(v->maximum());
  QScrollBar* h = horizontalScrollBar();
  const int width = int(longest_) * fontMetrics().averageCharWidth() + 8;
  h->setPageStep(viewport()->width());
  h->setRange(0, std::max(0, width - viewport()->width()));
  viewport()->update();
}

void LineMemo::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  const QScrollBar* bar = verticalScrollBar();
  lines_changed(bar->value() >= bar->maximum());
}

void LineMemo::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QFontMetrics fm = fontMetrics();
  const int line_height = std::max(1, fm.lineSpacing());
  const int first = verticalScrollBar()->value();
  const int x = 3 - horizontalScrollBar()->value();
  const int rows = viewport()->height() / line_height + 1;
  p.setPen(palette().color(QPalette::Text));
  for (int r = 0; r <= rows && first + r < lines_.size(); ++r)
    p.drawText(x, 2 + r * line_height + fm.ascent(), lines_[first + r]);
}

}  // namespace tarvolin::ui
