// Coupling of a higher-level superelement to its subelements: COCH80 checks, subelement by
// subelement, its supernodes against the nodes of its GELMNT2 record on this level (count,
// freedoms per node, and the freedoms a rotated or mirrored subelement may retain) and reports
// every faulty subelement on the print file; CROT80 finds a subelement's GELMNT2 record and
// IROT80 classifies its rotation matrix.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the coupling of superelement IELT (MORTYP its SELTYP, for the messages). IERR 0; -1
// data handling or attach failure; -2 CROT80 failed; -3 coupling errors reported.
void COCH80(Int IELT, Int MORTYP, Int& IERR);
// IROT 1 when the GELMNT2 record of subelement ISUB of type ISETYP (group entry at word
// IPMLAD + 144 of array 57) is rotated or mirrored, else 0. IERR 0, -1 data handling, -2 no
// such record.
void CROT80(Int IPMLAD, Int ISETYP, Int ISUB, Int& IROT, Int& IERR);
// Classifies the 3x3 matrix A (column-major): IROT 1 rotated or mirrored; ITYPE 2 a mirroring
// (diagonal), 5 otherwise.
void IROT80(const Real* A, Int& IROT, Int& ITYPE);

}  // namespace pelmox
