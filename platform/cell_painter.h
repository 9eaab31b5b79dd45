// The one owner-drawn cell painter of the result grids: marker colours,
// bold header cells, formula cells drawn byte by byte (logic signs in the
// logic font, index digits small and lowered) and centred numbers. While it
// paints, it raises the grid's minimum column widths to the drawn extent.
#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <string_view>

class TStringGrid;

// The marker byte that may begin a cell of columns 1 to 6, and its colour.
struct TCellMarker {
  bool present = false;
  QColor colour = Qt::white;
};
TCellMarker CellMarker(unsigned char first);

// How byte I of a formula cell's text is drawn: its font and how far below
// the cell's top. Only index digits (after a letter or another index digit)
// are small and lowered; the digits of a message in a formula column, such
// as a Dab count or an error number, are text.
struct TFormulaGlyph {
  bool logic = false;  // in the logic font
  int pointSize = 11;
  int top = 3;
  QFont Font() const;
};
TFormulaGlyph FormulaGlyph(std::string_view text, std::size_t i);

// The width column Col needs to show the widest text of its rows below the
// fixed ones when they are drawn as header cells (bold, byte by byte), as the
// number column is.
int HeaderCellsExtent(const TStringGrid& Grid, int Col);

class TFormulaCellPainter final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // The minimum-width entry of a grid's column, or null when it has none.
  using WidthEntry = std::function<std::int64_t*(const TStringGrid& grid, int col)>;

  TFormulaCellPainter(WidthEntry widthEntry, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  WidthEntry widthEntry_;
};
