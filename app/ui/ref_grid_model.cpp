// The reflectivity view's grid model.
#include "app/ui/ref_grid_model.h"

#include <algorithm>

namespace tarvolin::ui {

// Keeps text rows in a vector and serves them to a view as one editable column. set_lines replaces
// the whole content, setData takes single edits, and lines() reads the result back.
RefGridModel::RefGridModel(int rows, QObject* parent) : QAbstractTableModel(parent), rows_(std::size_t(rows)) {}

// A flat table: cells have no children, so a valid parent has no rows.
int RefGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int RefGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant RefGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return rows_[std::size_t(index.row())];
  return {};
}

bool RefGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= int(rows_.size())) return false;
  rows_[std::size_t(index.row())] = value.toString();
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags RefGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void RefGridModel::set_lines(const std::vector<std::string>& lines, int rows) {
  beginResetModel();
  // Never fewer rows than lines: 3 lines with `rows` 10 leave 7 empty rows, 12 lines give 12. The
  // reset calls around this make views drop their old indexes.
  rows_.assign(std::size_t(std::max(rows, int(lines.size()))), QString());
  for (std::size_t k = 0; k < lines.size(); ++k)
    rows_[k] = QString::fromUtf8(lines[k].data(), qsizetype(lines[k].size()));
  endResetModel();
}

std::vector<std::string> RefGridModel::lines() const {
  std::vector<std::string> out;
  out.reserve(rows_.size());
  // Empty rows are included, so the result has as many entries as the grid has rows.
  for (const QString& r : rows_) out.push_back(r.toUtf8().toStdString());
  return out;
}

}  // namespace tarvolin::ui
