// A string grid: cells of byte strings in columns and rows, a fixed header
// row (and column), the current row and column widths, over a table model and
// view. The cells are painted by the grid's item delegate.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "heap_budget.h"

// Rows that a grid shows without holding their texts: a cell's text is made
// when it is asked for, so a grid of a million rows fills at once. What the
// rows are made from must outlive them in the grid.
class TComputedRows {
 public:
  virtual ~TComputedRows() = default;
  virtual int Count() const = 0;
  // The text of column Col of row Index (from 0) of these rows.
  virtual std::string Cell(int Col, int Index) const = 0;
};

class TGridModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int BytesRole = Qt::UserRole + 1;

  TGridModel(int colCount, int rowCount, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  std::string Cell(int col, int row) const;
  // A cell of a computed row is not written.
  void SetCell(int col, int row, std::string bytes);
  // Rows dropped from the end take computed rows with them.
  void SetRowCount(int rows);
  // Rows's rows go in before the last row. A grid holds one block of them:
  // a block already there is dropped first, with the rows after it, and an
  // empty row takes its place as the last row.
  void InsertComputedRows(std::unique_ptr<const TComputedRows> rows);

  // While held, changes reach no view; Release tells the views once, as a reset.
  void Hold();
  void Release();

  // An action's changes undone: from KeepForUndo on, the contents as they
  // were before the first change are kept (moved aside when the change
  // empties the grid, copied otherwise) until Undo puts them back or
  // DropUndo frees them. Either ends the keeping.
  void KeepForUndo();
  void Undo();
  void DropUndo();

 private:
  struct Contents {
    int Rows;
    std::vector<std::string> Cells;
    std::shared_ptr<const TComputedRows> Computed;
    int ComputedFirst;
    int ComputedCount;
  };
  // Before a change: the contents kept, when they are to be and are not yet.
  void KeepBeforeChange(bool Emptying);
  // Where row's texts are kept: an index into cells_, or -1 for a computed row.
  std::ptrdiff_t StoredIndex(int col, int row) const;
  bool IsComputed(int row) const {
    return computed_ && row >= computedFirst_ && row < computedFirst_ + computedCount_;
  }
  void ResizeStored(int rows);

  int cols_;
  int rows_;
  std::vector<std::string> cells_;  // the stored rows, row by row
  // A block of computed rows from row computedFirst_ on; shared with the
  // contents kept for an undo.
  std::shared_ptr<const TComputedRows> computed_;
  int computedFirst_ = 0;
  int computedCount_ = 0;
  bool held_ = false;
  bool keeping_ = false;
  std::optional<Contents> kept_;
};

// The first rows of a grid's model, for the view that keeps them in sight.
class TFixedRowsModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  TFixedRowsModel(TGridModel* source, int rows, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
  void SourceRowsChanging(int first);
  void SourceRowsChanged();

  TGridModel* source_;
  int rows_;
  bool resetting_ = false;
};

class TStringGrid final : public QTableView {
  Q_OBJECT
 public:
  TStringGrid(const QString& name, int colCount, int rowCount, int fixedCols, int fixedRows,
              QWidget* parent);

  std::string Cell(int col, int row) const { return model_->Cell(col, row); }
  void SetCell(int col, int row, std::string bytes) { model_->SetCell(col, row, std::move(bytes)); }
  // Rows's rows before the last row, which stays the current one.
  void InsertComputedRows(std::unique_ptr<const TComputedRows> rows);

  int ColCount() const { return model_->columnCount(); }
  int RowCount() const { return model_->rowCount(); }
  void SetRowCount(int rows);

  // The current row. Set from code outside a fill, the view follows it.
  int Row() const { return row_; }
  void SetRow(int row);

  int ColWidth(int col) const { return columnWidth(col); }
  void SetColWidth(int col, int width) { setColumnWidth(col, width); }
  // A hidden column keeps its cells and its width for when it shows again.
  bool ColHidden(int col) const { return isColumnHidden(col); }
  void SetColHidden(int col, bool hidden);

  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }

  // The width the columns can fill without a horizontal scroll bar: inside
  // the frame, beside a vertical scroll bar whether one shows now or not, so
  // the columns keep their widths as rows come and go.
  int ColumnSpace() const;

  // While a fill is open, rows and cells change without the view following
  // them row by row. When the outermost fill ends, the view takes the new
  // contents at once and shows the first rows; the current row is set
  // without scrolling to it. Fills nest.
  void BeginFill();
  void EndFill();
  bool Filling() const { return fills_ > 0; }

  // Widens column col to at least width once the current paint pass is over;
  // a painter must not change the geometry it is painting.
  void GrowColumnLater(int col, int width);

  // The delegate that paints every cell, the fixed rows included.
  void SetCellPainter(QAbstractItemDelegate* painter);

  // An action's changes of the cells and rows undone (TGridModel), with the
  // current row as it was.
  void KeepForUndo();
  void Undo();
  void DropUndo() { model_->DropUndo(); }

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  // Column sizing by dragging a column's right edge in the fixed row.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyPendingWidths();
  void BuildFixedRowsView();
  void PlaceFixedRowsView();
  // Makes row_ the view's current row; Follow scrolls the view to it.
  void ShowCurrentRow(bool Follow);
  // The column whose right edge is within reach of x (viewport coordinates), or -1.
  int ColumnEdgeAt(int x) const;

  TGridModel* model_;
  // The fixed rows stay in view while the others scroll under them.
  QTableView* fixedRowsView_ = nullptr;
  int fixedCols_;
  int fixedRows_;
  int row_ = 0;
  int rowBeforeAction_ = 0;
  int col_ = 0;  // the current column
  int fills_ = 0;
  std::map<int, int> pendingWidths_;
  int sizingColumn_ = -1;
  int sizingGrab_ = 0;  // where the edge was grabbed, relative to the edge
};

// A fill of a grid for as long as it lives.
// The fill may end with a failure passing; the view then takes what the grid
// holds, with the budget paused, and nothing leaves the destructor.
class TGridFill {
 public:
  explicit TGridFill(TStringGrid& Grid) : grid_(Grid) { grid_.BeginFill(); }
  ~TGridFill() {
    THeapBudgetPause pause;
    try {
      grid_.EndFill();
    } catch (...) {
      // Only malloc itself failing could come here: the view stays as it was.
    }
  }
  TGridFill(const TGridFill&) = delete;
  TGridFill& operator=(const TGridFill&) = delete;

 private:
  TStringGrid& grid_;
};
