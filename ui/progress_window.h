// The progress window: five text lines, the detail and overall bars, the
// checklist of the structure view, and Stop. It shows what the step codes
// compute (ProgressReporter) and is where pending input is handled while
// long work runs.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>

#include "calculation_context.h"
#include "progress_reporter.h"
#include "progress_view.h"

class IClock;
class IDesktop;
class QLabel;
class QProgressBar;
class QPushButton;

class Tfrmwachten final : public QDialog, public IProgressView, public IStepReporter {
  Q_OBJECT
 public:
  // Options reads the method options at every code; Owner is the main window,
  // repainted with this one and the window it is centred over.
  Tfrmwachten(IDesktop& Desktop, TCalculationState& State,
              std::function<TCalculationOptions()> Options, QWidget* Owner,
              const StepCodeTable& Steps = CilStepCodes());

  // Reports one step code: the code's effects, repaint, pending input.
  void ShowStep(std::int32_t Code) override;

  void Apply(const ProgressViewUpdate& Update) override;
  void Repaint() override;
  void ProcessMessages() override;

  void btn_stopClick();
  // Stop is offered only while the work reported on looks at the stop flag:
  // freeing results runs to its end.
  void OfferStop(bool Offered);
  bool StopOffered() const;

  // The work that shows the window hides it; the user does not close it.
  void done(int Result) override;

  // The transparent colour key is switched on while a calculation shows the window.
  void SetTransparentColour(bool On) { transparent_ = On; }
  bool TransparentColour() const { return transparent_; }

  QLabel* st_uitleg;
  QLabel* st_uitleg2;
  QLabel* st_uitleg3;
  QLabel* st_uitleg4;
  QLabel* st_uitleg5;
  QProgressBar* pbklein;
  QProgressBar* pbbereken;
  QPushButton* btn_stop;
  QLabel* strel;
  QLabel* strd;
  QLabel* strg;
  QLabel* stma;
  QLabel* stmad;
  QLabel* stmas;
  QLabel* stmag;
  // Checklist marks in ProgressMark order: imgr, Imgrd, imgrg, imgma, imgmad, imgmas, imgmag.
  std::array<QLabel*, kMarkCount> Marks;
  QLabel* imgbusy;
  QLabel* imgdone;
  QLabel* imgniets;

  // The clock of the refresh interval; the system clock when null (tests set their own).
  IClock* Clock = nullptr;

  // The picture a mark shows now.
  MarkPicture MarkShown(ProgressMark M) const { return shown_[static_cast<std::size_t>(M)]; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  // Escape and the window manager's close: what Stop does, when it is offered.
  void StopAsked();
  void SetLayout(const ProgressLayout& L);

  IDesktop& desktop_;
  TCalculationState& state_;
  std::function<TCalculationOptions()> readOptions_;
  TCalculationOptions options_;
  ProgressReporter reporter_;
  QWidget* owner_;
  bool transparent_ = false;
  // Hidden while the main window was hidden: that gets the focus as it shows.
  bool ownerActivationDue_ = false;
  std::array<MarkPicture, kMarkCount> shown_{};
  // Painting and input for a code that comes once per model wait for the
  // refresh interval since they last ran (monotonic seconds, negative: never).
  double lastRefresh_ = -1;
  bool quiet_ = false;
};
