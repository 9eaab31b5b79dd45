// The files that the build lays beside each of the three programs, read as
// each program reads them: the info page captioned with the build's own
// title, and a settings file with its method dialog's defaults, so that a
// first start shows no message. The files are copied into a test folder
// first: a program writes its settings file back at exit.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "builds.h"
#include "control_state.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "rich_edit.h"

namespace {

constexpr const char* kNotFound = "QV - Error : settings - file not found";

// The folder of the build's program, where the build laid its files.
std::string ProgramFolderOf(const std::string& Build) {
  if (Build == "HIL-") return QV_PROGRAM_FOLDER_HILM;
  if (Build == "HIL") return QV_PROGRAM_FOLDER_HIL;
  return QV_PROGRAM_FOLDER_CIL;
}

bool CopyFile(const std::string& From, const std::string& To) {
  return QFile::copy(QString::fromStdString(From), QString::fromStdString(To));
}

}  // namespace

class ProgramFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void infoPageCaptionedWithTheBuildsTitle_data() { Builds(); }
  void infoPageCaptionedWithTheBuildsTitle();
  void firstStartWithTheShippedSettings_data() { Builds(); }
  void firstStartWithTheShippedSettings();
  void firstStartWithoutSettingsReachesTheMethodDialog_data() { Builds(); }
  void firstStartWithoutSettingsReachesTheMethodDialog();

 private:
  static void Builds() {
    QTest::addColumn<std::string>("build");
    for (const char* b : {"CIL", "HIL-", "HIL"}) QTest::newRow(b) << std::string(b);
  }
};

void ProgramFilesTest::infoPageCaptionedWithTheBuildsTitle() {
  QFETCH(std::string, build);
  ProgramFixture f;
  // The info page is read from the current folder.
  QVERIFY(CopyFile(ProgramFolderOf(build) + "QVinfo.rtf", f.FolderPath() + "QVinfo.rtf"));
  const QString before = QDir::currentPath();
  QDir::setCurrent(f.Folder.path());
  TfrmQV& m = f.Start(std::nullopt, Build(build)).Main();
  m.btnInfoClick();
  QDir::setCurrent(before);
  QVERIFY(OwnVisible(m.reditInfo));
  const std::vector<std::string> lines = m.reditInfo->Lines();
  QVERIFY(!lines.empty());
  QCOMPARE(lines[0], Build(build).WindowTitle());
  QCOMPARE(QString::fromStdString(lines[0]), m.windowTitle());
}

void ProgramFilesTest::firstStartWithTheShippedSettings() {
  QFETCH(std::string, build);
  ProgramFixture defaults;
  const std::string dialogDefaults = BoxStates(defaults.Start(std::nullopt, Build(build)).Method());

  ProgramFixture f;
  QVERIFY(CopyFile(ProgramFolderOf(build) + "qvsf.dat", f.SettingsPath()));
  TProgram& p = f.Start(std::nullopt, Build(build));
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(BoxStates(p.Method()), dialogDefaults);
  QVERIFY(OwnVisible(p.Main().btnmethod));
  // The file is the defaults byte for byte, as the program writes them.
  const std::string shipped = f.ReadSettings();
  QCOMPARE(shipped.size(), std::size_t(13));
  defaults.Program.reset();
  QCOMPARE(defaults.ReadSettings(), shipped);
}

void ProgramFilesTest::firstStartWithoutSettingsReachesTheMethodDialog() {
  QFETCH(std::string, build);
  ProgramFixture f;
  TProgram& p = f.Start(std::nullopt, Build(build));
  QCOMPARE(f.Desktop.Messages, std::vector<std::string>{kNotFound});
  TfrmQV& m = p.Main();
  m.show();
  QVERIFY(m.btnmethod->isVisible());
  QTest::mouseClick(m.btnmethod, Qt::LeftButton);
  QVERIFY(p.Method().isVisible());
  QTest::mouseClick(p.Method().btnstart, Qt::LeftButton);
  QVERIFY(!p.Method().isVisible());
  QVERIFY(m.isVisible());
  QVERIFY(!m.ActionRunning());
}

QTEST_MAIN(ProgramFilesTest)
#include "program_files_test.moc"
