/*
 * Builds the implication form of a candidate matrix and constructs generalisation records. The
 * matrix is split at its disjunctions. Negated disjuncts, without their leading sign, are
 * conjoined into the antecedent, and the other disjuncts are disjoined into the consequent. Both
 * sides are nested to the left in the order the parts are met.
 */
#include "nodes.h"

#include "syntax.h"
#include "walk_depth.h"

namespace {

void CollectImplicationParts(std::string F, std::string& Ant, std::string& Cons) {
  const TWalkLevel level;
  StripOuterParens(F);
  switch (MainOperatorCode(F)) {
    case kCodeDisjunction:
      // The right operand is collected first, so its parts come before the left operand's parts on
      // both sides.
      CollectImplicationParts(RightOperand(F), Ant, Cons);
      CollectImplicationParts(LeftOperand(F), Ant, Cons);
      break;
    case kCodeNegation: {
      std::string A = F.substr(1);
      Ant = Ant.empty() ? A : "(" + Ant + "&" + A + ")";
      break;
    }
    default:
      Cons = Cons.empty() ? F : "(" + Cons + kDisjunction + F + ")";
  }
}

}  // namespace

std::optional<std::string> MakeImplicationForm(const std::string& Text) {
  std::string Ant, Cons;
  CollectImplicationParts(Text, Ant, Cons);
  if (Ant.empty() || Cons.empty()) return std::nullopt;
  return "(" + Ant + kImplication + Cons + ")";
}

// Casting through uint32 keeps only the low 32 bits, so a Level of 2^32+5 is stored as 5.
TGeneralization::TGeneralization(std::uint8_t Derivable, std::uint8_t FromPart,
                                 std::int64_t DabNumber, std::int64_t Depth, std::int64_t Step,
                                 std::int64_t Level, std::unique_ptr<TListNode> Components,
                                 std::string Text, const std::string& Impl)
    : Derivable(Derivable), FromPart(FromPart),
      Level(static_cast<std::int32_t>(static_cast<std::uint32_t>(Level))), DabNumber(DabNumber),
      Step(static_cast<std::int32_t>(static_cast<std::uint32_t>(Step))),
      Depth(static_cast<std::int32_t>(static_cast<std::uint32_t>(Depth))),
      Components(std::move(Components)), Text(std::move(Text)) {
  if (Impl != this->Text) this->Impl = Impl;
}
