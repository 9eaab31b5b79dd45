/*
 * Paints result-grid cells from their raw bytes: a marker byte picks the background, the header
 * row and column are bold on the button colour, formula columns are drawn byte by byte and other
 * columns show a centred number. Painting feeds widths back to the grid, asking it to grow a
 * column later; HeaderCellsExtent measures the header drawing without painting.
 */
#include "cell_painter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>
#include <string>

#include "string_grid.h"
#include "symbol_text.h"
#include "heap_budget.h"

// paint drops the marker byte from the text, so only the rest shows on its colour; any other first
// byte gives white.
TCellMarker CellMarker(unsigned char first) {
  switch (first) {
    case '*': return {true, QColor(255, 0, 255)};
    case 0xC3: return {true, QColor(255, 0, 0)};
    case '+': return {true, QColor(255, 255, 0)};
    default: return {};
  }
}

QFont TFormulaGlyph::Font() const { return logic ? LogicFont(pointSize) : TextFont(pointSize); }

TFormulaGlyph FormulaGlyph(std::string_view text, std::size_t i) {
  // Logic signs get the 12-point logic font at offset 1 and index digits 8 points at offset 10;
  // anything else keeps 11-point text at offset 3.
  if (i < text.size() && IsLogicSign(static_cast<unsigned char>(text[i]))) return {true, 12, 1};
  if (IsIndexDigit(text, i)) return {false, 8, 10};
  return {};
}

TFormulaCellPainter::TFormulaCellPainter(WidthEntry widthEntry, QObject* parent)
    : QStyledItemDelegate(parent), widthEntry_(std::move(widthEntry)) {}

namespace {

// Text starts this far into a cell; a column sized to its header cells keeps
// a little room after their text.
constexpr int kTextIndent = 2;
constexpr int kHeaderMargin = 3;

QFont HeaderFont() {
  QFont bold = TextFont(11);
  bold.setBold(true);
  return bold;
}

int DrawPiece(QPainter* p, const QRect& cell, int x, int y, const QFont& font, const QString& s) {
  p->setFont(font);
  const int width = QFontMetrics(font).horizontalAdvance(s);
  p->drawText(QRect(cell.left() + x, cell.top() + y, width + 4, cell.height()),
              Qt::AlignLeft | Qt::AlignTop, s);
  return width;
}

}  // namespace

void TFormulaCellPainter::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  THeapBudgetPause pause;
  // Null when the view is not a TStringGrid; all width feedback below is then skipped.
  auto* grid = qobject_cast<TStringGrid*>(const_cast<QWidget*>(option.widget));
  const int col = index.column();
  const int row = index.row();
  const QRect rect = option.rect;
  const QByteArray raw = index.data(TGridModel::BytesRole).toByteArray();
  std::string text(raw.constData(), static_cast<std::size_t>(raw.size()));

  p->save();
  p->setClipRect(rect);
  QColor brush = Qt::white;
  // Tested before the header check, so in row 0 a marker is still removed although the button
  // colour then covers its brush.
  if (col >= 1 && col <= 6 && !text.empty()) {
    const TCellMarker marker = CellMarker(static_cast<unsigned char>(text.front()));
    if (marker.present) {
      brush = marker.colour;
      text.erase(0, 1);
    }
  }
  p->fillRect(rect, brush);
  p->setPen(Qt::black);
  int x = kTextIndent;

  if (row == 0 || col == 0) {
    p->fillRect(rect, QApplication::palette().color(QPalette::Button));
    const QFont bold = HeaderFont();
    for (char b : text)
      x += DrawPiece(p, rect, x, 3, bold, QString(SymbolByteToChar(static_cast<unsigned char>(b))));
    p->restore();
    return;
  }

  if (col == 1 || col == 2) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      const TFormulaGlyph glyph = FormulaGlyph(text, i);
      const int width =
          DrawPiece(p, rect, x, glyph.top, glyph.Font(), QString(SymbolByteToChar(b)));
      // Only a single glyph wider than the whole column triggers this, widening the column to that
      // glyph plus five pixels.
      if (grid && width > grid->ColWidth(col)) grid->GrowColumnLater(col, width + 5);
      x += width;
    }
  } else {
    // Numbers are centred in their cells.
    const QFont font = TextFont(11);
    p->setFont(font);
    p->drawText(QRect(rect.left(), rect.top() + 3, rect.width(), rect.height() - 3),
                Qt::AlignHCenter | Qt::AlignTop, BytesToDisplay(text));
  }
  p->restore();

  // Header cells returned above, so x is the formula text's extent, or still kTextIndent for
  // numbers; a grid entry below x is raised to it.
  if (grid && widthEntry_) {
    if (std::int64_t* entry = widthEntry_(*grid, col); entry && *entry < x) {
      *entry = x;
      grid->GrowColumnLater(col, x);
    }
  }
}

int HeaderCellsExtent(const TStringGrid& Grid, int Col) {
  // The advance of each byte, measured once: a grid may hold many thousand rows.
  const QFontMetrics metrics(HeaderFont());
  // -1 marks an unmeasured byte; a row's width sums single-byte advances, as paint draws header
  // cells piece by piece.
  std::array<int, 256> advance;
  advance.fill(-1);
  int widest = 0;
  for (int row = Grid.FixedRows(); row < Grid.RowCount(); ++row) {
    int width = 0;
    for (char c : Grid.Cell(Col, row)) {
      const auto b = static_cast<unsigned char>(c);
      if (advance[b] < 0) advance[b] = metrics.horizontalAdvance(QString(SymbolByteToChar(b)));
      width += advance[b];
    }
    widest = std::max(widest, width);
  }
  // A widest row of 40 pixels gives 2 + 40 + 3 = 45.
  return kTextIndent + widest + kHeaderMargin;
}
