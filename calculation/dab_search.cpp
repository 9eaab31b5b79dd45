/*
 * Runs one step's Dab search and reads its tries back. SearchDabsInModels sets the progress total
 * from the model counts, gathers the models within Bound, lets LayPlannedDabs build the tries, and
 * then takes the Dab count from ProgressItem. ForEachDabPath walks every group's roots depth first
 * on one shared path vector, and DabPathsInOrder keeps a copy of each path.
 */
#include "dab_search.h"

#include "planned_dab_search.h"

namespace {

void VisitPaths(const TDabTreeNode* N, std::vector<TNamedValues*>& Path,
                const DabPathVisitor& Visit) {
  Path.push_back(N->Ref);
  // The same path vector is reused for every Dab, so Visit must copy it to keep it.
  if (N->Children.Empty()) Visit(Path);
  for (TNode* c : N->Children) VisitPaths(As<TDabTreeNode>(c), Path, Visit);
  Path.pop_back();
}

}  // namespace

void SearchDabsInModels(CalculationContext& Ctx, const TNodeList& Models, TNodeList& Dabs,
                        std::int32_t Bound, std::int64_t& StepDabCount,
                        const TNumberNode& LevelModelCount, std::int64_t AllModels,
                        DabSearchMemo* Memo) {
  TCalculationState& st = Ctx.State;
  const bool allModels = Ctx.Options.cbAllexil || Ctx.Options.cbIL;
  st.ProgressTotal = allModels ? AllModels : LevelModelCount.Value;
  if (st.ProgressTotal == 0) st.ProgressTotal = 1;
  Ctx.Steps.ShowStep(330);

  DabSearchModels models;
  CollectSearchModels(Models, Bound, models);
  LayPlannedDabs(Ctx, std::move(models), Dabs, Memo, LevelModelCount.Value);

  Ctx.Steps.ShowStep(40);
  // An empty result still counts as one Dab: ProgressItem 0 adds 1 to StepDabCount.
  st.ProgressTotal = st.ProgressItem >= 1 ? st.ProgressItem : 1;
  StepDabCount += st.ProgressTotal;
}

void ForEachDabPath(const TNodeList& Dabs, const DabPathVisitor& Visit) {
  std::vector<TNamedValues*> path;
  for (TNode* g : Dabs)
    for (TNode* r : As<TModelNode>(g)->Children) VisitPaths(As<TDabTreeNode>(r), path, Visit);
}

std::vector<std::vector<TNamedValues*>> DabPathsInOrder(const TNodeList& Dabs) {
  std::vector<std::vector<TNamedValues*>> out;
  ForEachDabPath(Dabs, [&out](const std::vector<TNamedValues*>& Path) { out.push_back(Path); });
  return out;
}
