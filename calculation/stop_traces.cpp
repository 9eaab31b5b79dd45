/*
 * Scans result lists for stop placeholders. A match is a generalisation without components that
 * carries the stop text, or a Dab root or choice-set member that refers to a record with that
 * text.
 */
#include "stop_traces.h"

namespace {

// A null reference is never a marker; any other record is read as a TStringNode.
bool IsStopMarker(const TNode* Record) {
  return Record && static_cast<const TStringNode*>(Record)->Text == kStoppedText;
}

}  // namespace

bool HoldsStoppedGeneralization(const TNodeList& Generalizations) {
  for (TNode* Node : Generalizations) {
    auto* G = As<TGeneralization>(Node);
    if (!G->Components && G->Text == kStoppedText) return true;
  }
  return false;
}

bool HoldsStoppedDab(const TNodeList& Dabs) {
  for (TNode* Group : Dabs) {
    for (TNode* Root : As<TModelNode>(Group)->Children) {
      if (IsStopMarker(As<TDabTreeNode>(Root)->Ref)) return true;
    }
  }
  return false;
}

bool HoldsStoppedSet(const TNodeList& ChoiceSets) {
  for (TNode* Set : ChoiceSets) {
    for (TNode* Member : As<TChoiceSet>(Set)->Members) {
      if (IsStopMarker(As<TRefNode>(Member)->Ref)) return true;
    }
  }
  return false;
}
