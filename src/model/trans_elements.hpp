// Trans elements of a higher-level superelement: a subelement placed rotated or mirrored, or
// with linearly dependent retained freedoms, is coupled through a new element that holds only
// the transformation from its retained freedoms to those the superelement sees. TREL80 makes
// them (element entry, MPLCD, IAS entry, the subelement's MSETN word); TLIN80 builds the
// dependency matrix L, TROT80 the rotation R and TMUL80 the product C = L·R.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Trans elements of superelement IELT. IERR 0; -1 data handling, an unknown subelement type,
// an inconsistent MSETN or a command look-up; -2 TLIN80, -3 TROT80, -4 TMUL80 failed.
void TREL80(Int IELT, Int& IERR);
// Dependency matrix L of subelement IELT (rows its MIGR, columns its MIGRO freedoms),
// registered in word 13 of the MPLCD at IPMPLC; IPMDI its MDI pointer. IERR 0; -1 data
// handling; -2 a transfer; -3 no BLDEP records; -4/-5 a node without dependent/independent
// freedoms; -6 a freedom pair not retained; -7 a record of the wrong length; -8 a node of
// more than 6 freedoms; -85 a node number below 1.
void TLIN80(Int IELT, Int IPMPLC, Int& IPMDI, Int& IERR);
// Rotation R of subelement IELT from the GELMNT2 record whose data word 1 is at address IP of
// matrix-data file MDFILE; ITYPE 2 diagonal, 3 or 5 full blocks; ILIN 1 partitions R like L
// (then IPMDI in is L's MDI pointer); registered in word 13 of the MPLCD at IP12. IERR 0; -1
// data handling; -2 a transfer; -3 a supernode of neither 3 nor 6 freedoms; -4 another ITYPE.
void TROT80(Int IELT, Int MDFILE, Int IP, Int ITYPE, Int ILIN, Int IP12, Int& IPMDI, Int& IERR);
// C = L·R registered in word 13 of the MPLCD at IPMPLC in place of R; L and R released. IERR
// 0; -1 data handling; -2 the product failed with the data handling; else MULT21's flag.
void TMUL80(Int IPMPLC, Int IPMDIL, Int IPMDIR, Int& IERR);

}  // namespace pelmox
