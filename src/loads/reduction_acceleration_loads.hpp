// Acceleration loads formed in the reduction for a superelement whose mass is known only as a
// matrix of the superelement (point masses, axisymmetric elements): CACC80 turns the nodal
// accelerations into the nodal-acceleration matrix (MPLCD slot 222), GRIG80 builds the matrix
// of gravity and rigid-body accelerations at every freedom and flags their load cases, PMEM80
// assembles the axisymmetric elements' mass, and ASUM80 adds the product M·R to the load sums.
// Gravity enters with its sign, nodal and rigid-body accelerations reversed: M·(g − a).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The MIAQ table (array IAMIAQ 6 from IPMIAQ) of the negated BNACCLO vectors of IELT and, with
// vectors, the nodal-acceleration matrix; NWNACC the BNACCLO words. IERR 0; -1 data handling
// or XEST85; -3 a node outside 1..NIG or with fewer freedoms than a record's NDOF, or a bad
// record.
void CACC80(Int IELT, Int& IAMIAQ, Int& IPMIAQ, Int& NWNACC, Int& IERR);
// The gravity and rigid-body acceleration matrix IPACC of IELT (0 without either) and the load
// case flags (array IALACC 3 from IPLACC 1; 0 when none). IERR 0; -1; -2 a transfer failed; -3
// a bad record (length outside 1..100, load case outside 1..NLC or above IHLC, complex flag not
// 0 or 1, imaginary case outside 1..NLC).
void GRIG80(Int IELT, Int& IPACC, Int& IALACC, Int& IPLACC, Int& IERR);
// The assembled mass IPFM of the axisymmetric elements (types 41-44) of IELT: rectangular for a
// consistent mass (LCTR word 2 ±1), else diagonal. IERR 0; -1; -2 copy or block transfer failed;
// -3 a diagonal block; -4 a symmetric element matrix for a diagonal mass, or a transposed block.
void PMEM80(Int IELT, Int& IPFM, Int& IERR);
// Adds the flagged columns of IPQA to the load sums of IELT (flags from the MIAQ table as
// well). IERR 0; -1; -2 a transfer from IPQA failed; -3 a GCOORD record out of node order.
void ASUM80(Int IELT, Int IPQA, Int IAMIAQ, Int IPMIAQ, Int IALACC, Int& IPLACC, Int& IERR);

}  // namespace pelmox
