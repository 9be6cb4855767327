// Inertia loads of 2-node beams (element type 15): ACCB80 turns gravity (BGRAV), nodal
// accelerations (BNACCLO, through BNAC80) and rigid-body accelerations (BRIGAC, through BRIG80)
// acting on each beam into span-load records in the BELOAD1 layout, 4-byte reals on the file of
// MDFI word 43, found through MGLADI words 25-27; with inertia relief it reserves room behind
// them (MGLADI words 28-30). Intensities are the mass per unit length times gravity, or times
// the acceleration with its sign reversed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Beam inertia loads of first-level superelement IELT. IERR 0, -1 data handling, -2 a beam step
// failed, -3 the gravity records exceed WORK, -4 a gravity record not of 8 words, -5 more words
// written than reserved.
void ACCB80(Int IELT, Int& IERR);

// Span-load records of beam ISE (end nodes NODE, density RO, area AREA) from the nodal
// accelerations indexed by NACC (IADNAC: array 81, its start word, unused), load cases up to NR,
// written at the 4-byte address IADBEL(2) of file IADBEL(1), which moves on past them. A complex
// record at either end makes the span-load record complex. IERR 0, -1, -3 a record longer than
// 21 words, -5 a record that fails its checks.
void BNAC80(Int ISE, Int NR, const Int* NODE, Real RO, Real AREA, const Int* IADNAC, Int* IADBEL,
            Int& IERR);

}  // namespace pelmox
