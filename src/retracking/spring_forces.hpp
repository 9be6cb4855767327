// Forces of springs in the retracking: axial springs (AXIS, type 16), springs to ground (GSPR,
// 18) and two-node springs (GLSH, 40). The element's nodal forces R = K·V - P·L* are taken per
// node, turned into the spring's local axes where it has them (always for AXIS, by its
// BNTRCOS references for the others), given the sign convention of beams, printed with the
// node coordinates and written as one RDPOINTS record and an RVFORCES record per result case.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forces of spring ISE of superelement IELT (GELM of NGELM words; L* IPLMOR, IPWCOM the shared
// force matrix as for FBES78). IERR 0, 1 a type other than 16, 18, 40 (warned of, nothing
// written); -1 data handling, -2 TSPR78, RRST78, TRAM82, MULT10 or VSTR74, -3 GELM word 2
// not ISE or a node beyond the node table, -4 more than 12 freedoms, -5 R of one row partition
// with other than NDOF rows, -7 R not rectangular or without row partitions.
void FSPR78(Int IELT, Int IPLMOR, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int ILOOP, Int IPWCOM, Int& IERR);

// TRA (NDOF x NDOF, column-major, block diagonal) of spring ISE from its node coordinates X, Y,
// Z (2 each) and GELM; left untouched for a GSPR or GLSH without reference. IERR -1, -2 FREF80,
// -3 another type, -4 more than 12 freedoms, -5 a reference that is not BNTRCOS, -6 a node of
// a GSPR or GLSH with neither 3 nor 6 freedoms.
void TSPR78(Int IELT, Int ISE, const Real* GELM, Int NGELM, const Real* X, const Real* Y,
            const Real* Z, Real* TRA, Int& IERR);

}  // namespace pelmox
