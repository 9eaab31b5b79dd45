/*
 * Turns result lists into HTML rows and page files through W.Files. The first write, open or close
 * failure is kept in W.ExportError, and every later write, open and close is then skipped.
 * WriteDabTable walks each Dab trie with DabRowWalk, writing one numbered row per leaf;
 * WriteSetPages writes a page per step of choice sets; WriteGeneralizationTable writes one
 * coloured row per generalisation. When only used numbers are saved, W.UsedNumbers must be filled
 * before a table is written, and rows are kept only as they match that list in order.
 */
#include "html_export_tables.h"

#include "dab_rows.h"
#include "generalization_rows.h"
#include "html_export_text.h"
#include "long_work.h"
#include "partners.h"
#include "printer.h"
#include "refresh_throttle.h"

namespace {

constexpr const char* kRowStart = "<tr><td width=\"30\" align=\"center\" bgcolor=\"#C0C0C0\">";
constexpr char kDisjunction = '\xDA';

std::string Dec(std::int64_t N) { return std::to_string(N); }

// Gives 1 for a null node, a node that is not a TCountNode, or one without Count; otherwise the
// count, at least 1.
std::int64_t CountIn(const TNode* CountNode) {
  if (!CountNode) return 1;
  const auto* c = dynamic_cast<const TCountNode*>(CountNode);
  return c && c->Count ? AtLeastOne(*c->Count) : 1;
}

// Checks each adjacent byte pair, so strings shorter than two bytes give false.
bool HasTwoAbnormalities(const std::string& D) {
  for (std::size_t i = 0; i + 1 < D.size(); ++i)
    if (D[i] == kDisjunction && D[i + 1] == '!') return true;
  return false;
}

// The Dab along a trie path, parenthesised to the left.
std::string ExtendDab(const std::string& D, const std::string& A) {
  if (D.empty()) return A;
  if (!HasTwoAbnormalities(D)) return D + kDisjunction + A;
  return "(" + D + ")" + kDisjunction + A;
}

struct DabRowWalk {
  ExportWork& W;
  // Rows are numbered across every group and root of one table, since WriteDabTable makes one walk
  // per table.
  std::int64_t Row = 0;
  // Cursor into W.UsedNumbers, which must hold the wanted row numbers in ascending order.
  TNode* Used = nullptr;

  // A row is written unless only used numbers are saved and Number is not next.
  bool Wanted(std::int64_t Number) {
    if (!W.SaveOnlyUsed) return true;
    if (!Used || As<TNumberNode>(Used)->Value != Number) return false;
    Used = W.UsedNumbers.Next(Used);
    return true;
  }

  // V carries the highest Ref->Level along the path and D the Dab built so far. A node without Ref
  // adds empty text. Only leaves become rows. The stop flag is checked between children, so a stop
  // lets the current subtree finish.
  void Rows(const TDabTreeNode& N, std::int32_t V, std::string D) {
    const std::string A = N.Ref ? N.Ref->Text : std::string();
    if (N.Ref && N.Ref->Level > V) V = N.Ref->Level;
    D = ExtendDab(D, A);
    if (!N.Children.Empty()) {
      for (TNode* c : N.Children) {
        if (W.State.StopFlag) break;
        Rows(*As<TDabTreeNode>(c), V, D);
      }
      return;
    }
    // Leaves are numbered before filtering, so kept rows show the same numbers as an unfiltered
    // table.
    ++Row;
    W.State.ProgressItem = Row;
    ShowRowProgress(W);
    if (!Wanted(Row)) return;
    HtmlWriteLn(W, kRowStart + Dec(Row) + "</td><td width=\"75%\">" +
                       FormulaToHtml(ExpandAbnormalities(D)) + "</td><td width=\"44%\">" +
                       FormulaToHtml(FormatFormula(14, D)) +
                       "</td><td width=\"50\" align=\"center\">" + Dec(V) + "</td></tr>");
  }
};

// The colour pieces of a generalisation row.
struct RowColour {
  const char* A1;
  const char* A2;
  const char* A3;
};

// Background follows Derivable and FromPart: both gives yellow, Derivable alone no colour,
// FromPart alone magenta, neither red. A1 opens the generalisation cell, A2 the condition cell,
// and A3 each centred cell after it.
RowColour ColourOf(const TGeneralization& G) {
  if (G.Derivable && G.FromPart)
    return {"</td><td bgcolor=\"#FFFF00\">", "</td><td width=\"75%\" bgcolor=\"#FFFF00\">",
            "</td><td align=\"center\" bgcolor=\"#FFFF00\">"};
  if (G.Derivable) return {"</td><td>", "</td><td width=\"75%\">", "</td><td align=\"center\">"};
  if (G.FromPart)
    return {"</td><td bgcolor=\"#FF00FF\">", "</td><td width=\"75%\" bgcolor=\"#FF00FF\">",
            "</td><td align=\"center\" bgcolor=\"#FF00FF\">"};
  return {"</td><td bgcolor=\"#FF0000\">", "</td><td width=\"75%\" bgcolor=\"#FF0000\">",
          "</td><td align=\"center\" bgcolor=\"#FF0000\">"};
}

// Prints the bits as unsigned; for example, -1 gives "4294967295".
std::string Unsigned(std::int32_t N) { return Dec(static_cast<std::uint32_t>(N)); }

}  // namespace

void HtmlWrite(ExportWork& W, const std::string& Text) {
  // Once a nonzero result is kept, later writes do nothing, so the first failure code is the one
  // reported.
  if (W.ExportError != 0) return;
  W.ExportError = W.Files.Write(Text);
}

void HtmlWriteLn(ExportWork& W, const std::string& Text) {
  HtmlWrite(W, Text);
  HtmlWrite(W, kHtmlLineEnd);
}

bool OpenPage(ExportWork& W, const std::string& Name) {
  if (W.ExportError != 0) return false;
  W.ExportError = W.Files.Rewrite(PagePath(W.FilesFolder, Name));
  return W.ExportError == 0;
}

void CloseFile(ExportWork& W) {
  if (W.ExportError == 0) W.ExportError = W.Files.Close();
}

// The foot lines go through HtmlWrite, so after a failure neither they nor the close happen.
void ClosePage(ExportWork& W) {
  HtmlWriteLn(W, kHtmlFoot1);
  HtmlWriteLn(W, kHtmlFoot2);
  CloseFile(W);
}

void ShowRowProgress(ExportWork& W) {
  if (RefreshDue(W.State, W.Clock)) W.Steps.ShowStep(306);
}

// Pairs data and simple data line by line; the shorter list is padded with "&nbsp;". For example,
// three data lines and one clause give two rows with an empty right cell.
void WriteDataRows(ExportWork& W) {
  TNode* data = W.Results.DataList.First();
  TNode* clause = W.Results.SimpleDataList.First();
  while (data || clause) {
    const std::string left = data ? FormulaToHtml(As<TStringNode>(data)->Text) : "&nbsp;";
    const std::string right = clause ? FormulaToHtml(As<TStringNode>(clause)->Text) : "&nbsp;";
    HtmlWriteLn(W, "<tr><td width=\"50%\" align=\"center\">" + left +
                       "</td><td width=\"50%\" align=\"center\">" + right + "</td></tr>");
    if (data) data = W.Results.DataList.Next(data);
    if (clause) clause = W.Results.SimpleDataList.Next(clause);
  }
}

void WriteDabTable(ExportWork& W, const TNodeList& DabGroups, const std::string& Title) {
  HtmlWriteLn(W,
              "<table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\"><tr><td width=\"100%\" "
              "colspan=\"4\" bgcolor=\"#FFFF00\"><p align=\"center\">" +
                  Title + "</td></tr>");
  HtmlWriteLn(W,
              "<tr bgcolor=\"#C0C0C0\"><td width=\"30\" align=\"center\">Nr</td><td "
              "width=\"75%\">Formule</td><td width=\"44%\">Short</td><td width=\"50\" "
              "align=\"center\">Level</td></tr>");
  // The progress total comes from StepCountCursor, which the caller sets to the count node of the
  // step being written.
  W.State.ProgressItem = 1;
  W.Steps.ShowStep(305);
  DabRowWalk walk{W, 0, W.UsedNumbers.First()};
  W.State.ProgressTotal = CountIn(W.StepCountCursor);
  for (TNode* group : DabGroups) {
    for (TNode* root : As<TModelNode>(group)->Children) {
      if (W.State.StopFlag) break;
      walk.Rows(*As<TDabTreeNode>(root), 0, std::string());
    }
    if (W.State.StopFlag) break;
  }
  HtmlWriteLn(W, "</table>");
  // Restores the level-based total that the page drivers' progress uses.
  W.State.ProgressTotal = AtLeastOne(W.State.LevelCount);
}

void WriteSetPages(ExportWork& W, const TNodeList& SetSteps, const TNodeList& Generalizations,
                   const std::string& Title, bool IsIL) {
  // A null SetCountLevel gives no counts and so no pages. Otherwise pages stop at the shorter of
  // SetSteps and the counts.
  const TNodeList* counts = W.SetCountLevel ? &As<TListNode>(W.SetCountLevel)->Items : nullptr;
  TNode* count = counts ? counts->First() : nullptr;
  std::int64_t S = 1;
  W.State.ProgressItem = 0;
  for (TNode* step = SetSteps.First(); step && count;
       step = SetSteps.Next(step), count = counts->Next(count), ++S) {
    // For IL every step opens the same "masi.html".
    if (!OpenPage(W, IsIL ? std::string("masi.html") : "mas" + W.LevelText + "s" + Dec(S) + ".html"))
      return;
    HtmlWriteLn(W, kHtmlHead);
    HtmlWriteLn(W, IsIL ? "<h3 align=\"center\">Minimal Abnormality: IL:" + W.Suffix + "</h3>"
                        : "<h3 align=\"center\">Minimal Abnormality: " + W.LevelName() + "</h3>");
    HtmlWriteLn(W,
                "<table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\" id=\"table1\"><tr><td "
                "width=\"100%\" colspan=\"3\" bgcolor=\"#FFFF00\"><p align=\"center\">" +
                    Title + "</td></tr>");
    HtmlWriteLn(W,
                "<tr bgcolor=\"#C0C0C0\"><td width=\"30\" align=\"center\">Nr</td><td "
                "width=\"75%\">Formule</td><td width=\"25%\">Short</td></tr>");
    W.State.ProgressTotal = CountIn(count);
    HtmlWriteLn(W,
                "<tr><td width=\"100%\" colspan=\"3\" bgcolor=\"#FFFF00\"><p align=\"center\">Step: " +
                    Dec(S) + "</td></tr>");
    // The key is the step number, so each page keeps only sets blocked in its own step.
    if (W.SaveOnlyUsed) CollectUsedNumbers(W, Generalizations, S);
    TNode* used = W.UsedNumbers.First();
    for (TNode* entry : As<TListNode>(step)->Items) {
      if (W.State.StopFlag) break;
      // ProgressItem is reset only before the step loop, so it counts the entries of all steps
      // together.
      ++W.State.ProgressItem;
      ShowRowProgress(W);
      const auto* set = dynamic_cast<const TChoiceSet*>(entry);
      if (!set) continue;
      if (W.SaveOnlyUsed) {
        // Same ordered-cursor rule as the Dab rows, but the row shows the set's own Number.
        if (!used || As<TNumberNode>(used)->Value != set->Number) continue;
        used = W.UsedNumbers.Next(used);
      }
      std::string M;
      JoinReferenceTexts(set->Members, M);
      // A set whose members give no text is skipped after its used number has been consumed.
      if (M.empty()) continue;
      HtmlWriteLn(W, kRowStart + Dec(set->Number) + "</td><td width=\"75%\">" +
                         FormulaToHtml(ExpandAbnormalities(M)) + "</td><td width=\"44%\">" +
                         FormulaToHtml(FormatFormula(14, M)) + "</td></tr>");
    }
    HtmlWriteLn(W, "</table>");
    ClosePage(W);
  }
}

std::string ConditionText(const ExportWork& W, const TGeneralization& G) {
  return FormulaToHtml(ConditionCell(G, W.Controls.OwnConditionsHidden));
}

void WriteGeneralizationTable(ExportWork& W, const TNodeList& Generalizations,
                              const std::string& Title, bool IsDab) {
  // Six columns; IsDab only picks the "Dab" or "Set" header.
  HtmlWriteLn(W, "<p>&nbsp;</p><table border=\"1\" width=\"100%\" bgcolor=\"#FFFFFF\"><tr><td "
                 "width=\"100%\" colspan=\"6\" bgcolor=\"#FFFF00\"><p align=\"center\">" +
                     Title +
                     "</td></tr><tr bgcolor=\"#C0C0C0\"><td width=\"30\" "
                     "align=\"center\">Nr.</td><td>Generalization</td><td "
                     "width=\"75%\">Condition</td><td align=\"center\">" +
                     (IsDab ? "Dab" : "Set") + "</td><td>Step</td><td>depth</td></tr>");
  W.State.ProgressItem = 0;
  // The progress total is DisjunctionCount, at least 1.
  W.State.ProgressTotal = AtLeastOne(W.Results.DisjunctionCount);
  std::int64_t row = 1;
  for (TNode* node : Generalizations) {
    if (W.State.StopFlag) break;
    ShowRowProgress(W);
    ++W.State.ProgressItem;
    const TGeneralization& g = *As<TGeneralization>(node);
    const RowColour colour = ColourOf(g);
    HtmlWriteLn(W, kRowStart + Dec(row) + colour.A1 + FormulaToHtml(g.Text) + colour.A2);
    HtmlWriteLn(W, ConditionText(W, g) + colour.A3);
    // A Dab number of 0 or less, and a step or depth of 0, leave the cell empty.
    HtmlWriteLn(W, (g.DabNumber > 0 ? Dec(g.DabNumber) : "&nbsp;") + colour.A3);
    HtmlWriteLn(W, (g.Step != 0 ? Unsigned(g.Step) : "&nbsp;") + colour.A3);
    HtmlWriteLn(W, (g.Depth != 0 ? Unsigned(g.Depth) : "&nbsp;") + "</td></tr>");
    ++row;
  }
  HtmlWriteLn(W, "</table>");
}

void CollectUsedNumbers(ExportWork& W, const TNodeList& Generalizations, std::int64_t Key) {
  W.UsedNumbers.Clear();
  AddUsedNumbers(W, Generalizations, Key);
}

void AddUsedNumbers(ExportWork& W, const TNodeList& Generalizations, std::int64_t Key) {
  // Out of memory sets the stop flag, which ends the export in order.
  TListingWork listing{W.State, W.Clock, {}, NoProgress(), NoProgress(),
                       [](const std::string&) {}};
  CollectDabNumbers(Generalizations, W.UsedNumbers, listing, Key);
}
