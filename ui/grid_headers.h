// The header rows of the two result grids, written by every fill and by the
// clearing of results: they follow the strategy (and in the Dab grid whether
// Dabs or choice sets are listed) in every state of the window, also when a
// stop left no model to show.
#pragma once

#include <array>
#include <string>

class TStringGrid;

// sgKorvex: number, generalisation, condition, the Dab (Reliability) or set
// (Minimal Abnormality) that blocks it, step, depth, level.
std::array<std::string, 7> KorvexHeaders(bool Reliability);

// sgMindabg: number, full form, short form, level. A choice set has no level.
std::array<std::string, 4> MinDabHeaders(bool Dabs);

// Whether the Dab grid lists Dabs for the strategy and the view radio; the
// Minimal Abnormality side lists choice sets unless "abn" is chosen.
inline bool DabsListed(bool Reliability, bool AbnView) { return Reliability || AbnView; }

void WriteKorvexHeaders(TStringGrid& Grid, bool Reliability);
// The level column is hidden while choice sets are listed: it would stand
// there without a header and without a cell.
void WriteMinDabHeaders(TStringGrid& Grid, bool Dabs);
