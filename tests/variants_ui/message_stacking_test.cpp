// The progress window and the message boxes over it on a real X display: a
// virtual X server (Xvfb) of its own with the openbox window manager, and the
// program (message_stacking_child.cpp) driven through actions that show the
// progress window: check data (which frees the results), calculate with and
// without "Hide window", Clear and the export. Each progress window has the
// focus (the window manager's _NET_ACTIVE_WINDOW) as it opens, with no click:
// Escape pressed with xdotool, whose keys go to the focused window only,
// reaches it and asks "Stop?" where Stop is offered, and so does Alt+S in a
// calculation; when the action has ended the main window has the focus
// again and a key reaches it. Each box ("Stop?" from Escape, Alt+S, the
// manager's close key and a click on Stop, the memory message during the
// level loops and during the model search, Clear's question, an error of the
// export) must lie above the progress window, which the manager keeps above
// ordinary windows, and have the focus (_NET_CLIENT_LIST_STACKING and
// _NET_ACTIVE_WINDOW); it is answered with a key. The progress window asks
// the manager for no close (openbox offers it anyway): its close key and
// Escape ask "Stop?", and answered No the calculation runs on with every
// window there.
//
// Skipped when Xvfb, openbox, xprop or xdotool is not installed
// (scripts/install-deps.sh tests installs them). QV_STACKING_SHOTS=FOLDER
// keeps a picture of the screen at every box, progress window and action's
// end.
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
  for (const QString& w : L.Words.mid(4)) v[w.section('=', 0, 0)] = w.section('=', 1);
  return v;
}

// The actions of a state that show the progress window, in order.
QStringList Actions(const QString& State) {
  if (State == QLatin1String("error")) return {"save"};
  if (State == QLatin1String("clear")) return {"clear"};
  return {"check", "calculate"};
}

// The window manager hints' flag for the functions and the close function.
constexpr unsigned kMwmFunctions = 0x1;
constexpr unsigned kMwmClose = 0x20;

quint64 WindowId(const QString& Hex) { return Hex.toULongLong(nullptr, 16); }
QString Hex(quint64 Window) { return QStringLiteral("0x") + QString::number(Window, 16); }

// How long the window manager may take to give a window the focus on a busy
// machine (each wait ends as soon as it has).
constexpr qint64 kFocusWait = 20000;

}  // namespace

class MessageStackingTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void progressWindowsAndBoxesTakeTheFocus_data();
  void progressWindowsAndBoxesTakeTheFocus();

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
  // Waits until the window is the active one; false when it does not come
  // to that.
  bool ActiveSoon(quint64 Window, QString& Seen);
  // Waits until the box is the top window with the focus; false when it
  // does not come to that.
  bool BoxOnTopWithFocus(quint64 Box, quint64 Progress, QString& Seen);
  std::optional<Line> NextLine(int Milliseconds);
  // The child's next line, which must be of the kind.
  void Expect(const QString& Kind, Line& Said);
  // A key pressed as a user does, where the focus is.
  void Press(const char* Key);
  // The key that the window with the focus must have got.
  void ExpectKeyIn(quint64 Window);
  // Checks the box, which must lie over the progress window Under (0: none
  // shows), and answers it with the key; Button, when given, is the one the
  // key must press.
  void Answer(const Line& Box, quint64 Under, const QString& Text, const char* Key,
              const QString& Button = {});
  // The progress window as it shows: the focus, Escape (in a calculation
  // Alt+S too, and the manager's close key in the escape state), "Stop?"
  // asked where Stop is offered.
  void ProgressShown(const Line& Progress);
  // The action's end: the main window with the focus and how it came back.
  void ActionEnded(const Line& After);
  // Lets the held program go on.
  void Go();
  void Shot(const QString& Name);

  Tools tools_;
  QTemporaryDir folder_;
  QProcess xvfb_, openbox_, child_;
  QString display_;
  QStringList said_;  // the child's lines so far
  int shots_ = 0;
  QString build_;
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
    for (quint64 id : stack) Seen += QStringLiteral(" ") + Hex(id);
    Seen += QStringLiteral(", active ") + Hex(active);
    const bool listed = at(Box) < static_cast<std::ptrdiff_t>(stack.size());
    const bool top = listed && stack.back() == Box;
    const bool aboveProgress =
        Progress == 0 || (listed && at(Progress) < static_cast<std::ptrdiff_t>(stack.size()) &&
                          at(Progress) < at(Box));
    if (top && aboveProgress && active == Box) return true;
    QThread::msleep(100);
  } while (clock.elapsed() < kFocusWait);
  return false;
}

bool MessageStackingTest::ActiveSoon(quint64 Window, QString& Seen) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const quint64 active = Active();
    Seen = QStringLiteral("active ") + Hex(active);
    if (active == Window) return true;
    if (clock.elapsed() > kFocusWait) return false;
    QThread::msleep(100);
  }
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

void MessageStackingTest::Expect(const QString& Kind, Line& Said) {
  const std::optional<Line> line = NextLine(240000);
  QVERIFY2(line, qPrintable("the program stopped talking after:\n" + said_.join('\n')));
  QVERIFY2(line->Kind == Kind, qPrintable("expected a line \"" + Kind + "\":\n" + said_.join('\n')));
  Said = *line;
}

void MessageStackingTest::Press(const char* Key) { Tool(tools_.Xdotool, {"key", Key}); }

void MessageStackingTest::ExpectKeyIn(quint64 Window) {
  Line key;
  Expect(QStringLiteral("key"), key);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(WindowId(key.State), Window);
}

void MessageStackingTest::Answer(const Line& Box, quint64 Under, const QString& Text,
                                 const char* Key, const QString& Button) {
  if (!Text.isEmpty())
    QVERIFY2(Box.Text == Text, qPrintable("expected \"" + Text + "\" after:\n" + said_.join('\n')));
  const quint64 box = WindowId(Box.Words.value(2));
  const quint64 under = WindowId(Box.Words.value(3));
  QVERIFY2(under == Under, qPrintable(Box.State + ": box over " + Hex(under) + ", not " + Hex(Under)));
  QString seen;
  const bool onTop = BoxOnTopWithFocus(box, under, seen);
  Shot(build_ + "-" + Box.State + "-box");
  QVERIFY2(onTop, qPrintable(Box.State + ": box " + Hex(box) + " over progress " + Hex(under) +
                             "; " + seen));
  // Only the window with the focus gets the key.
  Press(Key);
  Line answered;
  Expect(QStringLiteral("answered"), answered);
  if (QTest::currentTestFailed()) return;
  if (!Button.isEmpty()) QCOMPARE(answered.Words.value(2), Button);
}

void MessageStackingTest::ProgressShown(const Line& Progress) {
  const QString action = Progress.Words.value(2);
  const QString window = Progress.Words.value(3);
  const quint64 id = WindowId(window);
  const QString where = Progress.State + " " + action + ": progress window " + window;
  // The manager is asked for no close (openbox offers it all the same).
  const QStringList hints =
      Tool(tools_.Xprop, {"-id", window, "_MOTIF_WM_HINTS"}).section('=', 1).split(',');
  QVERIFY2(hints.size() >= 2 && (hints[0].trimmed().toUInt(nullptr, 16) & kMwmFunctions) &&
               !(hints[1].trimmed().toUInt(nullptr, 16) & kMwmClose),
           qPrintable(hints.join(',')));
  // The freeing of check data and Clear runs to its end; the rest offer Stop.
  const bool stopOffered = Progress.Words.value(4) == QLatin1String("1");
  QCOMPARE(stopOffered, action == QLatin1String("calculate") || action == QLatin1String("save"));

  // With no click: the focus is the window's as it opens.
  QString seen;
  const bool focused = ActiveSoon(id, seen);
  Shot(build_ + "-" + Progress.State + "-" + action);
  QVERIFY2(focused, qPrintable(where + " has not the focus; " + seen));
  std::vector<const char*> keys{"Escape"};
  if (action == QLatin1String("calculate")) keys.push_back("alt+s");  // Stop's mnemonic
  // The manager's close key too, which reaches the program as a close.
  if (Progress.State == QLatin1String("escape") && action == QLatin1String("calculate"))
    keys.insert(keys.begin(), "alt+F4");
  for (const char* key : keys) {
    // Back with the window once the last "Stop?" has gone.
    QVERIFY2(ActiveSoon(id, seen), qPrintable(where + " has not the focus back; " + seen));
    Press(key);
    // One press reaches the window as a key: Alt of a chord, whose other
    // key the manager takes (F4) or the toolkit as a shortcut (S).
    ExpectKeyIn(id);
    if (QTest::currentTestFailed()) return;
    if (!stopOffered) continue;
    Line box;
    Expect(QStringLiteral("box"), box);
    if (QTest::currentTestFailed()) return;
    Answer(box, id, QStringLiteral("Stop?"), "Escape", QStringLiteral("No"));
    if (QTest::currentTestFailed()) return;
  }
  Go();
}

void MessageStackingTest::ActionEnded(const Line& After) {
  const QString action = After.Words.value(2);
  const quint64 main = WindowId(After.Words.value(3));
  QString seen;
  const bool focused = ActiveSoon(main, seen);
  Shot(build_ + "-" + After.State + "-" + action + "-after");
  QVERIFY2(focused, qPrintable(After.State + " " + action + ": the main window " + Hex(main) +
                               " has not the focus back; " + seen));
  // A key that does nothing where it lands.
  Press("shift");
  ExpectKeyIn(main);
  if (QTest::currentTestFailed()) return;
  std::map<QString, QString> v = Values(After);
  const QString where = After.State + " " + action + ": ";
  for (const char* key : {"visible", "enabled", "entry"})
    QVERIFY2(v[key] == QLatin1String("1"), qPrintable(where + key));
  QCOMPARE(v["progress"], QStringLiteral("0"));
  if (action == QLatin1String("clear"))
    QVERIFY2(v["data"].toInt() == 0, qPrintable(where + "data"));
  if (action == QLatin1String("check") || action == QLatin1String("calculate"))
    QVERIFY2(v["data"].toInt() > 0, qPrintable(where + "data"));
  if (action == QLatin1String("calculate"))
    QVERIFY2(v["rows"].toInt() > 1, qPrintable(where + "rows"));
  Go();
}

void MessageStackingTest::Go() {
  child_.write("go\n");
  child_.waitForBytesWritten(10000);
}

void MessageStackingTest::progressWindowsAndBoxesTakeTheFocus_data() {
  QTest::addColumn<QString>("build");
  QTest::addColumn<QStringList>("states");
  QTest::newRow("CIL") << "CIL"
                       << QStringList{"stop", "search", "escape", "error", "shown", "clear"};
  // The other builds' calculations run out of memory in their own places.
  QTest::newRow("HIL-") << "HIL-" << QStringList{"search", "escape"};
  QTest::newRow("HIL") << "HIL" << QStringList{"search", "escape"};
}

// The states in order, each a check and a calculation, or an export or
// Clear; each action is held at its progress window and at its end until
// the test has looked and pressed its keys.
void MessageStackingTest::progressWindowsAndBoxesTakeTheFocus() {
  QFETCH(QString, build);
  QFETCH(QStringList, states);
  build_ = build;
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

  // The boxes each action shows besides those Escape asks, in order, and
  // the key that answers each with the button it presses.
  struct Box {
    QString Text;  // empty: any text
    const char* Key;
    QString Button = QString();  // empty: any
    bool OverProgress = true;    // else asked before the progress window shows
  };
  const QString stop = QStringLiteral("Stop?");
  const QString memory = QString::fromLatin1(kOutOfMemoryText);
  std::map<QString, std::vector<Box>> boxes{
      {"stop calculate", {{stop, "Return", "Yes"}}},  // from the Stop button
      {"escape calculate", {{memory, "Return"}}},
      {"search calculate", {{memory, "Return"}}},
      {"error save", {{QString(), "Return"}}},
      {"clear clear", {{QStringLiteral("Clear data and calculations?"), "Return", "OK", false}}}};
  std::map<QString, std::size_t> answered;
  QStringList done, due;
  quint64 progress = 0;  // the last progress window shown
  for (const QString& state : states)
    for (const QString& action : Actions(state)) due << state + " " + action;

  for (;;) {
    const std::optional<Line> next = NextLine(240000);
    QVERIFY2(next, qPrintable("the program stopped talking after:\n" + said_.join('\n')));
    const Line& line = *next;
    if (line.Kind == QLatin1String("end")) break;
    QVERIFY2(line.Kind != QLatin1String("quitting"), "the program is ending");
    if (line.Kind == QLatin1String("progress")) {
      progress = WindowId(line.Words.value(3));
      ProgressShown(line);
    } else if (line.Kind == QLatin1String("box")) {
      // The action's own box, which the progress window lies under while
      // the work shows it.
      const QString action = due.value(done.size());
      std::vector<Box>& expected = boxes[action];
      std::size_t& n = answered[action];
      QVERIFY2(n < expected.size(),
               qPrintable("an unexpected box: " + line.Text + " after:\n" + said_.join('\n')));
      Answer(line, expected[n].OverProgress ? progress : 0, expected[n].Text, expected[n].Key,
             expected[n].Button);
      ++n;
    } else if (line.Kind == QLatin1String("after")) {
      const QString action = line.State + " " + line.Words.value(2);
      QCOMPARE(action, due.value(done.size()));
      QCOMPARE(answered[action], boxes[action].size());
      ActionEnded(line);
      done << action;
    } else {
      QFAIL(qPrintable("unexpected: " + said_.back()));
    }
    if (QTest::currentTestFailed()) return;
  }
  QVERIFY(child_.waitForFinished(30000));
  QCOMPARE(child_.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child_.exitCode(), 0);
  QCOMPARE(done, due);
}

QTEST_GUILESS_MAIN(MessageStackingTest)
#include "message_stacking_test.moc"
