// The result grids: the row rule, the generalisation row markers, the
// column layout and what the cell painter draws.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "cell_painter.h"
#include "column_layout.h"
#include "result_grids.h"
#include "string_grid.h"
#include "symbol_text.h"

// Registers std::string as a metatype so the data-driven tests below can pass it through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

using MinDab = std::array<std::int64_t, 4>;
using Korvex = std::array<std::int64_t, 7>;
using MinDabWidths = std::array<int, 4>;
using KorvexWidths = std::array<int, 7>;

// A grid painted by the cell painter, with its own minimum widths.
struct PaintedGrid {
  // Declared first so that it is built before the painter's lambda can reach it; members are
  // constructed in declaration order.
  TColumnMinimums Minimums;
  TStringGrid Grid;
  TFormulaCellPainter Painter;

  // The third character of the name picks the fourth constructor argument: "sgKorvex" gives 1 and
  // "sgMindabg" gives 0. The grid is made with 3 rows.
  PaintedGrid(const char* name, int cols)
      : Grid(QString::fromLatin1(name), cols, 3, name[2] == 'K' ? 1 : 0, 1, nullptr),
        Painter(
            [this](const TStringGrid& g, int col) -> std::int64_t* {
              // The painter asks for the slot of a column's minimum width. The Mindab grid's
              // columns map to the MinDab array and every other grid's to the Korvex array, so
              // painting writes into this struct's own table.
              if (g.objectName() == QLatin1String("sgMindabg")) return &Minimums.MinDab[col];
              return &Minimums.Korvex[col];
            },
            nullptr) {
    // Starts from the reset minimums; the layout tests take those as {30, 100, 30, 45} for the
    // Mindab grid and {30, 100, 100, 30, 30, 45, 2} for the Korvex grid.
    Minimums.Reset();
    Grid.SetCellPainter(&Painter);
    // Shown at a fixed size so the visible rows and the pixel positions read by the colour tests
    // do not change from run to run.
    Grid.resize(900, 200);
    Grid.show();
  }

  // Paints every visible cell, then lets the deferred column changes run.
  QImage Paint() {
    // grab() runs the paint pass at once, so every visible cell goes through the painter before
    // the image is returned.
    const QImage image = Grid.viewport()->grab().toImage();
    // Column widths that painting asks for are applied only after the paint pass, so the events
    // must run before a test reads ColWidth.
    QCoreApplication::processEvents();
    return image;
  }
  QColor Centre(const QImage& image, int col, int row) {
    // Samples the pixel at the middle of the cell's visual rectangle, where a cell's background
    // colour shows unless text is drawn over it.
    return image.pixelColor(Grid.visualRect(Grid.model()->index(row, col)).center());
  }
};

// Rows whose cells read "c<column>r<index>", counting the cells asked for.
class NamedRows final : public TComputedRows {
 public:
  // Asked is held by reference, so the test can read how many cells the grid asked for and check
  // that only rows in sight were painted.
  NamedRows(int Count, int& Asked) : count_(Count), asked_(Asked) {}
  int Count() const override { return count_; }
  std::string Cell(int Col, int Index) const override {
    // Counts each request, including repeated requests for the same cell.
    ++asked_;
    return "c" + std::to_string(Col) + "r" + std::to_string(Index);
  }

 private:
  int count_;
  int& asked_;
};

// Every cell of a grid, row by row.
std::vector<std::vector<std::string>> AllCells(const TStringGrid& G) {
  // One inner vector per row; cells are read with the column first, as TStringGrid::Cell expects.
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(G.RowCount()));
  for (int r = 0; r < G.RowCount(); ++r)
    for (int c = 0; c < G.ColCount(); ++c) rows[static_cast<std::size_t>(r)].push_back(G.Cell(c, r));
  return rows;
}

// The width one character takes in the given font. The width tests add these up to predict the
// width the painter records.
int Advance(const QFont& f, char16_t ch) { return QFontMetrics(f).horizontalAdvance(QString(QChar(ch))); }

}  // namespace

// Each private slot is run by QTest as one test case. A slot ending in _data feeds rows to the
// slot of the same name.
class ResultGridsTest : public QObject {
  Q_OBJECT
 private slots:
  void rowAddersKeepOneEmptyLastRow();
  void generalizationRows_data();
  void generalizationRows();
  void resetLeavesHeaderAndOneRow();
  void minDabLayout_data();
  void minDabLayout();
  void korvexLayout_data();
  void korvexLayout();
  void layoutOfARealGrid();
  void markerColours();
  void formulaGlyphs_data();
  void formulaGlyphs();
  void formulaWidensItsColumnAfterPainting();
  void messageInAFormulaColumnKeepsItsDigits();
  void paintingNeverNarrowsAColumn();
  void centredColumnsLeaveTheTables();
  void headerRowStaysInViewWhileScrolling();
  void columnSizedByDraggingItsEdge();
  void fillReachesTheViewOnce();
  void computedRowsAmongStoredOnes();
  void computedRowsReachTheView();
  void anActionsChangesAreUndone();
  void fillShowsTheFirstRows_data();
  void fillShowsTheFirstRows();
  void numberColumnFitsItsNumbers_data();
  void numberColumnFitsItsNumbers();
};

// The add-row helper fills the current last row and then appends a fresh empty one, which becomes
// the current row.
void ResultGridsTest::rowAddersKeepOneEmptyLastRow() {
  // A four-column grid with two rows: a header and the one empty row.
  TStringGrid grid(QStringLiteral("sgMindabg"), 4, 2, 0, 1, nullptr);
  AddMinDabRow(grid, "1", "(\x22x)Px", "!P", "1");
  // 2 rows + 1 = 3: the values went into row 1 and row 2 is the new empty row.
  QCOMPARE(grid.RowCount(), 3);
  QCOMPARE(grid.Row(), 2);
  QCOMPARE(grid.Cell(1, 1), std::string("(\x22x)Px"));
  QCOMPARE(grid.Cell(3, 1), std::string("1"));
  // An all-empty row is still added and still moves the current row on.
  AddMinDabRow(grid, "", "", "", "");
  QCOMPARE(grid.RowCount(), 4);
  QCOMPARE(grid.Row(), 3);
  for (int c = 0; c < 4; ++c) QCOMPARE(grid.Cell(c, 3), std::string());
}

// Each row gives the two flags and the step, the marker the cells are expected to carry and the
// expected step cell.
void ResultGridsTest::generalizationRows_data() {
  QTest::addColumn<bool>("notDerivable");
  QTest::addColumn<bool>("fromPart");
  QTest::addColumn<int>("step");
  QTest::addColumn<std::string>("marker");
  QTest::addColumn<std::string>("stepCell");
  // With neither flag set there is no marker, so the step is shown as the plain number.
  QTest::newRow("neither") << false << false << 2 << std::string() << std::string("2");
  // Both flags together give the "*" marker, not the two single-flag markers combined.
  QTest::newRow("not derivable, from part") << true << true << 2 << std::string("*")
                                            << std::string("*2");
  QTest::newRow("not derivable") << true << false << 2 << std::string("\xC3")
                                 << std::string("\xC3" "2");
  QTest::newRow("from part") << false << true << 2 << std::string("+") << std::string("+2");
  // A step of 0 or below leaves the step cell empty; the marker alone still shows in the
  // marked-empty-step row.
  QTest::newRow("step 0 is empty") << false << false << 0 << std::string() << std::string();
  QTest::newRow("step -1 is empty") << false << false << -1 << std::string() << std::string();
  QTest::newRow("marked empty step") << true << false << 0 << std::string("\xC3")
                                     << std::string("\xC3");
}

void ResultGridsTest::generalizationRows() {
  QFETCH(bool, notDerivable);
  QFETCH(bool, fromPart);
  QFETCH(int, step);
  QFETCH(std::string, marker);
  QFETCH(std::string, stepCell);
  TStringGrid grid(QStringLiteral("sgKorvex"), 7, 2, 1, 1, nullptr);
  // One generalisation row is written with the given flags and step; 12 and 0 are the last two
  // values.
  VoegToeInGrid(grid, "7", "(\x22x)(Px\xDAQx)", "!P", "3", notDerivable, fromPart, step, 12, 0);
  // Column 0, the number, never gets the marker.
  QCOMPARE(grid.Cell(0, 1), std::string("7"));
  QCOMPARE(grid.Cell(1, 1), marker + "(\x22x)(Px\xDAQx)");
  QCOMPARE(grid.Cell(2, 1), marker + "!P");
  QCOMPARE(grid.Cell(3, 1), marker + "3");
  // The step column carries the marker only through stepCell, because an empty step must still
  // give the bare marker.
  QCOMPARE(grid.Cell(4, 1), stepCell);
  QCOMPARE(grid.Cell(5, 1), marker + "12");
  // The last column holds the marker alone.
  QCOMPARE(grid.Cell(6, 1), marker);
  // As with the Mindab adder: one new empty row, and it is the current row.
  QCOMPARE(grid.RowCount(), 3);
  QCOMPARE(grid.Row(), 2);
}

void ResultGridsTest::resetLeavesHeaderAndOneRow() {
  TStringGrid grid(QStringLiteral("sgMindabg"), 4, 2, 0, 1, nullptr);
  for (int i = 0; i < 5; ++i) AddMinDabRow(grid, "1", "x", "y", "z");
  // Puts text in a header cell that the new headings will not reach.
  grid.SetCell(3, 0, "old");
  // Three headings on a four-column grid: the fourth header cell is emptied and not left with its
  // old text.
  ResetGrid(grid, {"Nr.", "Minimal set of abnormalities", "Short"});
  // Every data row goes: the header plus the one empty row, which is current.
  QCOMPARE(grid.RowCount(), 2);
  QCOMPARE(grid.Row(), 1);
  QCOMPARE(grid.Cell(1, 0), std::string("Minimal set of abnormalities"));
  QCOMPARE(grid.Cell(3, 0), std::string());
  QCOMPARE(grid.Cell(1, 1), std::string());
}

// width is the width the grid has, table holds the minimum widths, and levelShown says whether
// column 3 is shown.
void ResultGridsTest::minDabLayout_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<MinDab>("table");
  QTest::addColumn<MinDabWidths>("expected");
  QTest::addColumn<bool>("levelShown");
  const MinDab reset{30, 100, 30, 45};
  // 600 − 30 − 60 = 510 is shared two to one: 510 × 2 / 3 = 340 and 510 / 3 = 170. Column 3's
  // minimum of 45 is raised to 60.
  QTest::newRow("600 wide") << 600 << reset << MinDabWidths{30, 340, 170, 60} << true;
  // With only 100 pixels the share would be negative, so each formula column falls back to its
  // table minimum of 100 and 30.
  QTest::newRow("narrow raises to the table") << 100 << reset << MinDabWidths{30, 100, 30, 60}
                                              << true;
  QTest::newRow("no width at all") << 0 << reset << MinDabWidths{30, 100, 30, 60} << true;
  // 600 − 50 − 90 = 460, so 460 × 2 / 3 = 306 (rounded down) and 460 / 3 = 153.
  QTest::newRow("wide number and level columns")
      << 600 << MinDab{50, 100, 30, 90} << MinDabWidths{50, 306, 153, 90} << true;
  // 601 − 30 − 60 = 511 gives 340 and 170 after rounding down; minimums of exactly 30 and 60 are
  // kept, not raised.
  QTest::newRow("exactly 30 and 60 stay") << 601 << MinDab{30, 10, 10, 60}
                                          << MinDabWidths{30, 340, 170, 60} << true;
  // Column 1's drawn minimum of 520 beats its share of 340, while column 2 still gets its own
  // share of 170.
  QTest::newRow("drawn formula wider than the share")
      << 600 << MinDab{30, 520, 30, 45} << MinDabWidths{30, 520, 170, 60} << true;
  // Choice sets: the hidden level column's room goes to the formulas; it
  // keeps its width for when Dabs are listed again.
  QTest::newRow("level column hidden") << 600 << reset << MinDabWidths{30, 380, 190, 60} << false;
  // 600 − 30 = 570 is shared as 380 and 190 whatever column 3's entry is, and 90 is still reported
  // for column 3.
  QTest::newRow("hidden, wide level entry")
      << 600 << MinDab{30, 100, 30, 90} << MinDabWidths{30, 380, 190, 90} << false;
}

// Compares the whole four-width array at once against the expected widths.
void ResultGridsTest::minDabLayout() {
  QFETCH(int, width);
  QFETCH(MinDab, table);
  QFETCH(MinDabWidths, expected);
  QFETCH(bool, levelShown);
  QCOMPARE(MinDabColumnWidths(width, table, levelShown), expected);
}

void ResultGridsTest::korvexLayout_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<Korvex>("table");
  QTest::addColumn<KorvexWidths>("expected");
  // Entry 6 is 2 and entries 4 and 5 are 30 and 45, but the expected widths for columns 4 to 6
  // come from the design widths passed to the layout, not from this table.
  const Korvex reset{30, 100, 100, 30, 30, 45, 2};
  // Columns 4 to 6 keep 52, 45, 64.
  QTest::newRow("900 wide") << 900 << reset << KorvexWidths{30, 216, 433, 60, 52, 45, 64};
  // 300 − 251 = 49 is too little, so both formula columns fall back to their minimum of 100.
  QTest::newRow("narrow") << 300 << reset << KorvexWidths{30, 100, 100, 60, 52, 45, 64};
  // Column 2's minimum of 500 exceeds its share of 433 and wins; column 1 keeps 216.
  QTest::newRow("wide condition minimum")
      << 900 << Korvex{30, 100, 500, 30, 30, 45, 2} << KorvexWidths{30, 216, 500, 60, 52, 45, 64};
  // 900 − (40 + 70 + 52 + 45 + 64) = 629. Column 1 is held at its minimum of 400 and column 2 gets
  // the remaining 629 − 400 = 229.
  QTest::newRow("wide formula minimum")
      << 900 << Korvex{40, 400, 100, 70, 30, 45, 2} << KorvexWidths{40, 400, 229, 70, 52, 45, 64};
}

void ResultGridsTest::korvexLayout() {
  QFETCH(int, width);
  QFETCH(Korvex, table);
  QFETCH(KorvexWidths, expected);
  // The second argument is the design width of each column; columns 4 to 6 take theirs unchanged.
  QCOMPARE(KorvexColumnWidths(width, {30, 366, 281, 64, 52, 45, 64}, table), expected);
}

// Runs the same layout on a real widget, where the width shared out is the grid's column space and
// not its outer width.
void ResultGridsTest::layoutOfARealGrid() {
  TStringGrid grid(QStringLiteral("sgMindabg"), 4, 2, 0, 1, nullptr);
  grid.resize(600, 300);
  TColumnMinimums m;
  m.Reset();
  SetMinDabColWidths(grid, m);
  // The columns share the width inside the frame and beside the scroll bar.
  const int w = grid.ColumnSpace();
  // The frame and scroll bar take a little of the 600 pixels, so the space is below 600 but not by
  // more than 50.
  QVERIFY(w < 600 && w > 550);
  QCOMPARE(grid.ColWidth(0), 30);
  // Same split as MinDabColumnWidths: 90 is the 30 of column 0 plus the 60 of column 3.
  QCOMPARE(grid.ColWidth(1), (w - 90) * 2 / 3);
  QCOMPARE(grid.ColWidth(2), (w - 90) / 3);
  QCOMPARE(grid.ColWidth(3), 60);
  // Without the level column the formulas share its room; back, it has its width.
  grid.SetColHidden(3, true);
  // The header row, which stays in sight over the others, hides it as well.
  const auto* headerRow = grid.findChild<QTableView*>(QStringLiteral("sgMindabg_fixedRows"));
  // The header row is a separate table view; hiding a column on the grid must hide it there too,
  // or the headings would no longer line up with the data.
  QVERIFY(headerRow && headerRow->isColumnHidden(3));
  SetMinDabColWidths(grid, m);
  // Column 3 is hidden, so only column 0's 30 is taken off before the split.
  QCOMPARE(grid.ColWidth(1), (w - 30) * 2 / 3);
  QCOMPARE(grid.ColWidth(2), (w - 30) / 3);
  grid.SetColHidden(3, false);
  QVERIFY(!headerRow->isColumnHidden(3));
  QCOMPARE(grid.ColWidth(3), 60);
  // The header row's view gets the width back as well, not just the main view.
  QCOMPARE(headerRow->columnWidth(3), 60);
  SetMinDabColWidths(grid, m);
  QCOMPARE(grid.ColWidth(1), (w - 90) * 2 / 3);
}

// Checks the background colour that the painter draws for each marker.
void ResultGridsTest::markerColours() {
  PaintedGrid g("sgKorvex", 7);
  g.Grid.SetCell(1, 1, "*");
  g.Grid.SetCell(2, 1, "\xC3");
  g.Grid.SetCell(3, 1, "+");
  g.Grid.SetCell(4, 1, "");
  // A cell holding only the marker is still coloured.
  g.Grid.SetCell(5, 1, "*");  // a marker alone: the colour and nothing in it
  g.Grid.SetCell(0, 2, "*");  // column 0 never carries a marker
  const QImage image = g.Paint();
  // The "*" marker gives magenta.
  QCOMPARE(g.Centre(image, 1, 1), QColor(255, 0, 255));
  // The not-derivable marker gives red.
  QCOMPARE(g.Centre(image, 2, 1), QColor(255, 0, 0));
  // The "+" marker gives yellow.
  QCOMPARE(g.Centre(image, 3, 1), QColor(255, 255, 0));
  // An empty cell keeps a white background.
  QCOMPARE(g.Centre(image, 4, 1), QColor(Qt::white));
  QCOMPARE(g.Centre(image, 5, 1), QColor(255, 0, 255));
  // Row 0 is the header row, painted in the palette's button colour.
  QCOMPARE(g.Centre(image, 3, 0), QApplication::palette().color(QPalette::Button));
  QVERIFY(g.Centre(image, 0, 2) != QColor(255, 0, 255));
}

// Each row names a byte of the text by its index and gives the expected font kind, point size and
// top offset for it.
void ResultGridsTest::formulaGlyphs_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<int>("at");
  QTest::addColumn<bool>("logic");
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("top");
  QTest::newRow("letter") << std::string("Pa1") << 1 << false << 11 << 3;
  // A digit that follows a constant is an index: 8 points, drawn 10 pixels down.
  QTest::newRow("index after a constant") << std::string("Pa1") << 2 << false << 8 << 10;
  QTest::newRow("second index digit") << std::string("P1a12") << 4 << false << 8 << 10;
  // A digit that follows a predicate letter is also an index.
  QTest::newRow("index after a predicate") << std::string("P1a12") << 1 << false << 8 << 10;
  // Logic signs use the logic font at 12 points, 1 pixel from the top.
  QTest::newRow("logic sign") << std::string("(\x22x)Px") << 1 << true << 12 << 1;
  QTest::newRow("disjunction") << std::string("(Pa\xDAQb)") << 3 << true << 12 << 1;
  // Messages in formula columns: counts and error numbers are text.
  QTest::newRow("Dab count") << std::string("1114 found. Click on 'Show All' to see them") << 0
                             << false << 11 << 3;
  QTest::newRow("last digit of the count")
      << std::string("1114 found. Click on 'Show All' to see them") << 3 << false << 11 << 3;
  QTest::newRow("error number") << std::string("ERROR 003") << 7 << false << 11 << 3;
  // A digit right after a parenthesis is not an index.
  QTest::newRow("digit after a parenthesis") << std::string("(1)") << 1 << false << 11 << 3;
}

void ResultGridsTest::formulaGlyphs() {
  QFETCH(std::string, text);
  QFETCH(int, at);
  QFETCH(bool, logic);
  QFETCH(int, size);
  QFETCH(int, top);
  // FormulaGlyph judges the byte at the given index from its neighbours in the text.
  const TFormulaGlyph g = FormulaGlyph(text, static_cast<std::size_t>(at));
  QCOMPARE(g.logic, logic);
  QCOMPARE(g.pointSize, size);
  QCOMPARE(g.top, top);
}

void ResultGridsTest::messageInAFormulaColumnKeepsItsDigits() {
  // The 1000-Dab rule's message: painted at the size of its letters, the
  // count included, so the column grows by their normal widths.
  PaintedGrid g("sgMindabg", 4);
  // Same text as the Dab count row of the glyph test, painted for real.
  const std::string message = "1114 found. Click on 'Show All' to see them";
  g.Grid.SetCell(1, 1, message);
  // The painter starts drawing 2 pixels in, so the expected width starts at 2.
  int expected = 2;
  for (char c : message)
    expected += Advance(TextFont(11), SymbolByteToChar(static_cast<unsigned char>(c)).unicode());
  g.Paint();
  // Painting records the message's full drawn width as column 1's minimum.
  QCOMPARE(g.Minimums.MinDab[1], std::int64_t(expected));
}

void ResultGridsTest::formulaWidensItsColumnAfterPainting() {
  PaintedGrid g("sgMindabg", 4);
  // Made far too narrow for the formula, so any widening is easy to see.
  g.Grid.SetColWidth(1, 20);
  const std::string formula = "((Pa1\xDAQb)\xC9(Rc\xBA~Sd))";
  g.Grid.SetCell(1, 1, formula);
  // Letters in Arial 11, the index digit in Arial 8, the signs in the logic font.
  int expected = 2;
  for (char c : formula) {
    const auto b = static_cast<unsigned char>(c);
    // The only digit in this formula is the index 1 after "Pa", so it alone is measured in the
    // 8-point text font.
    const QFont font = IsLogicSign(b) ? LogicFont(12) : (b == '1' ? TextFont(8) : TextFont(11));
    expected += Advance(font, SymbolByteToChar(b).unicode());
  }
  // Guards the test itself: the formula must be wider than the 100 of the reset minimum, or the
  // assertions below would prove nothing.
  QVERIFY(expected > 100);
  // Paints without running events, so the deferred width change has not happened yet.
  g.Grid.viewport()->grab();
  QCOMPARE(g.Grid.ColWidth(1), 20);  // never inside the paint pass
  // The minimum is written during the paint pass, before the column grows.
  QCOMPARE(g.Minimums.MinDab[1], expected);
  QCoreApplication::processEvents();
  // Once events run, the column takes the recorded width.
  QCOMPARE(g.Grid.ColWidth(1), expected);
  // The layout keeps at least that width.
  g.Grid.resize(200, 200);
  // With only 200 pixels, the layout falls back to the minimums, and the painted width is among
  // them.
  SetMinDabColWidths(g.Grid, g.Minimums);
  QCOMPARE(g.Grid.ColWidth(1), expected);
}

void ResultGridsTest::paintingNeverNarrowsAColumn() {
  PaintedGrid g("sgKorvex", 7);
  // Stands for a width the layout gave, well above anything the text needs.
  g.Grid.SetColWidth(1, 500);  // made wide by the layout
  g.Grid.SetCell(1, 1, "Pa");
  g.Paint();
  // Painting only raises a recorded minimum: "Pa" needs less than 100, so 100 stays.
  QCOMPARE(g.Minimums.Korvex[1], std::int64_t(100));  // "Pa" is narrower than the reset minimum
  // Zeroed so that the next paint has to write a value of its own.
  g.Minimums.Korvex[1] = 0;
  g.Grid.viewport()->update();
  g.Paint();
  // More than the 2-pixel inset, so the text's own width was recorded.
  QVERIFY(g.Minimums.Korvex[1] > 2);
  // The column is never made narrower than it is.
  QCOMPARE(g.Grid.ColWidth(1), 500);
}

void ResultGridsTest::centredColumnsLeaveTheTables() {
  PaintedGrid g("sgKorvex", 7);
  // Long numbers in columns 3 to 6, which are drawn centred.
  for (int c = 3; c <= 6; ++c) g.Grid.SetCell(c, 1, "123456789");
  const Korvex before = g.Minimums.Korvex;
  g.Paint();
  // The painter leaves the minimum table untouched for these columns.
  QCOMPARE(g.Minimums.Korvex, before);
}

void ResultGridsTest::headerRowStaysInViewWhileScrolling() {
  PaintedGrid g("sgKorvex", 7);
  // The rows set both flags, so their marked cells are magenta; 60 rows are enough to scroll.
  for (int i = 1; i <= 60; ++i) VoegToeInGrid(g.Grid, std::to_string(i), "Px", "", "1", true, true, 1, 1, 1);
  g.Grid.scrollToBottom();
  QCoreApplication::processEvents();
  // A negative position means row 0 of the main view is above the viewport.
  QVERIFY(g.Grid.rowViewportPosition(0) < 0);  // the header row has scrolled away underneath
  const QImage image = g.Grid.grab().toImage();
  const QPoint inHeader =
      g.Grid.viewport()->geometry().topLeft() + QPoint(g.Grid.columnViewportPosition(3) + 10, 8);
  // Shows the header's button colour even though row 0 itself has scrolled out.
  QCOMPARE(image.pixelColor(inHeader), QApplication::palette().color(QPalette::Button));
  const QPoint below = inHeader + QPoint(0, g.Grid.rowHeight(0) + 4);
  // Just below the header, a scrolled data row shows its magenta marker colour.
  QCOMPARE(image.pixelColor(below), QColor(255, 0, 255));
}

void ResultGridsTest::columnSizedByDraggingItsEdge() {
  PaintedGrid g("sgMindabg", 4);
  g.Grid.SetColWidth(0, 30);
  g.Grid.SetColWidth(1, 200);
  // The header row is its own view, named after the grid; the drag is done on it.
  auto* fixedRows = g.Grid.findChild<QTableView*>(QStringLiteral("sgMindabg_fixedRows"));
  QVERIFY(fixedRows);
  QWidget* port = fixedRows->viewport();
  // The right edge of column 1: 30 + 200 = 230 pixels from the left.
  const int edge = 30 + 200;
  // Pressing 1 pixel past the edge still grabs it.
  QTest::mousePress(port, Qt::LeftButton, {}, QPoint(edge + 1, 5));
  QTest::mouseMove(port, QPoint(edge + 61, 5));
  QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(edge + 61, 5));
  // Dragged 60 pixels right: 200 + 60 = 260.
  QCOMPARE(g.Grid.ColWidth(1), 260);
  // Both the main view and the header view take the new width.
  QCOMPARE(fixedRows->columnWidth(1), 260);
  // The column to the left of the edge is not changed.
  QCOMPARE(g.Grid.ColWidth(0), 30);
  // Away from an edge a press does nothing to the widths.
  QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(100, 5));
  QCOMPARE(g.Grid.ColWidth(1), 260);
}

void ResultGridsTest::computedRowsAmongStoredOnes() {
  // Header, two stored rows, three computed ones, a row added after them:
  // the same cells as a grid that stores them all.
  int asked = 0;
  // Gets a block of computed rows; stored is built with the same cells written out row by row.
  TStringGrid grid(QStringLiteral("sgMindabg"), 4, 2, 0, 1, nullptr);
  TStringGrid stored(QStringLiteral("sgMindabg"), 4, 2, 0, 1, nullptr);
  for (TStringGrid* g : {&grid, &stored}) {
    ResetGrid(*g, {"Nr.", "A", "B", "C"});
    AddMinDabRow(*g, "1", "x", "y", "z");
    AddMinDabRow(*g, "2", "u", "v", "w");
  }
  // The three computed rows go in at the current empty row; the empty last row follows them.
  grid.InsertComputedRows(std::make_unique<NamedRows>(3, asked));
  for (int r = 0; r < 3; ++r) {
    const std::string i = std::to_string(r);
    // Writes the cells that NamedRows computes for indices 0 to 2.
    AddMinDabRow(stored, "c0r" + i, "c1r" + i, "c2r" + i, "c3r" + i);
  }
  // Header, 2 stored rows, 3 computed rows and the empty last row: 7 rows. The empty row, row 6,
  // is current.
  QCOMPARE(grid.RowCount(), 7);
  QCOMPARE(grid.Row(), 6);
  // The row is added to the empty row after the computed block, just as it is to the stored grid.
  for (TStringGrid* g : {&grid, &stored}) AddMinDabRow(*g, "STOP", "s", "", "");
  QCOMPARE(AllCells(grid), AllCells(stored));
  QCOMPARE(grid.Row(), 7);
  // A computed row is not written; a stored one after it is.
  grid.SetCell(1, 4, "changed");
  // Row 4 is computed index 1 and row 6 is the stored "STOP" row.
  grid.SetCell(1, 6, "after");
  // Writing to a computed row has no effect.
  QCOMPARE(grid.Cell(1, 4), std::string("c1r1"));
  QCOMPARE(grid.Cell(1, 6), std::string("after"));
  // Column 4 of a four-column grid and row 8 of an eight-row grid do not exist; both read as
  // empty.
  QCOMPARE(grid.Cell(4, 4), std::string());
  QCOMPARE(grid.Cell(0, 8), std::string());
  // Rows dropped from the end take computed ones with them.
  grid.SetRowCount(5);
  QCOMPARE(grid.Cell(0, 4), std::string("c0r1"));
  grid.SetRowCount(6);
  // Growing again gives an empty row, not the dropped computed index 2.
  QCOMPARE(grid.Cell(0, 5), std::string());
  grid.SetRowCount(3);
  grid.SetRowCount(6);
  // Down to 3 rows drops the whole block, so growing back gives only empty rows.
  for (int r = 3; r < 6; ++r) QCOMPARE(grid.Cell(0, r), std::string());
  // A second block replaces the first with the rows after it.
  ResetGrid(grid, {"Nr."});
  // After the reset this block starts at row 1, and "after" then fills the empty row below it.
  grid.InsertComputedRows(std::make_unique<NamedRows>(2, asked));
  AddMinDabRow(grid, "after", "", "", "");
  grid.InsertComputedRows(std::make_unique<NamedRows>(1, asked));
  // The new block of one replaces the old block and the "after" row, leaving header, c0r0 and an
  // empty row.
  QCOMPARE(grid.RowCount(), 3);
  QCOMPARE(grid.Cell(0, 1), std::string("c0r0"));
  QCOMPARE(grid.Cell(0, 2), std::string());
  QCOMPARE(grid.Row(), 2);
  ResetGrid(grid, {"Nr."});
  QCOMPARE(grid.RowCount(), 2);
  // A reset drops the computed rows too.
  QCOMPARE(grid.Cell(0, 1), std::string());
}

void ResultGridsTest::computedRowsReachTheView() {
  // A million computed rows: the view learns of them at once and paints
  // only the rows in sight.
  PaintedGrid g("sgKorvex", 7);
  // The spies count the notices the view receives from the model.
  QSignalSpy inserted(g.Grid.model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(g.Grid.model(), &QAbstractItemModel::modelReset);
  int asked = 0;
  // Inserted outside a fill: the view hears about all million rows through a single rowsInserted.
  g.Grid.InsertComputedRows(std::make_unique<NamedRows>(1000000, asked));
  QCOMPARE(inserted.count(), 1);
  // The grid's 3 rows plus 1,000,000 computed ones.
  QCOMPARE(g.Grid.RowCount(), 1000003);
  g.Paint();
  // Fewer than 100 rows of 7 columns were asked for, so only rows in sight were computed.
  QVERIFY(asked > 0 && asked < 7 * 100);
  // Inside a fill the view takes them with the rest, in one reset.
  {
    // While the fill exists the view gets no notices; it is told once, when the fill is destroyed
    // at the closing brace.
    TGridFill fill(g.Grid);
    ResetGrid(g.Grid, {"Nr."});
    g.Grid.InsertComputedRows(std::make_unique<NamedRows>(1000000, asked));
    // Lands on the empty row after the block: row 1 + 1,000,000 = 1,000,001.
    VoegToeInGrid(g.Grid, "", "STOPPED BY USER", "", "", false, false, 0, 0, 0);
  }
  QCOMPARE(reset.count(), 1);
  // Still 1 from before: the fill's rows came through the reset only.
  QCOMPARE(inserted.count(), 1);
  QCOMPARE(g.Grid.Cell(1, 1000001), std::string("STOPPED BY USER"));
  // The empty last row after the message is current.
  QCOMPARE(g.Grid.Row(), 1000002);
  asked = 0;
  // Scrolls to the last rows, far from the ones painted earlier.
  g.Grid.verticalScrollBar()->setValue(g.Grid.verticalScrollBar()->maximum());
  g.Paint();
  // Again only the rows in sight are computed.
  QVERIFY(asked > 0 && asked < 7 * 100);
}

// An action's changes undone: the grid as it was before the first change,
// whatever came after (fills that emptied it, rows added below, a block of
// computed rows replaced), with its current row, the view told once.
void ResultGridsTest::anActionsChangesAreUndone() {
  PaintedGrid g("sgKorvex", 7);
  int asked = 0;
  // The state to restore: header, row "1", three computed rows, the message row and the empty row.
  ResetGrid(g.Grid, {"Nr."});
  VoegToeInGrid(g.Grid, "1", "a", "b", "c", false, false, 1, 1, 1);
  g.Grid.InsertComputedRows(std::make_unique<NamedRows>(3, asked));
  VoegToeInGrid(g.Grid, "", "STOPPED BY USER", "", "", false, false, 0, 0, 0);
  // Row 2, the first computed row, is made current so that the undo can be seen to restore it.
  g.Grid.SetRow(2);
  // Taken as cells only; the current row is checked on its own.
  const auto before = AllCells(g.Grid);
  // The first change does nothing, so the undo has nothing to tell the view.
  const std::vector<std::function<void()>> changes{
      [&] {},
      [&] { VoegToeInGrid(g.Grid, "9", "added", "", "", false, false, 0, 0, 0); },
      [&] {
        // A fill that resets the grid and puts in a different computed block.
        TGridFill fill(g.Grid);
        ResetGrid(g.Grid, {"Nr."});
        g.Grid.InsertComputedRows(std::make_unique<NamedRows>(5, asked));
      },
      [&] {
        // Two fills one after the other; undo must still bring back the state before the first.
        for (int fills = 0; fills < 2; ++fills) {
          TGridFill fill(g.Grid);
          ResetGrid(g.Grid, {});
          VoegToeInGrid(g.Grid, "2", "new", "", "", true, false, 0, 0, 0);
        }
      },
      [&] { g.Grid.InsertComputedRows(std::make_unique<NamedRows>(2, asked)); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Keeps the grid as it is now, to be restored by Undo.
    g.Grid.KeepForUndo();
    changes[i]();
    // Created after the change, so it counts only the resets that Undo causes.
    QSignalSpy reset(g.Grid.model(), &QAbstractItemModel::modelReset);
    g.Grid.Undo();
    QVERIFY2(AllCells(g.Grid) == before, QByteArray::number(qulonglong(i)));
    QCOMPARE(g.Grid.Row(), 2);
    // Undo resets the model once when something changed and not at all when nothing did.
    QCOMPARE(reset.count(), i == 0 ? 0 : 1);
    // Undone once: nothing is kept any more.
    changes[i]();
    g.Grid.Undo();
    // Nothing is kept any more, so Undo leaves the change in place; only the no-op change still
    // matches.
    QCOMPARE(AllCells(g.Grid) == before, i == 0);
    // Rebuilds the starting state for the next change.
    ResetGrid(g.Grid, {"Nr."});
    VoegToeInGrid(g.Grid, "1", "a", "b", "c", false, false, 1, 1, 1);
    g.Grid.InsertComputedRows(std::make_unique<NamedRows>(3, asked));
    VoegToeInGrid(g.Grid, "", "STOPPED BY USER", "", "", false, false, 0, 0, 0);
    g.Grid.SetRow(2);
  }
  // Dropped: the changes stay.
  g.Grid.KeepForUndo();
  ResetGrid(g.Grid, {"Nr."});
  // Discards what KeepForUndo kept.
  g.Grid.DropUndo();
  g.Grid.Undo();
  // The reset stays: just the header and the empty row.
  QCOMPARE(g.Grid.RowCount(), 2);
  QCOMPARE(g.Grid.Cell(1, 1), std::string());
}

void ResultGridsTest::fillReachesTheViewOnce() {
  PaintedGrid g("sgKorvex", 7);
  QAbstractItemModel* model = g.Grid.model();
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  // During a fill neither per-row inserts nor per-cell change notices may reach the view.
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(model, &QAbstractItemModel::modelReset);
  {
    TGridFill fill(g.Grid);
    ResetGrid(g.Grid, {"Nr.", "Quarvel", "Condition"});
    for (int i = 1; i <= 200; ++i)
      VoegToeInGrid(g.Grid, std::to_string(i), "Px", "", "1", false, false, 1, 1, 1);
    // No reset while the fill is still open.
    QCOMPARE(reset.count(), 0);
  }
  QCOMPARE(inserted.count(), 0);
  QCOMPARE(changed.count(), 0);
  // A single reset is the only notice the view gets for the whole fill.
  QCOMPARE(reset.count(), 1);
  // Header, 200 rows and the empty last row.
  QCOMPARE(model->rowCount(), 202);
  // Row i holds number i, so row 200 holds "200".
  QCOMPARE(model->index(200, 0).data().toString(), QStringLiteral("200"));
  // The fixed row's own view reads the new header.
  auto* fixedRows = g.Grid.findChild<QTableView*>(QStringLiteral("sgKorvex_fixedRows"));
  QVERIFY(fixedRows);
  // The header view shows only the fixed row, and it reads the headings set during the fill.
  QCOMPARE(fixedRows->model()->rowCount(), 1);
  QCOMPARE(fixedRows->model()->index(0, 1).data().toString(), QStringLiteral("Quarvel"));
}

void ResultGridsTest::fillShowsTheFirstRows_data() {
  QTest::addColumn<bool>("hiddenWhileFilling");
  QTest::newRow("shown") << false;
  QTest::newRow("hidden, as its page is") << true;
}

void ResultGridsTest::fillShowsTheFirstRows() {
  QFETCH(bool, hiddenWhileFilling);
  // Two rounds, so the second fill starts from a grid that was filled and then scrolled.
  PaintedGrid g("sgMindabg", 4);
  for (int round = 0; round < 2; ++round) {
    // Scrolled to the end before the fill: the fill brings the view back up.
    g.Grid.scrollToBottom();
    // Hidden while filling, so the scroll must come right when the grid is shown again.
    if (hiddenWhileFilling) g.Grid.hide();
    {
      TGridFill fill(g.Grid);
      ResetGrid(g.Grid, {"Nr."});
      for (int i = 1; i <= 80; ++i) AddMinDabRow(g.Grid, std::to_string(i), "!Px", "!P", "1");
    }
    g.Grid.show();
    QCoreApplication::processEvents();
    // The 80 rows do not fit, so there is somewhere to scroll, and the check below means
    // something.
    QVERIFY(g.Grid.verticalScrollBar()->maximum() > 0);
    QCOMPARE(g.Grid.verticalScrollBar()->value(), 0);
    QCOMPARE(g.Grid.rowAt(0), 0);
    // The current row is still the empty last row.
    QCOMPARE(g.Grid.Row(), 81);
    QCOMPARE(g.Grid.currentIndex().row(), 81);
  }
}

void ResultGridsTest::numberColumnFitsItsNumbers_data() {
  QTest::addColumn<bool>("korvex");
  QTest::newRow("Dab grid") << false;
  QTest::newRow("generalisation grid") << true;
}

void ResultGridsTest::numberColumnFitsItsNumbers() {
  QFETCH(bool, korvex);
  // Both grids are built with two rows; the Korvex one gets 1 as the fourth argument.
  TStringGrid grid(QString::fromLatin1(korvex ? "sgKorvex" : "sgMindabg"), korvex ? 7 : 4, 2,
                   korvex ? 1 : 0, 1, nullptr);
  grid.resize(900, 300);
  TColumnMinimums m;
  m.Reset();
  // Runs the layout that matches the grid kind, with the shared minimum table.
  const auto layOut = [&] {
    if (korvex)
      SetKorvexColWidths(grid, m);
    else
      SetMinDabColWidths(grid, m);
  };
  const auto addRow = [&](const std::string& Nr) {
    if (korvex)
      VoegToeInGrid(grid, Nr, "Px", "", "", false, false, 1, 1, 1);
    else
      AddMinDabRow(grid, Nr, "!Px", "!P", "1");
  };
  addRow("7");
  addRow("999");
  layOut();
  // Numbers up to "999" fit in 30 pixels, so the column keeps its usual 30.
  QCOMPARE(grid.ColWidth(0), 30);  // small numbers keep the usual width
  // The number column's cells are drawn bold, byte by byte, from 2 pixels in.
  QFont bold = TextFont(11);
  bold.setBold(true);
  // Starts at the same 2-pixel inset the painter uses.
  int drawn = 2;
  for (char c : std::string("20847")) drawn += Advance(bold, static_cast<char16_t>(c));
  // Makes sure this number really needs more than 30 pixels; otherwise the check below would prove
  // nothing.
  QVERIFY(drawn > 30);
  addRow("20847");
  // The empty last row is filled, so the five-digit number sits in an ordinary row.
  addRow("");
  layOut();
  // The layout measures the numbers in column 0 itself, without any painting.
  QVERIFY(grid.ColWidth(0) > drawn);
  // The wider width is not written back into the minimum table.
  QCOMPARE(korvex ? m.Korvex[0] : m.MinDab[0], std::int64_t(30));  // the table is left alone
  // The other columns share what is left of the grid's column space (less
  // the rounding of the thirds).
  int total = 0;
  for (int c = 0; c < grid.ColCount(); ++c) total += grid.ColWidth(c);
  const int space = grid.ColumnSpace();
  // The two-to-one split rounds each share down, so up to one pixel may be left unused.
  QVERIFY(total >= space - 1 && total <= space);
}

// Builds the QApplication that the widgets need and runs every private slot.
QTEST_MAIN(ResultGridsTest)
#include "result_grids_test.moc"
