// Whole-list operations. References are compared by identity of the referred
// record, strings byte for byte.
#pragma once

#include <cstdint>
#include <functional>

#include "nodes.h"

// Called once per work item; may process pending window messages and so set Stop.
using TProgressProc = std::function<void()>;

std::int64_t CountNodes(const TNodeList& List);
void CopyStringList(const TNodeList& Src, TNodeList& Dest);
void AssignStringList(TNodeList& Dest, const TNodeList& Src);
void MakeRefsToNodes(const TNodeList& Src, TNodeList& Dest);
void CopyRefList(const TNodeList& Src, TNodeList& Dest);
void CopyGenRefList(const TNodeList& Src, TNodeList& Dest);
void MergeRefLists(const TNodeList& Src, TNodeList& Dest);
void CopyConditionGroups(const TNodeList& Src, TNodeList& Dest);
void FillEmptyGroups(TNodeList& Groups, const TNodeList& Refs);
void CopyModelRecords(const TNodeList& Src, TNodeList& Dest);
void CopyDabTrees(const TNodeList& Src, TNodeList& Dest);
void CopyDabTree(const TNodeList& Src, TNodeList& Dest);

bool ContainsRef(const TNode* Ref, const TNodeList& List);
// Node's Ref is the key.
bool ContainsSameRef(const TRefNode* Node, const TNodeList& List);
bool AddRefIfAbsent(TNode* Ref, TNodeList& List);
// Node's Ref is the key: a reference, or a Dab trie node whose abnormality is meant.
bool AddRecordRefIfAbsent(const TRefNode* Node, TNodeList& List);
bool AddRecordRefIfAbsent(const TDabTreeNode* Node, TNodeList& List);
bool IsRefSubset(const TNodeList& A, const TNodeList& B);
bool RefListsIntersect(const TNodeList& A, const TNodeList& B);
bool AllStringsIn(const TNodeList& A, const TNodeList& B);
void DeleteStringsIn(const TNodeList& A, TNodeList& B);

// Exchange sort over positions by (Level, number of components); it relinks the
// nodes. Not stable: the grids number generalisations by this exact order.
void SortGeneralizations(TNodeList& List);
// Exchange sort of TRefNode references to TNamedValues, ascending by Number;
// the nodes stay in place and exchange their Refs.
void SortRefsByNumber(TNodeList& List);
// Moves the selected model records to the front and those without Flag to the
// end, both in their order; Tick runs before each record and may set Stop.
void PartitionModels(TNodeList& List, const TProgressProc& Tick, const bool& Stop);
void MakeGeneralizations(const TNodeList& Items, TNodeList& Dest);
