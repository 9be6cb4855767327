// Section forces of two-node beams (BEAS, element type 15) at end 1, the middle and end 2 for
// every result case of their superelement: from the element force matrix R = K·V - P·L* by
// statics along the axis, with the span loads (BELOAD1 records through the element-load copy
// table LCOP of control-data array 68) added with their load factors from the L* partition;
// or, in the second stiffness mode, from both ends with the mean in the middle. Printed,
// written as RDPOINTS and RVFORCES records, and the axial forces handed to the geometric
// stiffness.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forces of beam ISE of superelement IELT (L* IPLMOR) for all result columns; EC the element's
// 35-word record; STFO(2) the axial forces at the ends for ISTIF 1. IERR -1 data handling, -2
// RRST78 or FILI81, -3 work areas, DPOI74 or VSTR74, -4 L* partition of type 3 or 4, -5 a span
// load without a part for a counted load case, -7 R not a 12-row one-partition matrix, -8 EC
// word 1 not ISE. R's block that RRST78 forms in core for the call (rrst78DirectProduct) is
// used as it is, not read back.
void FBES78(Int IELT, Int IPLMOR, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* EC,
            Int NEC, Int ISTIF, Int IPMRES, Int ILOOP, Real* STFO, Int& IPWCOM, Int& IERR);
// FBES78 writes the element, column and point numbers of a printed force line in place in
// the line (putIntField) rather than joining three fields made as strings. Off: the fields are
// made and joined.
inline bool fbes78NumbersInPlace = true;
// FBES78 writes a printed force line into one buffer, its numbers through putForceFields
// rather than the edit loop of "(1P,9E11.3)". Off: the line is made as fbes78NumbersInPlace
// says, its numbers through the compiled format.
inline bool fbes78DirectFields = true;
// Contribution SCORR(6, 3) of one span load (intensities in local axes) at the three points;
// KIND the load's kind, IOPT the position option.
void FBEL78(const Real* RINT, Int KIND, Int IOPT, Int NEC, const Real* EC, Real L, Int NSC,
            Real* SCORR);
// Section forces EF(6, 3) from the end-1 column of RNG and the span-load part SCOS.
void ELFO78(Int NEC, const Real* EC, const Real* T, Real L, const Real* RNG, Int NSC,
            const Real* SCOS, Int NEF, Real* EF, Int& IERR);
// Section forces EF(6, 3) from both ends, the middle their mean.
void ELFS78(Int NEC, const Real* EC, const Real* T, Real L, const Real* RNG, Int NEF, Real* EF,
            Int& IERR);

}  // namespace pelmox
