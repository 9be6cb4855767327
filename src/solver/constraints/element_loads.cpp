// Element loads of the forward solve (see the header).
#include "solver/constraints/element_loads.hpp"

#include <algorithm>
#include <vector>

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/constraints/element_equations.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"

namespace pelmox {

// Takes the elements in list order and stops at the first entry below 1, with the sizes and
// pointers complete only for the entries before it. Marking overwrites LIST, so a second pass over
// the same list would stop at the first marked element.
void QFXSEA(const QfxDataContext& DATA, Int M, Int& ESIZE, Int& LSIZE, Int& CMAX, Int& LMAX,
            Int NRHS, Int* SEP, Int* HEP, Int4* LIST, Int UNIT, Int4& IERR) {
  (void)UNIT;
  ESIZE = LSIZE = CMAX = LMAX = 0;
  SEP[0] = HEP[0] = 1;
  IERR = 0;
  for (Int i = 1; i <= M; ++i) {
    const Int e = LIST[i - 1];
    if (e < 1) {
      IERR = Int4(e < 0 ? e : -i);
      return;
    }
    Int nheq = 0;
    bool dependent = false;
    for (Int p = DATA.xnpc(e); p < DATA.xnpc(e + 1); ++p) {
      const Int h = DATA.npc(p);
      // Any negative MEQN sets the flag, a prescribed equation as much as one with masters. QFXSEB
      // relies on this when it refuses prescribed equations in an unmarked element.
      for (Int q = DATA.xnod(h); q < DATA.xnod(h + 1); ++q) ++nheq, dependent |= DATA.meqn(q) < 0;
    }
    HEP[i] = HEP[i - 1] + nheq;
    if (dependent) {
      LIST[i - 1] = Int4(-e);
      CMAX = std::max(CMAX, nheq * nheq);
    }
    SEP[i] = SEP[i - 1] + QFX_ELEMENT_EQUATION_COUNT(DATA, e);
    LMAX = std::max(LMAX, NRHS * nheq);
    LSIZE += NRHS * nheq;
    // The lower triangle with its diagonal: 8 host equations need (8 + 64) / 2 = 36 values.
    ESIZE += (nheq + nheq * nheq) / 2;
  }
}

void QFXSEB(const QfxDataContext& DATA, Int E, Int NSEQ, Int NHEQ, Int NRHS, Int4* EQUATIONS,
            Int4* HSTATUS, Real* HOSTLOADS, const Real* K, const Real* C, Real* LOADS,
            Int IWSIZE, Int UNIT, Int4& IERR, QfxElementWork* WORK) {
  IERR = 0;
  const Int e = E < 0 ? -E : E;
  QfxElementWork local;
  QfxElementWork& w = WORK != nullptr ? *WORK : local;
  // 1-2. Equation list and host statuses.
  HostEquationClasses Cl;
  if ((IERR = elementEquationsAndClasses(DATA, e, NSEQ, NHEQ, EQUATIONS, HSTATUS, Cl, w)) != 0) return;
  // 3.
  if (Cl.prescribed > 0 && E > 0) {
    IERR = -6;
    return;
  }
  auto Kh = [&](Int r, Int c) { return K[packedIndex(NHEQ, r, c) - 1]; };
  auto HL = [&](Int l, Int j) -> Real& { return HOSTLOADS[(j - 1) * NHEQ + (l - 1)]; };
  auto SL = [&](Int k, Int j) -> Real& { return LOADS[(j - 1) * NSEQ + (k - 1)]; };
  auto Cv = [&](Int l, Int j) { return C[(j - 1) * NHEQ + (l - 1)]; };
  // A repeated host equation must add its loads into one position. The plain path copies one host
  // row to each position, so such an element goes through the targets.
  const bool plain = Cl.constrained == 0 && !Cl.repeated;
  if (IWSIZE < NHEQ) {
    IERR = plain ? -7 : -10;
    return;
  }
  if (plain) {
    // 4. Active, removed and prescribed equations only.
    if (NSEQ != NHEQ - Cl.removed - Cl.prescribed) {
      IERR = -8;
      return;
    }
    // This reuses the vector that held the host-equation numbers for the repeat check, which is
    // finished by now.
    std::vector<Int4>& IW = w.IW;
    IW.resize(static_cast<std::size_t>(NHEQ));
    for (Int k = 1; k <= NHEQ; ++k) IW[std::size_t(k - 1)] = Int4(k);
    // Ordering by status puts the prescribed equations (negative) first, then the removed ones
    // (zero), then the active ones by equation number. Statuses {7, 0, -3, 4} give the order {3,
    // 2, 4, 1}, and with z = 2 the active equations are {4, 7}, taken from host rows 4 and 1.
    if (NHEQ >= 2) QFX_SORT_BY_KEY(Int4(NHEQ), IW.data(), HSTATUS);
    const Int z = Cl.removed + Cl.prescribed;
    for (Int k = 1; k <= NHEQ - z; ++k) EQUATIONS[k - 1] = HSTATUS[IW[std::size_t(z + k - 1)] - 1];
    for (Int j = 1; j <= NRHS; ++j)
      for (Int k = 1; k <= NHEQ - z; ++k) SL(k, j) = HL(IW[std::size_t(z + k - 1)], j);
    for (Int u = 1; u <= Cl.prescribed; ++u) {
      const Int p = IW[std::size_t(u - 1)];
      for (Int j = 1; j <= NRHS; ++j) {
        const Real v = Cv(p, j);
        if (v == 0.0) continue;
        // The known value times its stiffness column leaves the load: a load of 3 with stiffness 2
        // and value 0.5 becomes 2.
        for (Int k = 1; k <= NHEQ - z; ++k) SL(k, j) -= Kh(IW[std::size_t(z + k - 1)], p) * v;
      }
    }
    return;
  }
  // 5. Constrained equations: loads shared out to the masters.
  hostEquationTargets(DATA, NHEQ, HSTATUS, EQUATIONS, NSEQ, w);
  const Int* ts = w.targetStart.data();
  const EquationTarget* tl = w.targets.data();
  // Several host equations may share a position, so the loads are summed from zero.
  std::fill(LOADS, LOADS + NSEQ * NRHS, 0.0);
  for (Int l = 1; l <= NHEQ; ++l)
    for (Int it = ts[l - 1]; it < ts[l]; ++it)
      for (Int j = 1; j <= NRHS; ++j) SL(tl[it].position, j) += tl[it].weight * HL(l, j);
  if (Cl.prescribed == 0 && Cl.nested == 0) return;
  // Prescribed values: of the element's own prescribed equations, and of prescribed masters
  // of its constrained equations (from the element, else from the host).
  std::vector<Real>& v = w.values;
  v.resize(static_cast<std::size_t>(NRHS));
  // Subtracts column l of the stiffness, scaled by a and the values in v, from the loads. Each
  // host row i passes its part on to its targets by weight, just as its load was shared out.
  auto moveToRightHandSide = [&](Int l, Real a) {
    for (Int i = 1; i <= NHEQ; ++i)
      for (Int it = ts[i - 1]; it < ts[i]; ++it)
        for (Int j = 1; j <= NRHS; ++j)
          if (v[std::size_t(j - 1)] != 0.0)
            SL(tl[it].position, j) -= Kh(i, l) * tl[it].weight * a * v[std::size_t(j - 1)];
  };
  for (Int l = 1; l <= NHEQ; ++l) {
    const Int4 m = HSTATUS[l - 1];
    if (m >= 0) continue;
    const Int g = -m;
    if (masterCount(DATA, g) == 0) {
      for (Int j = 1; j <= NRHS; ++j) v[std::size_t(j - 1)] = Cv(l, j);
      moveToRightHandSide(l, 1.0);
      continue;
    }
    for (Int t = DATA.xceq(g) + 1; t < DATA.xceq(g + 1); ++t) {
      const Int4 M = DATA.ceq(t), mm = DATA.meqn(M);
      if (mm >= 0) continue;
      // A negative master with masters of its own would need a further level of substitution and
      // is refused. One without masters is prescribed, and its value is looked up below.
      if (masterCount(DATA, -mm) > 0) {
        if (UNIT > 0) {
          writeQfxLine(UNIT, "Error in Constraint equation" + rightAligned(-mm, 10));
          writeQfxLine(UNIT, " nested linear dependencies not allowed.");
        }
        IERR = -11;
        return;
      }
      // The status identifies the constraint, so a match means that the element holds this
      // prescribed equation and its value stands in C at the same host position.
      const Int4* own = std::find(HSTATUS, HSTATUS + NHEQ, mm);
      if (own != HSTATUS + NHEQ) {
        for (Int j = 1; j <= NRHS; ++j) v[std::size_t(j - 1)] = Cv(own - HSTATUS + 1, j);
      } else {
        Int element = -e, pos[2] = {1, 2}, index[1] = {M}, nvec = 0, status = 0;
        // The host's answer overwrites the start of HOSTLOADS. That is possible only because the
        // loads were already shared out to LOADS above.
        callQFXE58(0, -2, 1, &element, pos, index, HOSTLOADS, nvec, status);
        if (status < 0) {
          if (UNIT > 0) writeQfxLine(UNIT, "Error return from QFXSEB for element" + rightAligned(e, 10));
          IERR = -12;
          return;
        }
        // A positive status is no error: the master then adds nothing to the right-hand side.
        if (status > 0) continue;
        if (nvec != NRHS) {
          if (UNIT > 0) writeQfxLine(UNIT, "Wrong number of constraint vectors." + rightAligned(nvec, 10));
          IERR = -13;
          return;
        }
        for (Int j = 1; j <= NRHS; ++j) v[std::size_t(j - 1)] = HOSTLOADS[j - 1];
      }
      // The dependent equation takes the master's value times its coefficient, so a coefficient of
      // 0.5 and a value of 4 act like a prescribed 2 at l.
      moveToRightHandSide(l, DATA.tcc(t));
    }
  }
}

}  // namespace pelmox
