// A read-only memo of text lines for windows that append many of them (the batch tools write a
// line per trace): lines are kept in a list and only the visible ones are drawn, so an append
// costs no text layout. It answers as the plain-text edit the windows used before.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

namespace tarvolin::ui {

class LineMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit LineMemo(QWidget* parent = nullptr);
  // Each line of `text` becomes a line of the memo.
  void appendPlainText(const QString& text);
  void setPlainText(const QString& text);
  void clear();
  QString toPlainText() const { return lines_.join('\n'); }
  // The lines, at least one (an empty memo holds one empty line).
  int blockCount() const { return lines_.isEmpty() ? 1 : int(lines_.size()); }
  const QStringList& lines() const { return lines_; }

 signals:
  void textChanged();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void lines_changed(bool follow_end);
  QStringList lines_;
  qsizetype longest_ = 0;  // characters of the longest line
};

}  // namespace tarvolin::ui
