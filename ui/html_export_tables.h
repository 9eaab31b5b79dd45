// The line writers, page frames and tables of the exported pages: the data
// table, the minimal-Dab table, the choice-set pages and the generalisation
// table with its conditions. Every line goes through HtmlWrite/HtmlWriteLn,
// which write nothing once a failure has been recorded; the row loops end
// when the stop flag is set.
#pragma once

#include <string>

#include "html_export_work.h"
#include "nodes.h"

void HtmlWrite(ExportWork& W, const std::string& Text);
void HtmlWriteLn(ExportWork& W, const std::string& Text);

// Creates the page Name in the page folder as the page file; false when a
// failure is recorded (before or by the open).
bool OpenPage(ExportWork& W, const std::string& Name);
// The two foot lines, then the page file is closed.
void ClosePage(ExportWork& W);
// Closes the page file without foot lines, when nothing has failed.
void CloseFile(ExportWork& W);

// A progress report of the table rows, at most once per refresh interval.
void ShowRowProgress(ExportWork& W);

void WriteDataRows(ExportWork& W);
void WriteDabTable(ExportWork& W, const TNodeList& DabGroups, const std::string& Title);
// One choice-set page per step holder of SetSteps, with the step counts of
// W.SetCountLevel in step; "masi.html" for the IL level.
void WriteSetPages(ExportWork& W, const TNodeList& SetSteps, const TNodeList& Generalizations,
                   const std::string& Title, bool IsIL);
void WriteGeneralizationTable(ExportWork& W, const TNodeList& Generalizations,
                              const std::string& Title, bool IsDab);
// The condition cell of a generalisation: the grid's condition column, escaped.
std::string ConditionText(const ExportWork& W, const TGeneralization& G);

// UsedNumbers := the Dab or set numbers of the blocked generalisations of
// one step (Key) or, with Key 0, of every step.
void CollectUsedNumbers(ExportWork& W, const TNodeList& Generalizations, std::int64_t Key);
// The same numbers added to those in UsedNumbers.
void AddUsedNumbers(ExportWork& W, const TNodeList& Generalizations, std::int64_t Key);
