// Table model over the sequence grid.
#include "processing/ui/sequence_model.h"

#include <string>
#include <utility>

#include "processing/sequence.h"

namespace tarvolin::ui {

// Presents the sequence grid to Qt views and writes edits straight back, keeping no copy of the
// cells. View rows pass through grid_row(), since grid row 0 holds the column titles that
// headerData() serves. Writes made here are followed by a change signal, while changes made
// elsewhere need reload() or cells_changed(). The grid is held by reference, so it must outlive
// the model.
SequenceModel::SequenceModel(ProcGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

int SequenceModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ProcGrid::ROWS - 1; }

int SequenceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ProcGrid::COLS; }

QVariant SequenceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return QString::fromStdString(grid_.Cells(index.column(), grid_row(index.row())));
}

bool SequenceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  grid_.SetCell(index.column(), grid_row(index.row()), value.toString().toStdString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags SequenceModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant SequenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return QString::fromStdString(grid_.Cells(section, 0));
  return section + 1;
}

void SequenceModel::reload() {
  // Nothing stands between the two calls because the grid has already changed; the reset makes
  // views drop their selection and read afresh.
  beginResetModel();
  endResetModel();
}

void SequenceModel::cells_changed() {
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void SequenceModel::move_row(int from, int to) {
  // Refusing row 0 keeps the titles in place.
  if (from == to || from < 1 || to < 1 || from >= ProcGrid::ROWS || to >= ProcGrid::ROWS) return;
  const int step = from < to ? 1 : -1;
  // Neighbour swaps carry the row along: from 2 to 4 swaps 2 with 3, then 3 with 4, so old rows 3
  // and 4 end at 2 and 3.
  for (int r = from; r != to; r += step)
    for (int c = 0; c < ProcGrid::COLS; ++c) {
      std::string a = grid_.Cells(c, r), b = grid_.Cells(c, r + step);
      grid_.SetCell(c, r, std::move(b));
      grid_.SetCell(c, r + step, std::move(a));
    }
  cells_changed();
}

}  // namespace tarvolin::ui
