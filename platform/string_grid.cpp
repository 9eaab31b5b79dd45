/*
 * Backs a table view with a model of byte-string cells: stored rows live row by row in one vector,
 * and one optional block of computed rows sits before the last row and gives its texts on demand.
 * TGridModel holds the cells, a hold flag that turns every change into one reset, and an undo copy
 * taken before an action's first change. TFixedRowsModel shows the model's first rows to an
 * overlay view that TStringGrid lays over the top of its own viewport, keeping its column widths
 * and horizontal scroll in step. TStringGrid tracks the current row and column itself, so code can
 * set them during a fill (BeginFill/EndFill, which hold the model), and the view takes them when
 * the outermost fill ends.
 */
#include "string_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdlib>

#include "symbol_text.h"
#include "heap_budget.h"

TGridModel::TGridModel(int colCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent), cols_(colCount), rows_(rowCount),
      cells_(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(colCount)) {}

int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  THeapBudgetPause pause;
  // Only the display text and the raw bytes are served; BytesRole hands a delegate the bytes
  // unconverted, as a QByteArray of the same length.
  if (!index.isValid() || (role != Qt::DisplayRole && role != BytesRole)) return {};
  const std::string bytes = Cell(index.column(), index.row());
  if (role == Qt::DisplayRole) return BytesToDisplay(bytes);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::ptrdiff_t TGridModel::StoredIndex(int col, int row) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_ || IsComputed(row)) return -1;
  // Rows after the computed block sit in cells_ right after the stored rows before it. Example: 3
  // columns and a block of 3 from row 4, 8 rows in all: row 7 is stored row 4, so cell (1, 7) is
  // at 4 * 3 + 1 = 13.
  const int stored = computed_ && row >= computedFirst_ ? row - computedCount_ : row;
  return static_cast<std::ptrdiff_t>(stored) * cols_ + col;
}

std::string TGridModel::Cell(int col, int row) const {
  // A computed row's text comes from the block, indexed from the block's first row; a bad column
  // falls through to StoredIndex, which gives -1 and so an empty string.
  if (IsComputed(row) && col >= 0 && col < cols_) return computed_->Cell(col, row - computedFirst_);
  const std::ptrdiff_t i = StoredIndex(col, row);
  return i < 0 ? std::string() : cells_[static_cast<std::size_t>(i)];
}

void TGridModel::SetCell(int col, int row, std::string bytes) {
  const std::ptrdiff_t i = StoredIndex(col, row);
  if (i < 0) return;
  // Taken before the write, so an undo gets the cell's old text.
  KeepBeforeChange(false);
  cells_[static_cast<std::size_t>(i)] = std::move(bytes);
  // While held, the reset at Release tells the views, so no per-cell signal is sent.
  if (held_) return;
  const QModelIndex changed = index(row, col);
  emit dataChanged(changed, changed);
}

void TGridModel::ResizeStored(int rows) {
  // Cutting at or above the block's first row drops the whole block; cutting inside it keeps only
  // the rows before the cut. Example: a block of 3 from row 4, 8 rows in all: 6 rows leave 2
  // computed and 4 stored rows, and 4 rows leave no block.
  if (computed_ && rows <= computedFirst_) {
    computed_.reset();
    computedCount_ = 0;
  } else if (computed_ && rows < computedFirst_ + computedCount_) {
    computedCount_ = rows - computedFirst_;
  }
  // An emptied grid gives its cells' room back; a grid of a million rows
  // holds hundreds of megabytes of it.
  if (rows == 0)
    std::vector<std::string>().swap(cells_);
  else
    cells_.resize(static_cast<std::size_t>(rows - computedCount_) * static_cast<std::size_t>(cols_));
  rows_ = rows;
}

void TGridModel::SetRowCount(int rows) {
  // A negative count means an empty grid.
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  // Only emptying lets the kept contents be moved rather than copied.
  KeepBeforeChange(rows == 0);
  // Held, the views learn the new count in the reset at Release; otherwise the insert or remove
  // signals bracket the resize.
  if (held_) {
    ResizeStored(rows);
  } else if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    ResizeStored(rows);
    endInsertRows();
  } else {
    beginRemoveRows({}, rows, rows_ - 1);
    ResizeStored(rows);
    endRemoveRows();
  }
}

void TGridModel::InsertComputedRows(std::unique_ptr<const TComputedRows> rows) {
  // Shared before anything changes: making the share can run out of memory.
  std::shared_ptr<const TComputedRows> block(std::move(rows));
  // A new non-empty block going into a non-empty grid is a change; dropping an old block keeps
  // through SetRowCount itself.
  if (block && block->Count() > 0 && rows_ > 0) KeepBeforeChange(false);
  if (computed_) {
    // The row where the block began becomes the empty last row.
    const int first = computedFirst_;
    // Example: a block from row 2 in 8 rows: the count drops to 2, taking the block and the last
    // row, then grows to 3 with an empty last row.
    SetRowCount(first);
    SetRowCount(first + 1);
  }
  const int count = block ? block->Count() : 0;
  // An empty grid has no last row to put the block before, so it takes no block.
  if (count <= 0 || rows_ == 0) return;
  // Example: 3 stored rows and a block of 5: rows 2 to 6 are computed and the old row 2 shows as
  // row 7, still stored row 2.
  const int at = rows_ - 1;
  if (!held_) beginInsertRows({}, at, at + count - 1);
  computed_ = std::move(block);
  computedFirst_ = at;
  computedCount_ = count;
  rows_ += count;
  if (!held_) endInsertRows();
}

void TGridModel::Hold() {
  if (held_) return;
  // The reset spans Hold to Release, so views are told once for everything in between; a second
  // Hold is ignored, so holds do not nest.
  beginResetModel();
  held_ = true;
}

void TGridModel::Release() {
  if (!held_) return;
  held_ = false;
  endResetModel();
}

void TGridModel::KeepForUndo() {
  // Contents kept for an earlier action are freed; the next change keeps afresh.
  kept_.reset();
  keeping_ = true;
}

void TGridModel::KeepBeforeChange(bool Emptying) {
  // Only the first change after KeepForUndo keeps, so the kept contents are those from before the
  // action.
  if (!keeping_ || kept_) return;
  if (Emptying) {
    // Emptied anyway: the contents move aside, nothing is copied.
    kept_.emplace(Contents{rows_, std::move(cells_), std::move(computed_), computedFirst_,
                           computedCount_});
    // A moved-from vector is valid but unspecified; clearing leaves the grid's own cells
    // definitely empty.
    cells_.clear();
    computed_.reset();
    computedCount_ = 0;
  } else {
    // The cells are copied, but the computed block is only shared, so its texts are not copied.
    kept_.emplace(Contents{rows_, cells_, computed_, computedFirst_, computedCount_});
  }
}

void TGridModel::Undo() {
  keeping_ = false;
  // No change since KeepForUndo: nothing to restore and no reset.
  if (!kept_) return;
  if (!held_) beginResetModel();
  rows_ = kept_->Rows;
  cells_ = std::move(kept_->Cells);
  computed_ = std::move(kept_->Computed);
  computedFirst_ = kept_->ComputedFirst;
  computedCount_ = kept_->ComputedCount;
  kept_.reset();
  if (!held_) endResetModel();
}

void TGridModel::DropUndo() {
  keeping_ = false;
  kept_.reset();
}

TFixedRowsModel::TFixedRowsModel(TGridModel* source, int rows, QObject* parent)
    : QAbstractTableModel(parent), source_(source), rows_(rows) {
  connect(source, &QAbstractItemModel::dataChanged, this, &TFixedRowsModel::SourceDataChanged);
  // A source reset is passed as a change from row 0, so it resets this model too.
  connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { SourceRowsChanging(0); });
  connect(source, &QAbstractItemModel::modelReset, this, &TFixedRowsModel::SourceRowsChanged);
  connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex&, int first, int) { SourceRowsChanging(first); });
  connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int first, int) { SourceRowsChanging(first); });
  connect(source, &QAbstractItemModel::rowsInserted, this, &TFixedRowsModel::SourceRowsChanged);
  connect(source, &QAbstractItemModel::rowsRemoved, this, &TFixedRowsModel::SourceRowsChanged);
}

int TFixedRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::min(rows_, source_->rowCount());
}

int TFixedRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : source_->columnCount();
}

QVariant TFixedRowsModel::data(const QModelIndex& index, int role) const {
  THeapBudgetPause pause;
  if (!index.isValid()) return {};
  return source_->data(source_->index(index.row(), index.column()), role);
}

void TFixedRowsModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  // Changes wholly below the fixed rows are ignored; others are clipped to the last fixed row.
  if (topLeft.row() >= rows_) return;
  emit dataChanged(index(topLeft.row(), topLeft.column()),
                   index(std::min(bottomRight.row(), rows_ - 1), bottomRight.column()));
}

// Rows changing from first on reach the fixed rows only when first is one of them.
void TFixedRowsModel::SourceRowsChanging(int first) {
  // Example: with 1 fixed row, rows inserted at 5 pass by, but rows removed from 0 reset this
  // model. resetting_ gives each beginResetModel exactly one endResetModel.
  if (first >= rows_ || resetting_) return;
  resetting_ = true;
  beginResetModel();
}

void TFixedRowsModel::SourceRowsChanged() {
  // A change that began no reset here ends none.
  if (!resetting_) return;
  resetting_ = false;
  endResetModel();
}

TStringGrid::TStringGrid(const QString& name, int colCount, int rowCount, int fixedCols,
                         int fixedRows, QWidget* parent)
    : QTableView(parent), model_(new TGridModel(colCount, rowCount, this)),
      fixedCols_(fixedCols), fixedRows_(fixedRows) {
  setObjectName(name);
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(28);
  // 5 is also the smallest width a column gets by dragging its edge in the fixed rows.
  horizontalHeader()->setMinimumSectionSize(5);
  setShowGrid(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Both views scroll by pixel, so one scroll bar value means the same offset in each.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  if (fixedRows_ > 0) BuildFixedRowsView();
  // The current row starts at the first row below the fixed ones, or at the last row when there
  // are no more rows than that.
  SetRow(std::min(fixedRows, rowCount - 1));
}

void TStringGrid::BuildFixedRowsView() {
  auto* v = new QTableView(this);
  fixedRowsView_ = v;
  v->setObjectName(objectName() + QStringLiteral("_fixedRows"));
  v->setModel(new TFixedRowsModel(model_, fixedRows_, v));
  v->setFocusPolicy(Qt::NoFocus);
  v->setSelectionMode(QAbstractItemView::NoSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  v->setFrameShape(QFrame::NoFrame);
  v->setShowGrid(true);
  // Widths are copied once here and then kept in step through sectionResized.
  for (int c = 0; c < ColCount(); ++c) v->setColumnWidth(c, columnWidth(c));
  connect(horizontalHeader(), &QHeaderView::sectionResized, v,
          [v](int col, int, int size) { v->setColumnWidth(col, size); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, v->horizontalScrollBar(),
          &QScrollBar::setValue);
  // Tracking passes moves with no button pressed, so the cursor can change over a column edge.
  v->viewport()->setMouseTracking(true);
  // With the headers hidden, dragging an edge in the fixed rows is how columns are sized; see
  // eventFilter.
  v->viewport()->installEventFilter(this);
  v->show();
}

int TStringGrid::ColumnEdgeAt(int x) const {
  // Example: unscrolled columns of 50 and 60 pixels have edges at 50 and 110; x = 52 gives column
  // 0, x = 80 gives -1. The first column in reach wins.
  constexpr int kReach = 3;
  for (int c = 0; c < ColCount(); ++c) {
    const int edge = columnViewportPosition(c) + columnWidth(c);
    if (std::abs(x - edge) <= kReach) return c;
  }
  return -1;
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  THeapBudgetPause pause;
  if (!fixedRowsView_ || watched != fixedRowsView_->viewport()) return QTableView::eventFilter(watched, event);
  QWidget* port = fixedRowsView_->viewport();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int x = e->position().toPoint().x();
      sizingColumn_ = e->button() == Qt::LeftButton ? ColumnEdgeAt(x) : -1;
      if (sizingColumn_ < 0) return false;
      // The grab offset keeps the edge from jumping: grabbed at x = 52 on an edge at 50, the
      // offset is 2, and a move to 80 makes a column starting at 0 78 pixels wide.
      sizingGrab_ = x - (columnViewportPosition(sizingColumn_) + columnWidth(sizingColumn_));
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const int x = e->position().toPoint().x();
      if (sizingColumn_ >= 0) {
        // Sizing the main view's column resizes the overlay's too, through sectionResized.
        setColumnWidth(sizingColumn_,
                       std::max(5, x - sizingGrab_ - columnViewportPosition(sizingColumn_)));
        return true;
      }
      if (ColumnEdgeAt(x) >= 0) {
        port->setCursor(Qt::SplitHCursor);
      } else {
        port->unsetCursor();
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (sizingColumn_ < 0) return false;
      sizingColumn_ = -1;
      return true;
    default:
      return QTableView::eventFilter(watched, event);
  }
}

void TStringGrid::PlaceFixedRowsView() {
  if (!fixedRowsView_) return;
  int height = 0;
  // The overlay is as tall as the fixed rows the grid has now, plus one pixel, across the whole
  // viewport.
  for (int r = 0; r < fixedRows_ && r < RowCount(); ++r) height += rowHeight(r);
  const QRect port = viewport()->geometry();
  fixedRowsView_->setGeometry(port.x(), port.y(), port.width(), height + 1);
  fixedRowsView_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

void TStringGrid::SetColHidden(int col, bool hidden) {
  setColumnHidden(col, hidden);
  if (fixedRowsView_) fixedRowsView_->setColumnHidden(col, hidden);
}

void TStringGrid::SetCellPainter(QAbstractItemDelegate* painter) {
  setItemDelegate(painter);
  if (fixedRowsView_) fixedRowsView_->setItemDelegate(painter);
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
  THeapBudgetPause pause;
  // The base class lays out the viewport first, so the overlay is placed on the new geometry.
  QTableView::resizeEvent(event);
  PlaceFixedRowsView();
}

void TStringGrid::updateGeometries() {
  THeapBudgetPause pause;
  QTableView::updateGeometries();
  PlaceFixedRowsView();
}

int TStringGrid::ColumnSpace() const {
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return std::max(0, width() - 2 * frameWidth() - scrollBar);
}

void TStringGrid::SetRowCount(int rows) {
  model_->SetRowCount(rows);
  // Keeps the current row within the rows; emptying the grid makes it -1.
  if (row_ >= rows) SetRow(rows - 1);
}

void TStringGrid::InsertComputedRows(std::unique_ptr<const TComputedRows> rows) {
  model_->InsertComputedRows(std::move(rows));
  // The old last row, now after the block, becomes current.
  SetRow(RowCount() - 1);
}

void TStringGrid::SetRow(int row) {
  row_ = row;
  // During a fill only row_ changes; EndFill shows it.
  if (!Filling()) ShowCurrentRow(true);
}

void TStringGrid::ShowCurrentRow(bool Follow) {
  const int row = row_;
  // The current cell never lies in a fixed column and stays within the columns.
  const int col = std::max(col_, fixedCols_);
  // A hidden view that follows its current row scrolls to it when shown.
  const bool autoScroll = hasAutoScroll();
  // With autoScroll off, setCurrentIndex moves the current cell without scrolling; the old setting
  // is put back after.
  setAutoScroll(Follow);
  setCurrentIndex(model_->index(row, std::min(col, ColCount() - 1)));
  setAutoScroll(autoScroll);
  // Set again so row_ keeps the row asked for, whatever currentChanged recorded during
  // setCurrentIndex.
  row_ = row;
}

void TStringGrid::KeepForUndo() {
  model_->KeepForUndo();
  rowBeforeAction_ = row_;
}

void TStringGrid::Undo() {
  model_->Undo();
  // Clamped, since the restored grid can have fewer rows.
  SetRow(std::min(rowBeforeAction_, RowCount() - 1));
}

void TStringGrid::BeginFill() {
  if (fills_++ == 0) model_->Hold();
}

void TStringGrid::EndFill() {
  // An EndFill with no fill open is ignored; inner fills end without effect.
  if (fills_ == 0 || --fills_ > 0) return;
  model_->Release();
  ShowCurrentRow(false);
  scrollToTop();
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  THeapBudgetPause pause;
  QTableView::currentChanged(current, previous);
  // An invalid current index leaves the remembered row and column as they were.
  if (!current.isValid()) return;
  row_ = current.row();
  col_ = current.column();
}

void TStringGrid::GrowColumnLater(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  // Only the first request since the last apply queues a call; later ones raise the pending
  // widths. Example: 80 then 120 for column 2 give one call that widens it to 120 if narrower.
  const bool scheduled = !pendingWidths_.empty();
  int& pending = pendingWidths_[col];
  pending = std::max(pending, width);
  if (!scheduled)
    QMetaObject::invokeMethod(this, &TStringGrid::ApplyPendingWidths, Qt::QueuedConnection);
}

void TStringGrid::ApplyPendingWidths() {
  // The map is emptied before any width is set, so a request made while applying queues a new
  // call.
  auto pending = std::move(pendingWidths_);
  pendingWidths_.clear();
  for (const auto& [col, width] : pending)
    if (width > columnWidth(col)) setColumnWidth(col, width);
}
