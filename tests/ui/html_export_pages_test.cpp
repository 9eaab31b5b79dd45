// The HTML export without windows: a real calculation on small data written
// into a temporary folder, the page set for each choice of options, the exact
// texts of the fixed pages and tables, the links, the escaping of data bytes,
// failures and a stop in the middle.
#include <QTemporaryDir>
#include <QTest>

#include "headless_calculation.h"
#include "html_export_pages.h"
#include "html_export_support.h"
#include "html_export_tables.h"
#include "html_export_text.h"
#include "generalization_rows.h"
#include "symbol_text.h"
#include "../calculation/progress_count_check.h"
#include "../calculation/ticking_clock.h"

namespace fs = std::filesystem;

namespace {

// Two data lines shared by most runs; pageSetFollowsTheControls checks that the calculation on
// them yields exactly two levels, which is the L passed to ExpectedPages.
const std::vector<std::string> kData = {"(Pa\xC9Qa)", "Pb"};
// Opening of a numbered table row. RowCount and RowNumbers search for it, and a heading row does
// not match it because that row puts its grey colour on the tr element rather than on the first
// cell.
constexpr const char* kRowStart = "<tr><td width=\"30\" align=\"center\" bgcolor=\"#C0C0C0\">";

// What the main window's controls record after a calculation with Options.
ExportControls ControlsFor(const TCalculationOptions& o) { return ControlsAfterCalculation(o); }

// Maps the six flags in order onto the option fields. cbhide is kept false in every case, so own
// conditions are never hidden in the calculation-driven runs.
TCalculationOptions Options(bool levels, bool between, bool il, bool rel, bool ma, bool mad) {
  TCalculationOptions o;
  o.cbxil1 = levels;
  o.cbAllexil = between;
  o.cbIL = il;
  o.cbreliability = rel;
  o.cbminimalabnormality = ma;
  o.cbmad = mad;
  o.cbhide = false;
  return o;
}

// The pages an export of L levels writes for the options.
std::set<std::string> ExpectedPages(const TCalculationOptions& o, int L) {
  // The three fixed files come first. Strategy pages follow per level and per step, then the IL
  // pages. With everything on and L = 2 this gives rd/mad/mas for 1s1, 1s2 and 2s1, plus rg1, rg2,
  // mag1 and mag2, plus five IL pages: 3 + 9 + 4 + 5 = 30 names.
  std::set<std::string> pages = {"top.html", "data.html", "logo.gif"};
  // No level pages at all when cbxil1 is off. When cbAllexil is on, every level 1..L gets pages;
  // otherwise only level 1 does.
  const int levels = !o.cbxil1 ? 0 : o.cbAllexil ? L : 1;
  const bool il = o.cbIL;
  for (int k = 1; k <= levels; ++k) {
    const std::string l = std::to_string(k);
    // Level k has L-k+1 steps, so with L = 2 level 1 has steps 1 and 2 and level 2 has only step
    // 1.
    for (int s = 1; s <= L - k + 1; ++s) {
      const std::string step = l + "s" + std::to_string(s) + ".html";
      if (o.cbreliability) pages.insert("rd" + step);
      // Dab pages of Minimal Abnormality need both its flag and cbmad, while its set pages need
      // only cbminimalabnormality.
      if (o.cbminimalabnormality && o.cbmad) pages.insert("mad" + step);
      if (o.cbminimalabnormality) pages.insert("mas" + step);
    }
    if (o.cbreliability) pages.insert("rg" + l + ".html");
    if (o.cbminimalabnormality) pages.insert("mag" + l + ".html");
  }
  // IL pages depend only on cbIL and the strategy flags, not on the level flags, which is what the
  // "IL alone" row relies on.
  if (il && o.cbreliability) pages.insert({"rdi.html", "rgi.html"});
  if (il && o.cbminimalabnormality) pages.insert({"masi.html", "magi.html"});
  if (il && o.cbminimalabnormality && o.cbmad) pages.insert("madi.html");
  return pages;
}

// Counts the numbered rows of a page. Each search restarts one byte past the last match, so every
// occurrence is counted once.
int RowCount(const std::string& Page) {
  int n = 0;
  for (std::size_t at = 0; (at = Page.find(kRowStart, at)) != std::string::npos; ++at) ++n;
  return n;
}

// A calculation on the data and an export of it into a temporary folder.
struct ExportRun {
  // Declared before Calc, so the folder exists before the constructor body writes the logo source
  // into it. The folder and everything exported into it go away with the struct.
  QTemporaryDir Dir;
  HeadlessCalculation Calc;
  DiskPageFiles Files;
  std::string LogoSource;
  IClock* ClockOverride = nullptr;  // the export's clock; the calculation's when null
  // The calculation runs in the constructor, so every export sees finished results. Data the check
  // rejects throws, and the test stops there instead of exporting nothing.
  explicit ExportRun(const TCalculationOptions& o, const std::vector<std::string>& data = kData)
      : Calc(o) {
    LogoSource = Dir.path().toStdString() + "/logo-source.gif";
    std::ofstream(LogoSource, std::ios::binary) << "GIF89a";
    if (!Calc.CheckData(data)) throw std::runtime_error("data not well-formed");
    Calc.Calculate();
  }
  fs::path Base() const { return fs::path(Dir.path().toStdString()); }
  // The folder name follows the "<name>_files" rule checked in exportNames, for the index page
  // run.html.
  fs::path Folder() const { return Base() / "run_files"; }
  std::string Page(const std::string& Name) const { return ReadFile(Folder() / Name); }

  // Builds one ExportWork over the calculation's results, state and reporter, and writes through
  // Other when it is given, otherwise through the disk files. It returns the export's error code,
  // 0 on success.
  int Export(const ExportControls& Controls, bool SaveOnlyUsed = false,
             IPageFiles* Other = nullptr) {
    // Lets detailBarFollowsTheRowCounts swap in a clock that moves at every reading without
    // touching the calculation's own clock.
    IClock& clock = ClockOverride ? *ClockOverride : Calc.Clock;
    ExportWork w(Calc.Results, Calc.State, Calc.Reporter, clock, Other ? *Other : Files);
    w.Controls = Controls;
    w.SaveOnlyUsed = SaveOnlyUsed;
    w.LogoSource = LogoSource;
    RunHtmlExport(w, (Base() / "run.html").string());
    // Closes the disk files after every export, also when Other took the writes, so pages read
    // back by Page are complete.
    Files.Close();
    return w.ExportError;
  }
};

// Small hand-made results: abnormalities, a Dab list of six Dabs and
// generalisations with conditions.
struct HandMade {
  // Results built by hand, so the table writers can be driven with exact contents and checked row
  // by row without a calculation.
  ResultLists Results;
  TCalculationState State;
  ManualClock Clock;
  // Records every step code the writer reports, in order.
  struct Steps final : IStepReporter {
    std::vector<std::int32_t> Codes;
    void ShowStep(std::int32_t Code) override { Codes.push_back(Code); }
  } Reporter;
  MemoryPageFiles Files;
  // Owns the abnormalities; tree nodes and condition references made by the helpers below only
  // point at them, so these must outlive every page write.
  std::vector<std::unique_ptr<TNamedValues>> Abnormalities;
  std::vector<std::unique_ptr<TFormulaItem>> Items;

  // Numbers abnormalities from 1 in creation order, so the first Abn call gives number 1 and the
  // third gives 3.
  TNamedValues* Abn(const std::string& Text, std::int32_t Level) {
    Abnormalities.push_back(std::make_unique<TNamedValues>(Text, Level, Abnormalities.size() + 1));
    return Abnormalities.back().get();
  }
  // Builds one Dab tree node with the given children. Each path from a root to a leaf of a group
  // reads as one Dab.
  static TDabTreeNode* Node(TNamedValues* A, std::initializer_list<TDabTreeNode*> Children = {}) {
    auto* n = new TDabTreeNode(A);
    for (TDabTreeNode* c : Children) n->Children.Append(c);
    return n;
  }
  // A group holding several Dab trees; dabTableRowsAndUsedNumbers appends two of them to make its
  // six Dabs.
  static TModelNode* Group(std::initializer_list<TDabTreeNode*> Roots) {
    auto* g = new TModelNode(1, 0);
    for (TDabTreeNode* r : Roots) g->Children.Append(r);
    return g;
  }
  // A plain generalisation of the candidate Matrix whose own abnormality is Own.
  TGeneralization* Gen(const std::string& Matrix, TNamedValues* Own, bool Derivable,
                       bool FromPart, std::int64_t DabNumber, std::int64_t Step,
                       std::int64_t Depth) {
    // The generalisation's single component is a formula item for Matrix whose own abnormality is
    // Own. Items keeps the item alive, because the component list only refers to it.
    Items.push_back(std::make_unique<TFormulaItem>(Matrix, 1, false));
    Items.back()->Own = Own;
    auto components = std::make_unique<TListNode>();
    components->Items.Append(new TItemRefNode(Items.back().get()));
    // Callers pass Step before Depth. The blocked row of generalizationTableAndConditions
    // (DabNumber 4, Step 2, Depth 1) is expected to show 4, 2 and 1 in the Dab, Step and depth
    // cells.
    return new TGeneralization(Derivable, FromPart, DabNumber, Depth, Step, 1,
                               std::move(components), kUniversalPrefix + Matrix, "");
  }
  // The disjunction of two plain generalisations kept outside any list.
  std::vector<std::unique_ptr<TGeneralization>> Components;
  // Joins the texts of A and B with the same connective byte the formula rows use. The result's
  // Dab number, depth and step are all 0.
  TGeneralization* Or(TGeneralization* A, TGeneralization* B, bool Derivable) {
    Components.emplace_back(A);
    Components.emplace_back(B);
    auto parts = std::make_unique<TListNode>();
    parts->Items.Append(new TGenRefNode(A));
    parts->Items.Append(new TGenRefNode(B));
    return new TGeneralization(Derivable, false, 0, 0, 0, 1, std::move(parts),
                               A->Text + "\xDA" + B->Text, "");
  }
  // Appends one condition group referring to Members. An empty Members list still appends a group,
  // which the condition cases use for the own-condition rule.
  static void Group(TGeneralization* G, std::initializer_list<TNamedValues*> Members) {
    auto* group = new TRefListNode();
    for (TNamedValues* m : Members) group->Items.Append(new TRefNode(m));
    G->Conditions.Append(group);
  }
  // Each call opens "D/page" afresh in the in-memory files, so a table writer called afterwards
  // writes there and the test reads exactly one write's output from Files.Pages["D/page"].
  ExportWork Work() {
    ExportWork w(Results, State, Reporter, Clock, Files);
    w.FilesFolder = "D";
    Files.Rewrite("D/page");
    return w;
  }
};

}  // namespace

// A Qt test object: every private slot runs as one test, and a slot ending in _data supplies the
// rows that QFETCH reads in its namesake.
class HtmlExportPagesTest : public QObject {
  Q_OBJECT
 private slots:
  void formulaToHtml_data();
  void formulaToHtml();
  void formulaToHtmlShowsTheGridsCharacters();
  void exportNames_data();
  void exportNames();
  void pageSetFollowsTheControls_data();
  void pageSetFollowsTheControls();
  void fixedPagesAreExact();
  void dabTableRowsAndUsedNumbers();
  void generalizationTableAndConditions();
  void conditionCellsReadAsTheGrids();
  void setPageIsExact();
  void dataBytesCannotFormMarkup();
  void failureStopsAllWriting_data();
  void failureStopsAllWriting();
  void errorMessages();
  void onlyUsedDabsAndSets();
  void stopDuringExport_data();
  void stopDuringExport();
  void detailBarFollowsTheRowCounts();
};

void HtmlExportPagesTest::formulaToHtml_data() {
  QTest::addColumn<QByteArray>("formula");
  QTest::addColumn<QByteArray>("html");
  // Symbol characters that follow each other, such as two negations, share one font element, while
  // the arrow row shows three that each get their own.
  QTest::newRow("negations and conjunction")
      << QByteArray("(~Pa&~Qa)")
      << QByteArray("(<font face=\"Symbol\">&#8764;</font>Pa&amp;<font "
                    "face=\"Symbol\">&#8764;</font>Qa)");
  // Digits after a letter are an index and go into one small-font element together.
  QTest::newRow("index digits share one element")
      << QByteArray("P12a") << QByteArray("P<font size=\"1\">12</font>a");
  QTest::newRow("double negation") << QByteArray("~~Pa")
                                   << QByteArray("<font face=\"Symbol\">&#8764;&#8764;</font>Pa");
  QTest::newRow("disjunction and negation")
      << QByteArray("(Pa\xDA~Qa)")
      << QByteArray("(Pa<font face=\"Symbol\">&#8744;&#8764;</font>Qa)");
  QTest::newRow("quantifiers")
      << QByteArray("(\"x)($y)Px")
      << QByteArray("(<font face=\"Symbol\">&#8704;</font>x)(<font "
                    "face=\"Symbol\">&#8707;</font>y)Px");
  QTest::newRow("implication and equivalence")
      << QByteArray("((Pa\xC9Qa)\xBARa)")
      << QByteArray("((Pa<font face=\"Symbol\">&#8835;</font>Qa)<font "
                    "face=\"Symbol\">&#8801;</font>Ra)");
  QTest::newRow("arrows and lozenge each in their own element")
      << QByteArray("\xAB\xAE\xE0")
      << QByteArray("<font face=\"Symbol\">&#8596;</font><font face=\"Symbol\">&#8594;</font>"
                    "<font face=\"Symbol\">&#9674;</font>");
  // The literal is split after the first escape because a hex escape would otherwise swallow the
  // following b. Bytes with no symbol become decimal references of their value: 0xE9 gives &#233;,
  // 0xFF gives &#255;.
  QTest::newRow("not equal and Latin-1 text as references")
      << QByteArray("a\xB9" "b caf\xE9 \xFF")
      << QByteArray("a&#8800;b caf&#233; &#255;");
  // Angle brackets and ampersands in a formula are escaped, so no formula can open an element.
  QTest::newRow("markup bytes") << QByteArray("<b>a&</b>")
                                << QByteArray("&lt;b&gt;a&amp;&lt;/b&gt;");
}

void HtmlExportPagesTest::formulaToHtml() {
  QFETCH(QByteArray, formula);
  QFETCH(QByteArray, html);
  // The comparison is of bytes, so any change in spacing or element order fails the row.
  QCOMPARE(QByteArray::fromStdString(FormulaToHtml(formula.toStdString())), html);
}

// Page text as a browser shows it: elements dropped, entities and numeric
// references replaced by their characters.
QString ShownText(const std::string& Html) {
  // Only the four forms the converter emits are decoded: elements are skipped, numeric references
  // become one UTF-16 unit of their decimal value, amp/lt/gt become their characters and any other
  // entity becomes '?'.
  QString out;
  for (std::size_t i = 0; i < Html.size(); ++i) {
    if (Html[i] == '<') {
      // Jumps to the closing bracket; the loop's ++ then moves past it.
      i = Html.find('>', i);
    } else if (Html[i] == '&') {
      const std::size_t end = Html.find(';', i);
      const std::string name = Html.substr(i + 1, end - i - 1);
      if (name[0] == '#') out += QChar(char16_t(std::stoi(name.substr(1))));
      else out += name == "amp" ? '&' : name == "lt" ? '<' : name == "gt" ? '>' : '?';
      i = end;
    } else {
      // Plain bytes map to the Latin-1 character of the same value, as the grids' text does.
      out += QLatin1Char(Html[i]);
    }
  }
  return out;
}

// Every byte shows on the page as the character the grids draw for it, and
// the page text is ASCII.
void HtmlExportPagesTest::formulaToHtmlShowsTheGridsCharacters() {
  // Tries every byte but zero between P and a. The page text must be 7-bit, and must read, once
  // decoded, exactly as BytesToDisplay shows the same formula.
  for (int b = 1; b < 256; ++b) {
    const std::string formula{'P', static_cast<char>(b), 'a'};
    const std::string html = FormulaToHtml(formula);
    for (unsigned char c : html) QVERIFY2(c < 0x80, html.c_str());
    QCOMPARE(ShownText(html), BytesToDisplay(formula));
  }
}

void HtmlExportPagesTest::exportNames_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("link");
  // The folder replaces a trailing ".html" with "_files", and the link is the folder's last
  // component. In the "several periods" row only the final extension is dropped, and a period in a
  // directory name is never taken for an extension.
  QTest::newRow("html") << "/d/run.html" << "/d/run_files" << "run_files";
  QTest::newRow("several periods") << "/d/run.old.html" << "/d/run.old_files" << "run.old_files";
  QTest::newRow("no extension") << "/d/run" << "/d/run_files" << "run_files";
  QTest::newRow("period in the folder") << "/d.x/run" << "/d.x/run_files" << "run_files";
  // The link percent-encodes space, #, &, ", <, > and % (for example a space becomes %20 and %
  // becomes %25), while period and underscore stay as they are. The folder path keeps the raw
  // bytes.
  QTest::newRow("bytes that mean something in a link")
      << "/d/a b#1&\"<x>%.html" << "/d/a b#1&\"<x>%_files" << "a%20b%231%26%22%3Cx%3E%25_files";
}

void HtmlExportPagesTest::exportNames() {
  QFETCH(QString, chosen);
  QFETCH(QString, folder);
  QFETCH(QString, link);
  const ExportNames names = ExportNamesFor(chosen.toStdString());
  QCOMPARE(QString::fromStdString(names.FilesFolder), folder);
  QCOMPARE(QString::fromStdString(names.FilesLink), link);
}

void HtmlExportPagesTest::pageSetFollowsTheControls_data() {
  QTest::addColumn<bool>("levels");
  QTest::addColumn<bool>("between");
  QTest::addColumn<bool>("il");
  QTest::addColumn<bool>("rel");
  QTest::addColumn<bool>("ma");
  QTest::addColumn<bool>("mad");
  // Column values go to Options in the same order: levels, between, il, rel, ma, mad.
  QTest::newRow("all levels and IL, both strategies, Dabs in MA")
      << true << true << true << true << true << true;
  QTest::newRow("all levels, no IL") << true << true << false << true << true << false;
  QTest::newRow("first level and IL") << true << false << true << true << true << true;
  QTest::newRow("first level alone") << true << false << false << true << true << false;
  QTest::newRow("IL alone") << false << false << true << true << true << true;
  QTest::newRow("Reliability only") << true << true << true << true << false << false;
  QTest::newRow("Minimal Abnormality only, no Dabs")
      << true << true << true << false << true << false;
}

void HtmlExportPagesTest::pageSetFollowsTheControls() {
  QFETCH(bool, levels);
  QFETCH(bool, between);
  QFETCH(bool, il);
  QFETCH(bool, rel);
  QFETCH(bool, ma);
  QFETCH(bool, mad);
  const TCalculationOptions o = Options(levels, between, il, rel, ma, mad);
  ExportRun run(o);
  // ExpectedPages below is called with L = 2, so a change in the level count of kData would show
  // here first rather than as a page mismatch.
  QCOMPARE(run.Calc.State.LevelCount, 2);
  QCOMPARE(run.Export(ControlsFor(o)), 0);
  QVERIFY(fs::exists(run.Base() / "run.html"));
  // The written names must equal the expected set exactly, so both an extra page and a missing
  // page fail.
  const std::set<std::string> written = FileNames(run.Folder());
  QCOMPARE(written, ExpectedPages(o, 2));
  QCOMPARE(run.Page("logo.gif"), std::string("GIF89a"));

  // The index leads to the navigation and data pages; the navigation page
  // links exactly the pages written, and every link of every page resolves.
  for (const std::string& link : LinkTargets(ReadFile(run.Base() / "run.html")))
    QVERIFY2(fs::exists(ResolveLink(run.Base(), link)), link.c_str());
  // Seeded with the three fixed files, so comparing with the written set at the end requires every
  // strategy page to be linked from the navigation page.
  std::set<std::string> linked = {"top.html", "data.html", "logo.gif"};
  for (const std::string& name : written) {
    if (name == "logo.gif") continue;
    for (const std::string& link : LinkTargets(run.Page(name))) {
      const fs::path target = ResolveLink(run.Folder(), link);
      QVERIFY2(fs::exists(target), (name + " -> " + link).c_str());
      // Both sides are normalised because navigation links go up and back in ("../run_files/...");
      // every target must still land directly in the files folder.
      QCOMPARE(target.parent_path().string(), run.Folder().lexically_normal().string());
      if (name == "top.html") linked.insert(target.filename().string());
    }
  }
  QCOMPARE(linked, written);
  QCOMPARE(PageSetFaults(run.Base() / "run.html", run.Folder()), std::vector<std::string>{});
  const std::string top = run.Page("top.html");
  // The navigation page has a strategy section exactly when that strategy was chosen.
  QCOMPARE(top.find("<center>Reliability : ") != std::string::npos, rel);
  QCOMPARE(top.find("<center>Minimal Abnormality : ") != std::string::npos, ma);
}

void HtmlExportPagesTest::fixedPagesAreExact() {
  const TCalculationOptions o = Options(true, true, true, true, true, true);
  ExportRun run(o);
  QCOMPARE(run.Export(ControlsFor(o)), 0);
  // The foot is its two constants, each followed by a newline, exactly as every page ends.
  const std::string foot = std::string(kHtmlFoot1) + "\n" + kHtmlFoot2 + "\n";
  // The index page is pinned byte for byte; its two frames point into run_files by the relative
  // link that ExportNamesFor gives.
  QCOMPARE(ReadFile(run.Base() / "run.html"),
           std::string("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                       "CHARSET=utf-8\"><title>Quarvel</title></head>\n"
                       "<frameset framespacing=\"0\" frameborder=\"no\" rows=\"150,*\"> <frame "
                       "src=\"run_files/top.html\" name=\"boven\" margintop=\"0\" noresize>\n"
                       "<frame src=\"run_files/data.html\" name=\"onder\" scrolling=\"auto\">"
                       "<noframes><body bgcolor=\"#FFFFFF\"><p>This website uses Frames. Your "
                       "webbrowser was unable to show them.</p>  </body>  </noframes></frameset>"
                       "<frameset></frameset></html>\n"));
  QCOMPARE(foot, std::string("<p>&nbsp;</p><table border=\"0\" width=\"100%\"><tr><td "
                             "width=\"68%\"><h1 align=\"center\"></h1></td><td width=\"300\" "
                             "bgcolor=\"#C0C0C0\">\n<img alt=\"Vellmora\" src=\"logo.gif\" "
                             "border=\"0\"></td>  </tr></table></body></html>\n"));
  QCOMPARE(std::string(kHtmlHead),
           std::string("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                       "CHARSET=utf-8\"><title>Quarvel</title></head><body bgcolor=\"yellow\">"));

  // Data page: two data lines beside the clause form, "&nbsp;" where a list ended.
  const std::vector<std::string> data = Lines(run.Page("data.html"));
  // Lines of the data page: head, column heading, max(2, clauses) rows, the table close and the
  // two foot lines. That is rows + 5, so 7 lines when there are two or fewer clauses.
  const std::int64_t clauses = CountNodes(run.Calc.Results.SimpleDataList);
  QCOMPARE(std::int64_t(data.size()), std::max<std::int64_t>(2, clauses) + 5);
  QCOMPARE(data[0], std::string(kHtmlHead));
  // The column is headed as the window's page and the navigation link name it.
  QCOMPARE(data[1], std::string("<table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\"><tr>"
                                "<td width=\"50%\" bgcolor=\"#FFFF00\"><p align=\"center\">Data"
                                "</td><td width=\"51%\" bgcolor=\"#FFFF00\"><p align=\"center\">"
                                "Simpledata</td></tr>"));
  // The first row starts with the first data line, converted like any formula, in the left column.
  QVERIFY(data[2].rfind("<tr><td width=\"50%\" align=\"center\">(Pa<font face=\"Symbol\">&#8835;"
                        "</font>Qa)</td><td width=\"50%\" align=\"center\">", 0) == 0);
  QCOMPARE(data[data.size() - 3], std::string("</table><p>&nbsp;</p>"));
  QVERIFY(run.Page("data.html").ends_with(foot));

  // Navigation page: head, title, data link, then the sections with counts.
  const std::vector<std::string> top = Lines(run.Page("top.html"));
  // The navigation page starts with head, title, data link, then the Reliability section and its
  // first level label, in this order.
  const std::vector<std::string> start = {
      kHtmlHead, "<h1 align=\"center\">Quarvel</h1>",
      "<center><a href=\"../run_files/data.html\" target=\"onder\">Data and Simpledata</a></center>",
      "<center>Reliability : ", "&nbsp;CIL1:"};
  QCOMPARE(std::vector<std::string>(top.begin(), top.begin() + 5), start);
  // Walks a count list: the Level-th entry is a list of per-step counts, and the Step-th count of
  // it is returned as text. Both indices start at 1.
  auto countOf = [](const TNodeList& Counts, int Level, int Step) {
    TNode* level = Counts.First();
    for (int i = 1; i < Level; ++i) level = Counts.Next(level);
    TNode* step = As<TListNode>(level)->Items.First();
    for (int i = 1; i < Step; ++i) step = As<TListNode>(level)->Items.Next(step);
    return std::to_string(*As<TCountNode>(step)->Count);
  };
  const ResultLists& r = run.Calc.Results;
  // Link titles carry the step's Dab or set count. Their spelling and punctuation, which differ
  // between sections, are pinned byte for byte.
  QCOMPARE(top[5], "&nbsp;<a title=\"Step:1: " + countOf(r.RelDabCounts, 1, 1) +
                       " Dabs\" href=\"../run_files/rd1s1.html\" target=\"onder\">Dabs1</a>&nbsp");
  QCOMPARE(top[7], std::string("<a href=\"../run_files/rg1.html\" target=\"onder\">Generalizations</a>"));
  const std::string ma = run.Page("top.html");
  QVERIFY(ma.find("<a title=\"Step2: " + countOf(r.MASetCounts, 1, 2) +
                  " Sets\" href=\"../run_files/mas1s2.html\" target=\"onder\">Sets2</a>\n") !=
          std::string::npos);
  // The IL Dab link of Minimal Abnormality takes its count from the second entry of MADabCounts,
  // first step.
  QVERIFY(ma.find("IL\n<a title=\"" + countOf(r.MADabCounts, 2, 1) +
                  " Dabs\" href=\"../run_files/madi.html\" target=\"onder\">Dabs</a>&nbsp\n") !=
          std::string::npos);
  QVERIFY(ma.ends_with("</center>\n</body></html>\n"));

  // Headings of the strategy pages.
  QVERIFY(run.Page("rd1s2.html").find("\n<h3 align=\"center\">Reliability: CIL:1 step: 2</h3>\n"
                                      "<table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\"><tr>"
                                      "<td width=\"100%\" colspan=\"4\" bgcolor=\"#FFFF00\"><p "
                                      "align=\"center\">Mindabs CIL:1</td></tr>\n") !=
          std::string::npos);
  QVERIFY(run.Page("mad1s2.html").find("Mindabs CIL:1 Step:2</td>") != std::string::npos);
  QVERIFY(run.Page("rdi.html").find("<h3 align=\"center\">Reliability : IL</h3>") != std::string::npos);
  QVERIFY(run.Page("magi.html").find(">Generalizations  IL</td>") != std::string::npos);
  QVERIFY(run.Page("masi.html").find("<h3 align=\"center\">Minimal Abnormality: IL:</h3>") !=
          std::string::npos);
  // Level 1's generalisation page has one numbered row per generalisation in the first list of
  // RelGeneralizationLists.
  QCOMPARE(RowCount(run.Page("rg1.html")),
           int(CountNodes(As<TListNode>(r.RelGeneralizationLists.First())->Items)));
}

void HtmlExportPagesTest::dabTableRowsAndUsedNumbers() {
  HandMade h;
  TNamedValues* A = h.Abn("!Px", 1);
  TNamedValues* B = h.Abn("!Qx", 1);
  TNamedValues* C = h.Abn("!(Px\xDAQx)", 2);
  // Six Dabs: A|B, A|C, B, (A|B)|C, C, A.
  TNodeList groups;
  groups.Append(HandMade::Group({HandMade::Node(A, {HandMade::Node(B), HandMade::Node(C)}),
                                 HandMade::Node(B)}));
  groups.Append(HandMade::Group({HandMade::Node(A, {HandMade::Node(B, {HandMade::Node(C)})}),
                                 HandMade::Node(C), HandMade::Node(A)}));
  // The step holds six Dabs, which matches the six paths of the two groups built above.
  TCountNode count(6);
  for (bool onlyUsed : {false, true}) {
    ExportWork w = h.Work();
    w.StepCountCursor = &count;
    w.SaveOnlyUsed = onlyUsed;
    // Numbers 2 and 5 are marked as used, so only their rows remain when SaveOnlyUsed is on.
    w.UsedNumbers.Append(new TNumberNode(2));
    w.UsedNumbers.Append(new TNumberNode(5));
    h.State.LevelCount = 3;
    WriteDabTable(w, groups, "Mindabs CIL:1");
    const std::vector<std::string> page = Lines(h.Files.Pages["D/page"]);
    // The same total is expected in both passes, so filtering rows never changes the progress
    // total.
    QCOMPARE(h.State.ProgressTotal, std::int64_t(3));
    QCOMPARE(int(page.size()), onlyUsed ? 5 : 9);
    QCOMPARE(page.back(), std::string("</table>"));
    if (onlyUsed) {
      QVERIFY(page[2].rfind(kRowStart + std::string("2</td>"), 0) == 0);
      QVERIFY(page[3].rfind(kRowStart + std::string("5</td>"), 0) == 0);
      continue;
    }
    QCOMPARE(page[1], std::string("<tr bgcolor=\"#C0C0C0\"><td width=\"30\" align=\"center\">Nr"
                                  "</td><td width=\"75%\">Formule</td><td width=\"44%\">Short</td>"
                                  "<td width=\"50\" align=\"center\">Level</td></tr>"));
    // Row 3 is the lone B tree. Its formula is the existential form built from the abnormality,
    // its short text is the abnormality's own text, and its level is 1.
    QCOMPARE(page[4], kRowStart + std::string("3</td><td width=\"75%\">(<font face=\"Symbol\">"
                                              "&#8707;</font>x)Qx&amp;(<font face=\"Symbol\">"
                                              "&#8707;</font>x)<font face=\"Symbol\">&#8764;</font>"
                                              "Qx</td><td "
                                              "width=\"44%\">!Qx</td><td width=\"50\" "
                                              "align=\"center\">1</td></tr>"));
    // Two abnormalities without parentheses, three with the first two in them;
    // the level is the largest on the path.
    QVERIFY(page[3].find("<td width=\"44%\">!Px<font face=\"Symbol\">&#8744;</font>!(Px<font "
                         "face=\"Symbol\">&#8744;</font>Qx)</td><td width=\"50\" "
                         "align=\"center\">2</td>") != std::string::npos);
    // Row 4 is the path A, B, C of the second group, whose formula opens with three parentheses.
    QVERIFY(page[5].find("<td width=\"75%\">(((<font face=\"Symbol\">&#8707;</font>x)Px") !=
            std::string::npos);
    QVERIFY(page[5].ends_with("<td width=\"50\" align=\"center\">2</td></tr>"));
  }
}

void HtmlExportPagesTest::generalizationTableAndConditions() {
  HandMade h;
  TNamedValues* A = h.Abn("!Px", 1);
  TNamedValues* B = h.Abn("!Qx", 1);
  TNamedValues* C = h.Abn("!Rx", 1);
  TNodeList gens;
  // Not derivable, so its cells are red. It has two condition groups, shown as "{!Px},{!Qx;!Rx}":
  // groups are separated by commas and members by semicolons.
  TGeneralization* blocked = h.Gen("Px", A, false, false, 4, 2, 1);
  HandMade::Group(blocked, {A});
  HandMade::Group(blocked, {B, C});
  gens.Append(blocked);
  gens.Append(h.Gen("~Qx", B, false, false, 0, 0, 0));  // open: existential closure
  TGeneralization* derivable = h.Gen("Rx", C, true, true, 0, 3, 2);
  HandMade::Group(derivable, {});  // an empty group shows the own abnormality
  gens.Append(derivable);
  h.Results.DisjunctionCount = 3;
  ExportWork w = h.Work();
  WriteGeneralizationTable(w, gens, "Generalizations CIL:1", true);
  const std::vector<std::string> page = Lines(h.Files.Pages["D/page"]);
  QCOMPARE(int(page.size()), 17);
  QCOMPARE(page[0], std::string("<p>&nbsp;</p><table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\">"
                                "<tr><td width=\"100%\" colspan=\"6\" bgcolor=\"#FFFF00\"><p "
                                "align=\"center\">Generalizations CIL:1</td></tr><tr "
                                "bgcolor=\"#C0C0C0\"><td width=\"30\" align=\"center\">Nr.</td>"
                                "<td>Generalization</td><td width=\"75%\">Condition</td><td "
                                "align=\"center\">Dab</td><td>Step</td><td>depth</td></tr>"));
  const std::string red = "</td><td align=\"center\" bgcolor=\"#FF0000\">";
  const std::vector<std::string> first = {
      kRowStart + std::string("1</td><td bgcolor=\"#FF0000\">(<font face=\"Symbol\">&#8704;</font>x)Px"
                              "</td><td width=\"75%\" bgcolor=\"#FF0000\">"),
      "{!Px},{!Qx;!Rx}" + red, "4" + red, "2" + red, "1</td></tr>"};
  QCOMPARE(std::vector<std::string>(page.begin() + 1, page.begin() + 6), first);
  QCOMPARE(page[7], "(<font face=\"Symbol\">&#8707;</font>x)<font face=\"Symbol\">&#8764;</font>Qx" +
                        red);
  QCOMPARE(page[8], "&nbsp;" + red);
  QCOMPARE(page[10], std::string("&nbsp;</td></tr>"));
  // A derivable generalisation gets yellow cells instead of red.
  QVERIFY(page[11].find("<td bgcolor=\"#FFFF00\">") != std::string::npos);
  QCOMPARE(page[12], std::string("{!Rx}</td><td align=\"center\" bgcolor=\"#FFFF00\">"));
  QCOMPARE(page[16], std::string("</table>"));
  // The progress item counts one per row written, which gives 3 here.
  QCOMPARE(h.State.ProgressItem, std::int64_t(3));

  // A stop placeholder keeps its text as condition.
  TNodeList stopped;
  // Appends a placeholder made from the stop marker. Its condition cell reads the fixed stop text
  // instead of a group list.
  AddStoppedGeneralizations(stopped, h.Results.Markers.StoppedItem.get(), 1);
  QCOMPARE(ConditionText(w, *As<TGeneralization>(stopped.Last)), std::string("STOPPED BY USER"));
}

// The condition cell of the page is the grid's condition cell, escaped, in
// the cases where the two once differed.
void HtmlExportPagesTest::conditionCellsReadAsTheGrids() {
  HandMade h;
  TNamedValues* P = h.Abn("!Px", 1);
  TNamedValues* Q = h.Abn("!Qx", 1);
  // An abnormality with no text: a condition group containing it shows the error text in its
  // place.
  TNamedValues* missing = h.Abn("", 1);
  const std::string E = "(<font face=\"Symbol\">&#8707;</font>x)";
  struct Case {
    const char* Name;
    TGeneralization* G;
    bool OwnHidden;
    std::string Grid;
    std::string Page;
  };
  TNodeList keep;  // owns the generalisations of the cases
  auto kept = [&](TGeneralization* G) {
    keep.Append(G);
    return G;
  };
  TGeneralization* open = kept(h.Or(h.Gen("Px", P, false, false, 0, 0, 0),
                                    h.Gen("Qx", Q, false, false, 0, 0, 0), false));
  // Derivable but given no condition group, so both views show the error text. On the page its
  // digits go into a small font, because the cell passes through the formula conversion.
  TGeneralization* unexplained = kept(h.Gen("Px", P, true, false, 0, 10000, 10000));
  TGeneralization* broken = kept(h.Gen("Px", P, true, false, 0, 1, 1));
  HandMade::Group(broken, {Q, missing});
  TGeneralization* linked = kept(h.Gen("Qx", Q, true, false, 0, 0, 0));
  // A generalisation reference placed directly among the conditions, where a group belongs, turns
  // the whole cell into the error text.
  linked->Conditions.Append(new TGenRefNode(unexplained));
  TGeneralization* own = kept(h.Gen("Qx", Q, true, false, 0, 1, 1));
  HandMade::Group(own, {});
  const std::vector<Case> cases = {
      {"open disjunction: every part existential", open, false,
       "($x)Px\xDA($x)Qx", E + "Px<font face=\"Symbol\">&#8744;</font>" + E + "Qx"},
      {"derivable without condition", unexplained, false, "Error 442 - no condition found",
       "Error <font size=\"1\">442</font> - no condition found"},
      {"missing reference", broken, false, "{!Qx;ERROR IN CONDITION}",
       "{!Qx;ERROR IN CONDITION}"},
      {"a link where a group stands", linked, false, "{ERROR IN CONDITION}",
       "{ERROR IN CONDITION}"},
      {"empty group: the own condition", own, false, "{!Qx}", "{!Qx}"},
      {"empty group with own conditions hidden", own, true, "{}", "{}"},
  };
  for (const Case& c : cases) {
    ExportWork w = h.Work();
    // The same hiding choice goes to the page's controls and to the grid call, so both views judge
    // the case alike.
    w.Controls.OwnConditionsHidden = c.OwnHidden;
    QVERIFY2(ConditionCell(*c.G, c.OwnHidden) == c.Grid, c.Name);
    QVERIFY2(ConditionText(w, *c.G) == c.Page, c.Name);
  }
}

void HtmlExportPagesTest::setPageIsExact() {
  HandMade h;
  TNamedValues* A = h.Abn("!Px", 1);
  TNamedValues* B = h.Abn("!Qx", 1);
  auto* step = new TListNode();
  // Three sets: set 1 holds A, set 2 holds B and set 3 holds A and B. The only generalisation uses
  // Dab number 2 at step 1, so filtering keeps set 2 alone.
  for (std::int64_t n : {1, 2, 3}) {
    auto* set = new TChoiceSet(n);
    set->Members.Append(new TRefNode(n == 2 ? B : A));
    if (n == 3) set->Members.Append(new TRefNode(B));
    step->Items.Append(set);
  }
  TNodeList steps;
  steps.Append(step);
  auto* counts = new TListNode();
  counts->Items.Append(new TCountNode(3));
  TNodeList countLevels;
  countLevels.Append(counts);
  TNodeList gens;
  gens.Append(h.Gen("Qx", B, false, false, 2, 1, 1));
  for (bool onlyUsed : {false, true}) {
    ExportWork w = h.Work();
    w.LevelText = "1";
    w.SetCountLevel = counts;
    w.SaveOnlyUsed = onlyUsed;
    // The page name comes from LevelText "1" and the step's position, which is why the output is
    // read from "D/mas1s1.html".
    WriteSetPages(w, steps, gens, "Sets CIL:1", false);
    const std::vector<std::string> page = Lines(h.Files.Pages["D/mas1s1.html"]);
    QCOMPARE(page[1], std::string("<h3 align=\"center\">Minimal Abnormality: CIL:1</h3>"));
    QCOMPARE(page[4], std::string("<tr><td width=\"100%\" colspan=\"3\" bgcolor=\"#FFFF00\"><p "
                                  "align=\"center\">Step: 1</td></tr>"));
    QCOMPARE(RowCount(h.Files.Pages["D/mas1s1.html"]), onlyUsed ? 1 : 3);
    // The first row is set 1 on the full page and set 2 on the filtered one.
    QCOMPARE(page[5].substr(0, std::strlen(kRowStart) + 1), kRowStart + std::string(onlyUsed ? "2" : "1"));
    if (!onlyUsed)
      QVERIFY(page[7].ends_with("<td width=\"44%\">!Px,!Qx</td></tr>"));
    QCOMPARE(h.State.ProgressTotal, std::int64_t(3));
  }
}

void HtmlExportPagesTest::dataBytesCannotFormMarkup() {
  HandMade h;
  // The data lines pass through the same formula conversion as formulas, so tags and ampersands
  // come out escaped and the digit 1 gets the index font.
  h.Results.DataList.Append(new TStringNode("<script>alert(1)</script>&"));
  h.Results.DataList.Append(new TStringNode("Pa"));
  h.Results.SimpleDataList.Append(new TStringNode("\"><img src=x>"));
  ExportWork w = h.Work();
  WriteDataRows(w);
  const std::string page = h.Files.Pages["D/page"];
  // The simple column is shorter, so its second cell is &nbsp;. Its quote byte is converted to a
  // symbol entity and cannot close an attribute.
  QCOMPARE(page, std::string("<tr><td width=\"50%\" align=\"center\">&lt;script&gt;alert(<font "
                             "size=\"1\">1</font>)&lt;/script&gt;&amp;</td><td width=\"50%\" "
                             "align=\"center\"><font face=\"Symbol\">&#8704;</font>&gt;&lt;img src=x&gt;"
                             "</td></tr>\n<tr><td width=\"50%\" align=\"center\">Pa</td><td "
                             "width=\"50%\" align=\"center\">&nbsp;</td></tr>\n"));
  QVERIFY(page.find('<', 0) == 0);
  // Neither injected tag survives as markup.
  QVERIFY(page.find("<script") == std::string::npos && page.find("<img") == std::string::npos);
}

void HtmlExportPagesTest::failureStopsAllWriting_data() {
  QTest::addColumn<int>("folderCode");
  QTest::addColumn<int>("failAtWrite");
  QTest::addColumn<int>("error");
  QTest::addColumn<int>("opens");
  // A folder that cannot be made returns its own code, and no page is opened.
  QTest::newRow("folder cannot be made") << int(pfAccessDenied) << 0 << int(pfAccessDenied) << 0;
  // An existing folder is not an error. Opens are not checked (-1), but every page must be
  // written: the index page is counted in place of the logo, which the in-memory files do not
  // receive.
  QTest::newRow("folder exists already") << int(pfFolderExists) << 0 << 0 << -1;
  // FailAtWrite names the write that fails, counted from 1. The first write is in the index page,
  // so one page has been opened; a write in the navigation page comes after the second open.
  QTest::newRow("index page write") << 0 << 1 << int(pfDiskWriteError) << 1;
  QTest::newRow("navigation page write") << 0 << 9 << int(pfDiskWriteError) << 2;
  // -2 skips both checks on opens; only the write count and the shortfall of pages are checked.
  QTest::newRow("a later page") << 0 << 60 << int(pfDiskWriteError) << -2;
}

void HtmlExportPagesTest::failureStopsAllWriting() {
  QFETCH(int, folderCode);
  QFETCH(int, failAtWrite);
  QFETCH(int, error);
  QFETCH(int, opens);
  const TCalculationOptions o = Options(true, true, true, true, true, true);
  ExportRun run(o);
  MemoryPageFiles files;
  files.FolderCode = folderCode;
  files.FailAtWrite = failAtWrite;
  QCOMPARE(run.Export(ControlsFor(o), false, &files), error);
  if (opens >= 0) QCOMPARE(files.Opens, opens);
  if (opens == -1) QCOMPARE(int(files.Pages.size()), int(ExpectedPages(o, 2).size()));  // index in, logo out
  if (failAtWrite > 0) {
    // Nothing is written after the failing write and no page is opened after it.
    QCOMPARE(files.Writes, long(failAtWrite));
    QVERIFY(int(files.Pages.size()) < int(ExpectedPages(o, 2).size()));
  }
}

void HtmlExportPagesTest::errorMessages() {
  const std::vector<std::pair<int, std::string>> cases = {
      {101, "Error saving file: Error 101 - Disk write Error"},
      {102, "Error saving file: Error 102 - Could not assign file"},
      {103, "Error saving file: Error 103 - File not open"},
      {105, "Error saving file: Error 105 - File not open for writing!"},
      {5, "Error saving file: Error 108!"},
      {3, "Error saving file: Error 108!"}};
  for (const auto& [code, text] : cases) QCOMPARE(ExportErrorMessage(code), text);
  // The folder or page that failed and the system's reason follow the code's text.
  QCOMPARE(ExportErrorMessage(5, {"/out/run_files", "Permission denied"}),
           std::string("Error saving file: Error 108! /out/run_files: Permission denied"));
  QCOMPARE(ExportErrorMessage(101, {"/out/run_files/top.html", ""}),
           std::string("Error saving file: Error 101 - Disk write Error /out/run_files/top.html"));
  QCOMPARE(ExportErrorMessage(TSaveOutcome{101, {"", "No space left on device"}}),
           std::string("Error saving file: Error 101 - Disk write Error No space left on device"));
}

// Row numbers of the tables of a page.
std::set<std::int64_t> RowNumbers(const std::string& Page) {
  // stoll reads the digits right after each row start and stops at the "</td>" behind them.
  std::set<std::int64_t> numbers;
  const std::string start = kRowStart;
  for (std::size_t at = 0; (at = Page.find(start, at)) != std::string::npos; ++at)
    numbers.insert(std::stoll(Page.substr(at + start.size())));
  return numbers;
}

void HtmlExportPagesTest::onlyUsedDabsAndSets() {
  const TCalculationOptions o = Options(true, true, true, true, true, true);
  // Two runs on the same four data lines, one exporting all rows and one only used rows; both must
  // write the same set of pages.
  ExportRun all(o, {"Pa", "~Pb", "(Qa\xDARb)", "(~Qc\xDA~Rc)"});
  ExportRun used(o, {"Pa", "~Pb", "(Qa\xDARb)", "(~Qc\xDA~Rc)"});
  QCOMPARE(all.Export(ControlsFor(o)), 0);
  QCOMPARE(used.Export(ControlsFor(o), true), 0);
  const std::set<std::string> names = FileNames(all.Folder());
  QCOMPARE(FileNames(used.Folder()), names);
  // Level 1: the numbers its blocked generalisations use, of any step for
  // Reliability and of the page's step for Minimal Abnormality.
  auto usedBy = [](const TNodeList& Levels, std::int64_t Step) {
    std::set<std::int64_t> n;
    for (TNode* g : As<TListNode>(Levels.First())->Items) {
      const TGeneralization* G = As<TGeneralization>(g);
      if (!G->Derivable && G->DabNumber > 0 && (Step == 0 || G->Step == Step)) n.insert(G->DabNumber);
    }
    return n;
  };
  const ResultLists& r = used.Calc.Results;
  int checked = 0;
  for (const std::string& name : names) {
    const bool rel = name.rfind("rd1s", 0) == 0;
    const bool ma = name.rfind("mad1s", 0) == 0 || name.rfind("mas1s", 0) == 0;
    if (!rel && !ma) continue;
    // The step follows the 's' found from index 3: "rd1s2.html" gives 's' at 3, and "mas1s2.html"
    // skips the 's' at 2 and finds the one at 4; both give 2.
    const std::int64_t step = std::stoll(name.substr(name.find('s', 3) + 1));
    const std::set<std::int64_t> full = RowNumbers(all.Page(name));
    std::set<std::int64_t> expected;
    // Expected rows are the used numbers that the full page actually has.
    for (std::int64_t n : rel ? usedBy(r.RelGeneralizationLists, 0) : usedBy(r.MAGeneralizationLists, step))
      if (full.count(n)) expected.insert(n);
    QCOMPARE(RowNumbers(used.Page(name)), expected);
    // Counts pages where filtering kept some rows and dropped others. At least one is required, so
    // the comparison cannot pass on pages that filtering leaves unchanged or empty.
    checked += int(!expected.empty() && expected != full);
  }
  QVERIFY(checked > 0);
}

void HtmlExportPagesTest::stopDuringExport_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<bool>("dataPage");
  QTest::addColumn<bool>("reliabilityPages");
  QTest::newRow("navigation page") << 301 << false << false;
  QTest::newRow("start of Reliability") << 302 << true << false;
  QTest::newRow("first Dab table") << 305 << true << true;
}

void HtmlExportPagesTest::stopDuringExport() {
  QFETCH(int, code);
  QFETCH(bool, dataPage);
  QFETCH(bool, reliabilityPages);
  const TCalculationOptions o = Options(true, true, true, true, true, true);
  ExportRun run(o);
  // The view answers stop at the row's step code, so the export stops at that point of its work.
  run.Calc.View.AnswerStopAt(code, 1);
  // A stop is not an export error: the result is 0 while StopFlag is set.
  QCOMPARE(run.Export(ControlsFor(o)), 0);
  QVERIFY(run.Calc.State.StopFlag);
  const std::set<std::string> written = FileNames(run.Folder());
  QVERIFY(written.count("top.html"));
  // data.html exists only when the stop comes after the navigation page step.
  QCOMPARE(written.count("data.html") == 1, dataPage);
  // The Reliability part goes on to its end with empty tables; no Minimal
  // Abnormality page is begun.
  for (const char* page : {"rd1s1.html", "rd1s2.html", "rd2s1.html", "rg1.html", "rg2.html",
                           "rdi.html", "rgi.html"}) {
    QCOMPARE(written.count(page) == 1, reliabilityPages);
    if (reliabilityPages) {
      // When the stop falls in the first Dab table, every Reliability page still appears, with no
      // numbered rows, and ends with the full foot.
      QCOMPARE(RowCount(run.Page(page)), 0);
      QVERIFY(run.Page(page).ends_with(kHtmlFoot2 + std::string("\n")));
    }
  }
  for (const std::string& name : written) QVERIFY2(name.rfind("ma", 0) != 0, name.c_str());
  // A stop at the navigation page leaves it without any level labels.
  if (code == 301) QVERIFY(run.Page("top.html").find("CIL") == std::string::npos);
}

// Every table's rows are counted from the table's start and the detail bar
// shows the part written; with a clock that moves at every reading every row
// is shown.
void HtmlExportPagesTest::detailBarFollowsTheRowCounts() {
  const TCalculationOptions o = Options(true, true, true, true, true, true);
  ExportRun run(o, {"Pa", "~Qb", "(Rb\xDAPa)"});
  // TickingClock moves at every reading, so no progress report is held back for time and every
  // row's report reaches the view.
  TickingClock clock;
  run.ClockOverride = &clock;
  // The log is cleared so that only the export's reports are counted, not the calculation's.
  run.Calc.View.ClearLog();
  QCOMPARE(run.Export(ControlsFor(o)), 0);
  // More than ten reports of the detail step code are required, so the count check below has rows
  // to judge.
  QVERIFY(run.Calc.View.CountOf(306) > 10);
  // CountProblems checks the logged steps for counts that do not follow each table's rows from its
  // start; its first problem is shown on failure.
  const std::vector<std::string> problems = progress_check::CountProblems(run.Calc.View.Steps());
  QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
}

// Generates main for the test object. The moc include after it is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(HtmlExportPagesTest)
#include "html_export_pages_test.moc"
