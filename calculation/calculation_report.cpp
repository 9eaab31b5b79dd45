/*
 * Prints a calculation's result lists as text lines, each starting with a head that names the
 * strategy, level and step. PrintCalculation sends all output through a ChunkedOutput buffer. It
 * prints the flat lists with Printer::Flat, then calls PrintStrategy once for Reliability and once
 * for Minimal Abnormality. PrintStrategy walks the per-level lists by 1-based position with
 * NthNode, LevelOf and StepOf, and hands each step's Dabs, sets and generalisations to Printer.
 * ReadableText and BytesFromReadable swap characters through one shared table.
 */
#include "calculation_report.h"

#include <streambuf>
#include <string>
#include <vector>

#include "dab_search.h"
#include "list_algorithms.h"

namespace {

// Each pair is used in both directions: ReadableText replaces Byte with Readable, and
// BytesFromReadable replaces Readable with Byte.
constexpr struct {
  char Byte;
  char Readable;
} kSubstitutes[] = {{'\xDA', '|'}, {'\xC9', '>'}, {'\xBA', '%'}, {'\x22', '@'}};

// Collects what is printed and hands it on in large pieces: a report has
// millions of lines, and a stream such as std::cout, kept in step with C's
// stdio, takes every insertion as a write of its own. What was collected is
// handed on also when printing ends early by an exception.
class ChunkedOutput : public std::streambuf {
 public:
  explicit ChunkedOutput(std::ostream& Out) : out_(Out) {}
  ChunkedOutput(const ChunkedOutput&) = delete;
  ChunkedOutput& operator=(const ChunkedOutput&) = delete;
  // Flushing here hands on what was collected when printing unwinds by an exception. A failure of
  // that write is swallowed, because a destructor that throws during unwinding ends the program.
  ~ChunkedOutput() override {
    try {
      Flush();
    } catch (...) {
    }
  }
  void Flush() {
    if (!buffer_.empty()) out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 protected:
  // No put area is ever set, so every single character arrives here or in xsputn. EOF is not
  // stored, and not_eof gives the stream a non-EOF value, which it takes as success.
  int_type overflow(int_type C) override {
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
      buffer_.push_back(traits_type::to_char_type(C));
      FlushWhenFull();
    }
    return traits_type::not_eof(C);
  }
  // Runs inserted as strings arrive here whole; the run is appended in full and N returned, so the
  // stream never sees a short write.
  std::streamsize xsputn(const char* S, std::streamsize N) override {
    buffer_.append(S, static_cast<std::size_t>(N));
    FlushWhenFull();
    return N;
  }

 private:
  // The buffer is written out once it reaches or passes this size, so a chunk can exceed it by the
  // last appended run.
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  void FlushWhenFull() {
    if (buffer_.size() >= kChunk) Flush();
  }

  std::ostream& out_;
  std::string buffer_;
};

// Formats result nodes into newline-ended lines on one stream. T converts formula texts when
// options_.Readable is set.
class Printer {
 public:
  Printer(std::ostream& Out, const ReportOptions& Options) : out_(Out), options_(Options) {}

  std::string T(const std::string& S) const { return options_.Readable ? ReadableText(S) : S; }

  void Flat(const ResultLists& r) {
    out_ << "models " << r.ModelCount << "\n";
    for (TNode* n : r.SimpleDataList) out_ << "simpledata " << T(As<TStringNode>(n)->Text) << "\n";
    out_ << "predicates";
    // Predicate names are printed without T, unlike the other texts of Flat.
    for (TNode* n : r.PredicateList) out_ << " " << As<TStringNode>(n)->Text;
    out_ << "\n";
    for (TNode* n : r.AbnormalityList) {
      const TNamedValues* a = As<TNamedValues>(n);
      out_ << "abnormality " << a->Number << " level " << a->Level << " " << T(a->Text) << "\n";
    }
    for (TNode* n : r.CandidateList) {
      const TFormulaItem* c = As<TFormulaItem>(n);
      // A candidate without Own prints own 0.
      out_ << "candidate " << c->Index << " level " << c->Level << " " << T(c->Text) << " own "
           << (c->Own ? c->Own->Number : 0) << "\n";
    }
    out_ << "dabcount " << r.DabCount << "\n";
  }

  // ForEachDabPath calls back once per path through the Dab list; number counts paths from 1, so
  // the first line reads "<Head> dab 1".
  void Dabs(const std::string& Head, const TNodeList& Dabs) {
    std::int64_t number = 0;
    ForEachDabPath(Dabs, [&](const std::vector<TNamedValues*>& Path) {
      out_ << Head << " dab " << ++number;
      for (const TNamedValues* a : Path) out_ << " " << T(a->Text);
      out_ << "\n";
    });
  }

  void Sets(const std::string& Head, const TNodeList& Sets) {
    for (TNode* n : Sets) {
      const TChoiceSet* s = dynamic_cast<const TChoiceSet*>(n);
      if (!s) {  // a "NOT CALCULATED" entry of another kind
        out_ << Head << " set entry " << T(TextOf(n)) << "\n";
        continue;
      }
      out_ << Head << " set " << s->Number << " " << Members(s->Members) << "\n";
    }
  }

  void Generalization(const std::string& Head, std::int64_t I, const TGeneralization& g) {
    // The casts make these fields print as numbers; a character type inserted directly would print
    // as a character.
    out_ << Head << " gen " << I << " derivable " << int(g.Derivable) << " frompart "
         << int(g.FromPart) << " dabnumber " << g.DabNumber << " step "
         << static_cast<std::uint32_t>(g.Step) << " depth " << static_cast<std::uint32_t>(g.Depth)
         << " level " << static_cast<std::uint32_t>(g.Level) << " text " << T(g.Text)
         << " conditions";
    for (TNode* c : g.Conditions) {
      // A reference group prints its set number only when it refers to a choice set; a link prints
      // the text it refers to; any other kind of condition prints nothing.
      if (const auto* group = dynamic_cast<const TRefListNode*>(c)) {
        out_ << " {";
        if (const auto* set = dynamic_cast<const TChoiceSet*>(group->Ref))
          out_ << "set " << set->Number << ": ";
        out_ << Members(group->Items) << "}";
      } else if (const auto* link = dynamic_cast<const TGenRefNode*>(c)) {
        out_ << " {link " << T(link->Ref->Text) << "}";
      }
    }
    if (g.Partner) out_ << " partner " << T(g.Partner->Text);
    out_ << "\n";
  }

  std::ostream& out() { return out_; }

 private:
  // String nodes give their text, and list nodes give their items' texts joined by commas,
  // recursively; anything else gives "?". Example: a list of "a" and of a list holding "b" and "c"
  // gives "a,b,c".
  static std::string TextOf(const TNode* N) {
    if (const auto* s = dynamic_cast<const TStringNode*>(N)) return s->Text;
    if (const auto* h = dynamic_cast<const TListNode*>(N)) {
      std::string all;
      for (TNode* i : h->Items) all += (all.empty() ? "" : ",") + TextOf(i);
      return all;
    }
    return "?";
  }

  // A reference is followed to its target, and any other node is printed as it stands; T is
  // applied to each member's joined text.
  std::string Members(const TNodeList& Refs) const {
    std::string s;
    for (TNode* n : Refs) {
      const auto* ref = dynamic_cast<const TRefNode*>(n);
      const TNode* target = ref ? ref->Ref : n;
      if (!s.empty()) s += ",";
      s += T(TextOf(target));
    }
    return s;
  }

  std::ostream& out_;
  const ReportOptions& options_;
};

// Positions count from 1: K of 1 is the head. A K of 0, a negative K or one past the end gives
// nullptr.
TNode* NthNode(const TNodeList& List, std::int64_t K) {
  std::int64_t i = 1;
  for (TNode* n : List)
    if (i++ == K) return n;
  return nullptr;
}

TListNode* LevelOf(const TNodeList& List, std::int64_t K) { return As<TListNode>(NthNode(List, K)); }

// A null level gives nullptr, the same as a step past the end.
TNode* StepOf(const TListNode* Level, std::int64_t S) {
  if (!Level) return nullptr;
  std::int64_t i = 1;
  for (TNode* n : Level->Items)
    if (i++ == S) return n;
  return nullptr;
}

// -1 marks a missing node; the value is read through the count node's Count pointer.
std::int64_t CountOf(TNode* N) { return N ? *As<TCountNode>(N)->Count : -1; }

// References into one strategy's result lists. Reliability passes nullptr for both set members and
// Minimal Abnormality passes its set lists; SetCounts is read only when SetLists is set.
struct StrategyLists {
  const char* Name;
  const TNodeList& DabLists;
  const TNodeList& DabCounts;
  const TNodeList* SetLists;
  const TNodeList* SetCounts;
  const TNodeList& Generalizations;
  const TNodeList& ModelCounts;
};

void PrintStrategy(Printer& P, const StrategyLists& S) {
  // The number of levels is the longer of the generalisation and Dab per-level lists. A strategy
  // given empty Dab lists still prints every level it has generalisations for. Example: 3
  // generalisation levels and 2 Dab levels print levels 1 to 3, and level 3 has no Dab level.
  const std::int64_t levels = CountNodes(S.Generalizations) > CountNodes(S.DabLists)
                                  ? CountNodes(S.Generalizations)
                                  : CountNodes(S.DabLists);
  for (std::int64_t k = 1; k <= levels; ++k) {
    const std::string head = std::string(S.Name) + " level " + std::to_string(k);
    if (TNode* count = NthNode(S.ModelCounts, k))
      P.out() << head << " models " << As<TNumberNode>(count)->Value << "\n";
    const TListNode* dabLevel = LevelOf(S.DabLists, k);
    const TListNode* setLevel = S.SetLists ? LevelOf(*S.SetLists, k) : nullptr;
    // A level's step count is the larger of its Dab steps and its set steps, so a step with sets
    // but no Dabs is still printed.
    std::int64_t steps = dabLevel ? CountNodes(dabLevel->Items) : 0;
    if (setLevel && CountNodes(setLevel->Items) > steps) steps = CountNodes(setLevel->Items);
    P.out() << head << " steps " << steps << "\n";
    for (std::int64_t s = 1; s <= steps; ++s) {
      const std::string stepHead = head + " step " + std::to_string(s);
      if (TNode* d = StepOf(dabLevel, s)) {
        TNode* c = StepOf(LevelOf(S.DabCounts, k), s);
        // The Dab count line appears only when that step has a count node.
        if (c) P.out() << stepHead << " dabcount " << CountOf(c) << "\n";
        P.Dabs(stepHead, As<TListNode>(d)->Items);
      }
      if (S.SetLists) {
        TNode* c = StepOf(LevelOf(*S.SetCounts, k), s);
        if (c) P.out() << stepHead << " setcount " << CountOf(c) << "\n";
        if (TNode* sets = StepOf(setLevel, s)) P.Sets(stepHead, As<TListNode>(sets)->Items);
      }
    }
    if (const TListNode* gens = LevelOf(S.Generalizations, k)) {
      std::int64_t i = 0;
      for (TNode* g : gens->Items) P.Generalization(head, ++i, *As<TGeneralization>(g));
    }
  }
}

}  // namespace

// Each character is compared with every pair of kSubstitutes; characters in no pair are kept.
std::string ReadableText(const std::string& Bytes) {
  std::string s = Bytes;
  for (char& c : s)
    for (const auto& sub : kSubstitutes)
      if (c == sub.Byte) c = sub.Readable;
  return s;
}

// Characters in the readable form also become bytes here. The two functions undo each other only
// for texts whose byte form holds none of the readable characters.
std::string BytesFromReadable(const std::string& Readable) {
  std::string s = Readable;
  for (char& c : s)
    for (const auto& sub : kSubstitutes)
      if (c == sub.Readable) c = sub.Byte;
  return s;
}

// Output order is the flat lists, then Reliability, then Minimal Abnormality. With SingleDabList,
// the first elements of RelDabCounts and RelDabLists are printed once under "hil". PrintStrategy
// then gets empty Dab lists, so its levels carry only model counts, zero steps and
// generalisations.
void PrintCalculation(std::ostream& Out, const ResultLists& r, const ReportOptions& Options) {
  ChunkedOutput chunks(Out);
  // chunks is declared first, so it outlives buffered and flushes after the stream is gone.
  std::ostream buffered(&chunks);
  // A stream turns a failure inside its buffer (running out of memory as the
  // chunk grows) into its bad state and goes on printing nothing: a report
  // cut short would pass for a whole one. Asked to, it passes the failure on.
  buffered.exceptions(std::ios::badbit);
  Printer p(buffered, Options);
  p.Flat(r);
  if (Options.SingleDabList) {
    if (TNode* count = r.RelDabCounts.First())
      buffered << "hil dabcount " << *As<TCountNode>(count)->Count << "\n";
    if (TNode* dabs = r.RelDabLists.First()) p.Dabs("hil", As<TListNode>(dabs)->Items);
    const TNodeList none;
    PrintStrategy(p, {"rel", none, none, nullptr, nullptr, r.RelGeneralizationLists,
                      r.RelModelCounts});
  } else {
    PrintStrategy(p, {"rel", r.RelDabLists, r.RelDabCounts, nullptr, nullptr,
                      r.RelGeneralizationLists, r.RelModelCounts});
  }
  PrintStrategy(p, {"ma", r.MADabLists, r.MADabCounts, &r.MASetLists, &r.MASetCounts,
                    r.MAGeneralizationLists, r.MAModelCounts});
  // The explicit flush lets a failed write escape as an exception; the destructor's flush would
  // swallow it.
  chunks.Flush();
}
