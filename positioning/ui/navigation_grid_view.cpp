// The table view and model adapter of the positioning grid.
#include "positioning/ui/navigation_grid_view.h"

#include <QHeaderView>

namespace tarvolin::ui {

NavigationGridModel::NavigationGridModel(NavigationGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
  // The grid has one slot for each callback, so a second model on the same grid would take over
  // the notifications of the first.
  grid_.changed = [this] {
    beginResetModel();
    endResetModel();
  };
  grid_.cell_changed = [this](int row) {
    // setData() emits its own dataChanged, so the grid's callback during that write is ignored and
    // the view hears of the edit once.
    if (writing_) return;
    if (row == 0) {
      emit headerDataChanged(Qt::Horizontal, 0, 0);
    } else {
      // Grid row 0 is the header, so rows shift by one: grid row 5 is model row 4. Each access to
      // Cells() or SetCell() below adds the one back.
      const QModelIndex i = index(row - 1, 0);
      emit dataChanged(i, i);
    }
  };
}

NavigationGridModel::~NavigationGridModel() {
  // The callbacks capture this model; left in place, a grid that outlives it would call into a
  // destroyed object.
  grid_.changed = nullptr;
  grid_.cell_changed = nullptr;
}

int NavigationGridModel::rowCount(const QModelIndex& parent) const {
  // A grid without any rows would give -1, which is raised to 0. Valid parents have no children,
  // as a flat table model requires.
  return parent.isValid() ? 0 : std::max(0, grid_.RowCount() - 1);
}

int NavigationGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant NavigationGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return QString::fromStdString(grid_.Cells(index.row() + 1));
}

bool NavigationGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  writing_ = true;
  const bool ok = grid_.SetCell(index.row() + 1, value.toString().toStdString());
  // Must be lowered before the emit and on refusal alike, or later changes to single cells would
  // not reach the view.
  writing_ = false;
  if (ok) emit dataChanged(index, index);
  return ok;
}

Qt::ItemFlags NavigationGridModel::flags(const QModelIndex& index) const {
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant NavigationGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) return QString::fromStdString(grid_.Cells(0));
  return section + 1;
}

NavigationGridView::NavigationGridView(NavigationGrid& grid, QWidget* parent)
    : QTableView(parent), model_(new NavigationGridModel(grid, this)) {
  setObjectName("NavigationGrid");
  setModel(model_);
  horizontalHeader()->setDefaultSectionSize(1000);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(15);
  verticalHeader()->hide();
  setShowGrid(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace tarvolin::ui
