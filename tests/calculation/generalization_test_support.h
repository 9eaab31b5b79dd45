// Shared helpers of the generalisation tests: a headless context, candidate
// lists in the candidate order, abnormalities linked as own conditions, and
// model records built from model numbers by a tiny evaluator of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calculation_context.h"
#include "headless_services.h"
#include "list_algorithms.h"
#include "nodes.h"

namespace gentest {

inline const std::string kOr(1, '\xDA');
inline const std::string kImp(1, '\xC9');
inline const std::string kAll = "(\x22x)";

// Records codes; a stop is answered at the n-th sight of a code, as a user would.
class StepLog final : public IStepReporter {
 public:
  explicit StepLog(TCalculationState& State) : State_(State) {}
  void ShowStep(std::int32_t Code) override {
    Codes.push_back(Code);
    auto It = StopAt_.find(Code);
    if (It != StopAt_.end() && --It->second == 0) State_.StopFlag = true;
  }
  void StopAt(std::int32_t Code, int Occurrence) { StopAt_[Code] = Occurrence; }
  std::int64_t Count(std::int32_t Code) const {
    std::int64_t N = 0;
    for (auto C : Codes) N += C == Code;
    return N;
  }
  std::vector<std::int32_t> Codes;

 private:
  TCalculationState& State_;
  std::map<std::int32_t, int> StopAt_;
};

// A clock that moves 0.1 s at every sample, so every throttled report shows.
class RacingClock final : public IClock {
 public:
  double TimeOfDay() override { return T_ += 0.1 / 86400.0; }
  double MonotonicSeconds() override { return T_ * 86400.0; }

 private:
  double T_ = 0.25;
};

struct Harness {
  TCalculationState State;
  RacingClock Clock;
  RecordingMessageBox Messages;
  StepLog Steps{State};
  CalculationContext Context{State, TCalculationOptions{}, Clock, Messages, Steps};
  Harness(std::int32_t X = 1, std::int32_t Y = 1, std::int32_t L = 1) {
    State.LevelBound = X;
    State.ActiveLevel = Y;
    State.LevelCount = L;
  }
};

inline std::string PredicateName(int I) {
  static const char* Names[] = {"P", "Q", "R", "S", "T", "U"};
  return Names[I];
}

// The candidate matrices of n predicates in candidate order: by length, by
// the choice of predicates, by sign pattern (first sign slowest, + before -).
inline std::vector<std::string> CandidateTexts(int N) {
  std::vector<std::string> Out;
  for (int L = 1; L <= N; ++L) {
    // Choices of L predicates in lexicographic order of positions.
    std::vector<int> Pos(static_cast<std::size_t>(L));
    for (int I = 0; I < L; ++I) Pos[static_cast<std::size_t>(I)] = I;
    while (true) {
      for (int Signs = 0; Signs < (1 << L); ++Signs) {
        std::string T;
        for (int I = 0; I < L; ++I) {
          const bool Neg = (Signs >> (L - 1 - I)) & 1;
          std::string Lit = (Neg ? "~" : "") + PredicateName(Pos[static_cast<std::size_t>(I)]) + "x";
          T = I == 0 ? Lit : "(" + T + kOr + Lit + ")";
        }
        Out.push_back(T);
      }
      int I = L - 1;
      while (I >= 0 && Pos[static_cast<std::size_t>(I)] == N - L + I) --I;
      if (I < 0) break;
      ++Pos[static_cast<std::size_t>(I)];
      for (int J = I + 1; J < L; ++J) Pos[static_cast<std::size_t>(J)] = Pos[static_cast<std::size_t>(J - 1)] + 1;
    }
  }
  return Out;
}

inline int CountLiterals(const std::string& T) {
  int N = 0;
  for (char C : T) N += C == 'x';
  return N;
}

// Candidates with their own abnormalities ("!" + matrix; a negative single
// literal shares the abnormality of the positive one).
struct CandidateWorld {
  TNodeList Candidates;
  TNodeList Abnormalities;
  explicit CandidateWorld(int N) {
    std::map<std::string, TNamedValues*> ByMatrix;
    std::int64_t Number = 0;
    std::int64_t Index = 0;
    for (const std::string& T : CandidateTexts(N)) {
      auto* Item = new TFormulaItem(T, CountLiterals(T), true);
      Item->Index = ++Index;
      Candidates.Append(Item);
      const bool NegSingle = T[0] == '~';
      const std::string Key = NegSingle ? T.substr(1) : T;
      if (!ByMatrix.count(Key)) {
        auto* A = new TNamedValues("!" + Key, CountLiterals(T), ++Number);
        Abnormalities.Append(A);
        ByMatrix[Key] = A;
      }
      Item->Own = ByMatrix[Key];
    }
  }
  TFormulaItem* Item(const std::string& Text) const {
    for (TNode* N : Candidates)
      if (As<TFormulaItem>(N)->Text == Text) return As<TFormulaItem>(N);
    return nullptr;
  }
  TNamedValues* Abn(const std::string& Text) const {
    for (TNode* N : Abnormalities)
      if (As<TNamedValues>(N)->Text == Text) return As<TNamedValues>(N);
    return nullptr;
  }
};

// Literal truth of a candidate matrix for constant j in model m (p predicates
// named P, Q, R in order, c constants): an atom is true when its bit is 0.
inline bool MatrixTrue(const std::string& T, std::int64_t M, int J, int C) {
  for (std::size_t I = 0; I < T.size(); ++I) {
    if (T[I] < 'P' || T[I] > 'U') continue;
    const int Pred = T[I] - 'P';
    const bool Neg = I > 0 && T[I - 1] == '~';
    const bool Atom = ((M >> (Pred * C + J)) & 1) == 0;
    if (Atom != Neg) return true;
  }
  return false;
}
inline bool UniversalTrue(const std::string& T, std::int64_t M, int C) {
  for (int J = 0; J < C; ++J)
    if (!MatrixTrue(T, M, J, C)) return false;
  return true;
}
inline bool AbnormalTrue(const std::string& T, std::int64_t M, int C) {
  bool SomeTrue = false, SomeFalse = false;
  for (int J = 0; J < C; ++J) (MatrixTrue(T, M, J, C) ? SomeTrue : SomeFalse) = true;
  return SomeTrue && SomeFalse;
}

// Model records with their truth lists; the holders live here.
struct ModelWorld {
  std::vector<std::unique_ptr<TListNode>> Holders;
  std::vector<std::unique_ptr<std::int64_t>> Counts;
  TNodeList Models;
  TModelRecord* Add(const CandidateWorld& W, std::int64_t M, int C, bool Selected) {
    Holders.push_back(std::make_unique<TListNode>());
    TListNode* Abn = Holders.back().get();
    Holders.push_back(std::make_unique<TListNode>());
    TListNode* Gen = Holders.back().get();
    Counts.push_back(std::make_unique<std::int64_t>(0));
    for (TNode* N : W.Abnormalities) {
      auto* A = As<TNamedValues>(N);
      if (AbnormalTrue(A->Text.substr(1), M, C)) {
        Abn->Items.Append(new TRefNode(A));
        ++*Counts.back();
      }
    }
    for (TNode* N : W.Candidates) {
      auto* Item = As<TFormulaItem>(N);
      if (UniversalTrue(Item->Text, M, C)) Gen->Items.Append(new TItemRefNode(Item));
    }
    auto* R = new TModelRecord(1, M, Abn, Gen, Counts.back().get());
    R->Selected = Selected ? 1 : 0;
    Models.Append(R);
    return R;
  }
};

// Dab trie helpers: a group with one root per path prefix is built from paths.
inline TDabTreeNode* AddPath(TNodeList& Dabs, const std::vector<TNamedValues*>& Path) {
  TModelNode* Group = nullptr;
  for (TNode* N : Dabs) {
    auto* G = As<TModelNode>(N);
    if (As<TDabTreeNode>(G->Children.First())->Ref == Path[0]) Group = G;
  }
  if (!Group) {
    Group = new TModelNode(1, Path[0]->Level);
    Group->Children.Append(new TDabTreeNode(Path[0]));
    Dabs.Append(Group);
  }
  auto* Node = As<TDabTreeNode>(Group->Children.First());
  for (std::size_t I = 1; I < Path.size(); ++I) {
    TDabTreeNode* Next = nullptr;
    for (TNode* C : Node->Children)
      if (As<TDabTreeNode>(C)->Ref == Path[I]) Next = As<TDabTreeNode>(C);
    if (!Next) {
      Next = new TDabTreeNode(Path[I]);
      Node->Children.Append(Next);
    }
    Node = Next;
  }
  return Node;
}

inline std::vector<TGeneralization*> Rows(const TNodeList& L) {
  std::vector<TGeneralization*> R;
  for (TNode* N : L) R.push_back(As<TGeneralization>(N));
  return R;
}

inline std::vector<const TFormulaItem*> PlainItems(const TGeneralization& G) {
  std::vector<const TFormulaItem*> Out;
  const TNodeList& C = G.Components->Items;
  if (C.AtMostOne()) {
    Out.push_back(As<TItemRefNode>(C.First())->Ref);
  } else {
    for (TNode* N : C)
      for (auto* I : PlainItems(*As<TGenRefNode>(N)->Ref)) Out.push_back(I);
  }
  return Out;
}

}  // namespace gentest
