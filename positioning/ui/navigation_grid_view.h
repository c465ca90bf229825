// The positioning grid on screen: a table view over the NavigationGrid model, one column of
// position texts with the model's row 0 as the header; cells are editable.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "positioning/positioning_grid.h"

namespace tarvolin::ui {

class NavigationGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit NavigationGridModel(NavigationGrid& grid, QObject* parent = nullptr);
  ~NavigationGridModel() override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  NavigationGrid& grid_;
  bool writing_ = false;
};

class NavigationGridView : public QTableView {
  Q_OBJECT

 public:
  explicit NavigationGridView(NavigationGrid& grid, QWidget* parent = nullptr);
  NavigationGridModel* grid_model() const { return model_; }

 private:
  NavigationGridModel* model_;
};

}  // namespace tarvolin::ui
