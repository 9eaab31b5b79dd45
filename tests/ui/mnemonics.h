// The Alt letters of a window as a user meets them: the captions of its
// buttons, check boxes, group boxes and tab pages, by the letter each
// underlines. A control counts shown or not, since controls come and go with
// the window's state; but what a hidden panel or page holds cannot be reached
// until the panel is back, so it does not count while the panel is hidden.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QStringList>
#include <QTabWidget>
#include <map>

namespace mnemonics {

// Hidden itself (a tab widget) or inside a hidden panel or page of Window. A
// group box is no panel: it comes and goes with its radio buttons.
inline bool OutOfReach(const QWidget* w, const QWidget& Window, bool Self) {
  if (Self && w->isHidden()) return true;
  for (const QWidget* p = w->parentWidget(); p && p != &Window; p = p->parentWidget())
    if (p->isHidden() && !qobject_cast<const QGroupBox*>(p)) return true;
  return false;
}

inline std::map<QString, QStringList> CaptionsByAltLetter(QWidget& Window) {
  QStringList captions;
  for (const QWidget* w : Window.findChildren<QWidget*>()) {
    if (w->window() != &Window) continue;
    if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
      if (OutOfReach(tabs, Window, true)) continue;
      for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
      continue;
    }
    if (OutOfReach(w, Window, false)) continue;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) captions << b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) captions << g->title();
  }
  std::map<QString, QStringList> byKey;
  for (const QString& caption : captions)
    if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty())
      byKey[key.toString()] << caption;
  return byKey;
}

// Each letter that two controls share, with their captions.
inline QStringList Clashes(QWidget& Window) {
  QStringList clashes;
  for (const auto& [key, owners] : CaptionsByAltLetter(Window))
    if (owners.size() > 1) clashes << key + ": " + owners.join(QStringLiteral(", "));
  return clashes;
}

}  // namespace mnemonics

// Fails the test with the letters that reach more than one control.
#define QVERIFY_ONE_CONTROL_PER_LETTER(window)                                  \
  do {                                                                          \
    const QStringList clashes_ = mnemonics::Clashes(window);                    \
    QVERIFY2(clashes_.isEmpty(), qPrintable(clashes_.join(QLatin1Char('\n')))); \
  } while (false)
