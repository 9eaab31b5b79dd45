// Pieces shared by the page writers of the export: list walking, links,
// headings, and the pages of the strategies.
#pragma once

#include <string>

#include "html_export_tables.h"
#include "html_export_text.h"
#include "html_export_work.h"

inline std::string Dec(std::int64_t N) { return std::to_string(N); }

// The steps (or members) of a level holder; an empty list for none.
inline const TNodeList& ItemsOf(const TNode* Holder) {
  static const TNodeList kNone;
  return Holder ? As<TListNode>(const_cast<TNode*>(Holder))->Items : kNone;
}

inline TNode* FirstItem(const TNode* Holder) { return ItemsOf(Holder).First(); }
inline TNode* LastItem(const TNode* Holder) { return ItemsOf(Holder).Last; }

inline TNode* NextIn(const TNodeList& List, TNode* Node) {
  return Node ? List.Next(Node) : nullptr;
}

inline std::string CountText(const TNode* CountNode) {
  return Dec(*As<TCountNode>(const_cast<TNode*>(CountNode))->Count);
}

inline std::string Link(const ExportWork& W, const std::string& Page) {
  return W.FilesLink + "/" + Page;
}

inline void PageStart(ExportWork& W, const std::string& Heading) {
  HtmlWriteLn(W, kHtmlHead);
  HtmlWriteLn(W, Heading);
}

inline std::string Heading(const std::string& Text) {
  return "<h3 align=\"center\">" + Text + "</h3>";
}

// The pages of each strategy (html_export_strategy_pages.cpp); false when
// the driver is to return.
bool WriteReliabilityPages(ExportWork& W);
void WriteMinimalAbnormalityPages(ExportWork& W);
// "hild.html": the one Dab set of a build that keeps one for the whole
// calculation.
void WriteDabSetPage(ExportWork& W);
// Whether the Minimal Abnormality strategy has Dab pages: a build with one
// Dab set writes only that set.
bool WritesMinimalAbnormalityDabs(const ExportWork& W);
