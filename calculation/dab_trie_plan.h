// Where the model-by-model Dab search puts each minimal Dab, worked out from
// the Dabs themselves.
//
// The search keeps, after each model, the minimal Dabs of the models so far:
// a path that a model falsifies gives way to its extensions by that model's
// abnormalities that contain no other complete path. So a Dab's path is a
// chain: its root is an abnormality of the first model, and each further node
// is added at the first model that the path above it does not meet, such that
// the path so far is a minimal Dab of the models up to that one. Exactly one
// chain leads to each final Dab (two would be two paths of one set, which the
// minimality test never lets the search make), and a node's children all come
// from the one model at which it was extended, in that model's order. The
// plan lists these chains merged into a trie in the search's order, each node
// with the model at which the search makes it, so that the trie can be laid
// model by model without the paths that die on the way.
//
// This holds because no model lists an abnormality twice: a model's truth
// list names each abnormality at most once (model_truth_lists.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "minimal_transversals.h"
#include "nodes.h"

struct DabTriePlan {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  struct Node {
    TNamedValues* Abn;
    std::uint32_t Parent;  // kNone for a root
    // The model (0 the first, in the order of the selected models) at which
    // the search makes the node; for a root, 0.
    std::uint32_t Model;
    // For a root, its place among the first model's abnormalities.
    std::uint32_t RootAt;
  };
  // Depth first, children in the search's order.
  std::vector<Node> Nodes;
  // The first model's abnormalities that begin no Dab, by place, and the
  // model at which the search falsifies them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> DeadRoots;
  std::size_t DabCount = 0;
};

// The selected models that matter, in their order, with their abnormalities
// as dense ids (the first model's cut at the level bound); Abn maps ids back
// to the nodes. A model that holds all abnormalities of an earlier one never
// matters: a Dab of the earlier one holds in it, a path that misses it misses
// the earlier one first, and an abnormality alone in it on a path is alone in
// the earlier one too. So such models are left out.
struct DabSearchModels {
  IdLists Lists;
  std::vector<std::uint32_t> At;  // each list's place among the selected models
  std::uint32_t Count = 0;        // the number of selected models
  std::vector<TNamedValues*> Abn;
};

// Receives the plan's progress now and then, with the number of Dabs the
// plan places; answers false to end it.
class IPlanProgress {
 public:
  virtual ~IPlanProgress() = default;
  virtual bool ContinuePlan(std::size_t DabCount) = 0;
};

// The plan of the minimal Dabs of the models. When the progress ends the work,
// the plan is cut short and of no use.
DabTriePlan MakeDabTriePlan(const DabSearchModels& Models, const TransversalList& Dabs,
                            IPlanProgress& Progress);

// The plans of the latest searches of one calculation, by their input: the
// same models that matter at the same places among the same number of
// selected models, with the same abnormalities (the first model's cut at the
// bound), give the same trie, which then needs no second search. A few plans
// are kept, the latest used first.
class DabSearchMemo {
 public:
  // The models that matter: their places and abnormality nodes.
  struct Key {
    std::uint32_t Count = 0;
    std::vector<std::uint32_t> At;
    std::vector<std::size_t> Starts;
    std::vector<const TNode*> Abn;
    bool operator==(const Key&) const = default;
  };
  static Key KeyOf(const DabSearchModels& Models);

  // The plan kept for this input, or null; a plan found counts as reused.
  std::shared_ptr<const DabTriePlan> Find(const Key& K);
  void Keep(Key K, std::shared_ptr<const DabTriePlan> Plan);
  void Clear() { entries_.clear(); }
  std::int64_t Reused() const { return reused_; }

 private:
  static constexpr std::size_t kKept = 4;
  struct Entry {
    Key K;
    std::shared_ptr<const DabTriePlan> Plan;
  };
  std::deque<Entry> entries_;
  std::int64_t reused_ = 0;
};
