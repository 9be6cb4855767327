// Equation status check and active equation numbering (see the header).
#include "solver/symbolic/equation_numbering.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_traceback.hpp"

namespace pelmox {

namespace {

// Whether X(1..count+1) starts at 1, never decreases and stays within LENGTH list entries.
bool pointerArray(const IntRef& X, Int count, Int length) {
  // The size test comes first so that no entry past the end is read. With count 0 the array still
  // needs its one entry, equal to 1.
  if (X.size < count + 1 || X(1) != 1) return false;
  for (Int k = 1; k <= count; ++k)
    if (X(k + 1) < X(k)) return false;
  return X(count + 1) - 1 <= length;
}

}  // namespace

void QFX_LOCATE_DOF(const QfxDataContext& DATA, Int NNODH, Int IEQ, Int& IDOF, Int& INODE) {
  IDOF = INODE = 0;
  for (Int i = 1; i <= NNODH && i + 1 <= DATA.xnod.size; ++i) {
    // The first node whose successor starts beyond IEQ holds it, which also steps over nodes
    // without freedoms. With pointers 1, 4, 4, 7, equation 4 is freedom 1 of the third node. If
    // nothing matches, both results stay 0.
    if (DATA.xnod(i + 1) > IEQ) {
      IDOF = IEQ - DATA.xnod(i) + 1;
      INODE = i <= DATA.minex.size ? DATA.minex(i) : i;
      return;
    }
  }
}

// NERR counts downward, one per error. Errors of one stage are collected so that the user sees
// them together, but the next stage starts only without any, since it indexes through what the
// earlier one checked.
void QFXSEQ(const QfxDataContext& DATA, QfxDim& QFXDIM, Int UNIT, Int4& NERR) {
  NERR = 0;
  const Int NNODH = QFXDIM(1), NEL = QFXDIM(2), NDOF = QFXDIM(3), NCEQ = QFXDIM(7);
  const IntRef &XELNDH = DATA.xnpc, &ELNDH = DATA.npc, &KSTAT = DATA.mdof, &MEQN = DATA.meqn;
  const IntRef &XCEQ = DATA.xceq, &CEQ = DATA.ceq;
  auto error = [&](Int4 code, Int p, Int q, Int r) {
    --NERR;
    QFX_MESSAGE(code, "QFXSEQ", p, q, r, UNIT, NERR);
  };
  // 1. The element lists must point within the node list and name host nodes.
  if (!pointerArray(XELNDH, NEL, ELNDH.size)) {
    error(22, 0, 0, 0);
    return;
  }
  QFXDIM(15) = XELNDH(NEL + 1) - 1;
  for (Int p = 1; p <= QFXDIM(15); ++p)
    if (ELNDH(p) < 1 || ELNDH(p) > NNODH) {
      error(22, 0, 0, 0);
      return;
    }
  // 2. Statuses.
  Int ni = 0, nr = 0, nz = 0;
  // Status 1 and 2 are active equations, numbered at the end; status 0 is inactive and gets 0
  // here, which a constraint may later replace by its negative number.
  for (Int i = 1; i <= NDOF; ++i) {
    const Int k = KSTAT(i);
    if (k == 1) {
      ++ni;
    } else if (k == 2) {
      ++nr;
    } else if (k == 0) {
      ++nz;
      MEQN(i) = 0;
    } else {
      Int idof = 0, inode = 0;
      QFX_LOCATE_DOF(DATA, NNODH, i, idof, inode);
      error(1, k, idof, inode);
    }
  }
  if (NERR < 0) return;
  // 3. Counts.
  QFXDIM(4) = ni;
  QFXDIM(5) = nr;
  QFXDIM(6) = nz;
  // What remains are inactive equations not matched by a constraint.
  QFXDIM(8) = nz - NCEQ;
  QFXDIM(11) = ni + nr;
  QFXDIM(16) = 0;
  // 4. Constraints: dependent first, masters after; every term must name a host equation.
  Int without = 0, with = 0;
  const bool pointers = NCEQ <= 0 || (XCEQ.size >= NCEQ + 1 && XCEQ(1) >= 1);
  for (Int k = 1; k <= NCEQ && pointers; ++k) {
    // The first entry of a constraint is its dependent equation, the rest are masters: pointers 1
    // and 4 give one dependent at CEQ(1) and two masters. The length is checked before CEQ is
    // read.
    const Int f = XCEQ(k), nm = XCEQ(k + 1) - f - 1;
    if (nm < 0 || XCEQ(k + 1) - 1 > CEQ.size) {
      error(5, 0, 0, 0);
      continue;
    }
    const Int E = CEQ(f);
    if (E < 1 || E > NDOF) {
      error(3, E, 0, 0);
      continue;
    }
    if (KSTAT(E) != 0) {
      Int idof = 0, inode = 0;
      QFX_LOCATE_DOF(DATA, NNODH, E, idof, inode);
      error(4, idof, inode, 0);
      continue;
    }
    bool mastersInRange = true;
    for (Int t = f + 1; t <= f + nm; ++t) mastersInRange &= CEQ(t) >= 1 && CEQ(t) <= NDOF;
    if (!mastersInRange) {
      error(5, 0, 0, 0);
      continue;
    }
    // The negative constraint number leads from a dependent equation back to its constraint; the
    // nesting check below and QFX_SIZE_ESTIMATE both follow it.
    MEQN(E) = Int4(-k);
    (nm == 0 ? without : with) += 1;
  }
  if (!pointers) error(5, 0, 0, 0);
  if (NERR < 0) return;
  // A master that is itself the dependent of a constraint with masters would be dropped from
  // the factor: one level of dependency (on prescribed equations) is all that is allowed.
  for (Int k = 1; k <= NCEQ; ++k)
    for (Int t = XCEQ(k) + 1; t < XCEQ(k + 1); ++t) {
      const Int m = MEQN(CEQ(t));
      // A master may be the dependent of a constraint that has no masters itself, meaning its
      // pointer difference is 1; a longer one is nested and refused.
      if (m >= 0 || XCEQ(-m + 1) - XCEQ(-m) <= 1) continue;
      --NERR;
      if (UNIT > 0) {
        writeQfxLine(UNIT, "Error in Constraint equation" + rightAligned(k, 10));
        writeQfxLine(UNIT, " nested linear dependencies not allowed.");
      }
    }
  if (NERR < 0) return;
  if (NCEQ > 0) QFXDIM(16) = XCEQ(NCEQ + 1) - 1;
  // 5-6. Constraint counts and the numbering.
  QFXDIM(9) = without;
  QFXDIM(10) = with;
  // Retained equations are numbered behind all internal ones. Statuses 1, 2, 1, 1, 2 give 1, 4, 2,
  // 3, 5.
  Int nextInternal = 0, nextRetained = ni;
  for (Int i = 1; i <= NDOF; ++i) {
    if (KSTAT(i) == 1) MEQN(i) = Int4(++nextInternal);
    if (KSTAT(i) == 2) MEQN(i) = Int4(++nextRetained);
  }
}

// M and Q need one word per equation, K one per host node. QFXSEQ must have run without errors,
// because MEQN and the constraint lists are followed here unchecked.
void QFX_SIZE_ESTIMATE(const QfxDataContext& DATA, const QfxDim& QFXDIM, QfxInfo& INFO,
                       Int4* M, Int4* K, Int4* Q) {
  const Int NNODH = QFXDIM(1), NEL = QFXDIM(2), NDOF = QFXDIM(3), NCEQ = QFXDIM(7);
  const Int NEQ = QFXDIM(11), LELNDH = QFXDIM(15);
  const IntRef &XELNDH = DATA.xnpc, &ELNDH = DATA.npc, &XDOFH = DATA.xnod, &KSTAT = DATA.mdof;
  const IntRef &MEQN = DATA.meqn, &XCEQ = DATA.xceq, &CEQ = DATA.ceq;
  for (Int k = 1; k <= 100; ++k) INFO(k) = 0;
  // 2. Master counts.
  std::fill(M, M + NDOF, 0);
  Int T = 0;
  for (Int k = 1; k <= NCEQ; ++k)
    for (Int t = XCEQ(k) + 1; t < XCEQ(k + 1); ++t) ++M[CEQ(t) - 1], ++T;
  // 3. QFX nodes.
  Int u = 0, r = 0;
  // The plain freedoms of a host node share at most one internal and one retained solver node,
  // while each active master gets a node of its own. Two internal freedoms, one retained and one
  // internal master give 3 nodes. Q is the node number, 0 for none, or -1 for a dependent to be
  // resolved through its masters.
  for (Int i = 1; i <= NNODH; ++i) {
    Int internalNode = 0, retainedNode = 0;
    const Int before = u;
    for (Int j = XDOFH(i); j < XDOFH(i + 1); ++j) {
      const Int m = MEQN(j);
      if (m < 0) {
        Q[j - 1] = XCEQ(-m + 1) - XCEQ(-m) < 2 ? 0 : -1;
      } else if (m == 0) {
        Q[j - 1] = 0;
      } else if (M[j - 1] == 0) {
        Int& group = KSTAT(j) == 2 ? retainedNode : internalNode;
        if (group == 0) {
          group = ++u;
          if (KSTAT(j) == 2) ++r;
        }
        Q[j - 1] = Int4(group);
      } else {
        Q[j - 1] = Int4(++u);
        if (KSTAT(j) == 2) ++r;
      }
    }
    K[i - 1] = Int4(u - before);
  }
  // 4. Length of the element lists.
  Int g = 0;
  if (T > 0) {
    // M is reused to remember the last element that counted a node, so a node reached twice by one
    // element adds to g once. It is long enough, as a freedom opens at most one node.
    std::fill(M, M + NDOF, 0);
    for (Int e = 1; e <= NEL; ++e) {
      auto reach = [&](Int q) {
        if (q > 0 && M[q - 1] != e) M[q - 1] = Int4(e), ++g;
      };
      for (Int p = XELNDH(e); p < XELNDH(e + 1); ++p) {
        const Int h = ELNDH(p);
        for (Int j = XDOFH(h); j < XDOFH(h + 1); ++j) {
          if (Q[j - 1] > 0) reach(Q[j - 1]);
          if (Q[j - 1] == -1) {
            const Int k = -MEQN(j);
            // One level of lookup is enough because QFXSEQ refuses nested dependencies; masters
            // without a node have Q = 0 and are ignored by reach.
            for (Int t = XCEQ(k) + 1; t < XCEQ(k + 1); ++t) reach(Q[CEQ(t) - 1]);
          }
        }
      }
    }
  } else {
    // Without masters an element reaches just the nodes of its own host nodes, so their counts can
    // be summed directly.
    for (Int p = 1; p <= LELNDH; ++p) g += K[ELNDH(p) - 1];
  }
  // 5.
  const Int n = u, q = NEQ;
  INFO(2) = q + NEL + 5 * n + 2 * g + 3;
  INFO(5) = NEL;
  INFO(6) = n;
  INFO(7) = g;
  INFO(8) = q;
  INFO(36) = NEL + 15 * n + 6;
  INFO(37) = 2 * g + 8 * n + q + 3 * NEL + 1;
  // This covers the tests QFXTRS makes on INFO(38), since a supernode has at least one node and so
  // NS is at most n. With n = 10 and NEL = 4 it is 101, against 92 for the test on 9 * n + 2.
  INFO(38) = 9 * n + std::max(NEL, n) + 1;
  INFO(39) = 3 * n + 2 * q + 1;
  INFO(42) = r;
  INFO(43) = 1;
}

void QFXPRP(QfxDataContext& DATA, QfxDim& QFXDIM, QfxInfo& INFO, Int4& IERR) {
  IERR = 0;
  const Int NNODH = QFXDIM(1), unit = DATA.unit;
  if (NNODH < 0 || DATA.xnod.size < NNODH + 1 || (NNODH >= 0 && DATA.xnod.size > 0 &&
                                                  !pointerArray(DATA.xnod, NNODH, DATA.mdof.size))) {
    IERR = -10;
    // The last pointer goes into the message only if the array is long enough to read it;
    // otherwise 0 is shown.
    QFX_MESSAGE(7, "QFXPRP", NNODH >= 0 && DATA.xnod.size > NNODH ? DATA.xnod(NNODH + 1) - 1 : 0,
                0, 0, unit, IERR);
    return;
  }
  const Int m = DATA.xnod(NNODH + 1) - 1;
  std::vector<Int4> scratch;
  if (!qfxAllocate<Int4>(scratch, NNODH + 2 * m)) {
    IERR = -1;
    return;
  }
  if (QFXDIM(3) != m || DATA.meqn.size < m) {
    IERR = -10;
    QFX_MESSAGE(7, "QFXPRP", m, 0, 0, unit, IERR);
    return;
  }
  Int4 nerr = 0;
  QFXSEQ(DATA, QFXDIM, unit, nerr);
  // INFO has not been touched at this point, so a failed check leaves it as it was on entry.
  if (nerr < 0) {
    QFX_ERROR_RETURN(DATA.level, nerr, "QFXPRP", "QFXSEQ", unit);
    IERR = -20;
    return;
  }
  Int4* M = scratch.data();
  // The scratch area is split into M with m words, K with NNODH and Q with m, matching the
  // allocation of NNODH + 2 * m.
  QFX_SIZE_ESTIMATE(DATA, QFXDIM, INFO, M, M + m, M + m + NNODH);
}

}  // namespace pelmox
