/*
 * Places each non-empty item at its size hint, left to right, and wraps to a new row when the next
 * item would pass the right edge. Arrange does the work both for setGeometry, which moves the
 * items, and for heightForWidth, which only measures. items_ keeps the items in the order they
 * were added.
 */
#include "wrap_layout.h"

#include <QWidget>
#include <algorithm>

TWrapLayout::TWrapLayout(QWidget* Parent) : QLayout(Parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

TWrapLayout::~TWrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TWrapLayout::addItem(QLayoutItem* Item) { items_.append(Item); }

QLayoutItem* TWrapLayout::itemAt(int Index) const {
  return Index >= 0 && Index < items_.size() ? items_.at(Index) : nullptr;
}

QLayoutItem* TWrapLayout::takeAt(int Index) {
  return Index >= 0 && Index < items_.size() ? items_.takeAt(Index) : nullptr;
}

// Only the width matters to Arrange here. If the width is too small, every item goes on a row of
// its own.
int TWrapLayout::heightForWidth(int Width) const { return Arrange({0, 0, Width, 0}, false); }

QSize TWrapLayout::sizeHint() const {
  const QMargins m = contentsMargins();
  int width = 0;
  int height = 0;
  bool first = true;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + (first ? 0 : spacing());
    height = std::max(height, item->sizeHint().height());
    first = false;
  }
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize TWrapLayout::minimumSize() const {
  const QMargins m = contentsMargins();
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TWrapLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

int TWrapLayout::Arrange(const QRect& Rect, bool Apply) const {
  const QRect area = Rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize size = item->sizeHint();
    // A new row, unless the item would be alone in this one anyway.
    if (x > area.x() && x + size.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + spacing();
      rowHeight = 0;
    }
    if (Apply) item->setGeometry({QPoint(x, y), size});
    x += size.width() + spacing();
    rowHeight = std::max(rowHeight, size.height());
  }
  // y started below the top margin, so the result includes both margins.
  return y + rowHeight - Rect.y() + contentsMargins().bottom();
}
