// The Save button: the dialog, the progress window while the pages are
// written, the messages of a failed save, and Stop pressed in the middle.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <optional>
#include <sys/fsuid.h>
#include <unistd.h>

#include "calculation_driver.h"
#include "clock.h"
#include "control_state.h"
#include "cursors.h"
#include "desktop_messages.h"
#include "html_export_support.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "progress_window.h"
#include "qt_calculation_windows.h"
#include "rewriting.h"

namespace fs = std::filesystem;

namespace {

// Every option but hide, full Dabs and "only save used".
const std::string kSettings("\1\1\1\1\1\1\1\0\1\0\1\1\0", 13);

// A program with a finished calculation of two levels, its controls set as
// the result display leaves them after calculating both strategies, every level and IL.
void Calculated(ProgramFixture& f) {
  // Builds the state the Save button expects: two data lines, normalised, then a full calculation
  // wired to the fixture's desktop and progress window.
  TProgram& p = f.Start(kSettings);
  TfrmQV& m = p.Main();
  for (const char* line : {"(Pa\xC9Qa)", "Pb"}) p.Results.DataList.Append(new TStringNode(line));
  NormaliseData(p.Results.SimpleDataList, p.Results.DataList);
  SystemClock clock;
  TDesktopMessages messages(f.Desktop, &m);
  TMemoryReserve reserve;
  // The reserve is passed to the context by pointer, so it must outlive Calculate; it lives until
  // this function returns.
  reserve.Take();
  CalculationContext context{p.State, p.Method().Options(), clock, messages, p.Progress(), &reserve};
  TCalculationWindows windows(m, p.Progress(), f.Desktop);
  CalculationRun run{context, p.Results, windows, CilVariant(), nullptr, {}};
  // The calculation runs with the main window disabled, and the window is enabled again
  // afterwards, so the Save button responds in the tests.
  m.EnableMainWindow(false);
  Calculate(run);
  m.EnableMainWindow(true);
  for (QWidget* w : std::initializer_list<QWidget*>{m.Strategy, m.Reliability, m.Minimal_abnormality,
                                                   m.cbIL, m.sb_niveau})
    w->setEnabled(true);
  m.cbIL->setChecked(false);
  // Drops any messages the calculation left, so each test compares only the messages of its own
  // save.
  f.Desktop.Messages.clear();
}

// The output folder "out" below the fixture's folder. Tests create it themselves, and
// dialogCancelled checks that it is still absent.
fs::path Base(const ProgramFixture& f) { return fs::path(f.FolderPath()) / "out"; }

// File checks as an unprivileged user, so that a read-only folder is one
// also when the tests run as root.
class UnprivilegedFiles {
 public:
  // Only a root process is switched to filesystem uid 65534. A non-root process already meets
  // permission checks, so it is left as it is.
  UnprivilegedFiles() : root_(geteuid() == 0) {
    if (root_) setfsuid(65534);
  }
  ~UnprivilegedFiles() {
    // Restores uid 0 only if the constructor switched away from it, so a non-root run is never
    // touched.
    if (root_) setfsuid(0);
  }

 private:
  // Whether the effective uid was 0 at construction; it decides both the switch and the restore.
  bool root_;
};

}  // namespace

class HtmlExportSaveTest : public QObject {
  Q_OBJECT
 private slots:
  void nothingToSave();
  void dialogCancelled();
  void savesWithTheProgressWindow();
  void failedSaveShowsItsMessage_data();
  void failedSaveShowsItsMessage();
  void stopPressedWhileSaving();
};

// Without a calculation the button only reports the fact. No dialog opens, and the button panel
// stays enabled.
void HtmlExportSaveTest::nothingToSave() {
  ProgramFixture f;
  TProgram& p = f.Start(kSettings);
  p.Main().btnsaveClick();
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{"No calculations to save"});
  QVERIFY(f.Desktop.SaveDialogs.empty());
  QVERIFY(OwnEnabled(p.Main().pnlKnoppen));
}

void HtmlExportSaveTest::dialogCancelled() {
  ProgramFixture f;
  Calculated(f);
  TfrmQV& m = f.Program->Main();
  m.btnsaveClick();
  // The dialog must show exactly this title, filter and default extension.
  const std::vector<ScriptedDesktop::SaveDialog> shown{
      {"Save current calculation as...", "HTML files (*.html)", ".html"}};
  QCOMPARE(f.Desktop.SaveDialogs, shown);
  QVERIFY(f.Desktop.Messages.empty());
  // After the cancel nothing is written, no progress window appears, and the panel is usable
  // again.
  QVERIFY(!fs::exists(Base(f)));
  QVERIFY(!OwnVisible(&f.Program->Progress()));
  QVERIFY(OwnEnabled(m.pnlKnoppen));
}

void HtmlExportSaveTest::savesWithTheProgressWindow() {
  ProgramFixture f;
  Calculated(f);
  TProgram& p = *f.Program;
  TfrmQV& m = p.Main();
  fs::create_directory(Base(f));
  const std::string file = (Base(f) / "run.html").string();
  // One name for each of the two clicks on Save below; both save to the same file.
  f.Desktop.SaveFileNames = {file, file};
  bool shownWhileSaving = true;
  bool disabledWhileSaving = false;
  int rounds = 0;
  // Runs on every yield to the event loop during the save. shownWhileSaving starts true and is
  // ANDed, so a single round without the "Saving..." window fails the test. disabledWhileSaving
  // starts false and is ORed, so one round with a disabled panel is enough.
  f.Desktop.OnProcessMessages = [&] {
    ++rounds;
    shownWhileSaving = shownWhileSaving && OwnVisible(&p.Progress()) &&
                       p.Progress().windowTitle() == QLatin1String("Saving...") &&
                       p.Progress().TransparentColour();
    disabledWhileSaving = disabledWhileSaving || !OwnEnabled(m.pnlKnoppen);
  };
  m.btnsaveClick();
  // More than one round shows that the save yields repeatedly, not just once.
  QVERIFY(rounds > 1);
  QVERIFY(shownWhileSaving);
  QVERIFY(disabledWhileSaving);
  QVERIFY(f.Desktop.Messages.empty());
  QVERIFY(!OwnVisible(&p.Progress()));
  // Once the save ends, the progress window is back to its calculation title and has no
  // transparent colour.
  QCOMPARE(p.Progress().windowTitle(), QStringLiteral("Quarvel - Calculating ..."));
  QVERIFY(!p.Progress().TransparentColour());
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QCOMPARE(ControlCursor(&m), Cursors::Default);
  // The pages land in "run_files" beside the chosen file; each listed page must be among them.
  const std::set<std::string> written = FileNames(Base(f) / "run_files");
  for (const char* page : {"top.html", "data.html", "rd1s1.html", "rd1s2.html", "rd2s1.html",
                           "rg2.html", "rdi.html", "mad1s1.html", "mas1s2.html", "mag2.html",
                           "madi.html", "masi.html", "magi.html"})
    QVERIFY2(written.count(page), page);
  // No logo beside the test program: the pages go without it.
  QVERIFY(!written.count("logo.gif"));
  // Saving again to the same name overwrites; the folder's existence is no error.
  m.btnsaveClick();
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(FileNames(Base(f) / "run_files"), written);
}

// Where a save is refused: a folder the user may not write, a disk that is
// full, a folder that is not there, and a "folder" that is a plain file.
enum class Refusal { ReadOnlyFolder, DiskFull, NoSuchFolder, UnderAFile };

void HtmlExportSaveTest::failedSaveShowsItsMessage_data() {
  QTest::addColumn<int>("refusal");
  QTest::addColumn<QString>("chosen");   // the chosen file, below the base folder
  QTest::addColumn<QString>("failing");  // the folder or page the system refused
  QTest::addColumn<QString>("message");
  // %1 is replaced in the test by the full path of the refused folder or page below the base
  // folder.
  QTest::newRow("read-only folder") << int(Refusal::ReadOnlyFolder) << "run.html" << "run_files"
                                    << "Error saving file: Error 108! %1: Permission denied";
  QTest::newRow("disk full") << int(Refusal::DiskFull) << "run.html" << "run_files/top.html"
                             << "Error saving file: Error 101 - Disk write Error %1: No space "
                                "left on device";
  QTest::newRow("no such folder") << int(Refusal::NoSuchFolder) << "gone/run.html"
                                  << "gone/run_files"
                                  << "Error saving file: Error 108! %1: No such file or directory";
  QTest::newRow("under a plain file") << int(Refusal::UnderAFile) << "plain/run.html"
                                      << "plain/run_files"
                                      << "Error saving file: Error 108! %1: Not a directory";
}

void HtmlExportSaveTest::failedSaveShowsItsMessage() {
  QFETCH(int, refusal);
  QFETCH(QString, chosen);
  QFETCH(QString, failing);
  QFETCH(QString, message);
  const auto r = static_cast<Refusal>(refusal);
  ProgramFixture f;
  Calculated(f);
  TfrmQV& m = f.Program->Main();
  const fs::path base = Base(f);
  fs::create_directory(base);
  // The fixture folder gets read and execute rights for everyone. This lets the unprivileged uid
  // reach base, so the read-only case fails on base itself rather than on its parent.
  fs::permissions(f.FolderPath(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  if (r == Refusal::ReadOnlyFolder) {
    // Base keeps read and execute but loses write, so creating run_files in it is refused with
    // "Permission denied".
    fs::permissions(base, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  } else if (r == Refusal::DiskFull) {
    // The navigation page leads onto a device that is always full.
    fs::create_directory(base / "run_files");
    // Writing to /dev/full always fails with "No space left on device", so the first write to
    // top.html fails.
    fs::create_symlink("/dev/full", base / "run_files" / "top.html");
  } else if (r == Refusal::UnderAFile) {
    // A regular file named "plain" makes plain/run_files impossible to create ("Not a directory").
    std::ofstream(base / "plain") << "a file, not a folder";
  }
  const fs::path file = base / chosen.toStdString();
  f.Desktop.SaveFileNames = {file.string()};
  {
    // Scoped to the click alone: the destructor restores the uid before the permissions are reset
    // and the checks run.
    std::optional<UnprivilegedFiles> unprivileged;
    if (r == Refusal::ReadOnlyFolder) unprivileged.emplace();
    m.btnsaveClick();
  }
  // Gives the owner full rights on base again, undoing the read-only case.
  fs::permissions(base, fs::perms::owner_all);
  const std::string path = (base / failing.toStdString()).string();
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{message.arg(QString::fromStdString(path)).toStdString()});
  // Only the full-disk case gets past the folder, so only there does the chosen file exist before
  // top.html fails.
  QCOMPARE(fs::exists(file), r == Refusal::DiskFull);
  // No later page is written after a failure.
  QVERIFY(!fs::exists(file.parent_path() / "run_files" / "data.html"));
  QVERIFY(!OwnVisible(&f.Program->Progress()));
  QVERIFY(OwnEnabled(m.pnlKnoppen));
  QCOMPARE(ControlCursor(&m), Cursors::Default);
}

void HtmlExportSaveTest::stopPressedWhileSaving() {
  ProgramFixture f;
  Calculated(f);
  TProgram& p = *f.Program;
  fs::create_directory(Base(f));
  f.Desktop.SaveFileNames = {(Base(f) / "run.html").string()};
  // The one stop question is answered yes.
  f.Desktop.YesNoAnswers = {true};
  bool clicked = false;
  f.Desktop.OnProcessMessages = [&] {
    // The guard makes sure Stop is clicked once, as soon as the progress label reads "Saving
    // Dabs...".
    if (!clicked && p.Progress().st_uitleg3->text() == QLatin1String("Saving Dabs...")) {
      clicked = true;
      QTest::mouseClick(p.Progress().btn_stop, Qt::LeftButton);
    }
  };
  p.Main().btnsaveClick();
  QVERIFY(clicked);
  // Stop asks exactly one question.
  QCOMPARE(f.Desktop.Questions.size(), std::size_t(1));
  QVERIFY(p.State.StopFlag);
  QVERIFY(f.Desktop.Messages.empty());
  const std::set<std::string> written = FileNames(Base(f) / "run_files");
  // Pages written before Stop must exist, while no page whose name starts with "ma" may have been
  // written after it.
  for (const char* page : {"rd1s1.html", "rd1s2.html", "rd2s1.html", "rg1.html", "rdi.html", "rgi.html"})
    QVERIFY2(written.count(page), page);
  for (const std::string& name : written) QVERIFY2(name.rfind("ma", 0) != 0, name.c_str());
  QVERIFY(!OwnVisible(&p.Progress()));
  QVERIFY(OwnEnabled(p.Main().pnlKnoppen));
}

// Creates the application and runs the private slots in their declared order.
QTEST_MAIN(HtmlExportSaveTest)
#include "html_export_save_test.moc"
