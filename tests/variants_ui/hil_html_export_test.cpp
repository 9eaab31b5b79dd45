// The HIL- and HIL builds' HTML export on a real calculation of each build:
// the page set with the one Dab set on "hild.html", the build's headings and
// navigation lines, only used Dabs, and the save handler of the program.
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "builds.h"
#include "display_program.h"
#include "html_export_pages.h"
#include "html_export_support.h"
#include "html_export_tables.h"
#include "html_export_text.h"

namespace fs = std::filesystem;

namespace {

// The opening cells of one Dab row on an exported page. RowCount counts rows by counting this
// text, and onlyUsedDabs appends a number and "<" to it to find the row holding that number.
constexpr const char* kRowStart = "<tr><td width=\"30\" align=\"center\" bgcolor=\"#C0C0C0\">";

// Each hit moves the search one character past where the match starts, so a match is never found
// twice. Because the row text starts with "<tr>", two hits cannot overlap.
int RowCount(const std::string& Page) {
  int n = 0;
  for (std::size_t at = 0; (at = Page.find(kRowStart, at)) != std::string::npos; ++at) ++n;
  return n;
}

// Overlapping matches each count: "--" in "---" is found at 0, then again at 1, giving 2.
int Occurrences(const std::string& Text, const std::string& Piece) {
  int n = 0;
  for (std::size_t at = 0; (at = Text.find(Piece, at)) != std::string::npos; ++at) ++n;
  return n;
}

// Maps the five test columns to the method checkboxes. Full Dabs is always on and mad and hide are
// always off, so the rows differ only in the five chosen options.
TCalculationOptions Options(bool levels, bool between, bool il, bool rel, bool ma) {
  TCalculationOptions o;
  o.cbxil1 = levels;
  o.cbAllexil = between;
  o.cbIL = il;
  o.cbreliability = rel;
  o.cbminimalabnormality = ma;
  o.cbfulldab = true;
  o.cbmad = false;
  o.cbhide = false;
  return o;
}

ExportControls ControlsFor(const TCalculationOptions& o) { return ControlsAfterCalculation(o); }

// A calculation of one build exported into a temporary folder.
struct HilExportRun {
  // Dir is declared before Files, so it is destroyed after Files and the folder outlives the page
  // files.
  QTemporaryDir Dir;
  // Profile must stay declared before Calc, because Calc's initializer reads Profile and members
  // are initialized in declaration order.
  const BuildProfile& Profile;
  HeadlessCalculation Calc;
  DiskPageFiles Files;
  // Throws if the three-level data fails its check, so a row fails instead of exporting an
  // uncalculated result.
  HilExportRun(const std::string& BuildName, const TCalculationOptions& o)
      : Profile(Build(BuildName)), Calc(o, Profile.Variant(), Profile.StepCodes()) {
    if (!Calc.CheckData(kThreeLevelData)) throw std::runtime_error("data not well-formed");
    Calc.Calculate();
  }
  // run.html is written into the temporary root, and the pages go into its "run_files" folder.
  fs::path Base() const { return fs::path(Dir.path().toStdString()); }
  fs::path Folder() const { return Base() / "run_files"; }
  std::string Page(const std::string& Name) const { return ReadFile(Folder() / Name); }
  // Builds the export from the calculation's results and the build profile's naming (logic name,
  // suffix, single Dab list). It closes Files before any page is read back and returns
  // ExportError, which the tests expect to be 0.
  int Export(const ExportControls& Controls, bool SaveOnlyUsed = false) {
    ExportWork w(Calc.Results, Calc.State, Calc.Reporter, Calc.Clock, Files);
    w.Controls = Controls;
    w.SaveOnlyUsed = SaveOnlyUsed;
    w.LevelsName = Profile.ExportLogic;
    w.Suffix = Profile.ExportSuffix;
    w.SingleDabList = Profile.SingleDabList;
    RunHtmlExport(w, (Base() / "run.html").string());
    Files.Close();
    return w.ExportError;
  }
  // Reads the count of the first RelDabCounts node without a check, so a count must be present.
  std::int64_t DabCount() const { return *As<TCountNode>(Calc.Results.RelDabCounts.First())->Count; }
  // The steps of level K of the choice sets.
  int SetSteps(int K) const {
    int n = 0;
    // Only the number of items matters, so the loop variable itself is unused.
    for ([[maybe_unused]] TNode* s : As<TListNode>(LevelElement(Calc.Results.MASetLists, K))->Items) ++n;
    return n;
  }
};

// Adds five option rows for each of the two builds (ten rows in all). Each row is named by its
// build and a description.
void AddBuildsAndOptions() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<bool>("levels");
  QTest::addColumn<bool>("between");
  QTest::addColumn<bool>("il");
  QTest::addColumn<bool>("rel");
  QTest::addColumn<bool>("ma");
  // The build is held by value because the braced list holds C strings, and the name is joined to
  // the row text below.
  for (const std::string build : {"HIL-", "HIL"}) {
    // The build prefix keeps the row names unique across the two builds.
    const auto row = [&](const char* name) -> QTestData& {
      return QTest::newRow((build + " " + name).c_str());
    };
    row("all levels and IL, both") << build << true << true << true << true << true;
    row("first level alone") << build << true << false << false << true << true;
    row("IL alone") << build << false << false << true << true << true;
    row("Minimal Abnormality only") << build << true << true << true << false << true;
    row("Reliability only, no IL") << build << true << true << false << true << false;
  }
}

}  // namespace

class HilHtmlExportTest : public QObject {
  Q_OBJECT
 private slots:
  void pageSet_data() { AddBuildsAndOptions(); }
  void pageSet();
  void buildTexts_data();
  void buildTexts();
  void onlyUsedDabs_data();
  void onlyUsedDabs();
  void saveHandlerWritesTheBuildsPages();
};

void HilHtmlExportTest::pageSet() {
  QFETCH(std::string, build);
  QFETCH(bool, levels);
  QFETCH(bool, between);
  QFETCH(bool, il);
  QFETCH(bool, rel);
  QFETCH(bool, ma);
  const TCalculationOptions o = Options(levels, between, il, rel, ma);
  HilExportRun run(build, o);
  const int L = run.Calc.State.LevelCount;
  // Exporting between levels needs at least two levels to be meaningful.
  QVERIFY(L >= 2 || !levels || !between);
  QCOMPARE(run.Export(ControlsFor(o)), 0);

  std::set<std::string> expected{"top.html", "data.html", "logo.gif", "hild.html"};
  // No level pages without levels, every level with "between", otherwise only level 1. For
  // example, with L = 3 and between set, rg1 to rg3 are expected.
  const int written = !levels ? 0 : between ? L : 1;
  for (int k = 1; k <= written; ++k) {
    const std::string l = std::to_string(k);
    if (rel) expected.insert("rg" + l + ".html");
    if (ma) {
      expected.insert("mag" + l + ".html");
      // There is one page per step of the level's choice sets: a level with 3 steps at k = 2 gives
      // mas2s1, mas2s2 and mas2s3.
      for (int s = 1; s <= run.SetSteps(k); ++s) expected.insert("mas" + l + "s" + std::to_string(s) + ".html");
    }
  }
  if (il && rel) expected.insert("rgi.html");
  if (il && ma) expected.insert({"masi.html", "magi.html"});
  std::set<std::string> files = FileNames(run.Folder());
  // logo.gif is dropped from both sets, so whether it exists does not affect the comparison.
  files.erase("logo.gif");  // no logo source: not copied
  expected.erase("logo.gif");
  QCOMPARE(files, expected);

  // The Dab page holds the calculation's one set, numbered from 1.
  const std::string hild = run.Page("hild.html");
  QVERIFY(hild.find("<h3 align=\"center\">Minimal Disjunctions of Abnormalities</h3>") !=
          std::string::npos);
  QVERIFY(hild.find("Mindabs HIL") != std::string::npos);
  // Every Dab of the one set gets exactly one row.
  QCOMPARE(std::int64_t(RowCount(hild)), run.DabCount());
  // The HIL build searches no Dabs when only Minimal Abnormality is calculated.
  QCOMPARE(run.DabCount() > 0, build == "HIL-" || rel);

  // Every link of the navigation page leads to a written page, and every
  // page but the navigation page is linked.
  const std::string top = run.Page("top.html");
  // top.html is seeded because it does not link to itself. After the loop, the linked set must
  // then equal the expected set exactly.
  std::set<std::string> linked{"top.html"};
  for (const std::string& link : LinkTargets(top)) {
    // Links are resolved against the page folder, so relative hrefs are checked as the browser
    // would follow them.
    const fs::path target = ResolveLink(run.Folder(), link);
    QVERIFY2(fs::exists(target), link.c_str());
    linked.insert(target.filename().string());
  }
  QCOMPARE(linked, expected);
  // The Dabs link carries the calculation's Dab count in its title.
  QVERIFY(top.find("<a title=\"" + std::to_string(run.DabCount()) + " Dabs\" href=\"") !=
          std::string::npos);
  // However many levels are written, there is only one link to the single Dab page.
  QCOMPARE(Occurrences(top, ">Dabs"), 1);
}

void HilHtmlExportTest::buildTexts_data() {
  QTest::addColumn<std::string>("build");
  QTest::addColumn<std::vector<std::string>>("rg2");
  QTest::addColumn<std::vector<std::string>>("pieces");  // page | text
  QTest::newRow("HIL-") << std::string("HIL-")
                        << std::vector<std::string>{"<h3 align=\"center\">Reliability: HIL:2-</h3>",
                                                    "Generalizations HIL:2-"}
                        << std::vector<std::string>{
                               "rgi.html", "<h3 align=\"center\">Reliability : IL-</h3>",
                               "rgi.html", "Generalizations IL-",
                               "mag2.html", "<h3 align=\"center\">Minimal Abnormality: HIL:2-</h3>",
                               "mas2s1.html", "<h3 align=\"center\">Minimal Abnormality: HIL:2-</h3>",
                               "mas2s1.html", "Sets HIL:2-",
                               "masi.html", "<h3 align=\"center\">Minimal Abnormality: IL:-</h3>",
                               "masi.html", "Sets IL-:",
                               "magi.html", "Generalizations  IL-",
                               "top.html", "&nbsp;HIL2-:",
                               "top.html", "&nbsp;IL-:&nbsp",
                               "top.html", "&nbsp;HIL 2-",
                               "top.html", "\nIL-\n"};
  QTest::newRow("HIL") << std::string("HIL")
                       << std::vector<std::string>{"<h3 align=\"center\">Reliability: HIL:2</h3>",
                                                   "Generalizations HIL:2"}
                       << std::vector<std::string>{
                              "rgi.html", "<h3 align=\"center\">Reliability : IL</h3>",
                              "mag2.html", "<h3 align=\"center\">Minimal Abnormality: HIL:2</h3>",
                              "mas2s1.html", "Sets HIL:2",
                              "masi.html", "<h3 align=\"center\">Minimal Abnormality: IL:</h3>",
                              "masi.html", "Sets IL:",
                              "magi.html", "Generalizations  IL<",
                              "top.html", "&nbsp;HIL2:",
                              "top.html", "&nbsp;IL:&nbsp",
                              "top.html", "&nbsp;HIL 2\n",
                              "top.html", "\nIL\n"};
}

void HilHtmlExportTest::buildTexts() {
  QFETCH(std::string, build);
  QFETCH(std::vector<std::string>, rg2);
  QFETCH(std::vector<std::string>, pieces);
  const TCalculationOptions o = Options(true, true, true, true, true);
  HilExportRun run(build, o);
  QCOMPARE(run.Export(ControlsFor(o)), 0);
  const std::string page = run.Page("rg2.html");
  for (const std::string& text : rg2) QVERIFY2(page.find(text) != std::string::npos, text.c_str());
  // Pieces alternate between a page name and a text. The i + 1 bound stops before a trailing name
  // that has no text.
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
    QVERIFY2(run.Page(pieces[i]).find(pieces[i + 1]) != std::string::npos,
             (pieces[i] + ": " + pieces[i + 1]).c_str());
  // One Reliability and one Minimal Abnormality line per level.
  const std::string top = run.Page("top.html");
  // One line per level plus one for IL. With 3 levels, 4 "Generalizations" links and 4 "Gens"
  // links are expected.
  QCOMPARE(Occurrences(top, "\">Generalizations</a>"), run.Calc.State.LevelCount + 1);
  QCOMPARE(Occurrences(top, "\">Gens</a>"), run.Calc.State.LevelCount + 1);
  // Dashes in the shared head are subtracted. HIL- adds two per level plus two for IL (3 levels
  // give 8), while HIL adds none.
  QCOMPARE(Occurrences(top, "-") - Occurrences(kHtmlHead, "-"),
           build == "HIL-" ? 2 * run.Calc.State.LevelCount + 2 : 0);
}

void HilHtmlExportTest::onlyUsedDabs_data() {
  QTest::addColumn<std::string>("build");
  QTest::newRow("HIL-") << std::string("HIL-");
  QTest::newRow("HIL") << std::string("HIL");
}

void HilHtmlExportTest::onlyUsedDabs() {
  QFETCH(std::string, build);
  const TCalculationOptions o = Options(true, true, true, true, true);
  HilExportRun run(build, o);
  QCOMPARE(run.Export(ControlsFor(o), true), 0);
  // The numbers used by the not derivable Reliability generalisations of any level.
  std::set<std::int64_t> used;
  for (TNode* level : run.Calc.Results.RelGeneralizationLists)
    for (TNode* n : As<TListNode>(level)->Items) {
      const auto* g = As<TGeneralization>(n);
      // Derivable generalisations and those without a positive Dab number are skipped. The set
      // removes numbers used at several levels.
      if (!g->Derivable && g->DabNumber > 0) used.insert(g->DabNumber);
    }
  const std::string hild = run.Page("hild.html");
  // Exporting only used Dabs leaves one row per distinct used number.
  QCOMPARE(RowCount(hild), int(used.size()));
  for (std::int64_t n : used)
    QVERIFY(hild.find(kRowStart + std::to_string(n) + "<") != std::string::npos);
}

void HilHtmlExportTest::saveHandlerWritesTheBuildsPages() {
  ProgramFixture f;
  // Full Dabs on and mad off, started as the HIL- build.
  TProgram& p = f.Start(Settings({{kFullDab, true}, {kMad, false}}), Build("HIL-"));
  auto calc = CalculatedAndShown(f);
  const fs::path out = fs::path(f.FolderPath()) / "out";
  fs::create_directory(out);
  // The queued name answers the save dialog that the button opens.
  f.Desktop.SaveFileNames = {(out / "run.html").string()};
  p.Main().btnsaveClick();
  QVERIFY(f.Desktop.Messages.empty());
  const fs::path folder = out / "run_files";
  QVERIFY(fs::exists(folder / "hild.html"));
  // With full Dabs the per-step and IL Dab pages are not written, only hild.html.
  QVERIFY(!fs::exists(folder / "rd1s1.html"));
  QVERIFY(!fs::exists(folder / "rdi.html"));
  // The level page carries the HIL- heading with its trailing dash.
  QVERIFY(ReadFile(folder / "rg1.html").find("Reliability: HIL:1-") != std::string::npos);
}

QTEST_MAIN(HilHtmlExportTest)
#include "hil_html_export_test.moc"
