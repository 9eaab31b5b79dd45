// The level loops' codes passed as the loops pass them, for a build's table,
// and the overall bar checked against units of work counted here by walking
// the loops: each outer pass's preparation and each calculated step weigh one
// unit (halved between the strategies when both are chosen), a build's one
// Dab search in front weighs Lead units. The bar must stand at the start of
// each unit's stretch, stay inside it, never go back and end at End.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_progress.h"
#include "level_steps.h"
#include "progress_reporter.h"

struct LevelBarWalk {
  std::int32_t Start, End, Lead;
  bool SearchCode;  // code 904 opens the lead units
  // The codes inside a step's halves in the build's order (35 with its model
  // counter at the end).
  std::vector<std::int32_t> ReliabilityCodes;
  std::vector<std::int32_t> MinimalAbnormalityCodes;

  void Run(const StepCodeTable& Table, const TCalculationOptions& Options, std::int32_t L) const {
    const std::string where = Describe(Options, L);
    const bool both = Options.cbreliability && Options.cbminimalabnormality;
    std::int64_t units = Lead;
    for (std::int32_t x = 1; x <= L; ++x) {
      ++units;
      for (std::int32_t y = 1; y <= x; ++y) units += StepCalculated(Options, L, x, y) ? 1 : 0;
    }
    // The bar at H half units of all 2 * units.
    auto at = [&](std::int64_t H) {
      return static_cast<std::int32_t>(Start + std::int64_t{End - Start} * H / (2 * units));
    };

    TCalculationState state;
    state.LevelCount = L;
    HeadlessProgressView view{state};
    ProgressReporter reporter{state, Options, view, Table};
    std::int32_t last = 0;
    // Shows Code; its value must lie in [From, To] and not below the last one.
    auto show = [&](std::int32_t Code, std::int32_t From, std::int32_t To) {
      reporter.ShowStep(Code);
      const std::int32_t v = view.Window().OverallPosition;
      EXPECT_GE(v, From) << where << " code " << Code;
      EXPECT_LE(v, To) << where << " code " << Code;
      EXPECT_GE(v, last) << where << " code " << Code << " goes back";
      last = v;
    };
    // The codes of one half [From, To): the part begins at From, W spans it.
    auto half = [&](std::int32_t OpenCode, const auto& Codes, std::int64_t H, std::int64_t Halves) {
      show(OpenCode, at(H), at(H));
      EXPECT_EQ(state.ProgressBase + state.ProgressOffset, at(H)) << where;
      EXPECT_EQ(static_cast<std::int64_t>(state.ProgressSlice), at(H + Halves) - at(H)) << where;
      for (std::int32_t code : Codes) {
        state.ProgressDone = state.ProgressTotal = 4;
        show(code, at(H), at(H + Halves));
      }
    };

    std::int64_t h = 0;  // half units done
    if (SearchCode) {
      state.LevelBound = L;
      half(904, std::vector<std::int32_t>{35}, 0, 2 * Lead);
    }
    h = 2 * Lead;
    for (std::int32_t x = 1; x <= L; ++x) {
      state.LevelBound = x;
      show(10, at(h), at(h));
      EXPECT_EQ(state.ProgressBase, at(h)) << where;
      EXPECT_EQ(static_cast<std::int64_t>(state.ProgressSlice), at(h + 2) - at(h)) << where;
      EXPECT_EQ(state.ProgressOffset, 0) << where;
      h += 2;
      for (std::int32_t y = 1; y <= x; ++y) {
        state.ActiveLevel = y;
        if (!StepCalculated(Options, L, x, y)) {
          show(11, at(h), at(h));
          EXPECT_EQ(state.ProgressSlice, 0u) << where;
          continue;
        }
        if (both) {
          half(11, ReliabilityCodes, h, 1);
          half(45, MinimalAbnormalityCodes, h + 1, 1);
        } else if (Options.cbreliability) {
          half(11, ReliabilityCodes, h, 2);
        } else {
          half(11, std::vector<std::int32_t>{}, h, 2);
          show(45, at(h), at(h));
          for (std::int32_t code : MinimalAbnormalityCodes) {
            state.ProgressDone = state.ProgressTotal = 4;
            show(code, at(h), at(h + 2));
          }
        }
        h += 2;
      }
    }
    EXPECT_EQ(h, 2 * units) << where;
    EXPECT_EQ(at(h), End) << where;
    show(99, 595, 595);
    show(100, 600, 600);
  }

  static std::string Describe(const TCalculationOptions& O, std::int32_t L) {
    return "L " + std::to_string(L) + " first " + std::to_string(O.cbxil1) + " between " +
           std::to_string(O.cbAllexil) + " IL " + std::to_string(O.cbIL) + " rel " +
           std::to_string(O.cbreliability) + " ma " + std::to_string(O.cbminimalabnormality);
  }

  // Every combination of the level boxes and strategies, at several L.
  void RunAll(const StepCodeTable& Table) const {
    for (int bits = 0; bits < 32; ++bits) {
      TCalculationOptions o;
      o.cbxil1 = bits & 1;
      o.cbAllexil = bits & 2;
      o.cbIL = bits & 4;
      o.cbreliability = bits & 8;
      o.cbminimalabnormality = bits & 16;
      if (!o.cbreliability && !o.cbminimalabnormality) continue;
      for (std::int32_t L : {1, 2, 3, 6, 40}) Run(Table, o, L);
    }
  }
};
