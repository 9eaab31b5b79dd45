/*
 * Builds the Dab-number dialog in code with fixed geometry and hands its answer back through the
 * shared calculation state. ShowModal clears State.ProgressTotal, runs the dialog's loop with the
 * heap budget paused, and returns whatever OK or CANCEL left there. OK writes 1 when only used
 * items are wanted, the entered number when it is a whole number above zero, or 0 after a warning.
 * CANCEL and Esc write 0. Each button and the used-only box reach their handlers through the main
 * window's Guard.
 */
#include "dab_number_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <charconv>

#include "desktop.h"
#include "heap_budget.h"
#include "main_window.h"

namespace {

QCheckBox* Box(QWidget* parent, const char* name, const char* caption, QRect g) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(g);
  return c;
}

// With auto-default off, neither button becomes the dialog's default when it gets focus.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect g) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(g);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

std::optional<std::int64_t> WholeNumber(const std::string& Text) {
  // Example: "  +42 " trims to "+42", loses its sign and parses to 42. "4 2" fails because
  // from_chars stops at the blank. An all-blank entry returns nothing before any character is
  // indexed.
  const auto first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const auto last = Text.find_last_not_of(' ');
  std::string digits = Text.substr(first, last - first + 1);
  if (digits[0] == '+') digits.erase(0, 1);
  std::int64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // A lone "+" leaves digits empty, which the empty test and from_chars both reject. A minus sign
  // passes through to from_chars, and the caller turns down values that are not above zero.
  if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

Tfrmdabnumber::Tfrmdabnumber(TfrmQV& Main, IDesktop& Desktop, TCalculationState& State)
    : QDialog(&Main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      desktop_(Desktop), state_(State) {
  setObjectName(QStringLiteral("frmdabnumber"));
  setWindowTitle(QStringLiteral("Dab or set number?"));
  setFixedSize(210, 125);
  QFont formFont(QStringLiteral("Arial"));
  formFont.setPixelSize(11);
  setFont(formFont);

  Label1 = new QLabel(QStringLiteral("Show number:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 8, 72, 16);
  dabnumber = new QLineEdit(QStringLiteral("Write Number here"), this);
  dabnumber->setObjectName(QStringLiteral("dabnumber"));
  dabnumber->setGeometry(82, 6, 120, 20);
  // Qt's check boxes need 19 pixels in this font: the rows are 19 apart.
  btnall = Box(this, "btnall", "&All numbers smaller than this one", {8, 29, 200, 19});
  cblevel = Box(this, "cblevel", "Search on &level (instead of number)", {8, 48, 200, 19});
  cbsu = Box(this, "cbsu", "Only show &used dabs/sets", {8, 67, 200, 19});
  Button1 = Button(this, "Button1", "&OK", {24, 92, 75, 25});
  Button2 = Button(this, "Button2", "&CANCEL", {112, 92, 75, 25});

  connect(Button1, &QPushButton::clicked, this,
          Main.Guard(this, &Tfrmdabnumber::Button1Click));
  connect(Button2, &QPushButton::clicked, this,
          Main.Guard(this, &Tfrmdabnumber::Button2Click));
  connect(cbsu, &QCheckBox::toggled, this, Main.Guard(this, &Tfrmdabnumber::cbsuClick));
}

std::int64_t Tfrmdabnumber::ShowModal() {
  // An answer that never came (the dialog closed some other way) is a cancel.
  state_.ProgressTotal = 0;
  {
    // The dialog's own event loop runs with the budget paused.
    THeapBudgetPause pause;
    exec();
  }
  return state_.ProgressTotal;
}

void Tfrmdabnumber::Button1Click() {
  // With used-only checked, the answer is 1 whatever the entry says.
  if (cbsu->isChecked()) {
    state_.ProgressTotal = 1;
  } else {
    const auto n = WholeNumber(dabnumber->text().toLatin1().toStdString());
    // An invalid or non-positive entry still closes the dialog as accepted, but with 0, which
    // ShowModal's caller reads as a cancel.
    if (!n || *n <= 0) {
      desktop_.ShowMessage(this, kNumberAboveZero);
      state_.ProgressTotal = 0;
    } else {
      state_.ProgressTotal = *n;
    }
  }
  done(QDialog::Accepted);
}

void Tfrmdabnumber::Button2Click() {
  state_.ProgressTotal = 0;
  done(QDialog::Rejected);
}

void Tfrmdabnumber::reject() { Button2Click(); }

void Tfrmdabnumber::cbsuClick() {
  // The number and its options have no effect when only used items are shown, so they are disabled
  // while cbsu is checked.
  const bool free = !cbsu->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, dabnumber, btnall, cblevel})
    w->setEnabled(free);
}
