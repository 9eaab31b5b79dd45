// The examples file: the task list shown at start-up and the tasks that
// "check data" loads by number.
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "examples_folder.h"
#include "main_window.h"
#include "method_dialog.h"
#include "program_fixture.h"
#include "rich_edit.h"

namespace {

// Tests how the program reads its examples file of tasks. Most cases make a fixture, point the
// examples folder at the fixture's folder through a scope object, write the file when the case
// needs one, and start the program with all thirteen option bytes set to 1. Each case then
// compares the desktop messages, the task list in the exercises box and the entry box. A task is
// loaded by typing its number into the entry box and calling Button1Click. The last case uses the
// file beside the program instead of a written one.
const std::string kAllChecked(13, '\1');
// One line before any task, a titled task whose block is an empty line and "Pa", and an untitled
// task whose lines end in CR LF.
const std::string kTwoTasks = "before\n*First\n\nPa\n*\r\n(Pa\xC9Qb)\r\nRc\n";

using Lines = std::vector<std::string>;

}  // namespace

class ExamplesFileTest : public QObject {
  Q_OBJECT
 private slots:
  void missingAtStartUp();
  void taskList();
  void longLinesCutInTheListOnly();
  void taskRequestedByCheckData_data();
  void taskRequestedByCheckData();
  void leadingNumber_data();
  void leadingNumber();
  void shippedTasksCheck();
};

void ExamplesFileTest::missingAtStartUp() {
  ProgramFixture f;
  ExamplesFolderScope scope(f.FolderPath());
  TfrmQV& m = f.Start(kAllChecked).Main();
  QCOMPARE(f.Desktop.Messages, Lines{"QV - Error : Examples-file not found"});
  QVERIFY(m.reditExercises->document()->isEmpty());
  // With no file, the exercises box stays empty and its tab is still the current page.
  QCOMPARE(m.pcMain->currentWidget(), m.tbExercises);
}

void ExamplesFileTest::taskList() {
  ProgramFixture f;
  ExamplesFolderScope scope(f.FolderPath());
  WriteExamples(f.FolderPath(), kTwoTasks);
  TfrmQV& m = f.Start(kAllChecked).Main();
  QVERIFY(f.Desktop.Messages.empty());
  // Lines before the first task are listed as they are; an empty line after
  // a task line belongs to the task; a bare "*" gives a header ending in " - ".
  QCOMPARE(m.reditExercises->Lines(),
           (Lines{"before", "******* Task 1 - First", "", "Pa", "******* Task 2 - ",
                  "(Pa\xC9Qb)", "Rc", ""}));
  // After the list is written, the caret is back at the start of the box.
  QCOMPARE(m.reditExercises->textCursor().position(), 0);
}

void ExamplesFileTest::longLinesCutInTheListOnly() {
  ProgramFixture f;
  ExamplesFolderScope scope(f.FolderPath());
  std::string formula = "Pa";
  // Each round adds five bytes ("(", the disjunction byte, "Pa", ")"), so 60 rounds give 2 + 300 =
  // 302 bytes, past the 255 the list keeps.
  for (int i = 0; i < 60; ++i) formula = "(" + formula + "\xDAPa)";
  QVERIFY(formula.size() > 255);
  const std::string title(300, 't');
  WriteExamples(f.FolderPath(), "*" + title + "\n" + formula + "\n");
  TfrmQV& m = f.Start(kAllChecked).Main();
  const Lines listed = m.reditExercises->Lines();
  // Only the listed header and formula are cut, to 254 title bytes and 255 formula bytes; loading
  // task 1 still puts the whole formula into the entry box, followed by an empty line.
  QCOMPARE(listed[0], "******* Task 1 - " + title.substr(0, 254));
  QCOMPARE(listed[1], formula.substr(0, 255));
  m.reditEnterData->SetBytes("1");
  m.Button1Click();
  QVERIFY(f.Desktop.Messages.empty());
  QCOMPARE(m.reditEnterData->Lines(), (Lines{formula, ""}));
}

void ExamplesFileTest::taskRequestedByCheckData_data() {
  QTest::addColumn<bool>("fileExists");
  QTest::addColumn<std::string>("file");
  QTest::addColumn<std::string>("entry");
  QTest::addColumn<Lines>("messages");
  QTest::addColumn<Lines>("entryAfter");
  const Lines notWellFormed{"Formula on line 1 not well-formed"};
  QTest::newRow("first task") << true << kTwoTasks << std::string("1") << Lines{}
                              << Lines{"", "Pa", ""};
  QTest::newRow("digits then letters") << true << kTwoTasks << std::string("2abc\nQd")
                                       << Lines{} << Lines{"(Pa\xC9Qb)", "Rc", ""};
  QTest::newRow("beyond the last task")
      << true << kTwoTasks << std::string("3\nPa") << Lines{"Only 2 tasks in file"}
      << Lines{"3", "Pa"};
  // LeadingNumber turns this into 2147483647, which is above the two tasks, so the count message
  // is shown and the entry is left as typed.
  QTest::newRow("number too large for 32 bits")
      << true << kTwoTasks << std::string("99999999999") << Lines{"Only 2 tasks in file"}
      << Lines{"99999999999"};
  // With no file, the missing-file message is shown, and then "2" is checked as a formula and
  // rejected.
  QTest::newRow("file missing")
      << false << std::string() << std::string("2")
      << Lines{"QV - Error : Examples- file not found", "Formula on line 1 not well-formed"}
      << Lines{"2"};
  // A file without any task line has no task to load, not even task 0.
  QTest::newRow("file without tasks") << true << std::string("Pa\nQb\n") << std::string("1")
                                      << Lines{"Only 0 tasks in file"} << Lines{"1"};
  QTest::newRow("file without tasks, task 0")
      << true << std::string("Pa\nQb\n") << std::string("0") << Lines{"Only 0 tasks in file"}
      << Lines{"0"};
  QTest::newRow("empty file") << true << std::string() << std::string("1")
                              << Lines{"Only 0 tasks in file"} << Lines{"1"};
  // The entry ends as "0", "before" and an empty line, and its first line fails the check.
  QTest::newRow("task 0 is what comes before the first task")
      << true << kTwoTasks << std::string("0\n") << notWellFormed << Lines{"0", "before", ""};
}

void ExamplesFileTest::taskRequestedByCheckData() {
  QFETCH(bool, fileExists);
  QFETCH(std::string, file);
  QFETCH(std::string, entry);
  QFETCH(Lines, messages);
  QFETCH(Lines, entryAfter);
  ProgramFixture f;
  ExamplesFolderScope scope(f.FolderPath());
  if (fileExists) WriteExamples(f.FolderPath(), file);
  TfrmQV& m = f.Start(kAllChecked).Main();
  // Start-up messages are cleared, so only those from the click are compared.
  f.Desktop.Messages.clear();
  m.reditEnterData->SetBytes(entry);
  m.Button1Click();
  QCOMPARE(f.Desktop.Messages, messages);
  QCOMPARE(m.reditEnterData->Lines(), entryAfter);
  // The data list is filled exactly when the row expects no message.
  QCOMPARE(f.Program->Results.DataList.Empty(), !messages.empty());
  // Every row, failed or not, leaves no action marked running.
  QVERIFY(!m.ActionRunning());
}

void ExamplesFileTest::leadingNumber_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<int>("number");
  QTest::newRow("digits only") << std::string("12") << 12;
  QTest::newRow("digits then text") << std::string("7Pa") << 7;
  QTest::newRow("leading zeros") << std::string("007") << 7;
  QTest::newRow("largest 32-bit number") << std::string("2147483647") << 2147483647;
  // Values past the 32-bit maximum stop at the maximum rather than wrapping.
  QTest::newRow("one more") << std::string("2147483648") << 2147483647;
  QTest::newRow("far beyond") << std::string("123456789012345678901234567890") << 2147483647;
}

void ExamplesFileTest::leadingNumber() {
  QFETCH(std::string, text);
  QFETCH(int, number);
  QCOMPARE(LeadingNumber(text), number);
}

void ExamplesFileTest::shippedTasksCheck() {
  // The file beside the program: every task loads, checks and has models.
  ProgramFixture f;
  TProgram& p = f.Start(kAllChecked);
  TfrmQV& m = p.Main();
  QVERIFY(f.Desktop.Messages.empty());
  int tasks = 0;
  for (const std::string& line : m.reditExercises->Lines())
    if (line.rfind("******* Task ", 0) == 0) ++tasks;
  QVERIFY(tasks >= 5);
  for (int task = 1; task <= tasks; ++task) {
    m.reditEnterData->SetBytes(std::to_string(task));
    m.Button1Click();
    QVERIFY2(f.Desktop.Messages.empty(), qPrintable(QString::number(task)));
    QVERIFY(!p.Results.DataList.Empty());
    // Each task must produce a model count label ending in " models" whose text does not start
    // with "0".
    const QString models = p.Method().lblmodels->text();
    QVERIFY2(models.endsWith(QStringLiteral(" models")) && !models.startsWith(QLatin1Char('0')),
             qPrintable(models));
  }
  // One past the counted tasks must give the count message, so the count read from the list
  // matches the loader's count.
  m.reditEnterData->SetBytes(std::to_string(tasks + 1));
  m.Button1Click();
  QCOMPARE(f.Desktop.Messages, Lines{"Only " + std::to_string(tasks) + " tasks in file"});
}

QTEST_MAIN(ExamplesFileTest)
#include "examples_file_test.moc"
