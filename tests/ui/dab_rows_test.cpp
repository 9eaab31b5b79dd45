// The rows of the Dab grid from the result lists: texts along trie paths,
// numbering and levels checked against a real calculation of both strategies
// with and without full Dabs, choice sets, the 1000-Dab rule, missing levels
// and steps, stops, and the wanted-number listings.
#include <QTest>

#include "dab_search.h"
#include "display_lists.h"
#include "partners.h"
#include "printer.h"
#include "show_one.h"

// Registers std::string with Qt's meta-type system so that data columns can be declared with it
// and read back with QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

const std::string U = "\xDA";  // disjunction byte

// Chooses which result lists a view reads: the Reliability Dab lists, the M.A. Dab lists or the
// M.A. choice-set lists; data rows carry it as an int.
enum class Source { Rel, MADabs, MASets };

// The rows the grid must show for one step, read through the calculation's
// own path enumeration: numbered from 1, the left-nested text, the highest level.
std::vector<DabRow> ExpectedDabRows(const TListNode& Step) {
  std::vector<DabRow> rows;
  // Each path from a root to a leaf that DabPathsInOrder returns gives one row, in the order the
  // calculation itself walks them.
  for (const auto& path : DabPathsInOrder(Step.Items)) {
    std::string text = path[0]->Text;
    std::int32_t level = path[0]->Level;
    for (std::size_t i = 1; i < path.size(); ++i) {
      // From the third abnormality on, the text so far is put in parentheses before the next one
      // is joined, so parts a, b, c, d give ((a∨b)∨c)∨d; this mirrors the rule that
      // dabTextAlongAPath checks.
      text = (i >= 2 ? "(" + text + ")" : text) + U + path[i]->Text;
      // The row's level is the highest level of any abnormality on the path.
      level = std::max(level, path[i]->Level);
    }
    // The number is rows.size()+1, so rows count from 1; the full column goes through
    // ExpandAbnormalities and the short column is FormatFormula with 14.
    rows.push_back({std::to_string(rows.size() + 1), ExpandAbnormalities(text),
                    FormatFormula(14, text), std::to_string(level)});
  }
  return rows;
}

// One row per choice set of the step, with its members joined by JoinReferenceTexts and the level
// column left empty.
std::vector<DabRow> ExpectedSetRows(const TListNode& Step) {
  std::vector<DabRow> rows;
  for (TNode* n : Step.Items) {
    std::string text;
    JoinReferenceTexts(As<TChoiceSet>(n)->Members, text);
    rows.push_back({std::to_string(rows.size() + 1), ExpandAbnormalities(text),
                    FormatFormula(14, text), ""});
  }
  return rows;
}

// Runs the real grid fill for the view and returns the rows that W recorded through its work
// callbacks.
std::vector<DabRow> Rows(ResultLists& R, const TDabView& View, RecordingWork& W) {
  ListMinDabRows(R, View, W.Work);
  return W.Rows;
}

}  // namespace

class DabRowsTest : public QObject {
  Q_OBJECT
 private slots:
  void dabTextAlongAPath_data();
  void dabTextAlongAPath();
  void calculatedStepRows_data();
  void calculatedStepRows();
  void pinnedRowsOfACalculation();
  void rowLimit_data();
  void rowLimit();
  void missingLevelOrStep_data();
  void missingLevelOrStep();
  void missingLevelAfterALargeCount();
  void countZeroListsTheHolder();
  void singleDabSetAtEveryLevelAndStep();
  void noModelSearched_data();
  void noModelSearched();
  void markersListAsThemselves();
  void stopDuringTheFill();
  void collectDabNumbers();
  void listWantedDabs_data();
  void listWantedDabs();
  void wantedListingSkipsANodeWithoutAbnormality();
  void listPairedDabs();
  void countsStayWithinTheirTotals_data();
  void countsStayWithinTheirTotals();
};

// An empty text gives the abnormality alone. The second is joined without parentheses, and from
// the third on the previous text is wrapped. A disjunction inside one abnormality does not count
// as a join.
void DabRowsTest::dabTextAlongAPath_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<std::string>("abnormality");
  QTest::addColumn<std::string>("expected");
  QTest::newRow("first") << std::string() << std::string("!Px") << std::string("!Px");
  QTest::newRow("second") << std::string("!Px") << std::string("!Qx") << "!Px" + U + "!Qx";
  QTest::newRow("third nests") << "!Px" + U + "!Qx" << std::string("!Rx")
                               << "(!Px" + U + "!Qx)" + U + "!Rx";
  QTest::newRow("fourth nests again") << "(!Px" + U + "!Qx)" + U + "!Rx" << std::string("!Sx")
                                      << "((!Px" + U + "!Qx)" + U + "!Rx)" + U + "!Sx";
  QTest::newRow("a disjunction inside one abnormality")
      << "!(Px" + U + "Qx)" << std::string("!Rx") << "!(Px" + U + "Qx)" + U + "!Rx";
}

void DabRowsTest::dabTextAlongAPath() {
  QFETCH(std::string, text);
  QFETCH(std::string, abnormality);
  QFETCH(std::string, expected);
  QCOMPARE(ExtendDabText(text, abnormality), expected);
}

void DabRowsTest::calculatedStepRows_data() {
  QTest::addColumn<bool>("fullDabs");
  QTest::addColumn<int>("source");
  QTest::addColumn<bool>("il");
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("step");
  for (bool full : {false, true}) {
    const char* f = full ? "full Dabs" : "Dabs";
    // The row name is built from the Dab kind and the case, for example "full Dabs, Reliability
    // 1.1".
    auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s, %s", f, name); };
    row("Reliability 1.1") << full << int(Source::Rel) << false << 1 << 1;
    row("Reliability 1.3") << full << int(Source::Rel) << false << 1 << 3;
    row("Reliability 2.2") << full << int(Source::Rel) << false << 2 << 2;
    row("Reliability IL") << full << int(Source::Rel) << true << 3 << 1;
    row("M.A. Dabs 1.2") << full << int(Source::MADabs) << false << 1 << 2;
    row("M.A. Dabs IL") << full << int(Source::MADabs) << true << 1 << 1;
    row("M.A. sets 1.2") << full << int(Source::MASets) << false << 1 << 2;
    row("M.A. sets 2.1") << full << int(Source::MASets) << false << 2 << 1;
    row("M.A. sets IL") << full << int(Source::MASets) << true << 1 << 1;
  }
}

void DabRowsTest::calculatedStepRows() {
  QFETCH(bool, fullDabs);
  QFETCH(int, source);
  QFETCH(bool, il);
  QFETCH(int, level);
  QFETCH(int, step);
  TCalculationOptions options;
  options.cbfulldab = fullDabs;
  // The M.A. box is set for every row, the Reliability rows included, and each row differs only in
  // the view it reads.
  options.cbmad = true;
  auto calc = Calculated(options);
  // Calculated runs a whole calculation with these options; an empty result fails the row here.
  QVERIFY(calc);
  ResultLists& R = calc->Results;
  const auto s = Source(source);
  // The positional fields are Reliability, the IL box, the abnormality (M.A. Dab) view, Show All,
  // level and step; M.A. sets are the case where neither the first nor the third is set.
  const TDabView view{s == Source::Rel, il, s == Source::MADabs, false, level, step};

  // The step the grid must show: with the IL box the M.A. views read the last
  // level, Dabs its first step and sets its last.
  const TNodeList& lists = s == Source::Rel      ? R.RelDabLists
                           : s == Source::MADabs ? R.MADabLists
                                                 : R.MASetLists;
  const TNodeList& counts = s == Source::Rel      ? R.RelDabCounts
                            : s == Source::MADabs ? R.MADabCounts
                                                  : R.MASetCounts;
  // With IL set, only the M.A. sources jump to the last level; the Reliability IL row still reads
  // the numbered level, 3.
  const TNode* levelNode = il && s != Source::Rel ? lists.Last : LevelElement(lists, level);
  const TNode* countNode = il && s != Source::Rel ? counts.Last : LevelElement(counts, level);
  const TNodeList& steps = As<TListNode>(const_cast<TNode*>(levelNode))->Items;
  const TNodeList& stepCounts = As<TListNode>(const_cast<TNode*>(countNode))->Items;
  // Only the M.A. sets with IL take the last step; every other view takes the numbered step.
  const TNode* stepNode = il && s == Source::MASets ? steps.Last : LevelElement(steps, step);
  const TNode* stepCount =
      il && s == Source::MASets ? stepCounts.Last : LevelElement(stepCounts, step);
  const auto& holder = *As<TListNode>(const_cast<TNode*>(stepNode));
  // The count for the step comes from the count lists, which run parallel to the result lists,
  // level by level and step by step.
  const std::int64_t count = *As<TCountNode>(const_cast<TNode*>(stepCount))->Count;

  TickingClock clock;
  RecordingWork w(clock);
  const auto rows = Rows(R, view, w);
  const auto expected = s == Source::MASets ? ExpectedSetRows(holder) : ExpectedDabRows(holder);
  QVERIFY(!expected.empty());
  QCOMPARE(rows, expected);
  // DabCount takes the stored count but never less than 1; countZeroListsTheHolder shows the zero
  // case.
  QCOMPARE(R.DabCount, std::max<std::int64_t>(count, 1));
  // Dab views give one row per counted Dab. Set views skip this check because their count is not
  // compared with the rows.
  if (s != Source::MASets) QCOMPARE(std::int64_t(rows.size()), count);
  // Every listing refreshes the display at least once and reports no message.
  QVERIFY(w.Showings > 0);
  QVERIFY(w.Messages.empty());
}

void DabRowsTest::pinnedRowsOfACalculation() {
  // Full Dabs find more Dabs at level 2, step 2 than the plain search.
  auto plain = Calculated({});
  TCalculationOptions full;
  full.cbfulldab = true;
  auto fuller = Calculated(full);
  ManualClock clock;
  RecordingWork a(clock), b(clock);
  // Reliability at level 2, step 2, with Show All set.
  const TDabView view{true, false, false, true, 2, 2};
  const auto plainRows = Rows(plain->Results, view, a);
  const auto fullRows = Rows(fuller->Results, view, b);
  QCOMPARE(plainRows.size(), std::size_t(31));
  QCOMPARE(fullRows.size(), std::size_t(79));
  // Level 1, step 2, Dab 7: three abnormalities, the first two nested.
  RecordingWork c(clock);
  const auto rows = Rows(plain->Results, {true, false, false, false, 1, 2}, c);
  QCOMPARE(rows.size(), std::size_t(17));
  // Dab 7 joins three abnormalities, with the first two wrapped as the extension rule requires,
  // and its level is 2, the highest of the three.
  const std::string dab7 = "(!(~Px" + U + "~Qx)" + U + "!(Px" + U + "~Qx))" + U + "!(Px" + U + "Qx)";
  QCOMPARE(rows[6], (DabRow{"7", ExpandAbnormalities(dab7), FormatFormula(14, dab7), "2"}));
  QCOMPARE(rows[0].Nr, std::string("1"));
  QCOMPARE(rows[0].Level, std::string("1"));
  // The first row reads !Qx before !Px, the order of the path enumeration rather than that of the
  // letters.
  QCOMPARE(rows[0].Full, ExpandAbnormalities("!Qx" + U + "!Px"));
}

// The limit is 1000: a count of 1000 is still listed, while 1001 is replaced by a two-line notice
// unless Show All is set.
void DabRowsTest::rowLimit_data() {
  QTest::addColumn<std::int64_t>("count");
  QTest::addColumn<bool>("showAll");
  QTest::addColumn<bool>("listed");
  QTest::newRow("1000") << std::int64_t(1000) << false << true;
  QTest::newRow("1001") << std::int64_t(1001) << false << false;
  QTest::newRow("1001, Show All") << std::int64_t(1001) << true << true;
}

void DabRowsTest::rowLimit() {
  QFETCH(std::int64_t, count);
  QFETCH(bool, showAll);
  QFETCH(bool, listed);
  // The same limit holds for the Reliability and the M.A. Dab lists.
  for (const bool rel : {true, false}) {
    HandLists h;
    TNodeList& lists = rel ? h.R.RelDabLists : h.R.MADabLists;
    TNodeList& counts = rel ? h.R.RelDabCounts : h.R.MADabCounts;
    // The hand-built step holds only two Dabs, while its count node carries the row's count, so
    // the limit is decided by the stored count and not by the rows that exist.
    lists.Append(h.Holder({h.Holder({h.Group({h.Node(h.A("!Px", 1)), h.Node(h.A("!Qx", 1))})})}));
    counts.Append(h.Counts({count}));
    ManualClock clock;
    RecordingWork w(clock);
    const auto rows = Rows(h.R, {rel, false, true, showAll, 1, 1}, w);
    QCOMPARE(h.R.DabCount, count);
    if (listed) {
      QCOMPARE(rows.size(), std::size_t(2));
      QCOMPARE(rows[1].Short, FormatFormula(14, "!Qx"));
    } else {
      // The notice's first row carries the count; all its other columns are empty.
      const std::vector<DabRow> rule{
          {"", "1001 found. Click on 'Show All' to see them", "", ""},
          {"", "It may take some time to show them, check the progress bar above the buttons.",
           "", ""}};
      QCOMPARE(rows, rule);
    }
  }
}

// Only Reliability tells a missing step (ERROR 004) from a missing level (ERROR 003); both M.A.
// views report a missing step as LEVEL too high.
void DabRowsTest::missingLevelOrStep_data() {
  QTest::addColumn<bool>("reliability");
  QTest::addColumn<bool>("abnView");
  QTest::addColumn<int>("level");
  QTest::addColumn<int>("step");
  QTest::addColumn<std::string>("text");
  QTest::addColumn<std::string>("number");
  QTest::newRow("Reliability level") << true << false << 4 << 1 << std::string("LEVEL too high")
                                     << std::string("ERROR 003");
  QTest::newRow("Reliability step") << true << false << 1 << 4 << std::string("Step too high")
                                    << std::string("ERROR 004");
  QTest::newRow("M.A. Dab level") << false << true << 4 << 1 << std::string("LEVEL too high")
                                  << std::string("ERROR 003");
  QTest::newRow("M.A. Dab step") << false << true << 1 << 4 << std::string("LEVEL too high")
                                 << std::string("ERROR 003");
  QTest::newRow("M.A. set step") << false << false << 3 << 2 << std::string("LEVEL too high")
                                 << std::string("ERROR 003");
}

void DabRowsTest::missingLevelOrStep() {
  QFETCH(bool, reliability);
  QFETCH(bool, abnView);
  QFETCH(int, level);
  QFETCH(int, step);
  QFETCH(std::string, text);
  QFETCH(std::string, number);
  auto calc = Calculated({});
  ManualClock clock;
  RecordingWork w(clock);
  const auto rows = Rows(calc->Results, {reliability, false, abnView, false, level, step}, w);
  // The error comes as a single row, numbered 0, with the error number in the short column and
  // level 0.
  QCOMPARE(rows, (std::vector<DabRow>{{"0", text, number, "0"}}));
}

// DabCount is preset to 5000. A missing level then gives the error row followed by the two-row
// notice built from that count, three rows in all.
void DabRowsTest::missingLevelAfterALargeCount() {
  auto calc = Calculated({});
  calc->Results.DabCount = 5000;
  ManualClock clock;
  RecordingWork w(clock);
  const auto rows = Rows(calc->Results, {true, false, false, false, 7, 1}, w);
  QCOMPARE(rows.size(), std::size_t(3));
  QCOMPARE(rows[0].Full, std::string("LEVEL too high"));
  QCOMPARE(rows[1].Full, std::string("5000 found. Click on 'Show All' to see them"));
}

// A stored count of 0 still lists the holder's Dab, and DabCount is raised to 1.
void DabRowsTest::countZeroListsTheHolder() {
  HandLists h;
  h.R.RelDabLists.Append(h.Holder({h.Holder({h.Group({h.Node(h.A("!Px", 1))})})}));
  h.R.RelDabCounts.Append(h.Counts({0}));
  ManualClock clock;
  RecordingWork w(clock);
  const auto rows = Rows(h.R, {true, false, false, false, 1, 1}, w);
  QCOMPARE(h.R.DabCount, std::int64_t(1));
  QCOMPARE(rows, (std::vector<DabRow>{{"1", ExpandAbnormalities("!Px"), FormatFormula(14, "!Px"), "1"}}));
}

// A build with one Dab set lists that set whatever level and step the bars
// show; without the set it gives the per-step listing's missing-level row.
void DabRowsTest::singleDabSetAtEveryLevelAndStep() {
  HandLists h;
  h.R.RelDabLists.Append(h.Holder({h.Group({h.Node(h.A("!Px", 1), {h.Node(h.A("!Qx", 1))})}),
                                   h.Group({h.Node(h.A("!(Px|Qx)", 2))})}));
  h.R.RelDabCounts.Append(new TCountNode(2));
  const std::vector<DabRow> expected = ExpectedDabRows(*As<TListNode>(h.R.RelDabLists.First()));
  QCOMPARE(expected.size(), std::size_t(2));
  // The seventh view field selects the single-set listing. It gives the same two rows at 1.1, 3.2
  // and 9.9, including levels and steps that the lists do not have.
  for (const auto& [level, step] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{9, 9}}) {
    ManualClock clock;
    RecordingWork w(clock);
    QCOMPARE(Rows(h.R, {true, false, false, false, level, step, true}, w), expected);
  }
  // With no lists at all, the single-set listing gives the same one row as the per-step listing.
  HandLists none;
  ManualClock clock;
  RecordingWork single(clock), perStep(clock);
  const auto rows = Rows(none.R, {true, false, false, false, 1, 1, true}, single);
  QCOMPARE(rows.size(), std::size_t(1));
  QCOMPARE(rows, Rows(none.R, {true, false, false, false, 1, 1, false}, perStep));
}

// A model count of 0 means no consistent model was found and -1 means the search was stopped; each
// gives its own single row.
void DabRowsTest::noModelSearched_data() {
  QTest::addColumn<std::int64_t>("modelCount");
  QTest::addColumn<std::string>("text");
  QTest::newRow("none") << std::int64_t(0) << std::string("NO CONSISTENT MODELS");
  QTest::newRow("stopped") << std::int64_t(-1) << std::string("STOPPED WHILE SEARCHING MODELS");
}

void DabRowsTest::noModelSearched() {
  QFETCH(std::int64_t, modelCount);
  QFETCH(std::string, text);
  HandLists h;
  h.R.ModelCount = modelCount;
  ManualClock clock;
  RecordingWork w(clock);
  // M.A. Dab view over hand lists that hold no Dab lists, so only ModelCount decides the row.
  const TDabView view{false, false, true, false, 1, 1};
  QCOMPARE(Rows(h.R, view, w), (std::vector<DabRow>{{"0", text, "", "0"}}));
}

void DabRowsTest::markersListAsThemselves() {
  // A stopped Reliability step (marker first and last) and a stopped set step.
  HandLists h;
  TNamedValues& stop = *h.R.Markers.MarkerStopped;
  // The stop-marker Dabs in the first and last groups list as "STOPPED BY USER" in both text
  // columns and are numbered like other rows, so the trailing marker is row 3.
  h.R.RelDabLists.Append(h.Holder(
      {h.Holder({h.Group({h.Node(&stop)}), h.Group({h.Node(h.A("!Px", 1))}), h.Group({h.Node(&stop)})})}));
  h.R.RelDabCounts.Append(h.Counts({1}));
  // A set numbered 0 that holds the stop marker lists as row 2, with the level left empty as for
  // every set.
  h.R.MASetLists.Append(h.Holder({h.Holder({h.Set(1, {h.A("!Qx", 1)}), h.Set(0, {&stop})})}));
  h.R.MASetCounts.Append(h.Counts({1}));
  ManualClock clock;
  RecordingWork rel(clock), sets(clock);
  const auto relRows = Rows(h.R, {true, false, false, false, 1, 1}, rel);
  QCOMPARE(relRows.size(), std::size_t(3));
  QCOMPARE(relRows[0], (DabRow{"1", "STOPPED BY USER", "STOPPED BY USER", "1"}));
  QCOMPARE(relRows[2].Nr, std::string("3"));
  const auto setRows = Rows(h.R, {false, false, false, false, 1, 1}, sets);
  QCOMPARE(setRows.size(), std::size_t(2));
  QCOMPARE(setRows[1], (DabRow{"2", "STOPPED BY USER", "STOPPED BY USER", ""}));
}

void DabRowsTest::stopDuringTheFill() {
  // Two roots with two children each and a root alone. Both walks list the
  // Dab in hand and stop before the next child; neither goes on to a later
  // root, and both end with the stop row.
  for (const bool rel : {true, false}) {
    HandLists h;
    TNodeList& lists = rel ? h.R.RelDabLists : h.R.MADabLists;
    TNodeList& counts = rel ? h.R.RelDabCounts : h.R.MADabCounts;
    auto* p = h.A("!Px", 1);
    auto* q = h.A("!Qx", 1);
    auto* r = h.A("!Rx", 1);
    lists.Append(h.Holder({h.Holder({h.Group({h.Node(p, {h.Node(q), h.Node(r)}),
                                              h.Node(q, {h.Node(p), h.Node(r)}),
                                              h.Node(r)})})}));
    counts.Append(h.Counts({5}));
    TickingClock clock;
    RecordingWork w(clock);
    // The stop is raised at the first refresh. The walk gives one Dab row and then the stop row,
    // with the level and number empty.
    w.OnShowing = [&] { w.State.StopFlag = true; };
    const auto rows = Rows(h.R, {rel, false, true, false, 1, 1}, w);
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows.back(), (DabRow{"", "STOPPED BY USER", "", ""}));
  }
  // The set view ends at the refresh where the stop arrives, before the set in hand.
  HandLists h;
  auto* p = h.A("!Px", 1);
  auto* q = h.A("!Qx", 1);
  h.R.MASetLists.Append(h.Holder({h.Holder({h.Set(1, {p}), h.Set(2, {q}), h.Set(3, {p, q})})}));
  h.R.MASetCounts.Append(h.Counts({3}));
  TickingClock clock;
  RecordingWork w(clock);
  int showings = 0;
  // The stop arrives only at the second refresh, so set 1 is listed and the set in hand at that
  // refresh is not.
  w.OnShowing = [&] { w.State.StopFlag = ++showings == 2; };
  const auto rows = Rows(h.R, {false, false, false, false, 1, 1}, w);
  QCOMPARE(rows.size(), std::size_t(2));
  QCOMPARE(rows.front().Nr, std::string("1"));
  QCOMPARE(rows.back(), (DabRow{"", "STOPPED BY USER", "", ""}));
}

void DabRowsTest::collectDabNumbers() {
  HandLists h;
  TNodeList gens;
  // The lambda's parameters are the derivable flag, the Dab number and the step; every other
  // constructor argument is the same for each generalisation.
  auto gen = [&](std::uint8_t derivable, std::int64_t dab, std::int64_t step) {
    gens.Append(new TGeneralization(derivable, 0, dab, 1, step, 1, nullptr, "(\x22x)Px", ""));
  };
  gen(0, 5, 1);
  gen(0, 2, 2);
  gen(0, 5, 1);
  gen(0, 0, 1);
  gen(1, 3, 1);  // derivable: not used
  ManualClock clock;
  RecordingWork w(clock);
  TNodeList wanted;
  // With key 0 the duplicate 5 is taken once, Dab 0 and the derivable one are skipped, and the
  // count 2 comes back with the numbers ascending, {2, 5}, although 5 was seen first.
  QCOMPARE(CollectDabNumbers(gens, wanted, w.Work, 0), std::int64_t(2));
  std::vector<std::int64_t> values;
  for (TNode* n : wanted) values.push_back(As<TNumberNode>(n)->Value);
  QCOMPARE(values, (std::vector<std::int64_t>{2, 5}));
  // Key 2: only the generalisations decided at step 2; 1 goes in front.
  gens.Append(new TGeneralization(0, 0, 1, 1, 2, 1, nullptr, "(\x22x)Qx", ""));
  TNodeList step2;
  QCOMPARE(CollectDabNumbers(gens, step2, w.Work, 2), std::int64_t(2));
  QCOMPARE(As<TNumberNode>(step2.First())->Value, std::int64_t(1));
  QCOMPARE(As<TNumberNode>(step2.Last)->Value, std::int64_t(2));
  // A set stop flag ends the walk before the first generalisation.
  w.State.StopFlag = true;
  TNodeList none;
  // A set stop flag gives zero numbers and an empty list.
  QCOMPARE(CollectDabNumbers(gens, none, w.Work, 0), std::int64_t(0));
}

// The step holds six Dabs, so asking for 7 lists nothing; asking for 1 and 6 reaches both ends of
// the depth-first numbering.
void DabRowsTest::listWantedDabs_data() {
  QTest::addColumn<std::vector<std::int64_t>>("wanted");
  QTest::addColumn<std::vector<std::string>>("numbers");
  QTest::newRow("2 and 5") << std::vector<std::int64_t>{2, 5} << std::vector<std::string>{"2", "5"};
  QTest::newRow("7 of 6") << std::vector<std::int64_t>{7} << std::vector<std::string>{};
  QTest::newRow("1 and 6") << std::vector<std::int64_t>{1, 6} << std::vector<std::string>{"1", "6"};
}

void DabRowsTest::listWantedDabs() {
  QFETCH(std::vector<std::int64_t>, wanted);
  QFETCH(std::vector<std::string>, numbers);
  // Six Dabs over two groups, numbered depth first.
  HandLists h;
  auto* p = h.A("!Px", 1);
  auto* q = h.A("!Qx", 1);
  auto* r = h.A("!(Qx" + U + "Rx)", 2);
  std::unique_ptr<TListNode> step(h.Holder(
      {h.Group({h.Node(p, {h.Node(q), h.Node(r, {h.Node(q)})})}),
       h.Group({h.Node(q, {h.Node(r)}), h.Node(r, {h.Node(p)}), h.Node(p), h.Node(q)})}));
  // Depth-first paths: p-q, p-r-q, q-r, r-p, then the lone p and q; the level is 2 wherever the
  // level-2 abnormality r lies on the path.
  const std::vector<std::string> texts{"!Px" + U + "!Qx",
                                       "(!Px" + U + "!(Qx" + U + "Rx))" + U + "!Qx",
                                       "!Qx" + U + "!(Qx" + U + "Rx)",
                                       "!(Qx" + U + "Rx)" + U + "!Px",
                                       "!Px",
                                       "!Qx"};
  const std::vector<std::string> levels{"1", "2", "2", "2", "1", "1"};
  TNodeList list;
  for (std::int64_t v : wanted) list.Append(new TNumberNode(v));
  TickingClock clock;
  RecordingWork w(clock);
  ListWantedDabs(*step, list, w.Work);
  std::vector<std::string> got;
  for (const DabRow& row : w.Rows) {
    got.push_back(row.Nr);
    // The row's number picks its expected text and level, so any wanted Dab can be checked in
    // whatever order it comes.
    const std::size_t i = std::stoul(row.Nr) - 1;
    QCOMPARE(row, (DabRow{row.Nr, ExpandAbnormalities(texts[i]), FormatFormula(14, texts[i]),
                          levels[i]}));
  }
  QCOMPARE(got, numbers);
}

// The first path starts at a node without an abnormality. The listing reports "Error 264", drops
// that path and still lists the next Dab, !Qx.
void DabRowsTest::wantedListingSkipsANodeWithoutAbnormality() {
  HandLists h;
  std::unique_ptr<TListNode> step(h.Holder(
      {h.Group({h.Node(nullptr, {h.Node(h.A("!Px", 1))}), h.Node(h.A("!Qx", 1))})}));
  TNodeList wanted;
  wanted.Append(new TNumberNode(1));
  ManualClock clock;
  RecordingWork w(clock);
  ListWantedDabs(*step, wanted, w.Work);
  QCOMPARE(w.Messages, std::vector<std::string>{"Error 264"});
  QCOMPARE(w.Rows.size(), std::size_t(1));
  QCOMPARE(w.Rows[0].Full, ExpandAbnormalities("!Qx"));
}

void DabRowsTest::listPairedDabs() {
  HandLists h;
  auto* p = h.A("!Px", 1);
  auto* q = h.A("!Qx", 1);
  std::unique_ptr<TListNode> sets(
      h.Holder({h.Set(1, {p}), h.Set(2, {p, q}), h.Set(3, {}), h.Set(4, {q})}));
  TNodeList wanted;
  for (std::int64_t v : {2, 3, 4}) wanted.Append(new TNumberNode(v));
  ManualClock clock;
  RecordingWork w(clock);
  // Set 1 is not wanted; the members of set 2 are joined with commas, and set 3 is empty and gives
  // no row.
  ListPairedDabs(*sets, wanted, w.Work);
  // Set 3 has no members: no row, but the listing goes on to set 4.
  QCOMPARE(w.Rows, (std::vector<DabRow>{
                       {"2", ExpandAbnormalities("!Px,!Qx"), FormatFormula(14, "!Px,!Qx"), ""},
                       {"4", ExpandAbnormalities("!Qx"), FormatFormula(14, "!Qx"), ""}}));
}

void DabRowsTest::countsStayWithinTheirTotals_data() {
  // Even values are Dab listings and odd values set listings; 2 and 3 go through ShowOneListing
  // instead of the grid fill.
  QTest::addColumn<int>("listing");  // 0 the Dab fill, 1 the set fill, 2 Show 1 Dabs, 3 Show 1 sets
  QTest::newRow("Dab grid") << 0;
  QTest::newRow("choice-set grid") << 1;
  QTest::newRow("Show 1, Dabs up to the last") << 2;
  QTest::newRow("Show 1, sets up to the last") << 3;
}

void DabRowsTest::countsStayWithinTheirTotals() {
  // A stopped step: 40 Dabs counted, its stop marker Dab first and last; 40
  // sets. Every item is a refresh, whose label reads the count as the check
  // bar does: counted once, and never above its total.
  HandLists h;
  TNamedValues* marker = h.R.Markers.MarkerStopped.get();
  auto* dabs = new TListNode;
  auto* sets = new TListNode;
  for (int i = 1; i <= 40; ++i) {
    TNamedValues* a = h.A("!P" + std::to_string(i) + "x", 1);
    dabs->Items.Append(HandLists::Group({HandLists::Node(a)}));
    sets->Items.Append(HandLists::Set(i, {a}));
  }
  // Adds the stop-marker Dab before and after the 40 Dabs, making 42 Dab items against 40 sets.
  AddStoppedDab(dabs->Items, *marker);
  h.R.RelDabLists.Append(HandLists::Holder({dabs}));
  h.R.MASetLists.Append(HandLists::Holder({sets}));
  for (TNodeList* counts : {&h.R.RelDabCounts, &h.R.MASetCounts})
    counts->Append(HandLists::Counts({40}));
  QFETCH(int, listing);
  TickingClock clock;
  RecordingWork w(clock);
  std::vector<std::pair<std::int64_t, std::int64_t>> shown;
  // Each refresh counts one item and records done against total; Quiet counts an item passed
  // without a refresh, so any double count would push a later refresh's number up.
  w.OnShowing = [&] { shown.push_back({++w.State.ProgressDone, w.State.ProgressTotal}); };
  w.Work.Quiet = [&] { ++w.State.ProgressDone; };
  TDabView view;
  view.Reliability = listing == 0 || listing == 2;
  view.ShowAll = true;
  if (listing < 2) {
    ListMinDabRows(h.R, view, w.Work);
  } else {
    TShowOneView one;
    one.Reliability = view.Reliability;
    ShowOneListing(h.R, one, {42, true, false, false}, w.Work, [](bool) {});
  }
  // Dab listings walk 42 items (40 plus two markers), set listings 40.
  const std::size_t items = listing % 2 == 0 ? 42 : 40;
  QCOMPARE(shown.size(), items);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // The i-th refresh must see exactly i+1 items done, so each item is counted once and the count
    // never passes its total.
    QCOMPARE(shown[i].first, std::int64_t(i + 1));
    QVERIFY(shown[i].first <= shown[i].second);
  }
}

// Builds main so that it runs every private slot of DabRowsTest.
QTEST_MAIN(DabRowsTest)
#include "dab_rows_test.moc"
