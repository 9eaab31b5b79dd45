/*
 * Builds the table that maps each step code to a handler, and runs one code through it. Each
 * handler writes a ProgressViewUpdate and the code's state changes into a StepBuilder. The helper
 * factories (StepPhase, Texts, Phase, Preparing, Marks and the Make...Handler functions) copy
 * their texts and return lambdas. The Add...Codes groups register those lambdas, and
 * MakeCilStepCodes fills a fresh table group by group; a later Set for the same code replaces an
 * earlier one. ComputeStep only reads the state, and the caller writes the returned changes back
 * with ApplyStateChange. Overall-bar values inside a level are B + O + a share of W, saturated and
 * then clamped to the bar.
 */
#include "progress_codes.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Int128 = __int128;

// Clamps a 128-bit intermediate into the int64 range, so a product such as Scale * Done that
// exceeds it gives INT64_MAX or INT64_MIN instead of wrapping.
std::int64_t Saturate64(Int128 V) {
  constexpr Int128 lo = std::numeric_limits<std::int64_t>::min();
  constexpr Int128 hi = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(V, lo, hi));
}

// Narrows by clamping rather than truncating bits; the offset O is stored as int32 in
// StepStateChange.
std::int32_t Saturate32(std::int64_t V) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      V, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Holds a bar value within 0 .. Max, so callers can pass raw sums and ratios; e.g. ClampTo(-5,
// 300) is 0 and ClampTo(450, 300) is 300.
std::int32_t ClampTo(std::int64_t V, std::int32_t Max) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(V, 0, Max));
}

// A + B, saturating instead of overflowing.
std::int64_t SatAdd(std::int64_t A, std::int64_t B) {
  // Widening one operand makes the sum happen in 128 bits, where two int64 values cannot overflow.
  return Saturate64(static_cast<Int128>(A) + B);
}

std::string Dec(std::int64_t V) { return std::to_string(V); }

// E.g. OfTotal(3, 10) is "3 / 10".
std::string OfTotal(std::int64_t A, std::int64_t B) { return Dec(A) + " / " + Dec(B); }

}  // namespace

std::optional<std::int64_t> ScaledRatio(std::int64_t Scale, std::int64_t Done, std::int64_t Total) {
  // Only zero is refused; a negative Total is divided by as it is.
  if (Total == 0) return std::nullopt;
  // |Scale * Done| < 2^126, so the product and the quotient fit in 128 bits.
  return Saturate64(static_cast<Int128>(Scale) * Done / Total);
}

StepBuilder& StepBuilder::Line(int N, std::string Text) {
  // N counts from 1 and maps to index N - 1 of a five-element array, so N must lie in 1 .. 5.
  Result_.View.Line(N) = std::move(Text);
  return *this;
}

StepBuilder& StepBuilder::Clear(std::initializer_list<int> Lines) {
  // A cleared line holds an empty text rather than staying absent, so the view overwrites what the
  // line showed before.
  for (int n : Lines) Result_.View.Line(n) = std::string();
  return *this;
}

StepBuilder& StepBuilder::Detail(std::int64_t Value) {
  // Clamped to 0 .. kDetailBarMax (300), so the update always carries a valid bar position.
  Result_.View.DetailPosition = ClampTo(Value, kDetailBarMax);
  return *this;
}

StepBuilder& StepBuilder::DetailRatio(std::int64_t Scale, std::int64_t Done, std::int64_t Total) {
  // A counter without a total shows nothing done, not the previous phase's bar.
  return Detail(ScaledRatio(Scale, Done, Total).value_or(0));
}

StepBuilder& StepBuilder::DetailVisible(bool Visible) {
  Result_.View.DetailVisible = Visible;
  return *this;
}

StepBuilder& StepBuilder::Overall(std::int64_t Value) {
  // Clamped to 0 .. kOverallBarMax (600); a LevelPosition sum beyond 600 shows a full bar.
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
  // A relative move in pixels, not a position. Codes 330 and 40 pass kLine4SearchShift and its
  // negation, so one call of each cancels out.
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
  // Replaces any handler already stored for Code; a build copies a table and overwrites single
  // codes this way.
  Handlers_[Code] = std::move(Handler);
}

void StepCodeTable::Remove(std::int32_t Code) { Handlers_.erase(Code); }

const StepHandler* StepCodeTable::Find(std::int32_t Code) const {
  auto it = Handlers_.find(Code);
  // The returned pointer points into the map and stays valid until that code is removed. nullptr
  // marks an unknown code, which ComputeStep turns into an update with nothing set.
  return it == Handlers_.end() ? nullptr : &it->second;
}

std::int64_t LevelPosition(const TCalculationState& State, std::int64_t Part) {
  // B and O are added in 64 bits before the saturating add of Part; e.g. B 100, O 50, Part 30
  // gives 180.
  return SatAdd(static_cast<std::int64_t>(State.ProgressBase) + State.ProgressOffset, Part);
}

std::int64_t SliceShare(std::uint32_t W, std::int64_t Done, std::int64_t Total) {
  // Done is clamped before the ratio, so a counter past its total gives W and never more. E.g. W
  // 150 with Total 4 gives 150 for Done 5 and 75 for Done 2. The optional is always set because
  // Total is positive here.
  if (Total <= 0) return 0;
  return *ScaledRatio(W, std::clamp<std::int64_t>(Done, 0, Total), Total);
}

void StartPass(StepBuilder& Out, BarPart Part) {
  // B, O and W go into the state change, not the state. They take effect only after
  // ApplyStateChange, so anything the same handler reads from In.State still holds the previous
  // pass. A negative width becomes W 0.
  Out.State().ProgressBase = Part.From;
  Out.State().ProgressOffset = 0;
  Out.State().ProgressSlice = static_cast<std::uint32_t>(std::max(Part.Width, 0));
  Out.Overall(Part.From);
}

namespace {

// A part inside the pass: O its offset from B, W its width.
void EnterPart(const TCalculationState& S, StepBuilder& Out, BarPart Part) {
  // O is the part's start relative to the pass start B in the current state; B 100 and a part from
  // 250 give O 150. B itself is left as it is.
  Out.State().ProgressOffset = Saturate32(std::int64_t{Part.From} - S.ProgressBase);
  Out.State().ProgressSlice = static_cast<std::uint32_t>(std::max(Part.Width, 0));
  Out.Overall(Part.From);
}

std::uint32_t FractionOf(std::uint32_t W, Fraction F) {
  // W * Num is computed in 64 bits before dividing. E.g. W 120 with {23, 30} gives 2760 / 30 = 92,
  // and a zero denominator gives 0.
  return F.Den == 0 ? 0 : static_cast<std::uint32_t>(std::uint64_t{W} * F.Num / F.Den);
}

// A phase of a step: line 3, line 4 (cleared when null), the detail bar at 0
// and shown, the overall bar at the phase's fraction of the part.
StepHandler StepPhase(const char* Line3, const char* Line4, Fraction At) {
  std::string l3(Line3), l4(Line4 ? Line4 : "");
  // The overall value uses the W, O and B current when the code runs: with W 120 and {23, 30}, the
  // phase starts at B + O + 92.
  return [l3, l4, At](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, l3)
        .Line(4, l4)
        .Overall(LevelPosition(In.State, FractionOf(In.State.ProgressSlice, At)))
        .Detail(0)
        .DetailVisible(true);
  };
}

}  // namespace

StepHandler MakeModelCountHandler(bool WithTotal, bool ClearsLine5) {
  return [WithTotal, ClearsLine5](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    const std::string count =
        WithTotal ? OfTotal(S.ProgressDone, S.ProgressTotal) : Dec(S.ProgressDone);
    Out.Line(4, "Testing model: " + count).DetailRatio(300, S.ProgressDone, S.ProgressTotal);
    if (ClearsLine5) Out.Clear({5});
  };
}

StepHandler MakeDabSearchModelHandler(bool WithTotal, Fraction Share) {
  // The overall bar moves through Share of W as models are done. With W 120, Share {3, 4}, and
  // Done 2 of Total 4, FractionOf gives 90 and SliceShare gives 45, so the bar sits at B + O + 45.
  return [WithTotal, Share](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    const std::string count =
        WithTotal ? OfTotal(S.ProgressDone, S.ProgressTotal) : Dec(S.ProgressDone);
    Out.Line(3, "Testing model: " + count)
        .Clear({5})
        .Line(4, " Found: " + Dec(S.ProgressItem))
        .Overall(LevelPosition(
            S, SliceShare(FractionOf(S.ProgressSlice, Share), S.ProgressDone, S.ProgressTotal)))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  };
}

void AddLevelBarCodes(StepCodeTable& T, const LevelBarScheme& Scheme,
                      const StepPhaseFractions& Phases) {
  T.Set(10, [Scheme](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    StartPass(Out, PassPart(Scheme, In.Options, S.LevelCount, S.LevelBound));
    Out.Line(1, "Step: " + OfTotal(S.LevelBound, S.LevelCount))
        .Clear({2, 3, 4})
        .Detail(0)
        .DetailVisible(true);
  });
  T.Set(45, [Scheme](const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    // With a single strategy this code changes nothing, not even a text.
    if (!BothStrategies(In.Options)) return;  // one strategy keeps the step's part
    EnterPart(S, Out,
              StepPart(Scheme, In.Options, S.LevelCount, S.LevelBound, S.ActiveLevel, true));
  });
  // Codes 13 and 18 share Phases.Generalizations, so either strategy's generalization phase starts
  // at the same point of the part.
  T.Set(130, StepPhase("Searching Generalizations (Reliability) - Getting necessary abnormalities",
                       "No found yet", Phases.NecessaryAbnormalities));
  T.Set(131, StepPhase("Selecting reliable models", nullptr, Phases.ReliableModels));
  T.Set(13, StepPhase("Searching Generalizations (Reliability)", "No found yet",
                      Phases.Generalizations));
  T.Set(18, StepPhase("Searching Generalizations (Minimal Abnormality)", nullptr,
                      Phases.Generalizations));
  T.Set(52, StepPhase("Searching disjunctions of Generalizations (Reliability)", nullptr,
                      Phases.Disjunctions));
  T.Set(53, StepPhase("Searching conditions (from disjunctions) (Reliability)", nullptr,
                      Phases.Conditions));
}

StepHandler MakeLevelStartHandler(LevelBarScheme Scheme, std::string LevelText,
                                  std::string TopText) {
  return [Scheme, LevelText = std::move(LevelText), TopText = std::move(TopText)](
             const StepInput& In, StepBuilder& Out) {
    const TCalculationState& S = In.State;
    EnterPart(S, Out,
              StepPart(Scheme, In.Options, S.LevelCount, S.LevelBound, S.ActiveLevel, false));
    // At the top level, where ActiveLevel equals LevelCount, TopText stands alone. Below it, level
    // 2 of bound 5 gives "Processing CIL Level: 2 / 5".
    Out.Line(2, S.ActiveLevel == S.LevelCount ? TopText
                                              : LevelText + OfTotal(S.ActiveLevel, S.LevelBound))
        .Clear({3, 4})
        .Detail(0);
  };
}

namespace {

// Codes that only write texts.
StepHandler Texts(std::initializer_list<std::pair<int, const char*>> Lines,
                  std::initializer_list<int> Cleared = {}) {
  // The pairs and line numbers are copied into vectors because an initializer_list's array ends
  // with the expression that built it, long before the lambda runs.
  std::vector<std::pair<int, std::string>> lines;
  for (const auto& [n, t] : Lines) lines.emplace_back(n, t);
  std::vector<int> cleared(Cleared);
  return [lines, cleared](const StepInput&, StepBuilder& Out) {
    for (const auto& [n, t] : lines) Out.Line(n, t);
    for (int n : cleared) Out.Line(n, std::string());
  };
}

// A new phase without a counter of its own: its texts, and the detail bar
// emptied so that it does not go on showing the previous phase's part done.
StepHandler Phase(std::initializer_list<std::pair<int, const char*>> Lines,
                  std::initializer_list<int> Cleared = {}) {
  StepHandler texts = Texts(Lines, Cleared);
  return [texts](const StepInput& In, StepBuilder& Out) {
    texts(In, Out);
    Out.Detail(0);
  };
}

// Preparation: a text on line 2 and a fixed overall value.
StepHandler Preparing(const char* Text, std::int64_t Overall) {
  std::string text(Text);
  // The overall value is fixed and ignores the state; the preparation codes step it from 1 to 4.
  return [text, Overall](const StepInput&, StepBuilder& Out) { Out.Line(2, text).Overall(Overall); };
}

StepHandler Marks(std::initializer_list<std::pair<ProgressMark, MarkPicture>> Marks) {
  // Copied for the same reason as in Texts: the initializer_list does not outlive this call.
  std::vector<std::pair<ProgressMark, MarkPicture>> marks(Marks);
  return [marks](const StepInput&, StepBuilder& Out) {
    for (auto [m, p] : marks) Out.Mark(m, p);
  };
}

void AddPreparationCodes(StepCodeTable& T) {
  T.Set(0, [](const StepInput&, StepBuilder& Out) {
    Out.Line(1, "Clearing Memory").Clear({2, 3, 4}).Overall(0).OverallVisible(true).DetailVisible(false);
    // ApplyStateChange zeroes ProgressDone after this code, so no count carries over from an
    // earlier run.
    Out.State().ResetProgressDone = true;
  });
  T.Set(1, Preparing("Getting ready, please wait", 1));
  T.Set(2, Preparing("Deleting minimal Dabs (rel)", 1));
  T.Set(3, Preparing("Deleting Generalizations (rel)", 1));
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
  // Codes 9001 and 9002 continue the fixed overall values at 3 and 4; code 900 then starts the
  // model search at 5.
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
        .Detail(0)
        .DetailVisible(true);
  });
  T.Set(901, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(3, OfTotal(S.ProgressDone, S.ProgressTotal));
    // The model search fills overall positions 5 to 30; e.g. Done 3 of Total 12 gives 5 + 6 = 11.
    // With Total 0 the overall bar keeps its value while the detail bar drops to 0.
    if (S.ProgressTotal > 0) Out.Overall(5 + SliceShare(25, S.ProgressDone, S.ProgressTotal));
    Out.DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
}

void AddLevelLoopCodes(StepCodeTable& T) {
  AddLevelBarCodes(T, kCilLevelBarScheme, kCilStepPhases);
  T.Set(11, MakeLevelStartHandler(kCilLevelBarScheme, "Processing CIL Level: ", "Processing IL"));
  T.Set(15, Phase({{3, "Starting Minimal Abnormality - Searching dabs"}}, {4}));
}

void AddLevelModelCodes(StepCodeTable& T) {
  // These toggle the imgr and imgma marks that codes 107 and 108 belong with; 1012 finishes one
  // and starts the other in a single update.
  T.Set(1011, Marks({{ProgressMark::imgr, MarkPicture::Busy}}));
  T.Set(1012, Marks({{ProgressMark::imgr, MarkPicture::Done}, {ProgressMark::imgma, MarkPicture::Busy}}));
  T.Set(401,
        Phase({{2, "Disjunctions of Generalizations (Reliability)"}, {3, "Creating..."}}, {4}));
  T.Set(4013, Phase({{2, "Disjunctions of Generalizations (Minimal Abnormality)"},
                     {3, "Creating..."}},
                    {4}));
  T.Set(4014, [](const StepInput& In, StepBuilder& Out) { Out.Line(4, Dec(In.State.ProgressItemTotal)); });
  T.Set(4010, [](const StepInput& In, StepBuilder& Out) {
    Out.Line(4, "combinations: " + Dec(In.State.ProgressItem));
  });
  T.Set(402, Phase({{3, "Sorting..."}}, {4}));
  T.Set(403, Phase({{3, "Counting..."}}, {4}));
  T.Set(38, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Clear({2})
        .Line(3, "Searching abnormalities and Generalizations individually")
        .Line(4, "Searching model: " + OfTotal(S.ProgressDone, S.ProgressTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
}

void AddDabSearchCodes(StepCodeTable& T) {
  // The search starts where its step's part does; code 35 moves on from there.
  T.Set(32, [](const StepInput& In, StepBuilder& Out) {
    Out.Line(3, "Testing Dabs (Reliability) ...")
        .Clear({4})
        .Overall(LevelPosition(In.State, 0))
        .Detail(0);
  });
  // Line 5 comes back empty: a step text of an earlier search is no count of this one.
  T.Set(330, [](const StepInput&, StepBuilder& Out) {
    Out.Line(4, "Copying abnormalities from first model")
        .Clear({5})
        .ShiftLine4(kLine4SearchShift)
        .Line5Visible(true)
        .Detail(0);
  });
  T.Set(350, [](const StepInput& In, StepBuilder& Out) {
    // Only texts change here; the overall bar stays where code 32 put it until code 35 moves it.
    Out.Line(3, "First model").Line(4, "Found: " + Dec(In.State.ProgressItem));
  });
  // Share {3, 4} is 22.5/30 of W, just short of the 23/30 where the next phases of kCilStepPhases
  // begin.
  T.Set(35, MakeDabSearchModelHandler(true, {3, 4}));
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
    Out.Line(3, "Sorting found dabs")
        .Clear({4, 5})
        .ShiftLine4(-kLine4SearchShift)
        .Line5Visible(false)
        .Detail(0);
  });
}

void AddReliabilityCodes(StepCodeTable& T) {
  // Codes 130, 131, 13, 52 and 53 come with the level bar's codes.
  T.Set(34, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    // The dab counter uses Done and Total, the same counters the model codes use.
    Out.Line(4, "using dab: " + OfTotal(S.ProgressDone, S.ProgressTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(341, MakeModelCountHandler(true, false));
  T.Set(342, Phase({{3, "Sorting models, please wait a minute..."}}, {4}));
  T.Set(343, MakeModelCountHandler(true, true));
  T.Set(54, Phase({{3, "Searching Implications (Reliability)"}}, {4}));
  T.Set(501, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    // Both the text and the bar follow ProgressItem of ProgressItemTotal.
    Out.Line(4, OfTotal(S.ProgressItem, S.ProgressItemTotal))
        .DetailRatio(300, S.ProgressItem, S.ProgressItemTotal);
  });
  T.Set(511, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    // The text shows item and item total, but the bar follows Done of Total, so the two can move
    // independently.
    Out.Line(4, "step:" + Dec(S.ProgressItem) + " - " + Dec(S.ProgressItemTotal))
        .DetailRatio(300, S.ProgressDone, S.ProgressTotal);
  });
  T.Set(5011, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    // The bar follows the condition count; the Dab number appears only in the text.
    Out.Line(4, "testing condition " + OfTotal(S.ProgressItem, S.ProgressItemTotal) +
                    " - Dabnr: " + Dec(S.ProgressDone))
        .DetailRatio(300, S.ProgressItem, S.ProgressItemTotal);
  });
}

void AddMinimalAbnormalityCodes(StepCodeTable& T) {
  T.Set(323, Phase({{3, "Testing Dabs (Minimal Abnormality) ..."}}, {4}));
  // Line 4 still holds the count of the phase before.
  T.Set(170, Phase({{3, "Getting Abnormalities from dabs"}}, {4}));
  T.Set(17, Phase({{3, "Creating sets"}}, {4}));
  T.Set(171, Phase({{4, "testing models"}}));
  T.Set(173, Phase({{4, "Comparing not minimal abnormal models with sets"}}));
  // Code 18 comes with the level bar's codes.
}

void AddStructureCodes(StepCodeTable& T) {
  using M = ProgressMark;
  using P = MarkPicture;
  T.Set(101, [](const StepInput& In, StepBuilder& Out) {
    // The taller layout replaces every position at once. A checklist whose method is not selected
    // gets no field, so its visibility stays as it was.
    Out.Layout(kStructureLayout);
    if (In.Options.cbminimalabnormality) Out.MAChecklist(true);
    if (In.Options.cbreliability) Out.ReliabilityChecklist(true);
  });
  T.Set(107, Marks({{M::imgmad, P::Empty}, {M::imgmas, P::Empty}, {M::imgmag, P::Empty},
                    {M::Imgrd, P::Empty}, {M::imgrg, P::Empty}, {M::imgr, P::Empty},
                    {M::imgma, P::Empty}}));
  // The marks advance as a chain: each code sets one mark Done and the next one Busy, from Imgrd
  // through imgrg, imgmad and imgmas to imgmag.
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
    // The export reuses the overall bar from 0 and hides the detail bar until code 305 shows it.
    Out.Line(1, "Creating File...").Clear({2, 3, 4}).Overall(0).DetailVisible(false);
  });
  T.Set(301, Texts({{1, "Saving Data and Simpledata..."}}));
  T.Set(302, Texts({{1, "Saving Reliability"}}));
  T.Set(303, Texts({{1, "Saving Minimal Abnormality"}}));
  T.Set(304, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    Out.Line(2, "Saving CIL " + Dec(S.ProgressDone) + " step: " + Dec(S.ProgressItemTotal));
    if (S.ProgressTotal != 0) {
      // Computed in 128 bits as 600 * (Done - 1) / Total: saving CIL 1 of 4 gives 0 and 3 of 4
      // gives 300. Done 0 gives a negative value, which Overall clamps to 0. With Total 0 the bar
      // keeps its value.
      Out.Overall(Saturate64(600 * (static_cast<Int128>(S.ProgressDone) - 1) / S.ProgressTotal));
    }
  });
  // Each table's rows are counted anew by code 306; the count of the table
  // before goes with its bar.
  T.Set(305, [](const StepInput&, StepBuilder& Out) {
    Out.Line(3, "Saving Dabs...").Clear({4}).Detail(0).DetailVisible(true);
  });
  T.Set(306, [](const StepInput& In, StepBuilder& Out) {
    const auto& S = In.State;
    // Pairs ProgressItem with ProgressTotal, unlike codes 501 and 5011, which use
    // ProgressItemTotal.
    Out.Line(4, OfTotal(S.ProgressItem, S.ProgressTotal)).DetailRatio(300, S.ProgressItem, S.ProgressTotal);
  });
  T.Set(307, Phase({{3, "Saving generalizations..."}}, {4}));
  T.Set(308, Texts({{2, "Saving IL"}}));
  T.Set(309, [](const StepInput&, StepBuilder& Out) {
    Out.Line(3, "Saving Sets...").Clear({4}).Detail(0).DetailVisible(true);
  });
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
  // Built once, on the first call; the language serialises concurrent first calls to a
  // function-local static.
  static const StepCodeTable table = MakeCilStepCodes();
  return table;
}

StepResult ComputeStep(const StepCodeTable& Table, std::int32_t Code,
                       const TCalculationState& State, const TCalculationOptions& Options) {
  // The builder records the code even when no handler exists, so recorders can still see unknown
  // codes.
  StepBuilder out(Code);
  // The handler only gets a const view of the state, so every state effect of a code goes through
  // the returned StepStateChange.
  if (const StepHandler* h = Table.Find(Code)) (*h)(StepInput{State, Options}, out);
  return out.Take();
}

void ApplyStateChange(TCalculationState& State, const StepStateChange& Change) {
  // Only the fields the code set are written. ResetProgressDone zeroes ProgressDone and leaves
  // ProgressItem and the totals as they are.
  if (Change.ProgressSlice) State.ProgressSlice = *Change.ProgressSlice;
  if (Change.ProgressOffset) State.ProgressOffset = *Change.ProgressOffset;
  if (Change.ProgressBase) State.ProgressBase = *Change.ProgressBase;
  if (Change.ResetProgressDone) State.ProgressDone = 0;
}
