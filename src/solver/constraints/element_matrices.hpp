// Element matrices for the factorisation: an element's stiffness over its host equations
// (lower triangle packed by columns, host order) becomes the matrix over its active equations
// M = Tᵀ·K·T, T mapping an active host equation to its own position, a constrained one to the
// positions of its masters with their coefficients, removed and prescribed ones to nothing.
// The scratch comes from the caller, so that the factorisation's element loop allocates nothing.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/constraints/element_equations.hpp"

namespace pelmox {

// Sizes of the step's M elements LIST: SEP (solver equations) and HEP (host equations) running
// pointers from 1 (M+1 entries each), ESIZE the sum of NHEQ(NHEQ+1)/2.
void QFXFEA(const QfxDataContext& DATA, Int M, Int& ESIZE, Int* SEP, Int* HEP, const Int4* LIST);
// Element E: its equation list (ascending) into EQUATIONS (NSEQ), MEQN of its host equations
// into HSTATUS (NHEQ), and its matrix over the equation list into ELMAT (NSEQ(NSEQ+1)/2) from
// the host matrix K. IWSIZE must be at least NHEQ. IERR 0; -1 equation count not NSEQ; -2 sort
// error; -3 constraint without terms; -4 host equations not NHEQ; -6, -9 no work array; -7
// NSEQ not NHEQ less the removed and prescribed equations. A host equation listed twice takes
// the constrained path, so that its entries add up. WORK is the caller's scratch, kept across
// elements (none: a scratch of this call).
void QFXFEB(const QfxDataContext& DATA, Int E, Int NSEQ, Int NHEQ, Int4* EQUATIONS,
            Int4* HSTATUS, const Real* K, Real* ELMAT, Int IWSIZE, Int UNIT, Int4& IERR,
            QfxElementWork* WORK = nullptr);

}  // namespace pelmox
