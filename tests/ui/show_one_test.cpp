// "Show 1" after a real calculation: the Dab-number dialog answered (OK with
// a number, a level, all below, used only; CANCEL; entries that are no
// number), the rows it lists below the grid's rows for Reliability Dabs,
// Minimal Abnormality Dabs and choice sets, and "CANCEL" during the walk.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "control_state.h"
#include "dab_number_dialog.h"
#include "display_program.h"

namespace {

// How the test fills in the Dab-number dialog. The defaults keep the dialog's start text, leave
// all, level and used-only unchecked, and press OK, so `{text}` alone answers OK with that entry.
struct Answer {
  QString Text = QStringLiteral("Write Number here");
  bool All = false;
  bool ByLevel = false;
  bool UsedOnly = false;
  bool Ok = true;
};

// Which list the grid browses. It picks which counts list the fixture inflates, and it sets the
// flags passed to Browse and the visibility of gbview.
enum class View { Rel, MADabs, MASets };

// A calculated program whose Dab grid shows the step with more than 1000
// Dabs held back, so that "Show 1" is offered.
struct ShowOneFixture {
  ProgramFixture F;
  std::unique_ptr<HeadlessCalculation> Calc;
  TfrmQV* M = nullptr;
  // Rows the grid held before "Show 1" was pressed. Listed reads only the rows after them.
  std::size_t RuleRows = 0;
  // Set by the timer callback in Press, and checked in VerifyRestored, so a dialog that never
  // appeared fails the test.
  bool DialogSeen = false;

  // Starts a program, calculates, opens page 2 and browses to Level and Step. It then raises that
  // step's count and refills the grid, so the step's Dabs are held back and "Show 1" is offered.
  ShowOneFixture(View V, int Level, int Step) {
    TProgram& p = F.Start(Settings());
    Calc = CalculatedAndShown(F);
    M = &p.Main();
    M->ShowPage(2);
    Browse(*M, V == View::Rel, false, Level, Step, V == View::MADabs);
    // The view box is hidden for Reliability and shown for both Minimal Abnormality views.
    M->gbview->setVisible(V != View::Rel);
    const TNodeList& counts = V == View::Rel      ? p.Results.RelDabCounts
                              : V == View::MADabs ? p.Results.MADabCounts
                                                  : p.Results.MASetCounts;
    *CountOf(counts, Level, Step).Count = 1500;
    // The grid is refilled after the count changes, so it reflects the 1500 and not the calculated
    // count.
    M->FillMinDabGrid();
    RuleRows = GridRows(*M->sgMindabg).size();
  }

  ResultLists& Results() { return F.Program->Results; }
  Tfrmdabnumber& Dialog() { return F.Program->DabNumber(); }

  // Clicks "Show 1" and answers the dialog while it is shown modally.
  void Press(const Answer& A) {
    Tfrmdabnumber& d = Dialog();
    // The zero-delay timer fires inside the modal loop that the click on btcancel starts. The
    // answers are therefore typed while the dialog is open; set beforehand, the click would block
    // with nothing to answer it.
    QTimer::singleShot(0, &d, [this, A, &d] {
      DialogSeen = d.isVisible();
      d.dabnumber->setText(A.Text);
      d.btnall->setChecked(A.All);
      d.cblevel->setChecked(A.ByLevel);
      d.cbsu->setChecked(A.UsedOnly);
      QTest::mouseClick(A.Ok ? d.Button1 : d.Button2, Qt::LeftButton);
    });
    // Before the press the button must read "Show 1" and be visible, otherwise the click would
    // cancel instead of opening the dialog.
    QCOMPARE(M->btcancel->text(), QStringLiteral("Show 1"));
    QVERIFY(OwnVisible(M->btcancel));
    QTest::mouseClick(M->btcancel, Qt::LeftButton);
  }

  // The rows below the ones that were there before the press.
  std::vector<DabRow> Listed() { return GridRows(*M->sgMindabg, int(RuleRows) + 1); }

  // After the dialog closes and the listing ends, the main window must be idle again: the button
  // is back to "Show 1", the panel is enabled, no action is running, the cursor is the default,
  // page 2 is still current, and the check bar and its label are hidden.
  void VerifyRestored() {
    QVERIFY(DialogSeen);
    QCOMPARE(M->btcancel->text(), QStringLiteral("Show 1"));
    QVERIFY(OwnEnabled(M->pnlKnoppen));
    QVERIFY(!M->ActionRunning());
    QCOMPARE(ControlCursor(M), Cursors::Default);
    QCOMPARE(M->pcMain->currentIndex(), 2);
    QVERIFY(OwnVisible(M->tbMinDab));
    QVERIFY(!OwnVisible(M->pbcheck) && !OwnVisible(M->lblcheck));
  }
};

// Keeps the rows that Keep accepts, in their original order.
std::vector<DabRow> Where(const std::vector<DabRow>& Rows,
                          const std::function<bool(const DabRow&)>& Keep) {
  std::vector<DabRow> kept;
  for (const DabRow& r : Rows)
    if (Keep(r)) kept.push_back(r);
  return kept;
}

// Expected rows for a step of choice sets. Keep tests each set's Number, while the first column is
// its 1-based position in the step; the text is expanded, the formula has width 14 and the last
// column is empty.
std::vector<DabRow> SetRows(const TListNode& Step, const std::function<bool(std::int64_t)>& Keep) {
  std::vector<DabRow> rows;
  std::int64_t position = 0;
  for (TNode* n : Step.Items) {
    ++position;
    const auto* s = As<TChoiceSet>(n);
    if (!Keep(s->Number)) continue;
    std::string text;
    JoinReferenceTexts(s->Members, text);
    rows.push_back({std::to_string(position), ExpandAbnormalities(text), FormatFormula(14, text), ""});
  }
  return rows;
}

// The Dab or set numbers of a level's generalisations that are not derivable,
// decided at Step.
std::vector<std::int64_t> UsedNumbers(const TNodeList& Levels, int Level, int Step) {
  // Collects the DabNumber of non-derivable generalisations with a positive number decided at
  // Step, then sorts and deduplicates them. For example, 7, 3, 7 becomes 3, 7.
  std::vector<std::int64_t> numbers;
  for (TNode* n : As<TListNode>(LevelElement(Levels, Level))->Items) {
    const auto* g = As<TGeneralization>(n);
    if (!g->Derivable && g->DabNumber > 0 && g->Step == Step) numbers.push_back(g->DabNumber);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Linear search; the lists from UsedNumbers are short.
bool Contains(const std::vector<std::int64_t>& Numbers, std::int64_t N) {
  return std::find(Numbers.begin(), Numbers.end(), N) != Numbers.end();
}

}  // namespace

// Each slot builds its own fixture, so every case starts from a freshly calculated program.
class ShowOneTest : public QObject {
  Q_OBJECT
 private slots:
  void reliabilityDabs_data();
  void reliabilityDabs();
  void entryThatIsNoNumber_data();
  void entryThatIsNoNumber();
  void minimalAbnormalityDabs();
  void choiceSets();
  void usedOnly();
  void usedOnlyProgressTotalNeverZero_data();
  void usedOnlyProgressTotalNeverZero();
  void missingStep();
  void levelBoxFollowsTheView();
  void cancelDuringTheWalk_data();
  void cancelDuringTheWalk();
  void nodeWithoutAbnormality();
  void wholeNumbers();
};

// " 5 " checks that the entry is trimmed. 99 and 9 lie beyond the step's 31 Dabs and its highest
// level. The CANCEL row closes the dialog with a number entered.
void ShowOneTest::reliabilityDabs_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("all");
  QTest::addColumn<bool>("byLevel");
  QTest::addColumn<bool>("ok");
  QTest::newRow("number 5") << QStringLiteral("5") << false << false << true;
  QTest::newRow("numbers up to 5") << QStringLiteral(" 5 ") << true << false << true;
  QTest::newRow("level 2") << QStringLiteral("2") << false << true << true;
  QTest::newRow("levels up to 2") << QStringLiteral("2") << true << true << true;
  QTest::newRow("beyond the last") << QStringLiteral("99") << false << false << true;
  QTest::newRow("all, beyond the last") << QStringLiteral("99") << true << false << true;
  QTest::newRow("level beyond the highest") << QStringLiteral("9") << false << true << true;
  QTest::newRow("CANCEL") << QStringLiteral("5") << false << false << false;
}

void ShowOneTest::reliabilityDabs() {
  QFETCH(QString, text);
  QFETCH(bool, all);
  QFETCH(bool, byLevel);
  QFETCH(bool, ok);
  // Level 1, step 3 has two rows of its own in the grid and 31 Dabs to list.
  ShowOneFixture s(View::Rel, 1, 3);
  QCOMPARE(s.RuleRows, std::size_t(2));
  s.Press({text, all, byLevel, false, ok});
  s.VerifyRestored();
  const auto step = ExpectedDabRows(StepOf(s.Results().RelDabLists, 1, 3));
  QCOMPARE(step.size(), std::size_t(31));
  // A non-numeric entry would give 0 here, but every row of the data has a number.
  const std::int64_t n = text.trimmed().toLongLong();
  std::vector<DabRow> expected;
  if (ok) {
    // The key is the row's Level when listing by level, else its Nr. The row is kept on an exact
    // match, or with "all" on any smaller key. For example, "numbers up to 5" keeps Nr 1 to 5, and
    // "levels up to 2" keeps every Dab of levels 1 and 2.
    expected = Where(step, [&](const DabRow& r) {
      const std::int64_t key = std::stoll(byLevel ? r.Level : r.Nr);
      return key == n || (all && key < n);
    });
  }
  QCOMPARE(s.Listed(), expected);
  // By number the walk stops at the first Dab past the wanted one.
  QCOMPARE(s.F.Program->State.StopFlag, ok && !byLevel && n < 31);
  // No Dab with the number or level asked for: the user is told, with what
  // the step holds.
  std::int64_t topLevel = 0;
  // Whether any Dab of the step has the key asked for, and the highest level seen, both used for
  // the expected message.
  bool found = false;
  for (const DabRow& r : step) {
    topLevel = std::max<std::int64_t>(topLevel, std::stoll(r.Level));
    found = found || std::stoll(byLevel ? r.Level : r.Nr) == n;
  }
  std::vector<std::string> messages;
  // CANCEL gives no message, and neither does a key that exists. For example, level 9 names the
  // step's highest level and 99 names the count of 31.
  if (ok && !found)
    messages.push_back(byLevel ? "No Dab has level " + std::to_string(n) +
                                     "; the highest level is " + std::to_string(topLevel) + "."
                               : "No Dab has the number " + std::to_string(n) +
                                     "; there are 31 Dabs.");
  QCOMPARE(s.F.Desktop.Messages, messages);
}

void ShowOneTest::entryThatIsNoNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("the start text") << QStringLiteral("Write Number here");
  QTest::newRow("zero") << QStringLiteral("0");
  QTest::newRow("negative") << QStringLiteral("-3");
  QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999");
}

// Each entry in the table (the start text, zero, a negative number, a number past 64 bits) gives
// the same single message and lists nothing.
void ShowOneTest::entryThatIsNoNumber() {
  QFETCH(QString, text);
  ShowOneFixture s(View::Rel, 1, 3);
  s.Press({text});
  s.VerifyRestored();
  QCOMPARE(s.F.Desktop.Messages, std::vector<std::string>{"A number >0 should be used"});
  QVERIFY(s.Listed().empty());
}

// Minimal Abnormality Dabs up to 3 list the first three rows of the step.
void ShowOneTest::minimalAbnormalityDabs() {
  ShowOneFixture s(View::MADabs, 1, 3);
  s.Press({QStringLiteral("3"), true});
  s.VerifyRestored();
  const auto step = ExpectedDabRows(StepOf(s.Results().MADabLists, 1, 3));
  QCOMPARE(s.Listed(), std::vector<DabRow>(step.begin(), step.begin() + 3));
}

// 2 names an existing set and 999 lies past the last. Each is tried alone and with "all".
void ShowOneTest::choiceSets() {
  for (const std::int64_t wanted : {2, 999})
    for (const bool all : {false, true}) {
      ShowOneFixture s(View::MASets, 2, 1);
      s.Press({QString::number(wanted), all});
      s.VerifyRestored();
      const TListNode& step = StepOf(s.Results().MASetLists, 2, 1);
      // The step must hold at least two sets, or number 2 would test nothing.
      QVERIFY(step.Items.Next(step.Items.First()));
      QCOMPARE(s.Listed(),
               SetRows(step, [&](std::int64_t n) { return n == wanted || (all && n < wanted); }));
      std::vector<std::string> messages;
      // Only the number past the last set draws a message, which gives the count of sets in the
      // step.
      if (wanted == 999)
        messages.push_back("No set has the number 999; there are " +
                           std::to_string(CountNodes(step.Items)) + " sets.");
      QCOMPARE(s.F.Desktop.Messages, messages);
    }
}

// With "used only" the number entry is ignored, hence "no matter".
void ShowOneTest::usedOnly() {
  {
    // Reliability: the Dabs that the level's generalisations of this step use.
    ShowOneFixture s(View::Rel, 1, 3);
    s.Press({QStringLiteral("no matter"), false, false, true});
    s.VerifyRestored();
    const auto used = UsedNumbers(s.Results().RelGeneralizationLists, 1, 3);
    // At least three used Dabs, so the filter is seen to pick more than one.
    QVERIFY(used.size() >= 3);
    const auto step = ExpectedDabRows(StepOf(s.Results().RelDabLists, 1, 3));
    QCOMPARE(s.Listed(),
             Where(step, [&](const DabRow& r) { return Contains(used, std::stoll(r.Nr)); }));
    QVERIFY(s.F.Desktop.Messages.empty());
  }
  {
    // Minimal Abnormality sets: the sets whose Number is used, numbered by it.
    ShowOneFixture s(View::MASets, 1, 1);
    s.Press({QStringLiteral("no matter"), false, false, true});
    // The dialog is not checked as restored here; only the listed sets are compared.
    const auto used = UsedNumbers(s.Results().MAGeneralizationLists, 1, 1);
    QVERIFY(!used.empty());
    std::vector<DabRow> expected;
    for (const DabRow& r : SetRows(StepOf(s.Results().MASetLists, 1, 1),
                                   [&](std::int64_t n) { return Contains(used, n); }))
      expected.push_back(r);
    QCOMPARE(s.Listed(), expected);
  }
}

void ShowOneTest::usedOnlyProgressTotalNeverZero_data() {
  QTest::addColumn<bool>("reliability");
  QTest::newRow("Reliability Dabs") << true;
  QTest::newRow("Minimal Abnormality Dabs") << false;
}

void ShowOneTest::usedOnlyProgressTotalNeverZero() {
  // No disjunctions and a step counted empty: the listing still has a total
  // of at least 1, never "... / 0" on the check bar.
  QFETCH(bool, reliability);
  // Clearing the disjunction count and the step's count leaves the listing nothing to base a
  // progress total on.
  ShowOneFixture s(reliability ? View::Rel : View::MADabs, 1, 3);
  s.Results().DisjunctionCount = 0;
  const TNodeList& counts = reliability ? s.Results().RelDabCounts : s.Results().MADabCounts;
  *CountOf(counts, 1, 3).Count = 0;
  TickingClock clock;
  s.M->DisplayClock = &clock;
  std::vector<std::int64_t> totals;
  QStringList labels;
  // Samples the total and the bar's label each time messages are processed, but only while the
  // check bar is visible.
  s.F.Desktop.OnProcessMessages = [&] {
    if (!OwnVisible(s.M->pbcheck)) return;
    totals.push_back(s.F.Program->State.ProgressTotal);
    labels << s.M->lblcheck->text();
  };
  s.Press({QStringLiteral("no matter"), false, false, true});
  s.VerifyRestored();
  // At least one sample, so the loops below cannot pass vacuously.
  QVERIFY(!totals.empty());
  for (const std::int64_t total : totals) QVERIFY(total >= 1);
  for (const QString& label : labels)
    QVERIFY2(!label.endsWith(QLatin1String("/ 0")), qPrintable(label));
  QVERIFY(s.F.Program->State.ProgressTotal >= 1);
}

void ShowOneTest::missingStep() {
  ShowOneFixture s(View::Rel, 1, 3);
  // Sets the browsing box to 4, beyond what level 1 holds, so the listing finds no step and gives
  // a single error row.
  s.M->sb_niveau_mindabma->setValue(4);
  s.Press({QStringLiteral("1")});
  s.VerifyRestored();
  QCOMPARE(s.Listed(), (std::vector<DabRow>{{"0", "Step too high", "ERROR 004", "0"}}));
}

void ShowOneTest::levelBoxFollowsTheView() {
  // In the choice-sets view the level box of the dialog stays hidden.
  ShowOneFixture s(View::MASets, 1, 1);
  Tfrmdabnumber& d = s.Dialog();
  s.Press({QStringLiteral("1")});
  QVERIFY(!OwnVisible(d.cblevel));
  // Switching to the Minimal Abnormality Dabs view makes the level box appear at the next press.
  Browse(*s.M, false, false, 1, 1, true);
  s.Press({QStringLiteral("1")});
  QVERIFY(OwnVisible(d.cblevel));
  // "Only used" disables the number, the level and the all boxes.
  d.cbsu->setChecked(true);
  QVERIFY(!OwnEnabled(d.dabnumber) && !OwnEnabled(d.btnall) && !OwnEnabled(d.cblevel) &&
          !OwnEnabled(d.Label1));
  d.cbsu->setChecked(false);
  QVERIFY(OwnEnabled(d.dabnumber) && OwnEnabled(d.cblevel));
  QCOMPARE(d.windowTitle(), QStringLiteral("Dab or set number?"));
}

void ShowOneTest::cancelDuringTheWalk_data() {
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("usedOnly");
  QTest::newRow("Yes") << true << false;
  QTest::newRow("No") << false << false;
  QTest::newRow("Yes, used only") << true << true;
}

void ShowOneTest::cancelDuringTheWalk() {
  QFETCH(bool, answer);
  QFETCH(bool, usedOnly);
  ShowOneFixture s(View::Rel, 1, 3);
  TickingClock clock;
  s.M->DisplayClock = &clock;
  // The one scripted answer is given to the confirmation asked after CANCEL.
  s.F.Desktop.YesNoAnswers = {answer};
  int clicks = 0;
  // Clicks CANCEL once, at the first round where the walk shows the check bar and the button reads
  // CANCEL.
  s.F.Desktop.OnProcessMessages = [&] {
    if (clicks == 0 && s.M->btcancel->text() == QLatin1String("CANCEL") && OwnVisible(s.M->pbcheck)) {
      ++clicks;
      QTest::mouseClick(s.M->btcancel, Qt::LeftButton);
    }
  };
  // By level 3 and below the walk would list the whole step.
  s.Press({QStringLiteral("3"), true, true, usedOnly});
  s.VerifyRestored();
  QCOMPARE(clicks, 1);
  QCOMPARE(s.F.Desktop.Questions.size(), std::size_t(1));
  // The confirmation is asked over the main window.
  QCOMPARE(s.F.Desktop.Questions[0].Owner, static_cast<QWidget*>(s.M));
  const auto rows = s.Listed();
  if (usedOnly) {
    // A used-only walk that is stopped ends its listing with a stop row.
    QCOMPARE(rows.back(), (DabRow{"0", "STOPPED BY USER", "", "0"}));
    return;
  }
  const auto step = ExpectedDabRows(StepOf(s.Results().RelDabLists, 1, 3));
  // Yes stops after the Dab in hand, leaving a leading part of the step. No lets the walk go on to
  // the whole step.
  if (answer) {
    // The walk ends after the Dab in hand, and adds no stop row.
    QVERIFY(!rows.empty() && rows.size() < step.size());
    QCOMPARE(rows, std::vector<DabRow>(step.begin(), step.begin() + std::ptrdiff_t(rows.size())));
  } else {
    QCOMPARE(rows, step);
  }
}

void ShowOneTest::nodeWithoutAbnormality() {
  ShowOneFixture s(View::Rel, 1, 3);
  TListNode& step = StepOf(s.Results().RelDabLists, 1, 3);
  // The second model node of the step; its first child loses its Ref below.
  auto* second = As<TModelNode>(step.Items.Next(step.Items.First()));
  const auto before = ExpectedDabRows(step);
  // The Dabs of the first group come before the broken node.
  std::function<std::size_t(const TNodeList&)> leaves = [&](const TNodeList& nodes) {
    std::size_t n = 0;
    for (TNode* node : nodes) {
      const auto* t = As<TDabTreeNode>(node);
      n += t->Children.Empty() ? 1 : leaves(t->Children);
    }
    return n;
  };
  const std::size_t inFirst = leaves(As<TModelNode>(step.Items.First())->Children);
  // The first group must hold some of the step's Dabs but not all of them, so a truncated listing
  // is distinguishable.
  QVERIFY(inFirst > 0 && inFirst < before.size());
  As<TDabTreeNode>(second->Children.First())->Ref = nullptr;
  // Asks for everything up to 31, so the walk would reach the broken node.
  s.Press({QStringLiteral("31"), true});
  s.VerifyRestored();
  QCOMPARE(s.F.Desktop.Messages, std::vector<std::string>{" Error 701 - Memory allocation fault."});
  // The walk lists only the first group's Dabs, then reports the error.
  QCOMPARE(s.Listed(), std::vector<DabRow>(before.begin(), before.begin() + std::ptrdiff_t(inFirst)));
}

// WholeNumber accepts surrounding spaces, a leading "+", negatives and values past 32 bits. It
// rejects empty or blank text, fractions, trailing letters, a lone sign, a space after the sign,
// and values past 64 bits.
void ShowOneTest::wholeNumbers() {
  QCOMPARE(WholeNumber("12"), std::optional<std::int64_t>(12));
  QCOMPARE(WholeNumber("  +7 "), std::optional<std::int64_t>(7));
  QCOMPARE(WholeNumber("-4"), std::optional<std::int64_t>(-4));
  QCOMPARE(WholeNumber("4294967296"), std::optional<std::int64_t>(4294967296LL));
  for (const char* bad : {"", "  ", "1.5", "12a", "+", "- 3", "99999999999999999999"})
    QVERIFY2(!WholeNumber(bad), bad);
}

QTEST_MAIN(ShowOneTest)
#include "show_one_test.moc"
