// Prescribed motions of a superelement as matrices: DISP80 has the loads subsystem build the
// nodal matrices of the kinds that the BNDISPL records give; MDIS80, on the solver route with a
// frequency response of the given kind, has PDIS80 build them over the specified freedoms;
// PDIS80 builds one kind: rows the specified freedoms (codes 1 and 2 of BNBCD, node by node),
// columns the load columns.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Nodal matrices of the prescribed motions of IELT (through NLOA80). IERR 0, -1 data handling,
// -2 a called routine failed.
void DISP80(Int IELT, Int& IERR);
// Matrices over the specified freedoms for the frequency response (EIGA given, FRSP field 1 of
// 1 or 3). IERR 0, -1, -2.
void MDIS80(Int IELT, Int& IERR);
// The matrix of kind INPTYP (1 displacements, 2 velocities, 3 accelerations; MDI pointer to
// MPLCD word 104, 227 or 228). IERR 0; -1 data handling; -2 transfer into the matrix; -3 a bad
// BNDISPL record; -4 BNBCD records missing or bad; -5 INPTYP; -6 IWORK too small; -7 a node
// without BNBCD record; -8 specified freedoms differ from NSF.
void PDIS80(Int IELT, Int INPTYP, Int& IERR);

}  // namespace pelmox
