// Element loads of the forward solve: an element's load vectors over its host equations become
// load vectors over its active equations. Loads on active equations are copied to their
// positions, loads on removed equations dropped, the load on a constrained equation shared out
// to its masters by their coefficients, and prescribed values moved to the right-hand side
// through the element's stiffness (also a prescribed master of a constrained equation, fetched
// from the host when it lies outside the element; deeper nesting is refused).
#pragma once
#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/constraints/element_equations.hpp"

namespace pelmox {

// Sizes of the step's M elements LIST (elements with a dependent host equation are negated):
// ESIZE the packed stiffness sizes, LSIZE the load sizes NRHS·NHEQ, CMAX the largest NHEQ² of
// a marked element, LMAX the largest NRHS·NHEQ, SEP/HEP running pointers of the solver and
// host equations. IERR 0, or the entry e < 0 / -i for an entry 0 at position i.
void QFXSEA(const QfxDataContext& DATA, Int M, Int& ESIZE, Int& LSIZE, Int& CMAX, Int& LMAX,
            Int NRHS, Int* SEP, Int* HEP, Int4* LIST, Int UNIT, Int4& IERR);
// Element |E| (negative: marked by QFXSEA): equation list into EQUATIONS (NSEQ, ascending),
// statuses into HSTATUS (NHEQ), the NRHS solver load vectors (leading dimension NSEQ) into
// LOADS from HOSTLOADS (NHEQ × NRHS; its first NRHS entries serve as scratch afterwards), the
// stiffness K (packed, host order) and the prescribed values C (NHEQ × NRHS). IERR 0; -1, -2,
// -3, -4 as QFXFEB; -6 prescribed equations in an unmarked element; -7, -10 no work array; -8
// NSEQ not NHEQ less removed and prescribed; -11 nested constraint; -12 the host's prescribed
// values failed; -13 a wrong number of them. WORK is the caller's scratch, kept across elements
// (none: a scratch of this call).
void QFXSEB(const QfxDataContext& DATA, Int E, Int NSEQ, Int NHEQ, Int NRHS, Int4* EQUATIONS,
            Int4* HSTATUS, Real* HOSTLOADS, const Real* K, const Real* C, Real* LOADS,
            Int IWSIZE, Int UNIT, Int4& IERR, QfxElementWork* WORK = nullptr);

}  // namespace pelmox
