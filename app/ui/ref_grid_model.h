// The reflectivity view's text lines as the model of its grid: one column, every row editable.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

namespace tarvolin::ui {

class RefGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RefGridModel(int rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The lines of a table in rows 0.., the rest empty, `rows` rows in all.
  void set_lines(const std::vector<std::string>& lines, int rows);
  // Every row's text as it stands (for SAVE).
  std::vector<std::string> lines() const;

 private:
  std::vector<QString> rows_;
};

}  // namespace tarvolin::ui
