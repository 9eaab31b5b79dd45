#include "progress_codes.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Int128 = __int128;

std::int64_t Saturate64(Int128 V) {
  constexpr Int128 lo = std::numeric_limits<std::int64_t>::min();
  constexpr Int128 hi = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(V, lo, hi));
}

std::int32_t Saturate32(std::int64_t V) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      V, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ClampTo(std::int64_t V, std::int32_t Max) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(V, 0, Max));
}

// A + B, saturating instead of overflowing.
std::int64_t SatAdd(std::int64_t A, std::int64_t B) {
  return Saturate64(static_cast<Int128>(A) + B);
}

std::string Dec(std::int64_t V) { return std::to_string(V); }

std::string OfTotal(std::int64_t A, std::int64_t B) { return Dec(A) + " / " + Dec(B); }

std::int64_t Offset(std::int32_t Level, std::uint32_t Slice) {
  return (static_cast<std::int64_t>(Level) - 1) * static_cast<std::int64_t>(Slice);
}

}  // namespace

std::optional<std::int64_t> ScaledRatio(std::int64_t Scale, std::int64_t Done, std::int64_t Total) {
  if (Total == 0) return std::nullopt;
  // |Scale * Done| < 2^126, so the product and the quotient fit in 128 bits.
  return Saturate64(static_cast<Int128>(Scale) * Done / Total);
}

StepBuilder& StepBuilder::Line(int N, std::string Text) {
  Result_.View.Line(N) = std::move(Text);
  return *this;
}

StepBuilder& StepBuilder::Clear(std::initializer_list<int> Lines) {
  for (int n : Lines) Result_.View.Line(n) = std::string();
  return *this;
}

StepBuilder& StepBuilder::Detail(std::int64_t Value) {
  Result_.View.DetailPosition = ClampTo(Value, kDetailBarMax);
  return *this;
}

StepBuilder& StepBuilder::DetailRatio(std::int64_t Scale, std::int64_t Done, std::int64_t Total) {
  if (auto v = ScaledRatio(Scale, Done, Total)) Detail(*v);
  return *this;
}

StepBuilder& StepBuilder::DetailVisible(bool Visible) {
  Result_.View.DetailVisible = Visible;
  return *this;
}

StepBuilder& StepBuilder::Overall(std::int64_t Value) {
  Result_.View.OverallPosition = ClampTo(Value, kOverallBarMax);
  return *this;
}

StepBuilder& StepBuilder::OverallVisible(bool Visible) {
  Result_.View.OverallVisible = Visible;
  return *this;
}

StepBuilder& StepBuilder::Mark(ProgressMark M, MarkPicture P) {
  Result_.View.Mark(M) = P;
  return *this;
}

StepBuilder& StepBuilder::Line5Visible(bool Visible) {
  Result_.View.Line5Visible = Visible;
  return *this;
}

StepBuilder& StepBuilder::ShiftLine4(std::int32_t Pixels) {
  Result_.View.Line4Shift = Pixels;
  return *this;
}

StepBuilder& StepBuilder::Layout(const ProgressLayout& L) {
  Result_.View.Layout = L;
  return *this;
}

StepBuilder& StepBuilder::ReliabilityChecklist(bool Visible) {
  Result_.View.ReliabilityChecklistVisible = Visible;
  return *this;
}

StepBuilder& StepBuilder::MAChecklist(bool Visible) {
  Result_.View.MAChecklistVisible = Visible;
  return *this;
}

void StepCodeTable::Set(std::int32_t Code, StepHandler Handler) {
  Handlers_[Code] = std::move(Handler);
}

void StepCodeTable::Remove(std::int32_t Code) { Handlers_.erase(Code); }

const StepHandler* StepCodeTable::Find(std::int32_t Code) const {
  auto it = Handlers_.find(Code);
  return it == Handlers_.end() ? nullptr : &it->second;
}

bool BothStrategies(const TCalculationOptions& Options) {
  return Options.cbminimalabnormality && Options.cbreliability;
}

std::uint32_t ProgressSliceFor(const LevelBarScheme& Scheme, const TCalculationOptions& Options,
                               std::int32_t LevelCount) {
  const bool both = BothStrategies(Options);
  const std::int64_t L = LevelCount;
  std::int64_t divisor;
  if (Options.cbAllexil) {
    divisor = both ? (L + 1) * L : (L + 1) * L / 2;
  } else if (Options.cbxil1 && Options.cbIL) {
    divisor = both ? 2 * (L + 1) : L + 1;
  } else if (Options.cbIL) {
    divisor = both ? 2 : 1;
  } else {
    divisor = both ? 2 * L : L;
  }
  if (divisor <= 0) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(Scheme.Units) / divisor);
}

std::int64_t LevelPosition(const TCalculationState& State, std::int64_t Part) {
  return SatAdd(static_cast<std::int64_t>(State.ProgressBase) + State.ProgressOffset, Part);
}

StepHandler MakeLevelPassHandler(LevelBarScheme Scheme) {
  return [Scheme](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    const TCalculationOptions& Opt = In.Options;
    const std::uint32_t W = ProgressSliceFor(Scheme, Opt, S.LevelCount);
    std::int32_t B;
    if (!Opt.cbAllexil && !(Opt.cbxil1 && Opt.cbIL) && Opt.cbIL) {
      B = BothStrategies(Opt) ? Scheme.ILBaseBoth : Scheme.ILBaseOne;
    } else if (S.LevelBound == 1) {
      B = Scheme.Start;
    } else {
      B = Saturate32(static_cast<std::int64_t>(S.ProgressBase) + S.ProgressOffset + W);
    }
    Out.State().ProgressSlice = W;
    Out.State().ProgressBase = B;
    Out.State().ProgressOffset = 0;
    Out.Line(1, "Step: " + OfTotal(S.LevelBound, S.LevelCount))
        .Clear({2, 3, 4})
        .DetailVisible(true)
        .Overall(B);
  };
}

StepHandler MakeLevelStartHandler(std::string LevelText, std::string TopText) {
  return [LevelText = std::move(LevelText), TopText = std::move(TopText)](const StepInput& In,
                                                                          StepBuilder& Out) {
    const TCalculationState& S = In.State;
    const std::int32_t O = Saturate32(Offset(S.ActiveLevel, S.ProgressSlice));
    Out.State().ProgressOffset = O;
    Out.Line(2, S.ActiveLevel == S.LevelCount ? TopText
                                              : LevelText + OfTotal(S.ActiveLevel, S.LevelBound))
        .Clear({3, 4})
        .Overall(static_cast<std::int64_t>(S.ProgressBase) + O)
        .Detail(0);
  };
}

namespace {

// Codes that only write texts.
StepHandler Texts(std::initializer_list<std::pair<int, const char*>> Lines,
                  std::initializer_list<int> Cleared = {}) {
  std::vector<std::pair<int, std::string>> lines;
  for (const auto& [n, t] : Lines) lines.emplace_back(n, t);
  std::vector<int> cleared(Cleared);
  return [lines, cleared](const StepInput&, StepBuilder& Out) {
    for (const auto& [n, t] : lines) Out.Line(n, t);
    for (int n : cleared) Out.Line(n, std::string());
  };
}

// Preparation: a text on line 2 and a fixed overall value.
StepHandler Preparing(const char* Text, std::int64_t Overall) {
  std::string text(Text);
  return [text, Overall](const StepInput&, StepBuilder& Out) { Out.Line(2, text).Overall(Overall); };
}

StepHandler Marks(std::initializer_list<std::pair<ProgressMark, MarkPicture>> Marks) {
  std::vector<std::pair<ProgressMark, MarkPicture>> marks(Marks);
  return [marks](const StepInput&, StepBuilder& Out) {
    for (auto [m, p] : marks) Out.Mark(m, p);
  };
}

// A generalisation search phase inside a level: B + O + 23 W div 30.
StepHandler GeneralizationPhase(const char* Line3, const char* Line4) {
  std::string l3(Line3), l4(Line4);
  return [l3, l4](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, l3)
        .Line(4, l4)
        .Overall(LevelPosition(In.State, 23u * In.State.ProgressSlice / 30u))
        .Detail(0)
        .DetailVisible(true);
  };
}

void AddPreparationCodes(StepCodeTable& T) {
  T.Set(0, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Clearing Memory").Clear({2, 3, 4}).Overall(0).OverallVisible(true).DetailVisible(false);
    Out.State().ResetProgressDone = true;
  });
  T.Set(1, Preparing("Getting ready, please wait", 1));
  T.Set(2, Preparing("Deleting minimal Dabs (rel)", 1));
  T.Set(3, Preparing("Deleting generalizations (rel)", 1));
  T.Set(4, Preparing("Deleting minimal Dabs (ma)", 1));
  T.Set(5, Preparing("Deleting Sets (ma)", 1));
  T.Set(6, Preparing("Deleting Generalizations (ma)", 1));
  T.Set(7, Preparing("Deleting models", 1));
  // The freeing of codes 2 to 7 under way: entries freed, and the part done.
  T.Set(70, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(3, "Freed: " + Dec(S.ProgressItem))
        .DetailRatio(kDetailBarMax, S.ProgressDone, S.ProgressTotal)
        .DetailVisible(true);
  });
  T.Set(8, Preparing("Searching Possible Abnormalities", 1));
  T.Set(9, Preparing("Making ready to search Abnormalities", 2));
  T.Set(9001, Preparing("Creating possible generalizations", 3));
  T.Set(9002, Preparing("Combining abnormalities and generalizations", 4));
}

void AddModelSearchCodes(StepCodeTable& T) {
  // The search looks at the stop flag at every refresh: a stop ends it, and
  // the calculation with it (the grids then say so).
  T.Set(900, [](const StepInput&, StepBuilder& Out) {
    Out.Clear({1})
        .Line(2, "Searching models, this may take a moment...")
        .Line(4, kModelSearchStopText)
        .Overall(5)
        .DetailVisible(true);
  });
  T.Set(901, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(3, OfTotal(S.ProgressDone, S.ProgressTotal));
    if (auto r = ScaledRatio(25, S.ProgressDone, S.ProgressTotal)) Out.Overall(SatAdd(5, *r));
    Out.DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
}

void AddLevelLoopCodes(StepCodeTable& T) {
  T.Set(10, MakeLevelPassHandler(kCilLevelBarScheme));
  T.Set(11, MakeLevelStartHandler("Processing CIL Level: ", "Processing IL"));
  T.Set(15, Texts({{3, "Starting Minimal Abnormality - Searching dabs"}}, {4}));
  T.Set(45, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    std::int64_t o = Offset(S.ActiveLevel, S.ProgressSlice);
    if (BothStrategies(In.Options)) o += S.ProgressSlice / 2;
    Out.State().ProgressOffset = Saturate32(o);
  });
}

void AddLevelModelCodes(StepCodeTable& T) {
  T.Set(1011, Marks({{ProgressMark::imgr, MarkPicture::Busy}}));
  T.Set(1012, Marks({{ProgressMark::imgr, MarkPicture::Done}, {ProgressMark::imgma, MarkPicture::Busy}}));
  T.Set(401, Texts({{2, "Disjunctions of Generalizations (reliability)"}, {3, "Creating..."}}, {4}));
  T.Set(4013, Texts({{2, "Disjunctions of Generalizations (minimal Abnormality)"}, {3, "Creating..."}},
                    {4}));
  T.Set(4014, [](const StepInput& In, StepBuilder& Out) { Out.Line(4, Dec(In.State.ProgressItemTotal)); });
  T.Set(4010, [](const StepInput& In, StepBuilder& Out) {
    Out.Line(4, "combinations: " + Dec(In.State.ProgressItem));
  });
  T.Set(402, Texts({{3, "Sorting..."}}, {4}));
  T.Set(403, Texts({{3, "Counting..."}}, {4}));
  T.Set(38, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Clear({2})
        .Line(3, "Searching abnormalities and Generalizations individualy")
        .Line(4, "Searching model: " + OfTotal(S.ProgressDone, S.ProgressTotal))
        .DetailRatio(300, S.ProgressItem, S.ProgressItemTotal);
  });
}

void AddDabSearchCodes(StepCodeTable& T) {
  T.Set(32, [](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, "Testing Dabs (reliability) ...")
        .Clear({4})
        .Overall(LevelPosition(In.State, In.State.ProgressSlice / 4u + 1u))
        .Detail(0);
  });
  T.Set(330, [](const StepInput&, StepBuilder& Out) {
    Out.Line(4, "Copying abnormalities from first model").ShiftLine4(kLine4SearchShift).Line5Visible(true);
  });
  T.Set(350, [](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, "First model").Line(4, "Found: " + Dec(In.State.ProgressItem));
  });
  T.Set(35, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(3, "Testing model: " + OfTotal(S.ProgressDone, S.ProgressTotal))
        .Clear({5})
        .Line(4, " Found: " + Dec(S.ProgressItem));
    if (S.ProgressItemTotal != 0) {
      const std::uint32_t share = 3u * S.ProgressSlice / 4u;
      if (auto r = ScaledRatio(share, S.ProgressDone, S.ProgressTotal)) {
        Out.Overall(LevelPosition(S, *r));
      }
    }
    Out.DetailRatio(100, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(351, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(5, "Step in model: " + OfTotal(S.ProgressDone, S.ProgressTotal))
        .Line(4, " Found: " + Dec(S.ProgressItem))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(352, [](const StepInput& In, StepBuilder& Out) {
    Out.Line(4, " Found: " + Dec(In.State.ProgressItem));
  });
  T.Set(40, [](const StepInput&, StepBuilder& Out) {
    Out.Line(3, "Sorting found dabs").Clear({4, 5}).ShiftLine4(-kLine4SearchShift).Line5Visible(false);
  });
}

// 300 * Done div Total on the detail bar with a text on line 4.
StepHandler CountedLine4(const char* Prefix) {
  std::string prefix(Prefix);
  return [prefix](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(4, prefix + OfTotal(S.ProgressDone, S.ProgressTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  };
}

// A phase that puts the overall bar at B + O + Numerator W div Denominator.
StepHandler LevelPhase(const char* Line3, std::uint32_t Numerator, std::uint32_t Denominator) {
  std::string l3(Line3);
  return [l3, Numerator, Denominator](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, l3)
        .Clear({4})
        .Overall(LevelPosition(In.State, Numerator * In.State.ProgressSlice / Denominator))
        .Detail(0);
  };
}

void AddReliabilityCodes(StepCodeTable& T) {
  T.Set(130, GeneralizationPhase(
                 "Searching Generalisations (reliability) - Getting necessary abnormalities",
                 "No found yet"));
  T.Set(34, CountedLine4("using dab: "));
  T.Set(131, GeneralizationPhase("Selecting reliable models", ""));
  T.Set(341, CountedLine4("Testing model: "));
  T.Set(13, GeneralizationPhase("Searching Generalisations (reliability)", "No found yet"));
  T.Set(342, Texts({{3, "Sorting models, please wait a minute..."}}, {4}));
  T.Set(343, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(4, "Testing model: " + OfTotal(S.ProgressDone, S.ProgressTotal))
        .Clear({5})
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(52, LevelPhase("Searching disjunctions of Generalizations (reliability)", 26, 32));
  T.Set(53, LevelPhase("Searching conditions (from disjunctions) (reliability)", 27, 32));
  T.Set(54, [](const StepInput&, StepBuilder& Out) {
    Out.Line(3, "Searching Implications (reliability)").Clear({4}).Detail(0);
  });
  T.Set(501, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(4, OfTotal(S.ProgressItem, S.ProgressItemTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(511, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(4, "step:" + Dec(S.ProgressItem) + " - " + Dec(S.ProgressItemTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(5011, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(4, "testing condition " + OfTotal(S.ProgressItem, S.ProgressItemTotal) +
                    " - Dabnr: " + Dec(S.ProgressDone))
        .DetailRatio(300, S.ProgressItem, S.ProgressItemTotal);
  });
}

void AddMinimalAbnormalityCodes(StepCodeTable& T) {
  T.Set(323, Texts({{3, "Testing Dabs (minimal Abnormality) ..."}}, {4}));
  T.Set(170, Texts({{3, "Getting Abnormalities from dabs"}}));
  T.Set(17, Texts({{3, "Creating sets"}}));
  T.Set(171, Texts({{4, "testing models"}}));
  T.Set(173, Texts({{4, "Comparing not minimal abnormal models with sets"}}));
  T.Set(18, Texts({{3, "Searching Generalisations (minimal abnormality)"}}, {4}));
}

void AddStructureCodes(StepCodeTable& T) {
  using M = ProgressMark;
  using P = MarkPicture;
  T.Set(101, [](const StepInput& In, StepBuilder& Out) {
    Out.Layout(kStructureLayout);
    if (In.Options.cbminimalabnormality) Out.MAChecklist(true);
    if (In.Options.cbreliability) Out.ReliabilityChecklist(true);
  });
  T.Set(107, Marks({{M::imgmad, P::Empty}, {M::imgmas, P::Empty}, {M::imgmag, P::Empty},
                    {M::Imgrd, P::Empty}, {M::imgrg, P::Empty}, {M::imgr, P::Empty},
                    {M::imgma, P::Empty}}));
  T.Set(102, Marks({{M::Imgrd, P::Busy}}));
  T.Set(103, Marks({{M::Imgrd, P::Done}, {M::imgrg, P::Busy}}));
  T.Set(104, Marks({{M::imgrg, P::Done}, {M::imgmad, P::Busy}}));
  T.Set(105, Marks({{M::imgmad, P::Done}, {M::imgmas, P::Busy}}));
  T.Set(106, Marks({{M::imgmas, P::Done}, {M::imgmag, P::Busy}}));
  T.Set(108, [](const StepInput& In, StepBuilder& Out) {
    Out.Layout(kCompactLayout);
    if (In.Options.cbminimalabnormality) Out.MAChecklist(false);
    if (In.Options.cbreliability) Out.ReliabilityChecklist(false);
  });
}

void AddEndCodes(StepCodeTable& T) {
  T.Set(99, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Cleaning memory, please wait...")
        .Clear({2, 3, 4})
        .Overall(595)
        .OverallVisible(false)
        .DetailVisible(false);
  });
  T.Set(100, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Putting results on screen...")
        .Line(2, "A progress bar can be found above the buttons")
        .Clear({3, 4})
        .Overall(600);
  });
}

void AddExportCodes(StepCodeTable& T) {
  T.Set(300, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Creating File...").Clear({2, 3, 4}).Overall(0).DetailVisible(false);
  });
  T.Set(301, Texts({{1, "Saving Data and Simpledata..."}}));
  T.Set(302, Texts({{1, "Saving Reliability"}}));
  T.Set(303, Texts({{1, "Saving Minimal Abnormality"}}));
  T.Set(304, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(2, "Saving CIL " + Dec(S.ProgressDone) + " step: " + Dec(S.ProgressItemTotal));
    if (S.ProgressTotal != 0) {
      Out.Overall(Saturate64(600 * (static_cast<Int128>(S.ProgressDone) - 1) / S.ProgressTotal));
    }
  });
  T.Set(305, [](const StepInput&, StepBuilder& Out) { Out.Line(3, "Saving Dabs...").DetailVisible(true); });
  T.Set(306, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(4, OfTotal(S.ProgressItem, S.ProgressTotal)).DetailRatio(300, S.ProgressItem, S.ProgressTotal);
  });
  T.Set(307, Texts({{3, "Saving generalizations..."}}));
  T.Set(308, Texts({{2, "Saving IL"}}));
  T.Set(309, [](const StepInput&, StepBuilder& Out) { Out.Line(3, "Saving Sets...").DetailVisible(true); });
}

}  // namespace

StepCodeTable MakeCilStepCodes() {
  StepCodeTable T;
  AddPreparationCodes(T);
  AddModelSearchCodes(T);
  AddLevelLoopCodes(T);
  AddLevelModelCodes(T);
  AddDabSearchCodes(T);
  AddReliabilityCodes(T);
  AddMinimalAbnormalityCodes(T);
  AddStructureCodes(T);
  AddEndCodes(T);
  AddExportCodes(T);
  return T;
}

const StepCodeTable& CilStepCodes() {
  static const StepCodeTable table = MakeCilStepCodes();
  return table;
}

StepResult ComputeStep(const StepCodeTable& Table, std::int32_t Code,
                       const TCalculationState& State, const TCalculationOptions& Options) {
  StepBuilder out(Code);
  if (const StepHandler* h = Table.Find(Code)) (*h)(StepInput{State, Options}, out);
  return out.Take();
}

void ApplyStateChange(TCalculationState& State, const StepStateChange& Change) {
  if (Change.ProgressSlice) State.ProgressSlice = *Change.ProgressSlice;
  if (Change.ProgressOffset) State.ProgressOffset = *Change.ProgressOffset;
  if (Change.ProgressBase) State.ProgressBase = *Change.ProgressBase;
  if (Change.ResetProgressDone) State.ProgressDone = 0;
}
