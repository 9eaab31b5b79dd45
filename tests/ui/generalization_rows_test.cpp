// The rows of the generalisation grid from the result lists: the filter
// boxes, the condition texts, the implication and equivalence rows, the
// models label and the rows of missing levels, by hand and after a real
// calculation of both strategies.
#include <QTest>
#include <algorithm>

#include "display_lists.h"
#include "generalization_rows.h"

namespace {

// U is kept as a single raw byte because rows are compared as std::string; Or places it between
// the texts of its two components, and the candidates' matrices use it in the same way.
const std::string U = "\xDA";
// Plain prefixes every generalisation's text with All, so each expected Gen cell is built as All
// plus the matrix text.
const std::string All = "(\x22x)";

// Prints every field of a row on one line, so a failed QCOMPARE shows which cell differs.
// fromLatin1 shows each single-byte symbol as one character. NotDerivable and FromPart are printed
// as two adjacent digits, for example "01".
char* toStringRow(const TKorvexRow& r) {
  return QTest::toString(QString::fromLatin1(
      r.Nr + " | " + r.Gen + " | " + r.Condition + " | " + r.DabOrSet + " | " +
      std::to_string(r.NotDerivable) + std::to_string(r.FromPart) + " | " +
      std::to_string(r.Step) + " " + std::to_string(r.Depth) + " " + std::to_string(r.Level)));
}

// Candidates with their own abnormalities, and generalisations over them.
struct Generalizations {
  // Owns every abnormality handed out by Item and A. Items point into it through Own, so each test
  // declares g before the generalisations built from it; g is then destroyed after them.
  std::vector<std::unique_ptr<TNamedValues>> Abnormalities;
  std::vector<std::unique_ptr<TFormulaItem>> Items;
  // Holds the components made by Component. Or refers to them only by pointer through TGenRefNode,
  // so they must live here rather than in any list.
  std::vector<std::unique_ptr<TGeneralization>> Loose;

  // Each candidate gets its own abnormality. ConditionText writes that abnormality inside an empty
  // group, so Item("Px", "!Px") with an empty group reads "{!Px}".
  TFormulaItem* Item(const std::string& Matrix, const std::string& Own) {
    Abnormalities.push_back(std::make_unique<TNamedValues>(Own, 1, 1));
    Items.push_back(std::make_unique<TFormulaItem>(Matrix, 1, true));
    Items.back()->Own = Abnormalities.back().get();
    return Items.back().get();
  }
  // A free-standing abnormality for condition groups. Passing "" gives the reference without a
  // text that ConditionText reports as "ERROR IN CONDITION".
  TNamedValues* A(const std::string& Text) {
    Abnormalities.push_back(std::make_unique<TNamedValues>(Text, 1, 1));
    return Abnormalities.back().get();
  }
  // The implication text comes from the item's Impl when it is set and from its matrix otherwise.
  // Several tests overwrite FromPart, Step, Depth or Level on the result.
  static std::unique_ptr<TGeneralization> Plain(TFormulaItem* I, bool Derivable, bool FromPart = false) {
    auto parts = std::make_unique<TListNode>();
    parts->Items.Append(new TItemRefNode(I));
    return std::make_unique<TGeneralization>(Derivable, FromPart, 0, 1, 1, 1, std::move(parts),
                                             All + I->Text,
                                             All + (I->Impl ? *I->Impl : I->Text));
  }
  // The text and the implication text are the same joined string, so a disjunction never has an
  // implication form of its own.
  static std::unique_ptr<TGeneralization> Or(TGeneralization* A, TGeneralization* B, bool Derivable) {
    auto parts = std::make_unique<TListNode>();
    parts->Items.Append(new TGenRefNode(A));
    parts->Items.Append(new TGenRefNode(B));
    return std::make_unique<TGeneralization>(Derivable, 0, 0, 0, 1, 1, std::move(parts),
                                             A->Text + U + B->Text, A->Text + U + B->Text);
  }
  // A plain generalisation kept outside any list, as a disjunction's component.
  TGeneralization* Component(TFormulaItem* I) {
    Loose.push_back(Plain(I, false));
    return Loose.back().get();
  }
  // Appends one condition group to G. An empty Members list still appends a group, and
  // ConditionText fills that group with the own condition, as in "{!Rx;!Sx},{!Px}".
  static void Group(TGeneralization& G, std::initializer_list<TNamedValues*> Members) {
    auto* group = new TRefListNode();
    for (TNamedValues* m : Members) group->Items.Append(new TRefNode(m));
    G.Conditions.Append(group);
  }
};

// Collects every row that the work's first callback emits and records the last value passed to its
// bar callback. The refresh callback does nothing.
struct RowRecorder {
  ManualClock Clock;
  TCalculationState State;
  std::vector<TKorvexRow> Rows;
  bool BarShown = false;
  // Work is declared last so that State, Clock, Rows and BarShown, which it refers to or captures,
  // already exist when it is constructed.
  TKorvexWork Work{State, Clock, [this](const TKorvexRow& R) { Rows.push_back(R); }, [] {},
                   [this](bool On) { BarShown = On; }};
};

TKorvexRow RowOf(const std::string& Nr, const std::string& Gen, const std::string& Condition,
                 const std::string& DabOrSet, bool NotDerivable, bool FromPart, int Step,
                 int Depth, int Level) {
  // Aggregate initialisation, so the arguments must follow TKorvexRow's field order.
  return {Nr, Gen, Condition, DabOrSet, NotDerivable, FromPart, Step, Depth, Level};
}

}  // namespace

namespace QTest {
// Lets QCOMPARE on TKorvexRow and on vectors of rows print the differing rows through toStringRow.
template <>
char* toString(const TKorvexRow& r) {
  return toStringRow(r);
}
}  // namespace QTest

class GeneralizationRowsTest : public QObject {
  Q_OBJECT
 private slots:
  void filterBoxes_data();
  void filterBoxes();
  void conditionTexts();
  void equivalenceRow();
  void implicationRowsAndPositions();
  void placeholders();
  void missingLevel();
  void noModelSearched();
  void calculatedLevel();
  void stopDuringTheListing();
};

// Each data row unchecks at most one box, chosen by the "unchecked" code. The other three view
// flags stay true, so only that box can hide the generalisation.
void GeneralizationRowsTest::filterBoxes_data() {
  QTest::addColumn<bool>("derivable");
  QTest::addColumn<bool>("fromPart");
  QTest::addColumn<bool>("disjunction");
  QTest::addColumn<int>("unchecked");  // 0 none, 1 derivable, 2 not derivable, 3 part, 4 disjunctions
  QTest::addColumn<bool>("shown");
  QTest::newRow("all boxes") << true << true << true << 0 << true;
  QTest::newRow("derivable hidden") << true << false << false << 1 << false;
  QTest::newRow("not derivable kept") << false << false << false << 1 << true;
  QTest::newRow("not derivable hidden") << false << false << false << 2 << false;
  QTest::newRow("from a part dropped") << true << true << false << 3 << false;
  QTest::newRow("not from a part kept") << true << false << false << 3 << true;
  QTest::newRow("disjunction dropped") << false << false << true << 4 << false;
  QTest::newRow("plain kept") << false << false << false << 4 << true;
}

void GeneralizationRowsTest::filterBoxes() {
  QFETCH(bool, derivable);
  QFETCH(bool, fromPart);
  QFETCH(bool, disjunction);
  QFETCH(int, unchecked);
  QFETCH(bool, shown);
  Generalizations g;
  auto* p = g.Item("Px", "!Px");
  auto* q = g.Item("Qx", "!Qx");
  auto gen = disjunction ? Generalizations::Or(g.Component(p), g.Component(q), derivable)
                         : Generalizations::Plain(p, derivable, fromPart);
  // Or passes 0 for FromPart, so the test sets it here to cover disjunctions from a part as well.
  gen->FromPart = fromPart;
  TKorvexView view;
  // For example, in "derivable hidden" unchecked is 1: Derivable becomes false while the other
  // flags stay true, and the derivable generalisation is hidden.
  view.Derivable = unchecked != 1;
  view.NotDerivable = unchecked != 2;
  view.FromPart = unchecked != 3;
  view.Disjunctions = unchecked != 4;
  QCOMPARE(GeneralizationShown(*gen, view), shown);
}

void GeneralizationRowsTest::conditionTexts() {
  Generalizations g;
  auto* p = g.Item("Px", "!Px");
  auto* q = g.Item("~Qx", "!Qx");
  // Two groups, the second empty: the own condition stands in it.
  auto two = Generalizations::Plain(p, true);
  Generalizations::Group(*two, {g.A("!Rx"), g.A("!Sx")});
  Generalizations::Group(*two, {});
  // The first group lists its two references joined by ";". The empty second group shows p's own
  // abnormality.
  QCOMPARE(ConditionText(*two), std::string("{!Rx;!Sx},{!Px}"));
  // A reference without a text.
  auto broken = Generalizations::Plain(p, true);
  Generalizations::Group(*broken, {g.A("!Rx"), g.A("")});
  QCOMPARE(ConditionText(*broken), std::string("{!Rx;ERROR IN CONDITION}"));
  // A disjunction's own condition: each component's, joined by ";".
  auto either = Generalizations::Or(g.Component(p), g.Component(q), true);
  Generalizations::Group(*either, {});
  QCOMPARE(ConditionText(*either), std::string("{!Px;!Qx}"));
  // Without groups: empty; the existence condition of each component.
  QCOMPARE(ConditionText(*Generalizations::Plain(q, false)), std::string());
  // c is cleared between the two calls so that each comparison sees only that call's text.
  std::string c;
  BuildExistenceCondition(*Generalizations::Plain(q, false), c);
  QCOMPARE(c, std::string("($x)~Qx"));
  c.clear();
  BuildExistenceCondition(*either, c);
  // For a disjunction, each component's existence condition is joined by U in component order.
  QCOMPARE(c, "($x)Px" + U + "($x)~Qx");
}

void GeneralizationRowsTest::equivalenceRow() {
  Generalizations g;
  auto* i1 = g.Item("(~Px" + U + "Qx)", "!(~PxQx)");
  auto* i2 = g.Item("(Px" + U + "~Qx)", "!(Px~Qx)");
  auto gen = Generalizations::Plain(i1, true);
  auto partner = Generalizations::Plain(i2, true, true);
  // Comma expressions: three assignments in one statement.
  gen->Step = 2, gen->Depth = 1, gen->Level = 3;
  partner->Step = 3, partner->Depth = 2;
  auto* r = g.A("!Rx");
  auto* s = g.A("!Sx");
  Generalizations::Group(*gen, {r, s});
  Generalizations::Group(*gen, {});
  Generalizations::Group(*partner, {s});
  // The expected row takes Step 3, Depth 2 and FromPart true from the partner and Level 3 from
  // gen. NotDerivable is false because both are derivable.
  const TKorvexRow row = EquivalenceRow(*gen, *partner, "7", "4");
  // G's implication form is (Px É Qx): the row reads (∀x)(Px º Qx).
  QCOMPARE(row, RowOf("7", All + "(Px\xBAQx)", "{!Rx;!Sx},{!(~PxQx)}", "4", false, true, 3, 2, 3));
  // Without any group the own condition of G stands alone.
  auto bare = Generalizations::Plain(i1, true);
  auto barePartner = Generalizations::Plain(i2, true);
  QCOMPARE(EquivalenceRow(*bare, *barePartner, "1", "").Condition, std::string("!(~PxQx)"));
  // An own condition of G and a merged reference of its partner in one group.
  auto own = Generalizations::Plain(i1, true);
  Generalizations::Group(*own, {});
  auto merged = Generalizations::Plain(i2, true);
  Generalizations::Group(*merged, {r});
  // With gen's own condition in its empty group and the partner's group {r}, both appear in one
  // group as "{!(~PxQx);!Rx}".
  QCOMPARE(EquivalenceRow(*own, *merged, "1", "").Condition, std::string("{!(~PxQx);!Rx}"));
}

void GeneralizationRowsTest::implicationRowsAndPositions() {
  Generalizations g;
  HandLists h;
  auto* level = new TListNode;
  auto* i1 = g.Item("(~Px" + U + "Qx)", "!(~PxQx)");
  auto* i2 = g.Item("(Px" + U + "~Qx)", "!(Px~Qx)");
  auto* i3 = g.Item("Rx", "!Rx");
  auto first = Generalizations::Plain(i1, true);
  Generalizations::Group(*first, {});
  auto second = Generalizations::Plain(i3, false);
  auto third = Generalizations::Plain(i2, true);
  Generalizations::Group(*third, {});
  // Linking third to first adds a third row after third's implication row. That row's condition
  // joins both own conditions, with third's first.
  third->Partner = first.get();
  third->DabNumber = 0;
  second->DabNumber = 5;
  second->Step = 2;
  // release hands the nodes to the level list. Without it the unique_ptrs would delete them at
  // scope end while the list still holds them.
  for (auto* gen : {first.release(), second.release(), third.release()}) level->Items.Append(gen);
  h.R.RelGeneralizationLists.Append(level);
  h.R.RelModelCounts.Append(new TNumberNode(2));
  h.R.DisjunctionCount = 3;
  RowRecorder rec;
  const TKorvexFill fill = ListKorvexRows(h.R, {}, rec.Work);
  QCOMPARE(fill.ModelsLabel, std::string("Rel. models: 2 / 4"));
  // A generalisation's extra rows repeat its position number: "1" twice, and "3" for its row, its
  // implication and its equivalence. The non-derivable second generalisation shows its existence
  // condition and Dab 5.
  const std::vector<TKorvexRow> expected{
      RowOf("1", All + "(~Px" + U + "Qx)", "{!(~PxQx)}", "", false, false, 1, 1, 1),
      RowOf("1", All + "(Px\xC9Qx)", "{!(~PxQx)}", "", false, false, 1, 1, 1),
      RowOf("2", All + "Rx", "($x)Rx", "5", true, false, 2, 1, 1),
      RowOf("3", All + "(Px" + U + "~Qx)", "{!(Px~Qx)}", "", false, false, 1, 1, 1),
      RowOf("3", All + "(Qx\xC9Px)", "{!(Px~Qx)}", "", false, false, 1, 1, 1),
      RowOf("3", All + "(Qx\xBAPx)", "{!(Px~Qx);!(~PxQx)}", "", false, false, 1, 1, 1)};
  QCOMPARE(rec.Rows, expected);
  // The bar callback was never turned on for this short listing.
  QVERIFY(!rec.BarShown);
  // Implications off, derivable off: the one row keeps its position number.
  TKorvexView view;
  view.Implications = false;
  view.Derivable = false;
  RowRecorder only;
  ListKorvexRows(h.R, view, only.Work);
  // Hiding implications removes rows 1b, 3b and 3c, and hiding derivable ones removes 1 and 3. The
  // remaining row keeps "2", not "1".
  QCOMPARE(only.Rows, std::vector<TKorvexRow>{expected[2]});
}

void GeneralizationRowsTest::placeholders() {
  HandLists h;
  auto* level = new TListNode;
  // The two placeholder rows come first: an empty condition, then the stopped one, whose Level is
  // the 2 passed here.
  AddStoppedGeneralizations(level->Items, h.R.Markers.StoppedItem.get(), 2);
  level->Items.Append(new TGeneralization(1, 0, 0, 0, 0, 0, nullptr, "NOT CALCULATED", "NOT CALCULATED"));
  level->Items.Append(new TGeneralization(0, 0, 0, 0, 0, 0, nullptr, "NOT CALCULATED", "NOT CALCULATED"));
  h.R.MAGeneralizationLists.Append(level);
  h.R.MAModelCounts.Append(new TNumberNode(0));
  RowRecorder rec;
  TKorvexView view;
  // Reliability off selects the minimal abnormality lists and the "M.A." label.
  view.Reliability = false;
  const TKorvexFill fill = ListKorvexRows(h.R, view, rec.Work);
  QCOMPARE(fill.ModelsLabel, std::string("M.A. models: NO MODELS LEFT! / 4"));
  std::vector<std::string> conditions;
  for (const auto& row : rec.Rows) conditions.push_back(row.Condition);
  QCOMPARE(conditions, (std::vector<std::string>{"", "STOPPED BY USER",
                                                 "Error 442 - no condition found",
                                                 "NOT CALCULATED"}));
  // The stopped placeholder's Level is the value given to AddStoppedGeneralizations, not 1.
  QCOMPARE(rec.Rows[1].Level, 2);
}

void GeneralizationRowsTest::missingLevel() {
  HandLists h;
  h.R.RelGeneralizationLists.Append(new TListNode);
  RowRecorder rec;
  TKorvexView view;
  // Only one relative level list exists, so asking for level 2 gives the error label and two
  // "LEVEL TOO HIGH" rows that differ only in NotDerivable.
  view.Level = 2;
  const TKorvexFill fill = ListKorvexRows(h.R, view, rec.Work);
  QCOMPARE(fill.ModelsLabel, std::string("Rel. models: ERROR, level too high / 4"));
  QCOMPARE(rec.Rows, (std::vector<TKorvexRow>{
                         RowOf("0", "LEVEL TOO HIGH", "ERROR 003", "0", true, true, 1, 1, 1),
                         RowOf("0", "LEVEL TOO HIGH", "ERROR 003", "0", false, true, 1, 1, 1)}));
  // Reliability with nothing calculated keeps the headers alone.
  HandLists empty;
  RowRecorder none;
  ListKorvexRows(empty.R, {}, none.Work);
  QVERIFY(none.Rows.empty());
}

void GeneralizationRowsTest::noModelSearched() {
  // Both counts mean no generalisation was listed: 0 for no consistent model, -1 for a model
  // search that was stopped.
  for (const auto& [count, text] : {std::pair<std::int64_t, std::string>{0, "NO CONSISTENT MODELS"},
                                    {-1, "STOPPED WHILE SEARCHING MODELS"}}) {
    HandLists h;
    h.R.ModelCount = count;
    RowRecorder rec;
    const TKorvexFill fill = ListKorvexRows(h.R, {}, rec.Work);
    // The label is not written, and a single explanatory row stands in for the listing.
    QVERIFY(!fill.LabelWritten);
    QCOMPARE(rec.Rows, std::vector<TKorvexRow>{RowOf("0", text, "", "0", false, true, 1, 1, 1)});
  }
}

void GeneralizationRowsTest::calculatedLevel() {
  auto calc = Calculated({});
  QVERIFY(calc);
  RowRecorder rel;
  ListKorvexRows(calc->Results, {}, rel.Work);
  // Blocked by Dab 1 at step 1; derivable on its own abnormality; never
  // derivable, with its existence condition.
  QCOMPARE(rel.Rows[0], RowOf("1", All + "Px", "{!Px}", "1", true, false, 1, 1, 1));
  // Rows 1 to 4 are skipped here; these three indices cover the three derivability cases named
  // above.
  QCOMPARE(rel.Rows[4], RowOf("5", All + "Rx", "{!Rx}", "", false, false, 1, 1, 1));
  QCOMPARE(rel.Rows[5], RowOf("6", All + "~Rx", "($x)~Rx", "", true, false, 0, 1, 1));
  RowRecorder ma;
  TKorvexView view;
  view.Reliability = false;
  const TKorvexFill fill = ListKorvexRows(calc->Results, view, ma.Work);
  QCOMPARE(fill.ModelsLabel, std::string("M.A. models: 2 / 6"));
  // One condition group per choice set.
  QCOMPARE(ma.Rows[4].Condition, std::string("{!Rx},{!Rx}"));
  QCOMPARE(ma.Rows[0].DabOrSet, std::string("2"));
}

void GeneralizationRowsTest::stopDuringTheListing() {
  // Every generalisation is a refresh; the stop arrives at the third.
  auto calc = Calculated({});
  QVERIFY(calc);
  RowRecorder all;
  ListKorvexRows(calc->Results, {}, all.Work);
  TickingClock clock;
  TCalculationState state;
  std::vector<TKorvexRow> rows;
  int showings = 0;
  // The second callback runs once per generalisation. It advances the progress count, and on the
  // third call it sets StopFlag, which the listing reads afterwards.
  TKorvexWork work{state, clock, [&](const TKorvexRow& R) { rows.push_back(R); },
                   [&] {
                     ++state.ProgressDone;
                     if (++showings == 3) state.StopFlag = true;
                   },
                   [](bool) {}};
  ListKorvexRows(calc->Results, {}, work);
  // The rows of the first two generalisations, then the stop row.
  const auto beforeStop = std::ptrdiff_t(std::count_if(
      all.Rows.begin(), all.Rows.end(), [](const TKorvexRow& R) { return R.Nr == "1" || R.Nr == "2"; }));
  // At least two rows must come before the stop, and some must come after, or the stop would test
  // nothing.
  QVERIFY(beforeStop >= 2 && std::size_t(beforeStop) < all.Rows.size());
  QCOMPARE(rows.size(), std::size_t(beforeStop) + 1);
  QCOMPARE(std::vector<TKorvexRow>(rows.begin(), rows.end() - 1),
           std::vector<TKorvexRow>(all.Rows.begin(), all.Rows.begin() + beforeStop));
  // The stop row has empty text cells and zero numbers, and it replaces every later row.
  QCOMPARE(rows.back(), RowOf("", "STOPPED BY USER", "", "", false, false, 0, 0, 0));
  // The count stopped at the generalisation in hand, within the level's total.
  QCOMPARE(state.ProgressDone, std::int64_t(3));
  QVERIFY(state.ProgressTotal >= state.ProgressDone);
}

QTEST_MAIN(GeneralizationRowsTest)
#include "generalization_rows_test.moc"
