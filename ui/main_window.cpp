#include "main_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <utility>

#include "application.h"
#include "cell_painter.h"
#include "cursors.h"
#include "data_entry.h"
#include "desktop.h"
#include "desktop_messages.h"
#include "display_clock.h"
#include "grid_headers.h"
#include "heap_budget.h"
#include "memory_budget.h"
#include "method_dialog.h"
#include "progress_window.h"
#include "result_freeing.h"
#include "result_grids.h"
#include "result_lists.h"
#include "rich_edit.h"
#include "stop_question.h"
#include "string_grid.h"
#include "symbol_text.h"
#include "window_placement.h"
#include "wrap_layout.h"

namespace {

constexpr const char* kInfoFile = "QVinfo.rtf";

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QFrame* Panel(QWidget* parent, const char* name) {
  auto* p = Named(new QFrame(parent), name);
  p->setFrameShape(QFrame::StyledPanel);
  return p;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  auto* b = Named(new QPushButton(QString::fromLatin1(caption), parent), name);
  b->setGeometry(geometry);
  b->setAutoDefault(false);
  return b;
}

// A check box whose caption is in the Symbol font's bytes.
QCheckBox* SymbolBox(QWidget* parent, const char* name, std::string caption, QRect geometry) {
  auto* c = Named(new QCheckBox(BytesToDisplay(caption), parent), name);
  QFont f = LogicFont(10);
  c->setFont(f);
  c->setGeometry(geometry);
  c->setChecked(true);
  return c;
}

// A layout keeps the room of W while it is hidden: its neighbours stay put.
void KeepRoomWhenHidden(QWidget& W) {
  QSizePolicy policy = W.sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  W.setSizePolicy(policy);
}

// B as wide as the widest of its captions, so that a new caption moves nothing.
void WideEnoughFor(QPushButton& B, std::initializer_list<const char*> Captions) {
  const QString shown = B.text();
  int width = 0;
  for (const char* caption : Captions) {
    B.setText(QString::fromLatin1(caption));
    width = std::max(width, B.sizeHint().width());
  }
  B.setText(shown);
  B.setFixedWidth(width);
}

// L as high as Text needs when it wraps at Width.
void HighEnoughFor(QLabel& L, const char* Text, int Width) {
  const QString shown = L.text();
  L.setText(QString::fromLatin1(Text));
  L.setFixedHeight(L.heightForWidth(Width));
  L.setText(shown);
}

// The buttons' panel holds two groups of controls, each 62 pixels tall: the
// group boxes (61 pixels from y 1: a title line above two radio buttons),
// the split Method button (down to y 54) and the check counter below the
// buttons (down to y 60). A window too narrow for both side by side puts the
// browsing group in a second row.
constexpr int kGroupHeight = 62;
constexpr int kActionsWidth = 445;
constexpr int kBrowsingWidth = 500;
// The place of the models label, "Show 1" and "Show All".
constexpr int kShowsWidth = 176;
constexpr int kButtonTop = 18;
constexpr int kRadioBoxHeight = 61;
// The size the window opens at when the screen has room for it.
constexpr QSize kWantedSize{1212, 735};

// A fixed-size group of controls placed by coordinates.
QWidget* Group(QWidget* parent, const char* name, int width) {
  auto* g = Named(new QWidget(parent), name);
  g->setFixedSize(width, kGroupHeight);
  return g;
}

// A group box whose radio buttons its own layout places below the title.
QGroupBox* RadioBox(QWidget* parent, const char* name, const char* title, QRect geometry) {
  auto* box = Named(new QGroupBox(QString::fromLatin1(title), parent), name);
  box->setGeometry(geometry);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(6, 0, 2, 0);
  l->setSpacing(0);
  return box;
}

QRadioButton* Radio(QGroupBox* box, const char* name, const char* caption) {
  auto* r = Named(new QRadioButton(QString::fromLatin1(caption), box), name);
  box->layout()->addWidget(r);
  return r;
}

// Freeing results runs to its end (a half-freed calculation is nothing to
// show): the progress window offers no Stop meanwhile, and offers it again
// for the work that follows.
class TStopWithheld {
 public:
  explicit TStopWithheld(Tfrmwachten* Progress)
      : progress_(Progress), offered_(Progress && Progress->StopOffered()) {
    if (progress_) progress_->OfferStop(false);
  }
  ~TStopWithheld() {
    THeapBudgetPause pause;  // also after running out of memory
    if (progress_) progress_->OfferStop(offered_);
  }
  TStopWithheld(const TStopWithheld&) = delete;
  TStopWithheld& operator=(const TStopWithheld&) = delete;

 private:
  Tfrmwachten* progress_;
  bool offered_;
};

// The bars browse a handful of levels and steps: a page is one position, so
// the thumb is one position long and shows where the bar stands.
void ShowOnePositionPerThumb(QScrollBar& bar) { bar.setPageStep(1); }

QWidget* Page(QTabWidget* tabs, const char* name, const char* caption, QWidget* content) {
  auto* page = Named(new QWidget, name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  content->setParent(page);
  layout->addWidget(content);
  tabs->addTab(page, QString::fromLatin1(caption));
  return page;
}

}  // namespace

TfrmQV::TfrmQV(IDesktop& Desktop, TCalculationState& State, ResultLists& Results,
               const BuildProfile& Profile)
    : QWidget(nullptr), desktop_(Desktop), state_(State), results_(Results), profile_(Profile) {
  setObjectName(QStringLiteral("frmQV"));
  QFont formFont(QStringLiteral("Arial"));
  formFont.setPixelSize(11);
  setFont(formFont);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildTitle();
  BuildContent();
  BuildBottom();
  layout->addWidget(pnlTitel);
  layout->addWidget(pnlInhoud, 1);
  layout->addWidget(pnlBottom);
  Connect();
  OpenInside(*this, desktop_.AvailableArea(this), kWantedSize);
  FormCreate();
}

TfrmQV::~TfrmQV() = default;

void TfrmQV::BuildTitle() {
  pnlTitel = Panel(this, "pnlTitel");
  pnlTitel->setFixedHeight(41);
  auto* l = new QHBoxLayout(pnlTitel);
  l->setContentsMargins(9, 0, 9, 0);
  lblTitel = Named(new QLabel(QStringLiteral("Quarvel"), pnlTitel), "lblTitel");
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(19);
  f.setBold(true);
  lblTitel->setFont(f);
  l->addWidget(lblTitel);
  l->addStretch(1);
}

void TfrmQV::BuildContent() {
  pnlInhoud = Panel(this, "pnlInhoud");
  auto* l = new QVBoxLayout(pnlInhoud);
  l->setContentsMargins(2, 2, 2, 2);

  pcMain = Named(new QTabWidget(pnlInhoud), "pcMain");
  pcMain->setTabPosition(QTabWidget::South);
  pcMain->setFocusPolicy(Qt::NoFocus);
  pcMain->tabBar()->setFocusPolicy(Qt::NoFocus);

  reditViewdata = new TRichEdit(QStringLiteral("reditViewdata"), 16, nullptr);
  reditViewdata->setReadOnly(true);
  reditSimpledata = new TRichEdit(QStringLiteral("reditSimpledata"), 16, nullptr);
  reditSimpledata->setReadOnly(true);
  reditSimpledata->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  reditExercises = new TRichEdit(QStringLiteral("reditExercises"), 16, nullptr);
  reditExercises->setReadOnly(true);

  sgMindabg = new TStringGrid(QStringLiteral("sgMindabg"), 4, 2, 0, 1, nullptr);
  sgKorvex = new TStringGrid(QStringLiteral("sgKorvex"), 7, 2, 1, 1, nullptr);
  const int mindab[] = {35, 424, 106, 64};
  for (int c = 0; c < 4; ++c) sgMindabg->SetColWidth(c, mindab[c]);
  const int korvex[] = {30, 366, 281, 64, 52, 45, 64};
  for (int c = 0; c < 7; ++c) sgKorvex->SetColWidth(c, korvex[c]);
  painter_ = new TFormulaCellPainter(
      [this](const TStringGrid& grid, int col) -> std::int64_t* {
        if (grid.objectName() == QLatin1String("sgMindabg"))
          return col < 4 ? &ColumnMinimums.MinDab[static_cast<std::size_t>(col)] : nullptr;
        return col < 7 ? &ColumnMinimums.Korvex[static_cast<std::size_t>(col)] : nullptr;
      },
      this);
  sgMindabg->SetCellPainter(painter_);
  sgKorvex->SetCellPainter(painter_);
  // The columns of a grid on a page that was hidden are laid out when it is sized.
  sgMindabg->installEventFilter(this);
  sgKorvex->installEventFilter(this);

  tbViewdata = Page(pcMain, "tbViewdata", "&View data", reditViewdata);
  tbSimpledata = Page(pcMain, "tbSimpledata", "&Simpledata", reditSimpledata);
  tbMinDab = Page(pcMain, "tbMinDab", "&minDab", sgMindabg);
  tbKorvex = Page(pcMain, "tbKorvex", "&Korvex", sgKorvex);
  tbExercises = Page(pcMain, "tbExercises", "&Exercises", reditExercises);

  reditInfo = new TRichEdit(QStringLiteral("reditInfo"), 14, pnlInhoud);
  reditInfo->setReadOnly(true);
  reditInfo->hide();
  reditEnterData = new TRichEdit(QStringLiteral("reditEnterData"), 16, pnlInhoud);
  reditEnterData->setFixedHeight(75);
  reditEnterData->hide();

  l->addWidget(pcMain, 1);
  l->addWidget(reditInfo, 1);
  l->addWidget(reditEnterData);
}

void TfrmQV::BuildBottom() {
  pnlBottom = Panel(this, "pnlBottom");
  auto* l = new QHBoxLayout(pnlBottom);
  l->setContentsMargins(0, 0, 4, 0);

  pnlKnoppen = Panel(pnlBottom, "pnlKnoppen");
  // The info page hides the buttons; "O&K" stays where "in&fo" was.
  KeepRoomWhenHidden(*pnlKnoppen);
  auto* groups = new TWrapLayout(pnlKnoppen);
  // The data and calculation buttons with the busy bar and its counter.
  QWidget* k = Group(pnlKnoppen, "pnlActions", kActionsWidth);
  groups->addWidget(k);
  btnChange = Button(k, "btnChange", "change &data", {8, kButtonTop, 80, 25});
  Button1 = Button(k, "Button1", "c&heck data", {92, kButtonTop, 80, 25});
  btnCalculate = Button(k, "btnCalculate", "&calculate", {176, kButtonTop, 80, 25});
  btnmethod = Button(k, "btnmethod", "Meth&od", {176, kButtonTop + 16, 80, 20});
  btnmethod->hide();
  // Alt+S opens the Simpledata page; the button takes the next letter of its name.
  btnsave = Button(k, "btnsave", "S&ave", {260, kButtonTop, 60, 25});
  btnclear = Button(k, "btnclear", "C&lear", {324, kButtonTop, 60, 25});

  pbcheck = Named(new QProgressBar(k), "pbcheck");
  pbcheck->setGeometry(8, 4, 376, 8);
  pbcheck->setRange(0, 100);
  pbcheck->setTextVisible(false);
  pbcheck->hide();
  // The counter below the first two buttons, clear of Calculate and Method,
  // in the window's own font.
  lblcheck = Named(new QLabel(QStringLiteral("Vooruitgang op scherm"), k), "lblcheck");
  lblcheck->setGeometry(8, kButtonTop + 28, 164, 14);
  lblcheck->hide();
  lblcaltime = Named(new QLabel(k), "lblcaltime");
  lblcaltime->setGeometry(390, 24, 55, 16);

  // The strategy, the level and step bars, the filters and the view box.
  k = Group(pnlKnoppen, "pnlBrowsing", kBrowsingWidth);
  groups->addWidget(k);
  Strategy = RadioBox(k, "Strategy", "Strategy", {5, 1, 150, kRadioBoxHeight});
  Reliability = Radio(Strategy, "Reliability", "Reliability");
  Reliability->setChecked(true);
  Minimal_abnormality = Radio(Strategy, "Minimal_abnormality", "Minimal Abnormality");
  Strategy->hide();
  Strategy->setEnabled(false);
  Reliability->setEnabled(false);
  Minimal_abnormality->setEnabled(false);

  cbIL = Named(new QCheckBox(QStringLiteral("IL"), k), "cbIL");
  cbIL->setGeometry(160, 22, 38, 19);
  cbIL->setChecked(true);
  cbIL->setEnabled(false);
  cbIL->hide();

  st_niveau = Named(new QLabel(QStringLiteral("Level : 1"), k), "st_niveau");
  st_niveau->setGeometry(200, 7, 100, 16);
  st_niveau->hide();
  st_niveau->setEnabled(false);
  sb_niveau = Named(new QScrollBar(Qt::Horizontal, k), "sb_niveau");
  sb_niveau->setGeometry(200, 27, 100, 17);
  sb_niveau->setRange(1, 1);
  sb_niveau->setValue(1);
  sb_niveau->setToolTip(QStringLiteral("Level of xIL"));
  ShowOnePositionPerThumb(*sb_niveau);
  sb_niveau->hide();

  st_niveau_mindabma = Named(new QLabel(QStringLiteral("Step : 1"), k), "st_niveau_mindabma");
  st_niveau_mindabma->setGeometry(305, 7, 100, 16);
  st_niveau_mindabma->hide();
  sb_niveau_mindabma = Named(new QScrollBar(Qt::Horizontal, k), "sb_niveau_mindabma");
  sb_niveau_mindabma->setGeometry(305, 27, 100, 17);
  sb_niveau_mindabma->setRange(1, 1);
  sb_niveau_mindabma->setValue(1);
  sb_niveau_mindabma->setToolTip(QStringLiteral("Step inside level of xIL"));
  ShowOnePositionPerThumb(*sb_niveau_mindabma);
  sb_niveau_mindabma->hide();

  // On the generalisation page, where the step bar and the view box are not.
  cbafleidbaar = SymbolBox(k, "cbafleidbaar", "|=", {305, 7, 45, 22});
  cbnietafleidbaar = SymbolBox(k, "cbnietafleidbaar", "|\xB9", {352, 7, 45, 22});
  cbdiv = SymbolBox(k, "cbdiv", "\x22\xDA", {399, 7, 50, 22});
  cbgeel = SymbolBox(k, "cbgeel", "\xDA", {305, 35, 45, 22});
  cbgeel->setToolTip(QStringLiteral("Generalizations derivable from a part of the disjunct"));
  cbimp = SymbolBox(k, "cbimp", "\xC9", {352, 35, 45, 22});
  cbimp->setToolTip(QStringLiteral("Implications"));
  cbuc = Named(new QCheckBox(QStringLiteral("ac"), k), "cbuc");
  cbuc->setGeometry(399, 35, 45, 22);
  cbuc->setToolTip(QStringLiteral("Show no condition if true for all constants"));
  for (QWidget* w : std::initializer_list<QWidget*>{cbafleidbaar, cbnietafleidbaar, cbdiv, cbgeel,
                                                    cbimp, cbuc})
    w->hide();

  gbview = RadioBox(k, "gbview", "vie&w", {410, 1, 90, kRadioBoxHeight});
  rbabn = Radio(gbview, "rbabn", "abn");
  rbabn->setToolTip(QStringLiteral("Show disjunction of abnormalities"));
  rbsets = Radio(gbview, "rbsets", "sets");
  rbsets->setToolTip(QStringLiteral("Show sets"));
  rbsets->setChecked(true);
  gbview->hide();
  // The group ends with the last control the build shows: the view box, or
  // the filter boxes in the builds that never show it.
  if (profile_.SingleDabList) k->setFixedWidth(cbdiv->geometry().right() + 1);

  // The models label, "Show 1" and "Show All" come and go; the place that
  // holds them keeps its width, so that showing them never widens the window,
  // and each keeps its room while hidden, at the size of its longest text, so
  // that none moves another: a second click on "Show All" after "Show 1" has
  // gone lands where the first did.
  auto* shows = new QWidget(pnlBottom);
  shows->setFixedWidth(kShowsWidth);
  auto* sl = new QVBoxLayout(shows);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(1);
  lblmodels = Named(new QLabel(QStringLiteral("NUMBER OF MODELS"), shows), "lblmodels");
  lblmodels->setWordWrap(true);
  lblmodels->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // The longest text: "M.A. models: " and two 64-bit counts.
  HighEnoughFor(*lblmodels, "M.A. models: 18446744073709551615 / 18446744073709551615",
                kShowsWidth);
  lblmodels->hide();
  btcancel = Named(new QPushButton(QStringLiteral("Show 1"), shows), "btcancel");
  WideEnoughFor(*btcancel, {"Show 1", "CANCEL"});
  btcancel->setAutoDefault(false);
  btcancel->hide();
  cbsd = Named(new QCheckBox(QStringLiteral("Show All"), shows), "cbsd");
  cbsd->setToolTip(
      QStringLiteral("When more than 1000 dabs are found, you can choose visibility"));
  cbsd->hide();
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(btcancel);
  row->addWidget(cbsd);
  row->addStretch(1);
  sl->addStretch(1);
  sl->addWidget(lblmodels);
  sl->addLayout(row);
  sl->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{lblmodels, btcancel, cbsd})
    KeepRoomWhenHidden(*w);

  Panel1 = Panel(pnlBottom, "Panel1");
  Panel1->setFixedWidth(64);
  auto* p1 = new QHBoxLayout(Panel1);
  btnInfo = Named(new QPushButton(QStringLiteral("in&fo"), Panel1), "btnInfo");
  btnInfo->setAutoDefault(false);
  p1->addWidget(btnInfo);

  l->addWidget(pnlKnoppen, 1);
  l->addWidget(shows);
  l->addWidget(Panel1);
}

void TfrmQV::Connect() {
  // Every handler runs in the guard: running out of memory in any of them
  // ends in the program's message, with the window usable.
  connect(btnclear, &QPushButton::clicked, this, Guard(&TfrmQV::btnclearClick));
  connect(btnInfo, &QPushButton::clicked, this, Guard(&TfrmQV::btnInfoClick));
  connect(btnmethod, &QPushButton::clicked, this, Guard(&TfrmQV::btnmethodClick));
  connect(btcancel, &QPushButton::clicked, this, Guard(&TfrmQV::btcancelClick));
  connect(Button1, &QPushButton::clicked, this, Guard(&TfrmQV::Button1Click));
  connect(btnChange, &QPushButton::clicked, this, Guard(&TfrmQV::btnChangeClick));
  connect(btnCalculate, &QPushButton::clicked, this, Guard(&TfrmQV::btnCalculateClick));
  connect(btnsave, &QPushButton::clicked, this, Guard(&TfrmQV::btnsaveClick));
  // Only the user's scrolling runs the bar handlers; positions set by code do
  // not. The action is reported before the bar moves, so the handler runs
  // after, and a failed one puts the bar back where it was.
  for (const auto& [bar, scroll] :
       {std::pair{sb_niveau, &TfrmQV::sb_niveauScroll},
        std::pair{sb_niveau_mindabma, &TfrmQV::sb_niveau_mindabmaScroll}}) {
    QScrollBar* const b = bar;  // clang 14 cannot capture a structured binding
    const auto handler = scroll;
    connect(b, &QScrollBar::actionTriggered, this, [this, b, handler] {
      const int was = b->value();
      QMetaObject::invokeMethod(
          this,
          [this, b, handler, was] {
            RunHandler([this, handler] { (this->*handler)(); },
                       [b, was] {
                         QSignalBlocker quiet(b);
                         b->setValue(was);
                       });
          },
          Qt::QueuedConnection);
    });
  }
  connect(pcMain, &QTabWidget::currentChanged, this, [this] {
    if (!pageFromCode_) RunHandler([this] { pcMainChange(); });
  });
  // Check boxes and radios run their handlers whenever their state changes,
  // also when code sets them; a failed one sets the box back.
  for (const auto& [box, click] : {std::pair{cbIL, &TfrmQV::cbILClick},
                                   std::pair{cbafleidbaar, &TfrmQV::cbafleidbaarClick},
                                   std::pair{cbnietafleidbaar, &TfrmQV::cbnietafleidbaarClick},
                                   std::pair{cbgeel, &TfrmQV::cbgeelClick},
                                   std::pair{cbimp, &TfrmQV::cbimpClick},
                                   std::pair{cbdiv, &TfrmQV::cbdivClick},
                                   std::pair{cbuc, &TfrmQV::cbucClick},
                                   std::pair{cbsd, &TfrmQV::cbsdClick}}) {
    QCheckBox* const b = box;
    const auto handler = click;
    connect(b, &QCheckBox::toggled, this, [this, b, handler](bool on) {
      RunHandler([this, handler] { (this->*handler)(); },
                 [b, on] {
                   QSignalBlocker quiet(b);
                   b->setChecked(!on);
                 });
    });
  }
  // A radio is set back by checking its partner.
  for (const auto& [radio, partner, click] :
       {std::tuple{Reliability, Minimal_abnormality, &TfrmQV::ReliabilityClick},
        std::tuple{Minimal_abnormality, Reliability, &TfrmQV::Minimal_abnormalityClick},
        std::tuple{rbabn, rbsets, &TfrmQV::rbabnClick},
        std::tuple{rbsets, rbabn, &TfrmQV::rbsetsClick}}) {
    QRadioButton* const r = radio;
    QRadioButton* const other = partner;
    const auto handler = click;
    connect(r, &QRadioButton::toggled, this, [this, r, other, handler](bool on) {
      if (!on) return;
      RunHandler([this, handler] { (this->*handler)(); },
                 [r, other] {
                   const QSignalBlocker quiet(r), quietToo(other);
                   other->setChecked(true);
                 });
    });
  }
}

void TfrmQV::Attach(Tfrmwachten* Progress, Tfrmmethode* Method) {
  progress_ = Progress;
  method_ = Method;
}

void TfrmQV::FormCreate() {
  ShowPage(4);
  results_.DabCount = 0;
  WriteKorvexHeaders(*sgKorvex, Reliability->isChecked());
  WriteMinDabHeaders(*sgMindabg, DabsListed(Reliability->isChecked(), rbabn->isChecked()));
  InstallEntryKeys(*reditEnterData);
  LaadExercises();
  // The result lists start empty and the marker records exist with the lists.
  state_.LevelCount = 1;
  ColumnMinimums.SetCreationValues();
  SetLogicTitles();
}

void TfrmQV::SetLogicTitles() {
  const QString logic = QString::fromLatin1(profile_.Logic);
  setWindowTitle(QString::fromStdString(profile_.WindowTitle()));
  sb_niveau->setToolTip(QStringLiteral("Level of ") + logic);
  sb_niveau_mindabma->setToolTip(QStringLiteral("Step inside level of ") + logic);
  SetApplicationTitle(profile_.ApplicationTitle());
}

void TfrmQV::ShowPage(int Index) {
  pageFromCode_ = true;
  pcMain->setCurrentIndex(Index);
  pageFromCode_ = false;
}

void TfrmQV::ReleaseResultRows() {
  ResetGrid(*sgKorvex, {"Nr.", "Quarvel", "Condition"});
  ResultsReplaced();
  // No row is left to hold a column wide.
  ColumnMinimums.ResetKorvex();
  SetKorvexColWidths();
}

void TfrmQV::ClearResults() {
  TStopWithheld noStop(progress_);
  auto step = [this](std::int32_t code) {
    if (progress_) progress_->ShowStep(code);
  };
  step(0);
  step(1);
  // Until the lists are freed, a failure puts back the rows shown.
  ShowNoResults();
  ResultsReplaced();
  if (method_) method_->SetModelsText("Click \"check data\"");
  bool outOfMemory = false;
  try {
    // Millions of generalisations take seconds to free: the progress window
    // shows how far it has come, and the windows stay painted.
    FreeResultLists(results_, state_, DisplayClockOr(DisplayClock), step);
  } catch (const std::bad_alloc&) {
    // A step's text could not be shown: the lists went all the same, and the
    // window is left as a clear leaves it; then the guard says why.
    outOfMemory = true;
  }
  results_.DataList.Clear();
  results_.SimpleDataList.Clear();
  state_.LevelCount = 1;
  ColumnMinimums.Reset();
  // The emptied grids' columns as after any fill: no row is left to hold one wide.
  SetMinDabColWidths();
  SetKorvexColWidths();
  for (QWidget* w : std::initializer_list<QWidget*>{Strategy, Reliability, Minimal_abnormality, cbIL})
    w->setEnabled(false);
  lblcaltime->clear();
  reditSimpledata->Clear();
  reditViewdata->Clear();
  ShowPage(4);
  for (QWidget* w : std::initializer_list<QWidget*>{
           gbview, sb_niveau_mindabma, st_niveau_mindabma, cbafleidbaar, cbnietafleidbaar,
           lblmodels, st_niveau, sb_niveau, cbsd, btcancel, cbIL, cbgeel, cbdiv, cbuc, cbimp,
           Strategy})
    w->hide();
  // The freed results go back to the system, not only to the heap.
  ReturnFreedMemory();
  if (outOfMemory) throw std::bad_alloc();
}

void TfrmQV::EnableMainWindow(bool Enabled) {
  if (Enabled) {
    if (actionDepth_ > 0) --actionDepth_;
    if (actionDepth_ > 0) return;
  } else {
    // An action starts: running out of memory in it is news again.
    if (actionDepth_ == 0) state_.OutOfMemory = false;
    ++actionDepth_;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{pnlTitel, pnlInhoud, Panel1, pnlKnoppen, cbsd})
    w->setEnabled(Enabled);
}

void TfrmQV::SetCalcCursor(std::int32_t Cursor) {
  if (Cursor != crHourGlass && ActionRunning()) return;
  ::SetCalcCursor(*this, Cursor);
}

void TfrmQV::SetCursors(const CalcCursors& Cursors) {
  SetControlCursor(this, Cursors.MainWindow);
  SetControlCursor(pnlBottom, Cursors.BottomPanel);
  SetControlCursor(btcancel, Cursors.CancelButton);
}

void TfrmQV::ShowCheckProgress(std::optional<std::int32_t> Position, const std::string& Label) {
  if (Position) pbcheck->setValue(*Position);
  lblcheck->setText(QString::fromLatin1(Label));
  THeapBudgetPause pause;  // painting
  repaint();
}

void TfrmQV::ProcessMessages() { desktop_.ProcessMessages(); }

void TfrmQV::SetMinDabColWidths() { ::SetMinDabColWidths(*sgMindabg, ColumnMinimums); }
void TfrmQV::SetKorvexColWidths() { ::SetKorvexColWidths(*sgKorvex, ColumnMinimums); }

void TfrmQV::AddMinDabRow(const std::string& Nr, const std::string& Full,
                          const std::string& Short, const std::string& Level) {
  ::AddMinDabRow(*sgMindabg, Nr, Full, Short, Level);
}

void TfrmQV::VoegToeInGrid(const std::string& Nr, const std::string& Gen,
                           const std::string& Condition, const std::string& DabOrSet,
                           bool NotDerivable, bool FromPart, std::int32_t Step,
                           std::int32_t Depth, std::int32_t Level) {
  ::VoegToeInGrid(*sgKorvex, Nr, Gen, Condition, DabOrSet, NotDerivable, FromPart, Step, Depth,
                  Level);
}

void TfrmQV::btnclearClick() {
  if (!desktop_.AskOkCancel(this, "Clear data and calculations?", "Clear")) return;
  EnableMainWindow(false);
  SetCalcCursor(crHourGlass);
  if (progress_) progress_->show();
  ClearResults();
  if (progress_) progress_->hide();
  EnableMainWindow(true);
  SetCalcCursor(crDefault);
}

void TfrmQV::btnInfoClick() {
  if (!reditInfo->isHidden()) {
    btnInfo->setText(QStringLiteral("in&fo"));
    pnlKnoppen->show();
    reditInfo->hide();
    pcMain->show();
    return;
  }
  pcMain->hide();
  reditEnterData->hide();
  // The info page is looked for in the current directory, then beside the program.
  bool loaded = reditInfo->LoadRtfFile(kInfoFile);
  if (!loaded) loaded = reditInfo->LoadRtfFile(ProgramFolder() + kInfoFile);
  if (!loaded) {
    desktop_.ShowMessage(this, std::string("The info page ") + kInfoFile + " could not be read");
    pcMain->show();
    return;
  }
  reditInfo->show();
  pnlKnoppen->hide();
  btnInfo->setText(QStringLiteral("O&K"));
}

void TfrmQV::formresize() {
  // Only the columns: a resize in the middle of a long action must leave the
  // disabled panels and the busy cursor alone.
  SetKorvexColWidths();
  SetMinDabColWidths();
}

void TfrmQV::resizeEvent(QResizeEvent* event) {
  THeapBudgetPause pause;
  QWidget::resizeEvent(event);
  formresize();
}

bool TfrmQV::eventFilter(QObject* watched, QEvent* event) {
  THeapBudgetPause pause;
  if (event->type() == QEvent::Resize) {
    if (watched == sgMindabg) SetMinDabColWidths();
    if (watched == sgKorvex) SetKorvexColWidths();
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmQV::btnmethodClick() {
  if (!method_) return;
  method_->MethodOpenedModeless = true;
  method_->show();
  EnableMainWindow(false);
  setVisible(!method_->cbhide->isChecked());
}

void TfrmQV::btcancelClick() {
  if (btcancel->text() == QLatin1String("CANCEL")) {
    TDesktopMessages messages(desktop_, this);
    AskStop(state_, messages);
    return;
  }
  // "Show 1" starts an action of its own; not inside another one.
  if (ActionRunning()) {
    desktop_.Beep();
    return;
  }
  ShowOne();
}

void TfrmQV::cbafleidbaarClick() {
  EnableMainWindow(false);
  SetCalcCursor(crHourGlass);
  if (!cbafleidbaar->isChecked() && !cbnietafleidbaar->isChecked()) cbnietafleidbaar->setChecked(true);
  FillKorvexGrid();
  EnableMainWindow(true);
  SetCalcCursor(crDefault);
}

void TfrmQV::cbnietafleidbaarClick() {
  EnableMainWindow(false);
  SetCalcCursor(crHourGlass);
  if (!cbafleidbaar->isChecked() && !cbnietafleidbaar->isChecked()) cbafleidbaar->setChecked(true);
  FillKorvexGrid();
  EnableMainWindow(true);
  SetCalcCursor(crDefault);
}
