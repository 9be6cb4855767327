// What the element-level routines of the solver share: the element's host equations in host
// order (host node by host node), its equation list over the active equations of its QFX
// nodes, the class of every host equation (active, removed, prescribed, constrained) from
// MEQN and the constraint equations, and the lower-packed addressing of symmetric matrices.
#pragma once
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Position of entry (r, c) of a symmetric matrix of order N in its lower triangle packed by
// columns (either order of r and c).
inline Int packedIndex(Int N, Int r, Int c) {
  if (r < c) std::swap(r, c);
  return (c - 1) * N - c * (c - 1) / 2 + r;
}

// The counts of an element's host equations by class.
struct HostEquationClasses {
  Int removed = 0, prescribed = 0, constrained = 0;
  Int nested = 0;         // masters of constrained equations that are dependents themselves
  bool repeated = false;  // a host equation listed more than once
};

// A place an element's host equation goes to: a position of the sorted equation list and the
// weight (1 for an active equation, the coefficient for a master of a constrained one).
struct EquationTarget {
  Int position;
  Real weight;
};

// Scratch of the element-level routines, kept by their caller across elements: it grows to
// the largest element once and is then reused, so that the per-element work allocates nothing.
struct QfxElementWork {
  std::vector<Int4> IW;                  // host-equation order and the repeat check
  std::vector<Int> targetStart;          // NHEQ + 1 pointers into targets
  std::vector<EquationTarget> targets;   // the targets of all host equations
  std::vector<Real> values;              // NRHS prescribed values
};

// Number of host equations of element E (its host nodes' equation counts).
Int elementHostEquationCount(const QfxDataContext& DATA, Int E);
// Number of solver equations of element E (its QFX nodes' positive equation counts).
Int QFX_ELEMENT_EQUATION_COUNT(const QfxDataContext& DATA, Int E);
// The element equation list of E (MEQN of its QFX nodes' equations, unsorted) into LIST
// (room for CAPACITY entries); returns the number of entries (more than CAPACITY: not all
// written).
Int elementEquationList(const QfxDataContext& DATA, Int E, Int4* LIST, Int CAPACITY);
// MEQN of E's host equations in host order into STATUS (room for NHEQ) and their classes.
// Returns 0, -3 (a constraint without terms) or -4 (host equations differ from NHEQ).
// WORK.IW holds the host-equation numbers for the repeat check.
Int4 classifyHostEquations(const QfxDataContext& DATA, Int E, Int NHEQ, Int4* STATUS,
                           HostEquationClasses& C, QfxElementWork& WORK);
// The ascending equation list of E (NSEQ entries) and the statuses and classes of its NHEQ
// host equations: 0; -1 the list is not NSEQ long; -2 sort error; -3, -4 as above.
Int4 elementEquationsAndClasses(const QfxDataContext& DATA, Int E, Int NSEQ, Int NHEQ,
                                Int4* EQUATIONS, Int4* HSTATUS, HostEquationClasses& C,
                                QfxElementWork& WORK);
// Masters of constraint G: term positions XCEQ(G)+1 .. XCEQ(G+1)-1.
inline Int masterCount(const QfxDataContext& DATA, Int G) {
  return DATA.xceq(G + 1) - DATA.xceq(G) - 1;
}

// Position (from 1) of EQUATION in the ascending list EQUATIONS(1..NSEQ), 0 when absent.
Int positionInList(const Int4* EQUATIONS, Int NSEQ, Int4 EQUATION);
// The targets of each of the NHEQ host equations (statuses HSTATUS): an active one its own
// position, a constrained one the positions of those masters that are active and listed,
// removed and prescribed ones none: host equation l's targets are WORK.targets from
// WORK.targetStart(l) to WORK.targetStart(l+1) - 1 (0-based).
void hostEquationTargets(const QfxDataContext& DATA, Int NHEQ, const Int4* HSTATUS,
                         const Int4* EQUATIONS, Int NSEQ, QfxElementWork& WORK);

}  // namespace pelmox
