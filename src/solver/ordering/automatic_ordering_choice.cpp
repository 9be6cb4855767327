// Automatic choice among three node orderings by the operation counts of their factors.
// Layout of the integer work array (N nodes, A adjacency words): the node graph in words
// 1..N+1+A; behind it, from B = N+A+2, the candidate's work permutation (N words) and then
// either the twelve minimum-degree segments (their first, INVP, right behind the permutation),
// or the positions, weights and labels of the nested dissection, or the inverse, column
// counts, row counts, levels and work of the tree counts. The four size checks cover each of
// these in turn before anything is written.
#include "solver/ordering/automatic_ordering_choice.hpp"

#include <array>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"
#include "solver/ordering/elimination_tree.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"
#include "solver/ordering/minimum_degree.hpp"
#include "solver/ordering/nested_dissection_entry.hpp"
#include "solver/ordering/node_adjacency_graph.hpp"
#include "solver/ordering/ordering_quality.hpp"
#include "solver/ordering/ordering_threads.hpp"

namespace pelmox {

namespace {

constexpr Int4 kMaxint = 2147483647;

// A candidate's operation counts from the tree of ORDER (whose inverse is INVERSE): both
// become the tree's postorder; AREA holds the column and row counts, levels and tree work
// (11 N + 4 words).
struct Counts {
  double factor = 0.0, subst = 0.0;
};
Counts countsOf(const ElementNodeLists& lists, Int A, const Int4* XADJ, const Int4* ADJNCY,
                Int4* order, Int4* inverse, Int4* area) {
  const Int4 N = lists.NNODE;
  Int4* COLCNT = area;
  Int4* ROWCNT = COLCNT + N;
  Int4* LEVEL = ROWCNT + N;
  Int4* TREEWORK = LEVEL + N + 1;
  Int NLNZ = 0;
  QFX_ETREE_COUNTS(N, A, XADJ, ADJNCY, order, inverse, COLCNT, NLNZ, ROWCNT, LEVEL, 0,
                   TREEWORK);
  Counts c;
  QFX_QUALITY_COUNTS(N, lists.XNODES, order, COLCNT, c.factor, c.subst);
  return c;
}

struct Candidate {
  const char* name;  // as printed, 46 characters
  Int option;        // written to ORDER when it wins
};
constexpr std::array<Candidate, 3> kCandidates{{
    {"Multiple Minimum Degree, weighted           10", 10},
    {"Multilevel Nested Dissection                 3", 3},
    {"Incomplete Nested Dissection and MMDw       40", 40},
}};

// The choice with its candidates side by side: the minimum degree (1) on a thread of its
// own while the nested dissection (2) runs on the others, and the minimum degree around its
// separators (3) on another as soon as the separators are made. Each candidate works in words
// of its own (1 and 3 in areas of their own, 2 in IW from WORK on, as the plain choice has it),
// and the winner is chosen from the counts in the plain choice's order: the same outcome.
Int4 chooseInThreads(const ElementNodeLists& lists, Int4 NEQ, Int A, Int4* XADJ,
                     Int4* ADJNCY, Int4* work, Int4* PERM, Int4* NODSEP, Int& ORDER,
                     bool report, int unit) {
  const Int4 N = lists.NNODE;
  Int4* behind = work + N;
  const Int area = std::max<Int>(orderingWorkLength(lists.NELEM, N, lists.NELNOD, NEQ),
                                 11 * Int{N} + 4);
  // The candidates' own areas are made on their threads, which take their first pages.
  std::vector<Int4> own1, own3;
  Counts c[3];
  std::exception_ptr failure;
  auto candidate1 = [&] {
    try {
      own1.assign(std::size_t(area), 0);
      const OrderingWork segments =
          carveOrderingWork(own1.data(), lists.NELEM, N, lists.NELNOD, NEQ);
      QFX_MMD(lists, NEQ, kMaxint, 0, -1, PERM, segments, unit);
      c[0] = countsOf(lists, A, XADJ, ADJNCY, PERM, own1.data(), own1.data() + N);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::thread first;
  try {
    first = std::thread(candidate1);
  } catch (const std::system_error&) {
    candidate1();  // no thread to be had: the caller forms it first
  }
  Int4 options[9];
  fillDissectionOptions(options);
  Int4* weights = behind + N;
  Int4* labels = weights + N;
  QFX_NODE_WEIGHTS(N, lists.XNODES, weights);
  for (Int4 i = 0; i <= N; ++i) labels[i] = 0;
  Int4 NSEPN = 0, NSEP = 0;
  // The third candidate needs the separators alone: it is formed on a thread of its own as
  // soon as they are made, while the dissection orders its parts and the second candidate's
  // tree is counted.
  std::exception_ptr failure3;
  auto third = [&] {
    try {
      own3.assign(std::size_t(N + area), 0);
      Int4* const perm3 = own3.data();
      Int4* const area3 = perm3 + N;
      const OrderingWork segments = carveOrderingWork(area3, lists.NELEM, N, lists.NELNOD, NEQ);
      QFX_SEP_MMD(lists, NEQ, kMaxint, 0, -1, perm3, segments, 0, NSEPN, NSEP, NODSEP, unit);
      c[2] = countsOf(lists, A, XADJ, ADJNCY, perm3, area3, area3 + N);
    } catch (...) {
      failure3 = std::current_exception();
    }
  };
  std::thread thirdThread;
  auto separatorsReady = [&] {
    QFX_LABEL_SEPARATORS(N, NSEPN, NSEP, NODSEP, labels + 1);
    try {
      thirdThread = std::thread(third);
    } catch (const std::system_error&) {
      third();  // no thread to be had: formed here
    }
  };
  auto joinAll = [&] {
    if (first.joinable()) first.join();
    if (thirdThread.joinable()) thirdThread.join();
  };
  bool dissected = false;
  try {
    dissected = dissectionWithSeparatorsFirst(N, XADJ, ADJNCY, weights, 1, options, work, behind,
                                              labels, separatorsReady) == 0;
    if (dissected) {
      QFX_INVERSE_PERM(N, work, behind);
      c[1] = countsOf(lists, A, XADJ, ADJNCY, work, behind, behind + N);
    }
  } catch (...) {
    joinAll();
    throw;
  }
  joinAll();
  if (failure) std::rethrow_exception(failure);
  if (failure3) std::rethrow_exception(failure3);
  const int candidates = dissected ? 3 : 1;
  double best = 0.0;
  int winner = 1;
  for (int k = 1; k <= candidates; ++k) {
    if (report && unit >= 1)
      writeLine(unit, qualityRow(kCandidates[k - 1].name, c[k - 1].factor, c[k - 1].subst));
    if (k == 1) {
      best = c[0].factor;
    } else if (!(best < c[k - 1].factor)) {
      const Int4* from = k == 2 ? work : own3.data();
      for (Int4 i = 0; i < N; ++i) PERM[i] = from[i];
      winner = k;
      best = c[k - 1].factor;
    }
  }
  for (Int4 i = 0; i < N; ++i) NODSEP[i] = 0;
  ORDER = kCandidates[winner - 1].option;
  return 0;
}

}  // namespace

void fillDissectionOptions(Int4* OPTIONS) {
  const Int4 words[9] = {1, 3, 1, 2, 0, 4, 200, 0, 1};
  for (int i = 0; i < 9; ++i) OPTIONS[i] = words[i];
}

std::string qualityHeading() {
  return "     Ordering Quality for method             Option  Factorization  Substitution";
}

std::string qualityRow(std::string_view name, double factor, double subst) {
  std::string counts(28, ' ');
  const FmtItem items[2] = {FmtItem(factor), FmtItem(subst)};
  writeText("(3P,2E14.5)", items, counts.data(), counts.size());
  std::string padded(name.substr(0, 46));
  padded.resize(46, ' ');
  return "     " + padded + ":" + counts;
}

Int4 automaticOrderingChoice(const ElementNodeLists& lists, Int4 NEQ, Int IWLEN, Int4* IW,
                             Int4* PERM, Int4* NODSEP, Int& ORDER, bool report, int unit) {
  const Int4 N = lists.NNODE;
  const Int E = lists.NELEM, L = lists.NELNOD, Q = NEQ;
  if (IWLEN < N) return kChoiceShortForGraph;  // not even room for the marker
  Int4 NADJ = 0;
  QFX_COUNT_NEIGHBOURS(N, lists.NELEM, lists.NELNOD, lists.XELNOD, lists.ELNOD, lists.XNODEL,
                       lists.NODEL, NADJ, IW);
  const Int A = NADJ;
  if (IWLEN < 2 * Int{N} + A + 1) return kChoiceShortForGraph;
  Int4* XADJ = IW;
  Int4* ADJNCY = IW + N + 1;
  QFX_BUILD_NODE_GRAPH(N, lists.NELEM, lists.NELNOD, lists.XELNOD, lists.ELNOD, lists.XNODEL,
                       lists.NODEL, XADJ, ADJNCY, ADJNCY + A);
  Int4 options[9];
  fillDissectionOptions(options);
  if (IWLEN < 3 * E + 2 * L + 10 * Int{N} + A + Q + 2) return kChoiceShortForSegments;
  if (IWLEN < 6 * Int{N} + A + 2) return kChoiceShortForDissection;
  if (13 * Int{N} + A + 5 > IWLEN) return kChoiceShortForCounts;
  if (report && unit >= 1) {
    writeLine(unit, "");
    writeLine(unit, qualityHeading());
  }

  Int4* work = ADJNCY + A;  // B: the candidate's work permutation
  Int4* behind = work + N;  // its inverse, or the first of the segments behind it
  Int4* COLCNT = behind + N;
  Int4* ROWCNT = COLCNT + N;
  Int4* LEVEL = ROWCNT + N;
  Int4* TREEWORK = LEVEL + N + 1;
  const OrderingWork segments = carveOrderingWork(behind, lists.NELEM, N, lists.NELNOD, NEQ);

  if (orderingCandidatesInThreads && orderingThreads() > 1)
    return chooseInThreads(lists, NEQ, A, XADJ, ADJNCY, work, PERM, NODSEP, ORDER, report, unit);

  double best = 0.0;
  int winner = 1;
  Int4 NSEPN = 0, NSEP = 0;
  for (int k = 1; k <= 3; ++k) {
    Int4* order = k == 1 ? PERM : work;
    if (k == 1) {
      QFX_MMD(lists, NEQ, kMaxint, 0, -1, PERM, segments, unit);
    } else if (k == 2) {
      Int4* weights = behind + N;
      Int4* labels = weights + N;
      QFX_NODE_WEIGHTS(N, lists.XNODES, weights);
      for (Int4 i = 0; i <= N; ++i) labels[i] = 0;
      if (QFX_WINND(N, XADJ, ADJNCY, weights, 1, options, work, behind, labels) != 0) break;
      QFX_LABEL_SEPARATORS(N, NSEPN, NSEP, NODSEP, labels + 1);
      QFX_INVERSE_PERM(N, work, behind);
    } else {
      QFX_SEP_MMD(lists, NEQ, kMaxint, 0, -1, work, segments, 0, NSEPN, NSEP, NODSEP, unit);
    }
    Int NLNZ = 0;
    QFX_ETREE_COUNTS(N, A, XADJ, ADJNCY, order, behind, COLCNT, NLNZ, ROWCNT, LEVEL, 0,
                     TREEWORK);
    double factor = 0.0, subst = 0.0;
    QFX_QUALITY_COUNTS(N, lists.XNODES, order, COLCNT, factor, subst);
    if (report && unit >= 1) writeLine(unit, qualityRow(kCandidates[k - 1].name, factor, subst));
    if (k == 1) {
      best = factor;
    } else if (!(best < factor)) {
      for (Int4 i = 0; i < N; ++i) PERM[i] = work[i];
      winner = k;
      best = factor;
    }
  }
  for (Int4 i = 0; i < N; ++i) NODSEP[i] = 0;
  ORDER = kCandidates[winner - 1].option;
  return 0;
}

}  // namespace pelmox
