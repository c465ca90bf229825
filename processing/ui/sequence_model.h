// The sequence grid as a table model: the view's rows are the grid's item rows 1..49, its
// horizontal header shows the header row 0. The model reads and writes the grid itself, so
// what the executor reads is what the view shows after reload().
#pragma once

#include <QAbstractTableModel>

namespace tarvolin {
class ProcGrid;
}

namespace tarvolin::ui {

class SequenceModel : public QAbstractTableModel {
 public:
  SequenceModel(ProcGrid& grid, QObject* parent = nullptr);

  // Grid row of a view row and back.
  static int grid_row(int view_row) { return view_row + 1; }
  static int view_row(int grid_row) { return grid_row - 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The grid changed behind the model (a run, a load): everything is read again.
  void reload();
  // Cells written by the editor: views repaint cells and header.
  void cells_changed();
  // Moves the cells of item row `from` to item row `to` (grid rows), the rows between shifting
  // by one, as a dragged row lands.
  void move_row(int from, int to);

 private:
  ProcGrid& grid_;
};

}  // namespace tarvolin::ui
