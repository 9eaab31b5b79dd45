// A layout that puts its items side by side, left to right, and starts a new
// row where the next item would pass the right edge: a narrow window keeps
// every control, in more rows, instead of cutting the row off. Items keep
// their size hints; the layout is as high as its rows (height for width).
#pragma once

#include <QLayout>
#include <QList>

class TWrapLayout final : public QLayout {
 public:
  explicit TWrapLayout(QWidget* Parent = nullptr);
  ~TWrapLayout() override;

  void addItem(QLayoutItem* Item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  // All items in one row.
  QSize sizeHint() const override;
  // The widest item alone in its row, as high as the tallest.
  QSize minimumSize() const override;
  void setGeometry(const QRect& Rect) override;

 private:
  // Places the items in Rect (only measures when Apply is false); returns
  // the height the rows take, margins included.
  int Arrange(const QRect& Rect, bool Apply) const;

  QList<QLayoutItem*> items_;
};
