// Allocation of a superelement's generalised freedoms, the modal coordinates that subelements
// reduced by component-mode synthesis pass up: ALLG91 counts them (MPAR word 22, and word 21
// when the superelement has no internal freedoms to condense them with), establishes the
// generalised stiffness Kgg (slot 155, a diagonal vector), damping Cgg (165, symmetric) and
// loads Rg (159) as the allocation segment requests; GALL51 the mass or damping couplings of
// the generalised freedoms with the S, I and R freedoms (slots 156-158 or 166-168), zero.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Allocation for the generalised freedoms of IELT as words 8 to 11 of the allocation segment
// KCTRA request; ITRANS positive (a transformed superelement) does nothing. With no generalised
// freedom among the subelements nothing is made, printed or written back. IERR 0; -1 data
// handling or establishing a matrix; -2 GALL51 for the mass failed; -3 for the damping.
void ALLG91(Int IELT, const Int* KCTRA, Int ITRANS, Int& IERR);

// Establishes the couplings of kind IM (1 mass, 2 damping) of IELT's generalised freedoms with
// its S, I and R freedoms on matrix-data file IFILE, rows as Kgg (IPGG), columns as the
// assembly partitions of the set, all blocks zero. IERR 0, or -1.
void GALL51(Int IELT, Int IFILE, Int IPGG, Int IM, Int& IERR);

}  // namespace pelmox
