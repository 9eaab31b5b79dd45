// Message boxes over the progress window on a real X display: a virtual X
// server (Xvfb) of its own with the openbox window manager, and the program
// (message_stacking_child.cpp) driven into each state in which a box shows
// while the progress window is up: "Stop?" from the Stop button and from
// Escape, the memory message during the level loops and during the model
// search, and an error of the export. Each box must lie above the progress
// window, which the manager keeps above ordinary windows, and have the focus
// (the window manager's _NET_CLIENT_LIST_STACKING and _NET_ACTIVE_WINDOW);
// it is then answered with a key, which only the focused window gets. The
// progress window asks the manager for no close (openbox offers it anyway):
// its close key and Escape ask "Stop?", and answered No the calculation runs
// on to its end with every window there.
//
// Skipped when Xvfb, openbox, xprop or xdotool is not installed
// (scripts/install-deps.sh tests installs them). QV_STACKING_SHOTS=FOLDER
// keeps a picture of the screen at every box.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "long_work.h"

namespace {

// What the test needs of the X tools: their paths, or the names missing.
struct Tools {
  QString Xvfb, Openbox, Xprop, Xdotool, Import;
  QStringList Missing;
};

Tools FindTools() {
  Tools t;
  for (auto [path, name] : {std::pair{&t.Xvfb, "Xvfb"}, std::pair{&t.Openbox, "openbox"},
                            std::pair{&t.Xprop, "xprop"}, std::pair{&t.Xdotool, "xdotool"}}) {
    *path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path->isEmpty()) t.Missing << QString::fromLatin1(name);
  }
  t.Import = QStandardPaths::findExecutable(QStringLiteral("import"));
  return t;
}

// One line of the child: its first word, the state, and the rest in words.
struct Line {
  QString Kind, State;
  QStringList Words;
  QString Text;  // a box's text: everything after its windows
};

Line Parse(const QString& Raw) {
  Line l;
  l.Words = Raw.split(QLatin1Char(' '));
  l.Kind = l.Words.value(0);
  l.State = l.Words.value(1);
  if (l.Kind == QLatin1String("box")) l.Text = Raw.section(QLatin1Char(' '), 4);
  return l;
}

// "key=value" words of an "after" line.
std::map<QString, QString> Values(const Line& L) {
  std::map<QString, QString> v;
  for (const QString& w : L.Words.mid(2)) v[w.section('=', 0, 0)] = w.section('=', 1);
  return v;
}

// The window manager hints' flag for the functions and the close function.
constexpr unsigned kMwmFunctions = 0x1;
constexpr unsigned kMwmClose = 0x20;

quint64 WindowId(const QString& Hex) { return Hex.toULongLong(nullptr, 16); }

}  // namespace

class MessageStackingTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void boxesLieAboveTheProgressWindowWithTheFocus_data();
  void boxesLieAboveTheProgressWindowWithTheFocus();

 private:
  // Runs a tool on the display; its standard output.
  QString Tool(const QString& Program, const QStringList& Arguments);
  // Whether the tool ran on the display and ended well.
  bool ToolSucceeds(const QString& Program, const QStringList& Arguments);
  void RunTool(QProcess& P, const QString& Program, const QStringList& Arguments);
  // Starts Xvfb; false when its display takes no client.
  bool StartServer();
  void StopServers();
  void StartDisplay();
  // The window manager's stacking, bottom to top, and its active window.
  std::vector<quint64> Stacking();
  quint64 Active();
  // Waits until the box is the top window with the focus; false when it
  // does not come to that.
  bool BoxOnTopWithFocus(quint64 Box, quint64 Progress, QString& Seen);
  // Clicks on the window's text, which gives it the focus, until the
  // manager has given it; false when it does not.
  bool Focus(const QString& Window);
  std::optional<Line> NextLine(int Milliseconds);
  void Shot(const QString& Name);

  Tools tools_;
  QTemporaryDir folder_;
  QProcess xvfb_, openbox_, child_;
  QString display_;
  QStringList said_;  // the child's lines so far
  int shots_ = 0;
};

void MessageStackingTest::init() {
  said_.clear();
  tools_ = FindTools();
  if (!tools_.Missing.isEmpty())
    QSKIP(qPrintable(QStringLiteral("not installed: ") + tools_.Missing.join(QStringLiteral(", ")) +
                     QStringLiteral(" (scripts/install-deps.sh tests)")));
  StartDisplay();
}

void MessageStackingTest::cleanup() {
  if (child_.state() != QProcess::NotRunning) {
    child_.terminate();
    if (!child_.waitForFinished(3000)) {
      child_.kill();
      child_.waitForFinished(3000);
    }
  }
  StopServers();
}

QString MessageStackingTest::Tool(const QString& Program, const QStringList& Arguments) {
  QProcess p;
  RunTool(p, Program, Arguments);
  return QString::fromLatin1(p.readAllStandardOutput());
}

bool MessageStackingTest::ToolSucceeds(const QString& Program, const QStringList& Arguments) {
  QProcess p;
  RunTool(p, Program, Arguments);
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void MessageStackingTest::RunTool(QProcess& P, const QString& Program, const QStringList& Arguments) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  P.setProcessEnvironment(env);
  P.start(Program, Arguments);
  if (!P.waitForFinished(10000)) {
    P.kill();
    P.waitForFinished(3000);
  }
}

bool MessageStackingTest::StartServer() {
  // Xvfb picks a free display and writes its number to the file. It must
  // not reset when its last client leaves: a client connecting meanwhile
  // (openbox after the check below) would be turned away.
  const QString numberFile = folder_.filePath(QStringLiteral("display"));
  QFile::remove(numberFile);  // the last try's
  display_.clear();
  xvfb_.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -displayfd 3 -screen 0 1280x800x24 "
                                                    "-nolisten tcp -noreset 3>\"$1\""),
               tools_.Xvfb, numberFile});
  if (!xvfb_.waitForStarted()) return false;
  QElapsedTimer clock;
  clock.start();
  QFile file(numberFile);
  while (display_.isEmpty() && clock.elapsed() < 20000 && xvfb_.state() == QProcess::Running) {
    if (file.open(QIODevice::ReadOnly)) {
      const QString number = QString::fromLatin1(file.readLine()).trimmed();
      file.close();
      if (!number.isEmpty()) display_ = QStringLiteral(":") + number;
    }
    if (display_.isEmpty()) QThread::msleep(50);
  }
  // The display is there once a client gets through; a server that never
  // lets one through (its number taken over from one still ending) is
  // started again.
  while (!display_.isEmpty() && clock.elapsed() < 20000) {
    if (ToolSucceeds(tools_.Xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"})) return true;
    QThread::msleep(100);
  }
  return false;
}

void MessageStackingTest::StopServers() {
  for (QProcess* p : {&openbox_, &xvfb_}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
}

void MessageStackingTest::StartDisplay() {
  bool up = false;
  for (int attempt = 0; attempt < 5 && !up; ++attempt) {
    StopServers();
    up = StartServer();
  }
  QVERIFY2(up, qPrintable("Xvfb gave no display that takes clients: " + display_));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  openbox_.setProcessEnvironment(env);
  openbox_.setProcessChannelMode(QProcess::MergedChannels);
  openbox_.start(tools_.Openbox, {});
  QVERIFY(openbox_.waitForStarted());
  // The manager is there once it names its check window on the root.
  const auto managed = [&] {
    return Tool(tools_.Xprop, {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains(QLatin1String("0x"));
  };
  QElapsedTimer clock;
  clock.start();
  // Waiting on the process notices its end.
  while (clock.elapsed() < 60000 && openbox_.state() == QProcess::Running && !managed())
    openbox_.waitForFinished(50);
  QVERIFY2(managed(), qPrintable("openbox did not start on " + display_ + ": " +
                                 QString::fromLocal8Bit(openbox_.readAll())));
}

std::vector<quint64> MessageStackingTest::Stacking() {
  std::vector<quint64> ids;
  const QString out = Tool(tools_.Xprop, {"-root", "_NET_CLIENT_LIST_STACKING"});
  for (const QString& w : out.section('#', 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
    ids.push_back(WindowId(w.trimmed()));
  return ids;
}

quint64 MessageStackingTest::Active() {
  return WindowId(Tool(tools_.Xprop, {"-root", "_NET_ACTIVE_WINDOW"}).section('#', 1).trimmed());
}

bool MessageStackingTest::BoxOnTopWithFocus(quint64 Box, quint64 Progress, QString& Seen) {
  QElapsedTimer clock;
  clock.start();
  do {
    const std::vector<quint64> stack = Stacking();
    const quint64 active = Active();
    const auto at = [&](quint64 id) { return std::find(stack.begin(), stack.end(), id) - stack.begin(); };
    Seen = QStringLiteral("stacking");
    for (quint64 id : stack) Seen += QStringLiteral(" 0x") + QString::number(id, 16);
    Seen += QStringLiteral(", active 0x") + QString::number(active, 16);
    const bool listed = at(Box) < static_cast<std::ptrdiff_t>(stack.size());
    const bool top = listed && stack.back() == Box;
    const bool aboveProgress =
        Progress == 0 || (listed && at(Progress) < static_cast<std::ptrdiff_t>(stack.size()) &&
                          at(Progress) < at(Box));
    if (top && aboveProgress && active == Box) return true;
    QThread::msleep(100);
  } while (clock.elapsed() < 5000);
  return false;
}

bool MessageStackingTest::Focus(const QString& Window) {
  QElapsedTimer clock;
  clock.start();
  // Again until the window is mapped and the manager has given the focus.
  for (int tick = 0; Active() != WindowId(Window); ++tick) {
    if (clock.elapsed() > 10000) return false;
    if (tick % 10 == 0)
      Tool(tools_.Xdotool, {"mousemove", "--window", Window, "30", "15", "click", "1"});
    QThread::msleep(50);
  }
  return true;
}

std::optional<Line> MessageStackingTest::NextLine(int Milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!child_.canReadLine()) {
    const int left = Milliseconds - static_cast<int>(clock.elapsed());
    if (left <= 0 || child_.state() == QProcess::NotRunning) return std::nullopt;
    child_.waitForReadyRead(std::min(left, 200));
  }
  said_ << QString::fromLatin1(child_.readLine()).trimmed();
  return Parse(said_.back());
}

void MessageStackingTest::Shot(const QString& Name) {
  const QString folder = qEnvironmentVariable("QV_STACKING_SHOTS");
  if (folder.isEmpty() || tools_.Import.isEmpty()) return;
  Tool(tools_.Import, {"-window", "root",
                       QDir(folder).filePath(QString::number(++shots_) + "-" + Name + ".png")});
}

void MessageStackingTest::boxesLieAboveTheProgressWindowWithTheFocus_data() {
  QTest::addColumn<QString>("build");
  QTest::addColumn<QStringList>("states");
  QTest::newRow("CIL") << "CIL" << QStringList{"stop", "search", "escape", "error"};
  // The other builds' calculations run out of memory in their own places.
  QTest::newRow("HIL-") << "HIL-" << QStringList{"search", "escape"};
  QTest::newRow("HIL") << "HIL" << QStringList{"search", "escape"};
}

// The states in order; each ends in an "after" line that says how the main
// window came back.
void MessageStackingTest::boxesLieAboveTheProgressWindowWithTheFocus() {
  QFETCH(QString, build);
  QFETCH(QStringList, states);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display_);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QV_MEMORY_LIMIT_MB"), QStringLiteral("300"));
  // The toolkit's own settings (the save dialog's last folder) stay in the
  // test's folder.
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.path());
  // Under the leak checker: what the X platform's libraries keep to the end.
  const QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
  env.insert(QStringLiteral("LSAN_OPTIONS"),
             QStringLiteral("suppressions=" XCB_LSAN_SUPPRESSIONS) +
                 (lsan.isEmpty() ? QString() : QStringLiteral(":") + lsan));
  child_.setProcessEnvironment(env);
  child_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child_.start(QStringLiteral(MESSAGE_STACKING_CHILD), QStringList{build} + states);
  QVERIFY(child_.waitForStarted());

  // The boxes each state shows, in order, and the key that answers each.
  struct Box {
    QString Text;  // empty: any text
    const char* Key;
    // Then Escape on the progress window.
    bool EscapeAfter = false;
  };
  const QString stop = QStringLiteral("Stop?");
  const QString memory = QString::fromLatin1(kOutOfMemoryText);
  std::map<QString, std::vector<Box>> boxes{
      {"stop", {{stop, "Return"}}},                      // Yes
      // The close key and Escape: No each time, then OK.
      {"escape", {{stop, "Escape", true}, {stop, "Escape"}, {memory, "Return"}}},
      {"search", {{memory, "Return"}}},
      {"error", {{QString(), "Return"}}}};
  std::map<QString, std::size_t> answered;
  QStringList done;
  QString progress;
  bool escapeDue = false;
  QString stopAnswer;  // the button a key pressed on "Stop?"

  for (;;) {
    const std::optional<Line> line = NextLine(240000);
    QVERIFY2(line, qPrintable("the program stopped talking after:\n" + said_.join('\n')));
    if (line->Kind == QLatin1String("end")) break;
    QVERIFY2(line->Kind != QLatin1String("quitting"), "the program is ending");
    if (line->Kind == QLatin1String("progress")) {
      progress = line->Words.value(2);
      // The manager is asked for no close (openbox offers it all the same).
      const QStringList hints =
          Tool(tools_.Xprop, {"-id", progress, "_MOTIF_WM_HINTS"}).section('=', 1).split(',');
      QVERIFY2(hints.size() >= 2 && (hints[0].trimmed().toUInt(nullptr, 16) & kMwmFunctions) &&
                   !(hints[1].trimmed().toUInt(nullptr, 16) & kMwmClose),
               qPrintable(hints.join(',')));
      if (line->State == QLatin1String("escape")) {
        // The manager's close key.
        QVERIFY(Focus(progress));
        Tool(tools_.Xdotool, {"key", "alt+F4"});
      }
      continue;
    }
    if (line->Kind == QLatin1String("box")) {
      std::vector<Box>& expected = boxes[line->State];
      std::size_t& n = answered[line->State];
      QVERIFY2(n < expected.size(), qPrintable("an unexpected box: " + line->Text));
      if (!expected[n].Text.isEmpty())
        QVERIFY2(line->Text == expected[n].Text,
                 qPrintable("expected \"" + expected[n].Text + "\" after:\n" + said_.join('\n')));
      const quint64 box = WindowId(line->Words.value(2));
      const quint64 under = WindowId(line->Words.value(3));
      QVERIFY2(under != 0, "the progress window was not up");
      QString seen;
      const bool onTop = BoxOnTopWithFocus(box, under, seen);
      Shot(build + "-" + line->State + "-" + QString::number(n));
      QVERIFY2(onTop, qPrintable(line->State + ": box 0x" + QString::number(box, 16) +
                                 " over progress 0x" + QString::number(under, 16) + "; " + seen));
      // Only the window with the focus gets the key.
      Tool(tools_.Xdotool, {"key", expected[n].Key});
      escapeDue = expected[n].EscapeAfter;
      if (line->Text == stop)
        stopAnswer = QLatin1String(expected[n].Key) == QLatin1String("Return") ? "Yes" : "No";
      ++n;
      continue;
    }
    if (line->Kind == QLatin1String("answered")) {
      // Return is Yes, Escape No.
      if (!stopAnswer.isEmpty()) QCOMPARE(line->Words.value(2), stopAnswer);
      stopAnswer.clear();
    }
    if (line->Kind == QLatin1String("answered") && escapeDue) {
      escapeDue = false;
      QVERIFY(Focus(progress));
      Tool(tools_.Xdotool, {"key", "Escape"});
      continue;
    }
    if (line->Kind == QLatin1String("after")) {
      done << line->State;
      QCOMPARE(answered[line->State], boxes[line->State].size());
      std::map<QString, QString> v = Values(*line);
      for (const char* key : {"visible", "enabled", "entry"})
        QVERIFY2(v[key] == QLatin1String("1"), qPrintable(line->State + ": " + key));
      QCOMPARE(v["progress"], QStringLiteral("0"));
      if (line->State != QLatin1String("error")) {
        QVERIFY(v["data"].toInt() > 0);
        QVERIFY(v["rows"].toInt() > 1);
      }
    }
  }
  QVERIFY(child_.waitForFinished(30000));
  QCOMPARE(child_.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child_.exitCode(), 0);
  QCOMPARE(done, states);
}

QTEST_GUILESS_MAIN(MessageStackingTest)
#include "message_stacking_test.moc"
