// Element equations and host-equation classes (see the header).
#include "solver/constraints/element_equations.hpp"

#include <algorithm>

#include "solver/ordering/graph_and_sort_utilities.hpp"

namespace pelmox {

// A node whose XNOD end pointer lies below its start counts as zero instead of lowering the sum,
// so spans of 3, 3 and 0 give 6.
Int elementHostEquationCount(const QfxDataContext& DATA, Int E) {
  Int n = 0;
  for (Int p = DATA.xnpc(E); p < DATA.xnpc(E + 1); ++p) {
    const Int h = DATA.npc(p);
    n += std::max<Int>(DATA.xnod(h + 1) - DATA.xnod(h), 0);
  }
  return n;
}

Int QFX_ELEMENT_EQUATION_COUNT(const QfxDataContext& DATA, Int E) {
  const IntRef &X = DATA.parts[XELNOD], &L = DATA.parts[ELNOD], &XN = DATA.parts[XNODES];
  Int n = 0;
  for (Int p = X(E); p < X(E + 1); ++p) n += std::max<Int>(XN(L(p) + 1) - XN(L(p)), 0);
  return n;
}

Int elementEquationList(const QfxDataContext& DATA, Int E, Int4* LIST, Int CAPACITY) {
  const IntRef &X = DATA.parts[XELNOD], &L = DATA.parts[ELNOD], &XN = DATA.parts[XNODES],
               &N = DATA.parts[NODES];
  Int k = 0;
  for (Int p = X(E); p < X(E + 1); ++p)
    for (Int q = XN(L(p)); q < XN(L(p) + 1); ++q) {
      // The count goes on past CAPACITY while writing stops, so the caller can tell from the
      // result that the list did not fit.
      if (k < CAPACITY) LIST[k] = DATA.meqn(N(q));
      ++k;
    }
  return k;
}

Int4 classifyHostEquations(const QfxDataContext& DATA, Int E, Int NHEQ, Int4* STATUS,
                           HostEquationClasses& C, QfxElementWork& WORK) {
  C = HostEquationClasses{};
  std::vector<Int4>& seen = WORK.IW;
  seen.clear();
  Int l = 0;
  for (Int p = DATA.xnpc(E); p < DATA.xnpc(E + 1); ++p) {
    const Int h = DATA.npc(p);
    for (Int q = DATA.xnod(h); q < DATA.xnod(h + 1); ++q) {
      seen.push_back(Int4(q));
      const Int4 m = DATA.meqn(q);
      if (l < NHEQ) STATUS[l] = m;
      ++l;
      if (m == 0) ++C.removed;
      if (m >= 0) continue;
      const Int nm = masterCount(DATA, -m);
      if (nm < 0) return -3;
      if (nm == 0) {
        ++C.prescribed;
        continue;
      }
      ++C.constrained;
      // The term at XCEQ(-m) itself is passed over: with XCEQ(2) = 5 and XCEQ(3) = 8, constraint 2
      // has its masters at 6 and 7. A master with a negative MEQN counts as nested even when it is
      // only prescribed.
      for (Int t = DATA.xceq(-m) + 1; t < DATA.xceq(-m + 1); ++t) C.nested += DATA.meqn(DATA.ceq(t)) < 0;
    }
  }
  std::sort(seen.begin(), seen.end());
  // After the sort equal numbers are neighbours, so one pass finds a repeated host equation.
  C.repeated = std::adjacent_find(seen.begin(), seen.end()) != seen.end();
  return l == NHEQ ? 0 : -4;
}

Int4 elementEquationsAndClasses(const QfxDataContext& DATA, Int E, Int NSEQ, Int NHEQ,
                                Int4* EQUATIONS, Int4* HSTATUS, HostEquationClasses& C,
                                QfxElementWork& WORK) {
  if (elementEquationList(DATA, E, EQUATIONS, NSEQ) != NSEQ) return -1;
  if (NSEQ > 1) {
    Int4 err = 0;
    // positionInList searches this list by bisection and needs it ascending.
    QFXT48(Int4(NSEQ), EQUATIONS, err);
    if (err != 0) return -2;
  }
  return classifyHostEquations(DATA, E, NHEQ, HSTATUS, C, WORK);
}

Int positionInList(const Int4* EQUATIONS, Int NSEQ, Int4 EQUATION) {
  const Int4* p = std::lower_bound(EQUATIONS, EQUATIONS + NSEQ, EQUATION);
  // In {3, 7, 9} the equation 7 gives 2, while 8 stops at the 9, which differs, and gives 0.
  return p != EQUATIONS + NSEQ && *p == EQUATION ? Int(p - EQUATIONS) + 1 : 0;
}

void hostEquationTargets(const QfxDataContext& DATA, Int NHEQ, const Int4* HSTATUS,
                         const Int4* EQUATIONS, Int NSEQ, QfxElementWork& WORK) {
  WORK.targetStart.assign(std::size_t(NHEQ + 1), 0);
  WORK.targets.clear();
  for (Int l = 1; l <= NHEQ; ++l) {
    const Int4 m = HSTATUS[l - 1];
    if (m > 0) {
      if (Int a = positionInList(EQUATIONS, NSEQ, m)) WORK.targets.push_back({a, 1.0});
    } else if (m < 0 && masterCount(DATA, -m) > 0) {
      for (Int k = DATA.xceq(-m) + 1; k < DATA.xceq(-m + 1); ++k) {
        const Int4 me = DATA.meqn(DATA.ceq(k));
        // A dependent master has no position in the list; QFXSEB moves its value to the right-hand
        // side instead.
        if (me < 0) continue;
        if (Int a = positionInList(EQUATIONS, NSEQ, me)) WORK.targets.push_back({a, DATA.tcc(k)});
      }
    }
    // Set for every l, so an equation without targets gets an empty range. Statuses {5, 0, -2}
    // with list {4, 5}, where constraint 2 has masters with MEQN 4 and 5, give the pointers {0, 1,
    // 1, 3}.
    WORK.targetStart[std::size_t(l)] = Int(WORK.targets.size());
  }
}

}  // namespace pelmox
