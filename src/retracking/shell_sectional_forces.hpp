// Sectional forces of the layered curved shells in the retracking: FSQU78 (LCQS, type 35) and
// FSCT78 (LCTS, 34) read back the layer stresses that SSQU78 and SSCT78 stored and integrate them
// through the laminate at the element's surface points: Nxx, Nyy, Qxy, Qxz, Qyz and the moments
// Mxy, Myx about the neutral planes for x and y (LCNX78), layer by layer (SRCS30). The points go
// to an RDPOINTS record with first reference 2 and the forces to one RVFORCES record per result
// case; both are printed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Neutral planes ECCN(2) of the laminate of NLAY layers (sorted table IARR, data ARR, nodal
// axes XLAMBI(NNOD, 3, 3)): the layers' normal eccentricities weighted by E·f·t (stiffeners by
// |cos θ| for x and |sin θ| for y). Each layer's eccentricity values become its offsets from the
// two planes and its kind -2. IERR 0, or -3 a kind below -1 (a second call on the same data;
// error return on IW with the layer's ten words).
void LCNX78(Int ISE, Int NNOD, Int NLAY, const Real* XLAMBI, Int* IARR, Real* ARR, Real* ECCN,
            Int& IERR);

// Adds one layer's share to SRSUM(7): SIGP(2, 5) the five stresses at the layer's two Gauss
// points through its thickness THIP, ECCP(2) its offsets from the neutral planes. ISE and ILAY
// only traced (on LP from IPSW 3).
void SRCS30(Real* SRSUM, const Real* SIGP, Real THIP, const Real* ECCP, Int ISE, Int ILAY, Int LP,
            Int IPSW);

// Sectional forces of element ISE of superelement IELT (GELM, NGELM) for the NLR entries of the
// result-case list at IPMRES; IPRINT > 1 prints, ISTOR > 0 stores (with ISTOR <= 0 there are no
// stored stresses and nothing is done). Other element types return at once. IERR 0; 2 (FSCT78)
// non-default stress points, no forces; -1 data handling or a record not stored; -2 a node
// number below 1, layer data, nodal axes, layer sort or LCNX78 failed (FSCT78 also RDIELCOR,
// ICMS74, TRIC74); -4 GELM of another element or a node beyond the node table; -5 a stress record
// not read; -6 layer data of other than 10·NLAY words; -45 (FSCT78) the triangle rule failed.
void FSQU78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, const Real* GELM, Int NGELM, Int NLR,
            Int IPMRES, Int ILOOP, Int& IERR);
void FSCT78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, const Real* GELM, Int NGELM, Int NLR,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
