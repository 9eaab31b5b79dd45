#include "progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "cursors.h"
#include "desktop.h"
#include "desktop_messages.h"
#include "display_clock.h"
#include "refresh_throttle.h"
#include "stop_question.h"
#include "window_placement.h"
#include "heap_budget.h"

namespace {

constexpr int kClientWidth = 401;
// The layouts give the outer height of the window; the frame takes the rest.
constexpr int kFrameHeight = 30;

QLabel* Text(QWidget* parent, const char* name, const char* text, int pixels, bool bold,
             Qt::Alignment align, QRect geometry) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setPixelSize(pixels);
  f.setBold(bold);
  l->setFont(f);
  l->setAlignment(align | Qt::AlignVCenter);
  l->setGeometry(geometry);
  return l;
}

QPixmap BusyPicture() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(230, 140, 0));
  g.setPen(Qt::NoPen);
  g.drawPolygon(QPolygon({QPoint(3, 2), QPoint(13, 8), QPoint(3, 14)}));
  return p;
}

QPixmap DonePicture() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0, 150, 0), 3));
  g.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 13), QPoint(14, 3)}));
  return p;
}

QPixmap EmptyPicture() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  return p;
}

}  // namespace

Tfrmwachten::Tfrmwachten(IDesktop& Desktop, TCalculationState& State,
                         std::function<TCalculationOptions()> Options, QWidget* Owner,
                         const StepCodeTable& Steps)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      desktop_(Desktop), state_(State), readOptions_(std::move(Options)),
      options_(readOptions_ ? readOptions_() : TCalculationOptions{}),
      reporter_(State, options_, *this, Steps), owner_(Owner) {
  setObjectName(QStringLiteral("frmwachten"));
  setWindowTitle(QStringLiteral("Quarvel - Calculating ..."));
  // The program's form font: the longest texts of the small lines fit their
  // 386 pixels in it, not in the wider default font.
  QFont formFont(QStringLiteral("Arial"));
  formFont.setPixelSize(11);
  setFont(formFont);
  setFixedSize(kClientWidth, kCompactLayout.WindowHeight - kFrameHeight);
  SetControlCursor(this, Cursors::HourGlass);

  const Qt::Alignment centre = Qt::AlignHCenter;
  st_uitleg = Text(this, "st_uitleg", "", 16, true, centre, {8, 5, 377, 28});
  st_uitleg2 = Text(this, "st_uitleg2", "", 16, false, centre, {8, 40, 385, 25});
  // The small lines are as high as their text: line 4, moved up during the
  // Dab search, then clears line 3, and line 5 the detail bar.
  st_uitleg3 = Text(this, "st_uitleg3", "", 11, false, centre, {7, 71, 386, 14});
  st_uitleg4 = Text(this, "st_uitleg4", "", 11, false, centre, {7, 95, 386, 14});
  st_uitleg5 = Text(this, "st_uitleg5", "", 11, false, centre, {15, 103, 370, 14});
  st_uitleg5->hide();

  pbklein = new QProgressBar(this);
  pbklein->setObjectName(QStringLiteral("pbklein"));
  pbklein->setRange(0, kDetailBarMax);
  pbklein->setValue(0);
  pbklein->setTextVisible(false);
  pbklein->setGeometry(64, 120, 272, 9);
  pbbereken = new QProgressBar(this);
  pbbereken->setObjectName(QStringLiteral("pbbereken"));
  pbbereken->setRange(0, kOverallBarMax);
  pbbereken->setValue(0);
  pbbereken->setTextVisible(false);
  pbbereken->setGeometry(40, 136, 320, 17);

  btn_stop = new QPushButton(QStringLiteral("&Stop"), this);
  btn_stop->setObjectName(QStringLiteral("btn_stop"));
  btn_stop->setGeometry(136, 160, 138, 25);
  btn_stop->setAutoDefault(false);
  SetControlCursor(btn_stop, Cursors::AppStart);
  connect(btn_stop, &QPushButton::clicked, this, &Tfrmwachten::btn_stopClick);

  const Qt::Alignment left = Qt::AlignLeft;
  strel = Text(this, "strel", "Reliability", 16, false, left, {80, 72, 110, 20});
  strd = Text(this, "strd", "Minimal Dabs", 13, false, left, {72, 104, 120, 16});
  strg = Text(this, "strg", "Generalizations", 13, false, left, {72, 136, 120, 16});
  stma = Text(this, "stma", "Minimal Abnormality", 16, false, left, {216, 72, 180, 20});
  stmad = Text(this, "stmad", "Minimal Dabs", 13, false, left, {240, 104, 150, 16});
  stmas = Text(this, "stmas", "Minimal Choice sets", 13, false, left, {240, 120, 150, 16});
  stmag = Text(this, "stmag", "Generalizations", 13, false, left, {240, 136, 150, 16});

  const std::array<std::pair<const char*, QPoint>, kMarkCount> marks{{
      {"imgr", {56, 72}}, {"Imgrd", {48, 104}}, {"imgrg", {48, 136}}, {"imgma", {192, 72}},
      {"imgmad", {224, 104}}, {"imgmas", {224, 120}}, {"imgmag", {224, 136}}}};
  for (std::size_t i = 0; i < marks.size(); ++i) {
    auto* mark = new QLabel(this);
    mark->setObjectName(QString::fromLatin1(marks[i].first));
    mark->setGeometry(QRect(marks[i].second, QSize(16, 16)));
    Marks[i] = mark;
  }
  imgbusy = new QLabel(this);
  imgbusy->setObjectName(QStringLiteral("imgbusy"));
  imgbusy->setPixmap(BusyPicture());
  imgdone = new QLabel(this);
  imgdone->setObjectName(QStringLiteral("imgdone"));
  imgdone->setPixmap(DonePicture());
  imgniets = new QLabel(this);
  imgniets->setObjectName(QStringLiteral("imgniets"));
  imgniets->setPixmap(EmptyPicture());
  for (QWidget* w : std::initializer_list<QWidget*>{strel, strd, strg, stma, stmad, stmas, stmag,
                                                    imgbusy, imgdone, imgniets})
    w->hide();
  for (QLabel* m : Marks) m->hide();

  FormCreate();
}

void Tfrmwachten::FormCreate() {
  // Topmost; that alone does not activate it, showing it does. The window
  // manager is asked for no close button (the flags above leave out
  // Qt::WindowCloseButtonHint); some draw one all the same.
  if (owner_) owner_->installEventFilter(this);
  hide();
}

void Tfrmwachten::showEvent(QShowEvent* event) {
  THeapBudgetPause pause;
  // Centred over the main window, or over the screen while that is hidden;
  // inside the screen's free area either way.
  const QRect area = desktop_.AvailableArea(owner_ && owner_->isVisible() ? owner_ : this);
  const QRect over = owner_ && owner_->isVisible() ? owner_->frameGeometry() : area;
  if (over.isValid()) {
    QPoint at = over.center() - rect().center();
    if (area.isValid()) at = KeptInside({at, size().grownBy(kFrameAllowance)}, area);
    move(at);
  }
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // restored by the window manager
  // The user's keys go to the work's window: Escape and Alt+S must reach
  // Stop with no click. A window manager that does not focus a new window by
  // itself is asked to; the toolkit sends the request once it is mapped.
  ownerActivationDue_ = false;
  activateWindow();
}

void Tfrmwachten::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous() || !owner_) return;
  // The focus goes back to the main window, now or as it shows again, not
  // wherever the window manager falls back to.
  if (owner_->isVisible())
    owner_->activateWindow();
  else
    ownerActivationDue_ = true;
}

bool Tfrmwachten::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_ && event->type() == QEvent::Show && ownerActivationDue_) {
    ownerActivationDue_ = false;
    owner_->activateWindow();
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

// Code 35 comes once for every model a Dab search tests: hundreds of
// thousands of times on large data, where painting both windows each time
// made the search in the window a hundred times slower than the search
// itself. Its texts and bars are set every time; they are painted, and
// Stop is looked at, at most once per refresh interval.
bool ComesOncePerModel(std::int32_t Code) { return Code == 35; }

constexpr double kRefreshSeconds = kRefreshInterval * 86400;

}  // namespace

void Tfrmwachten::ShowStep(std::int32_t Code) {
  if (readOptions_) options_ = readOptions_();
  quiet_ = ComesOncePerModel(Code) && lastRefresh_ >= 0 &&
           DisplayClockOr(Clock).MonotonicSeconds() - lastRefresh_ < kRefreshSeconds;
  reporter_.ShowStep(Code);
  quiet_ = false;
}

void Tfrmwachten::SetLayout(const ProgressLayout& L) {
  setFixedHeight(L.WindowHeight - kFrameHeight);
  st_uitleg3->move(st_uitleg3->x(), L.Line3Top);
  st_uitleg4->move(st_uitleg4->x(), L.Line4Top);
  st_uitleg5->move(st_uitleg5->x(), L.Line5Top);
  pbklein->move(pbklein->x(), L.DetailTop);
  pbbereken->move(pbbereken->x(), L.OverallTop);
  btn_stop->move(btn_stop->x(), L.StopTop);
}

void Tfrmwachten::Apply(const ProgressViewUpdate& U) {
  const std::array<QLabel*, 5> lines{st_uitleg, st_uitleg2, st_uitleg3, st_uitleg4, st_uitleg5};
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (U.Lines[i]) lines[i]->setText(QString::fromLatin1(*U.Lines[i]));
  if (U.Line5Visible) st_uitleg5->setVisible(*U.Line5Visible);
  if (U.Line4Shift) st_uitleg4->move(st_uitleg4->x(), st_uitleg4->y() + *U.Line4Shift);
  if (U.DetailPosition) pbklein->setValue(*U.DetailPosition);
  if (U.DetailVisible) pbklein->setVisible(*U.DetailVisible);
  if (U.OverallPosition) pbbereken->setValue(*U.OverallPosition);
  if (U.OverallVisible) pbbereken->setVisible(*U.OverallVisible);
  if (U.Layout) SetLayout(*U.Layout);
  for (std::size_t i = 0; i < U.Marks.size(); ++i) {
    if (!U.Marks[i]) continue;
    shown_[i] = *U.Marks[i];
    const QLabel* source = *U.Marks[i] == MarkPicture::Busy   ? imgbusy
                           : *U.Marks[i] == MarkPicture::Done ? imgdone
                                                              : imgniets;
    Marks[i]->setPixmap(source->pixmap());
  }
  using M = ProgressMark;
  auto mark = [this](M m) { return Marks[static_cast<std::size_t>(m)]; };
  if (U.ReliabilityChecklistVisible)
    for (QWidget* w : {static_cast<QWidget*>(strel), static_cast<QWidget*>(strd),
                       static_cast<QWidget*>(strg), static_cast<QWidget*>(mark(M::imgr)),
                       static_cast<QWidget*>(mark(M::Imgrd)), static_cast<QWidget*>(mark(M::imgrg))})
      w->setVisible(*U.ReliabilityChecklistVisible);
  if (U.MAChecklistVisible)
    for (QWidget* w : {static_cast<QWidget*>(stma), static_cast<QWidget*>(stmad),
                       static_cast<QWidget*>(stmas), static_cast<QWidget*>(stmag),
                       static_cast<QWidget*>(mark(M::imgma)), static_cast<QWidget*>(mark(M::imgmad)),
                       static_cast<QWidget*>(mark(M::imgmas)), static_cast<QWidget*>(mark(M::imgmag))})
      w->setVisible(*U.MAChecklistVisible);
}

void Tfrmwachten::Repaint() {
  if (quiet_) return;
  THeapBudgetPause pause;  // painting
  if (owner_) owner_->repaint();
  repaint();
}

void Tfrmwachten::ProcessMessages() {
  if (quiet_) return;
  desktop_.ProcessMessages();
  lastRefresh_ = DisplayClockOr(Clock).MonotonicSeconds();
}

void Tfrmwachten::btn_stopClick() {
  TDesktopMessages messages(desktop_, this);
  AskStop(state_, messages);
}

void Tfrmwachten::OfferStop(bool Offered) { btn_stop->setVisible(Offered); }

bool Tfrmwachten::StopOffered() const { return !btn_stop->isHidden(); }

// Closed, the window would leave the work running unseen and without its
// Stop; while the main window hides during a calculation it is the program's
// only window, and closing that ends the program with the data and results.
// Escape and a close request mean "stop this" and ask as Stop asks.

void Tfrmwachten::done(int) {}

void Tfrmwachten::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
  StopAsked();
}

void Tfrmwachten::closeEvent(QCloseEvent* event) {
  event->ignore();
  StopAsked();
}

void Tfrmwachten::StopAsked() {
  if (StopOffered() && btn_stop->isEnabled()) btn_stopClick();
}
