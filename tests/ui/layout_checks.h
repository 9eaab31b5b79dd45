// Geometry checks of a window's controls as they stand: every shown control
// lies inside its parent's contents rectangle (in a group box: below the
// title), is big enough for its caption, and overlaps no shown sibling.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <vector>

namespace layout_checks {

// The window's own controls: named widgets of the kinds a user reads or
// clicks. Qt's inner widgets (scroll areas' bars, tab bars) carry no name or
// a "qt_" one.
inline std::vector<QWidget*> Controls(QWidget& Window) {
  std::vector<QWidget*> controls;
  for (QWidget* w : Window.findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    if (!w->isVisibleTo(&Window)) continue;
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
        qobject_cast<QGroupBox*>(w) || qobject_cast<QScrollBar*>(w) ||
        qobject_cast<QProgressBar*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QLineEdit*>(w))
      controls.push_back(w);
  }
  return controls;
}

inline QString Describe(const QWidget* w) {
  const QRect g = w->geometry();
  return QStringLiteral("%1 (%2,%3 %4x%5)")
      .arg(w->objectName())
      .arg(g.x())
      .arg(g.y())
      .arg(g.width())
      .arg(g.height());
}

// The caption without its accelerator marks.
inline QString Caption(const QAbstractButton* b) {
  QString text = b->text();
  return text.remove(QLatin1Char('&'));
}

// Why W is too small for what it shows, or an empty text.
inline QString TooSmall(const QWidget* w) {
  const QSize size = w->size();
  auto compare = [&](QSize need) {
    if (size.width() >= need.width() && size.height() >= need.height()) return QString();
    return QStringLiteral("needs %1x%2").arg(need.width()).arg(need.height());
  };
  if (auto* push = qobject_cast<const QPushButton*>(w)) {
    // A push button's size hint has a style minimum width; the caption is what must fit.
    const QFontMetrics fm(push->font());
    return compare({fm.horizontalAdvance(Caption(push)) + 8, fm.height() + 4});
  }
  if (qobject_cast<const QAbstractButton*>(w)) return compare(w->sizeHint());
  if (auto* edit = qobject_cast<const QLineEdit*>(w))
    return compare({QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 8,
                    QFontMetrics(edit->font()).height() + 4});
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() && !label->pixmap().isNull()) return compare(label->pixmap().size());
    if (label->text().isEmpty()) return {};
    if (label->wordWrap()) return compare({0, label->heightForWidth(size.width())});
    return compare(label->sizeHint());
  }
  if (auto* box = qobject_cast<const QGroupBox*>(w))
    return compare({QFontMetrics(box->font()).horizontalAdvance(box->title()) + 12,
                    box->minimumSizeHint().height()});
  return {};
}

// Every fault of the window's shown controls, one line each.
inline QStringList Faults(QWidget& Window) {
  QStringList faults;
  const std::vector<QWidget*> controls = Controls(Window);
  for (QWidget* w : controls) {
    const QWidget* parent = w->parentWidget();
    // A control without size shows nothing; too small if it has a caption.
    if (!w->geometry().isEmpty() && !parent->contentsRect().contains(w->geometry()))
      faults << Describe(w) + QStringLiteral(" leaves the contents of ") + parent->objectName();
    if (const QString small = TooSmall(w); !small.isEmpty())
      faults << Describe(w) + QStringLiteral(" is too small: ") + small;
    for (QWidget* other : controls)
      if (other < w && other->parentWidget() == parent &&
          other->geometry().intersects(w->geometry()))
        faults << Describe(w) + QStringLiteral(" overlaps ") + Describe(other);
  }
  return faults;
}

// Every fault of the shown controls inside Area seen from the window: a
// control that leaves the window's client area, or that overlaps another
// control, nested in other panels or not (a group box and its radio buttons
// hold one another and do not count).
inline QStringList WindowFaults(QWidget& Window, QWidget& Area) {
  QStringList faults;
  const std::vector<QWidget*> controls = Controls(Area);
  auto inWindow = [&Window](const QWidget* w) {
    return QRect(w->mapTo(&Window, QPoint(0, 0)), w->size());
  };
  for (QWidget* w : controls) {
    if (w->geometry().isEmpty()) continue;
    const QRect r = inWindow(w);
    if (!Window.rect().contains(r))
      faults << Describe(w) + QStringLiteral(" leaves the window at %1,%2").arg(r.x()).arg(r.y());
    for (QWidget* other : controls)
      if (other < w && !other->geometry().isEmpty() && !w->isAncestorOf(other) &&
          !other->isAncestorOf(w) && inWindow(other).intersects(r))
        faults << Describe(w) + QStringLiteral(" overlaps ") + Describe(other);
  }
  return faults;
}

}  // namespace layout_checks

// Fails the test with the faults of the controls inside Area, seen from the window.
#define QVERIFY_IN_WINDOW(window, area)                                       \
  do {                                                                        \
    const QStringList faults_ = layout_checks::WindowFaults(window, area);    \
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QLatin1Char('\n')))); \
  } while (false)

// Fails the test with the faults listed.
#define QVERIFY_LAID_OUT(window)                                         \
  do {                                                                   \
    const QStringList faults_ = layout_checks::Faults(window);           \
    QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QLatin1Char('\n')))); \
  } while (false)
