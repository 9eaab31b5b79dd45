#include "method_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "main_window.h"
#include "option_interlocks.h"
#include "rich_edit.h"

namespace {

// A check box's height and the distance of two rows.
constexpr int kBox = 18;
constexpr int kRow = 19;
constexpr int kMethodTop = 191;
constexpr int kOptionsTop = 270;

QCheckBox* Box(QWidget* parent, const char* name, const char* caption, bool checked, QRect g) {
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setChecked(checked);
  c->setGeometry(g);
  return c;
}

QLabel* Heading(QWidget* parent, const char* name, const char* text, QPoint at) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  QFont f = l->font();
  f.setPixelSize(16);
  l->setFont(f);
  l->move(at);
  l->adjustSize();
  return l;
}

}  // namespace

Tfrmmethode::Tfrmmethode(TfrmQV& Main, IDesktop& Desktop, std::string SettingsFolder)
    : QDialog(&Main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(Main), desktop_(Desktop), settingsFolder_(std::move(SettingsFolder)) {
  setObjectName(QStringLiteral("frmmethode"));
  setWindowTitle(QStringLiteral(" Choose method"));
  setFixedSize(333, 384);
  // Arial at 10 pixels: every caption fits the fixed box widths below.
  QFont formFont(QStringLiteral("Arial"));
  formFont.setPixelSize(10);
  setFont(formFont);

  // A check box is 18 pixels tall, so the rows are 19 pixels apart; the data
  // box ends at 146 to leave the seven rows and two headings below it their
  // room above the buttons at 340.
  Label2 = Heading(this, "Label2", "Data", {136, 0});
  redata = new TRichEdit(QStringLiteral("redata"), 14, this);
  redata->setReadOnly(true);
  redata->setGeometry(16, 22, 297, 124);
  redata->setStyleSheet(QStringLiteral("background: palette(window);"));
  lbldata = new QLabel(this);
  lbldata->setObjectName(QStringLiteral("lbldata"));
  lbldata->move(24, 24);
  // Empty and never written: no size, so it covers nothing of the data box.
  lbldata->resize(0, 0);
  lblmodels = new QLabel(QStringLiteral(" Click \"Check Data\""), this);
  lblmodels->setObjectName(QStringLiteral("lblmodels"));
  // Beside the check box; a long count wraps onto a second line, which has
  // room to the right of the "Method" heading.
  lblmodels->setGeometry(212, 153, 116, 26);
  lblmodels->setWordWrap(true);
  lblmodels->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1 = Heading(this, "Label1", "Method", {128, 170});
  Label3 = Heading(this, "Label3", "Options", {128, 249});

  // Alt+C is Calculate's, as on the main window; the box takes the D of its data.
  cbcheckmodels = Box(this, "cbcheckmodels", "Check models while checking &data", true, {16, 150, 190, kBox});
  cbxil1 = Box(this, "cbxil1", "xil &1", true, {16, kMethodTop, 161, kBox});
  cbAllexil = Box(this, "cbAllexil", "&Levels Between xil1 and IL", true, {16, kMethodTop + kRow, 161, kBox});
  cbIL = Box(this, "cbIL", "&IL", true, {16, kMethodTop + 2 * kRow, 153, kBox});
  cbsplit = Box(this, "cbsplit", "&Split \"Calculate\" and \"Method\"", true, {16, kOptionsTop, 166, kBox});
  cbhide = Box(this, "cbhide", "&Hide window", true, {16, kOptionsTop + kRow, 137, kBox});
  cbsu = Box(this, "cbsu", "&Only save used dabs/sets to disk", false, {16, kOptionsTop + 2 * kRow, 185, kBox});
  // Into the place of "Sort dabs", which no build shows.
  cbsu->setToolTip(QStringLiteral("Useful when many dabs are found"));
  cbminimalabnormality = Box(this, "cbminimalabnormality", "&Minimal Abnormality", true, {184, kMethodTop, 145, kBox});
  cbreliability = Box(this, "cbreliability", "&Reliability", true, {184, kMethodTop + kRow, 145, kBox});
  cbfulldab = Box(this, "cbfulldab", "&Use full dabs", false, {184, kMethodTop + 2 * kRow, 137, kBox});
  cbmad = Box(this, "cbmad", "Use dabs i&n m.a.-method", false, {184, kOptionsTop, 145, kBox});
  cbstructuur = Box(this, "cbstructuur", "Sho&w structure", true, {184, kOptionsTop + kRow, 145, kBox});
  cbsort = Box(this, "cbsort", "Sort dabs", true, {184, kOptionsTop + 2 * kRow, 145, kBox});

  btnstart = new QPushButton(QStringLiteral("&Calculate"), this);
  btnstart->setObjectName(QStringLiteral("btnstart"));
  btnstart->setGeometry(40, 340, 105, 33);
  btcancel = new QPushButton(QStringLiteral("C&ancel"), this);
  btcancel->setObjectName(QStringLiteral("btcancel"));
  btcancel->setGeometry(176, 340, 105, 33);

  connect(btnstart, &QPushButton::clicked, this, main_.Guard(this, &Tfrmmethode::btnstartClick));
  connect(btcancel, &QPushButton::clicked, this, main_.Guard(this, &Tfrmmethode::btcancelClick));
  // Setting a box from code runs its handler when the state changes, as a
  // click does: the interlocks run while the settings are read, too.
  for (auto [box, handler] :
       {std::pair{cbminimalabnormality, &Tfrmmethode::cbminimalabnormalityClick},
        std::pair{cbreliability, &Tfrmmethode::cbreliabilityClick},
        std::pair{cbxil1, &Tfrmmethode::cbxil1Click}, std::pair{cbIL, &Tfrmmethode::cbILClick},
        std::pair{cbcheckmodels, &Tfrmmethode::cbcheckmodelsClick},
        std::pair{cbhide, &Tfrmmethode::cbhideClick},
        std::pair{cbsplit, &Tfrmmethode::cbsplitClick},
        std::pair{cbfulldab, &Tfrmmethode::cbfulldabClick}})
    connect(box, &QCheckBox::toggled, this, main_.Guard(this, handler));

  FormCreate();
}

Tfrmmethode::~Tfrmmethode() { SaveSettings(); }

void Tfrmmethode::FormCreate() {
  LoadSettings();
  hide();
  redata->Clear();
  SetLogicCaptions();
}

void Tfrmmethode::SetLogicCaptions() {
  cbsort->hide();
  const BuildProfile& profile = main_.Profile();
  cbAllexil->setText(QString::fromLatin1(profile.BetweenCaption));
  cbxil1->setText(QString::fromLatin1(profile.FirstLevelCaption));
  cbfulldab->show();
}

std::array<QCheckBox*, TCalculationOptions::kCount> Tfrmmethode::Records() const {
  return {cbxil1, cbAllexil, cbIL, cbminimalabnormality, cbreliability, cbcheckmodels, cbsort,
          cbhide, cbsplit, cbfulldab, cbmad, cbstructuur, cbsu};
}

TCalculationOptions Tfrmmethode::Options() const {
  TCalculationOptions o;
  o.cbxil1 = cbxil1->isChecked();
  o.cbAllexil = cbAllexil->isChecked();
  o.cbIL = cbIL->isChecked();
  o.cbminimalabnormality = cbminimalabnormality->isChecked();
  o.cbreliability = cbreliability->isChecked();
  o.cbcheckmodels = cbcheckmodels->isChecked();
  o.cbsort = cbsort->isChecked();
  o.cbhide = cbhide->isChecked();
  o.cbsplit = cbsplit->isChecked();
  o.cbfulldab = cbfulldab->isChecked();
  o.cbmad = cbmad->isChecked();
  o.cbstructuur = cbstructuur->isChecked();
  o.cbsu = cbsu->isChecked();
  o.cbmadVisible = !cbmad->isHidden();
  return o;
}

void Tfrmmethode::SetModelsText(std::string_view Text) {
  lblmodels->setText(QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size())));
}

void Tfrmmethode::cbminimalabnormalityClick() { FollowBox(kMinimalAbnormalityRecord); }

void Tfrmmethode::cbreliabilityClick() { FollowBox(kReliabilityRecord); }

void Tfrmmethode::cbxil1Click() { FollowBox(kFirstLevelRecord); }

void Tfrmmethode::cbILClick() { FollowBox(kILRecord); }

void Tfrmmethode::FollowBox(int Record) {
  // The boxes are being set to options whose interlocks have been followed.
  if (showingOptions_) return;
  TCalculationOptions options = Options();
  FollowInterlocks(options, Record);
  ShowOptions(options);
}

void Tfrmmethode::ShowOptions(const TCalculationOptions& Shown) {
  showingOptions_ = true;
  const auto boxes = Records();
  const auto checked = Shown.ToRecords();
  for (std::size_t k = 0; k < boxes.size(); ++k) boxes[k]->setChecked(checked[k]);
  cbmad->setVisible(Shown.cbmadVisible);
  // The levels in between can be chosen only with the first level.
  cbAllexil->setEnabled(Shown.cbxil1);
  showingOptions_ = false;
}

void Tfrmmethode::cbcheckmodelsClick() { lblmodels->setVisible(cbcheckmodels->isChecked()); }

void Tfrmmethode::cbhideClick() {
  if (cbhide->isChecked()) {
    main_.hide();
  } else {
    // Brought back behind the dialog, which stays in front.
    hide();
    main_.show();
    show();
  }
}

void Tfrmmethode::cbsplitClick() { ApplySplitButtons(); }

void Tfrmmethode::cbfulldabClick() { FollowBox(kFullDabsRecord); }

void Tfrmmethode::ApplySplitButtons() {
  if (cbsplit->isChecked()) {
    main_.btnCalculate->setGeometry(main_.btnCalculate->x(), main_.btnChange->y() - 5,
                                    main_.btnCalculate->width(), 20);
    main_.btnmethod->setGeometry(main_.btnCalculate->x(), main_.btnCalculate->y() + 21,
                                 main_.btnCalculate->width(), 20);
    main_.btnmethod->show();
  } else {
    main_.btnCalculate->setGeometry(main_.btnCalculate->x(), main_.btnChange->y(),
                                    main_.btnCalculate->width(), 25);
    main_.btnmethod->hide();
  }
}

void Tfrmmethode::ApplyButtonCaptions() {
  if (cbsplit->isChecked()) {
    btnstart->setText(QStringLiteral("o&k"));
    btnstart->resize(241, btnstart->height());
    btcancel->hide();
  } else {
    btcancel->show();
    btnstart->setText(QStringLiteral("&Calculate"));
    btnstart->resize(105, btnstart->height());
  }
}

void Tfrmmethode::btnstartClick() {
  ApplyButtonCaptions();
  if (MethodOpenedModeless) {
    main_.show();
    main_.EnableMainWindow(true);
    hide();
  } else {
    done(mrOk);
  }
}

void Tfrmmethode::btcancelClick() {
  // Opened without blocking there is nothing to cancel, and the main window
  // must come back: Cancel closes like OK.
  if (MethodOpenedModeless) {
    btnstartClick();
    return;
  }
  done(mrCancel);
}

void Tfrmmethode::reject() { btcancelClick(); }
