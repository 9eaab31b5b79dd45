// What one step code does to the progress window, as plain data, and the
// narrow interface through which a window (or a headless stand-in) receives it.
// Every field is optional: an absent field leaves that part of the window as
// it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Bar ranges of the window.
inline constexpr std::int32_t kDetailBarMax = 300;   // pbklein
inline constexpr std::int32_t kOverallBarMax = 600;  // pbbereken

// The checklist marks, in this order in ProgressViewUpdate::Marks.
enum class ProgressMark : std::uint8_t { imgr, Imgrd, imgrg, imgma, imgmad, imgmas, imgmag };
inline constexpr int kMarkCount = 7;

// The pictures a mark can show.
enum class MarkPicture : std::uint8_t { Empty, Busy, Done };

// Absolute positions of the parts of the window that the two layouts move.
struct ProgressLayout {
  std::int32_t WindowHeight;
  std::int32_t Line3Top;
  std::int32_t Line4Top;
  std::int32_t Line5Top;
  std::int32_t DetailTop;
  std::int32_t OverallTop;
  std::int32_t StopTop;
  bool operator==(const ProgressLayout&) const = default;
};

// The compact layout of the form as created, and the taller one that leaves
// room for the checklist. Line 4 of the compact layout sits at 95; the Dab
// search moves it by kLine4SearchShift while line 5 is visible.
inline constexpr ProgressLayout kCompactLayout{222, 71, 95, 103, 120, 136, 160};
inline constexpr ProgressLayout kStructureLayout{321, 167, 193, 201, 216, 232, 256};
inline constexpr std::int32_t kLine4SearchShift = -10;

struct ProgressViewUpdate {
  std::int32_t Code = 0;  // the code this update came from, for recorders

  // st_uitleg .. st_uitleg5 (index 0..4). Cleared lines hold an empty text.
  std::array<std::optional<std::string>, 5> Lines;
  std::optional<bool> Line5Visible;
  std::optional<std::int32_t> Line4Shift;  // relative move of line 4, pixels

  std::optional<std::int32_t> DetailPosition;   // pbklein, already within 0..300
  std::optional<bool> DetailVisible;
  std::optional<std::int32_t> OverallPosition;  // pbbereken, already within 0..600
  std::optional<bool> OverallVisible;

  std::array<std::optional<MarkPicture>, kMarkCount> Marks;
  std::optional<ProgressLayout> Layout;
  // Texts and marks of each checklist half together.
  std::optional<bool> ReliabilityChecklistVisible;
  std::optional<bool> MAChecklistVisible;

  std::optional<std::string>& Line(int N) { return Lines[static_cast<std::size_t>(N - 1)]; }
  const std::optional<std::string>& Line(int N) const {
    return Lines[static_cast<std::size_t>(N - 1)];
  }
  std::optional<MarkPicture>& Mark(ProgressMark M) { return Marks[static_cast<std::size_t>(M)]; }
  const std::optional<MarkPicture>& Mark(ProgressMark M) const {
    return Marks[static_cast<std::size_t>(M)];
  }
};

// The progress window as the calculation sees it.
class IProgressView {
 public:
  virtual ~IProgressView() = default;
  virtual void Apply(const ProgressViewUpdate& Update) = 0;
  // Repaints the main window, then the progress window.
  virtual void Repaint() = 0;
  // Handles pending user input; a Stop answered Yes sets the stop flag here.
  virtual void ProcessMessages() = 0;
};

// The whole visible state of the progress window, as a window that keeps no
// state of its own (or a test) would hold it.
struct ProgressWindowModel {
  std::array<std::string, 5> Lines;
  bool Line5Visible = false;
  ProgressLayout Layout = kCompactLayout;
  std::int32_t DetailPosition = 0;
  bool DetailVisible = true;
  std::int32_t OverallPosition = 0;
  bool OverallVisible = true;
  std::array<MarkPicture, kMarkCount> Marks{};
  bool ReliabilityChecklistVisible = false;
  bool MAChecklistVisible = false;

  const std::string& Line(int N) const { return Lines[static_cast<std::size_t>(N - 1)]; }
  MarkPicture Mark(ProgressMark M) const { return Marks[static_cast<std::size_t>(M)]; }
};

void ApplyUpdate(ProgressWindowModel& Model, const ProgressViewUpdate& Update);
