// Decisions of single inputs of the superelement computation control: stress stiffening
// (SSCL81), whether the top-level static solution applies (STAN80) and its MCTR entry (CTRU80),
// the output selection a superelement's analysis needs (ODIL80), retracking that cannot be done
// (CTCH80), missing matrices on a restart (DTCH80) and the non-structural reduction flag
// (NLCT80). Each writes its error return on the maintenance unit.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// ISTIF: CMAS value 5 (0, 1, 2); JSST 1 when stress stiffening applies to IELT (STIF 2; STIF 1
// with ISST of its DYMA at level 1, or a subelement whose STIF entry is requested). IERR 0, -1,
// -2 a subelement's data file cannot be attached, -3 a subelement without KCTR, -4 STIF
// outside 0 to 2.
void SSCL81(Int IELT, Int LEVEL, Int& ISTIF, Int& JSST, Int& IERR);
// ISTATA 1 when the top-level static solution applies to superelement type ISELTY: without
// ITOP when RTYP value 2 is 0, with ITOP when it lists ISELTY and RTYP value 2 is below 1.
// ARR is a work array of NARR reals. IERR 0, or -2 when a lookup fails.
void STAN80(Int ISELTY, Real* ARR, Int NARR, Int& ISTATA, Int& IERR);
// Writes the static-solution entry of MCTR (words 4 to 6): a new vector (-1, -1 when IRTOP is 1
// else 0, 0, -1, 0) in array 62. IERR 0 or -1.
void CTRU80(Int IRTOP, Int& IERR);
// Completes the output selection (ODIS) of IELT with what its analysis needs. ITOPLV MPCD word
// 3 (0 at the top level), IMODS, ITYP, ISOLM the multifrontal flag. IERR 0, -1, -2 a lookup,
// -5 no usable ODIS data.
void ODIL80(Int IELT, Int ITOPLV, Int IMODS, Int ITYP, Int ISOLM, Int& IERR);
// Warns and drops the retracking entry of MCTR when retracking cannot be done (generalised
// freedoms without DISPVC, or DISPVC 1). IERR 0, or -1.
void CTCH80(Int IGF, Int IDISPV, Int& IERR);
// On a restart, checks that the top-level superelement IELT holds the matrices the requested
// analysis needs. IERR 0, -1, -2 a lookup, -3 matrices are missing.
void DTCH80(Int IELT, Int ITYP, bool NEWLOA, Int& IERR);
// MPCD word 36 of IELT := 1 when the non-structural reduction (RED word 5) is requested, else
// 0. IERR 0 or -1.
void NLCT80(Int IELT, Int& IERR);

}  // namespace pelmox
