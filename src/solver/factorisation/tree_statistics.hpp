// Element assignment and statistics of a restructured assembly tree: every element is
// assembled at the first supernode, in elimination order, that holds one of its nodes; a
// supernode that brings a new element opens an assembly step (supernode 1 always opens the
// first, so that every supernode lies in a step). XSUPER turns from node positions into
// equations, and the sizes and operation counts of the factorisation go to INFO and STAT.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// The structures the assignment reads: the supernode tree (XSUPER in node positions, child
// lists, SUPCOL pivots and FORDER front order per supernode, RETSUP separator marks), the node
// order PERM, the solver's and the host's element structures.
struct QfxTreeInput {
  Int NSUPER = 0, NEQ = 0, NELEM = 0;
  Int4* XSUPER = nullptr;
  const Int4 *PERM = nullptr, *XNODEL = nullptr, *NODEL = nullptr, *XELNOD = nullptr,
             *ELNOD = nullptr, *XNODES = nullptr;
  const Int4 *XELNDH = nullptr, *ELNDH = nullptr, *XDOFH = nullptr;
  const Int4 *XCHILD = nullptr, *CHILD = nullptr, *SUPCOL = nullptr, *FORDER = nullptr,
             *RETSUP = nullptr;
};

// Places the elements: ELSEQ, XSTEP (GRPELM) and STPSUP (GRPSUP) with their closing entries;
// MARK holds NELEM words. Returns the number of steps; PLACED the elements placed; the largest
// solver and host orders of a placed element and STAT(1) are gathered on the way.
Int assignElementsToSteps(const QfxTreeInput& T, Int4* ELSEQ, Int4* XSTEP, Int4* STPSUP,
                          Int4* MARK, Int& PLACED, Int& largestSolver, Int& largestHost,
                          Real& stat1);
// Order of element E: the sum of its nodes' positive equation counts, over the solver's
// structure (XELNOD, ELNOD, XNODES) or the host's (XELNDH, ELNDH, XDOFH).
Int elementOrder(const Int4* XEL, const Int4* EL, const Int4* XEQ, Int E);

// The assignment, XSUPER in equations, INFO words 12-16, 19, 25, 27, 28, 54-56 (16 the
// blocked factor length, 28 the largest per-step sum of D(D+1)/2 over the host orders D) and
// STAT(1..4). No failure.
void QFX_TREE_STATISTICS(const QfxTreeInput& T, Int4* ELSEQ, Int4* XSTEP, Int4* STPSUP,
                         Int4* MARK, QfxInfo& INFO, std::array<Real, 4>& STAT);

}  // namespace pelmox
