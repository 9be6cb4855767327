// Plate-bending kernels of the flat triangle in its local frame (node 1 at the origin, node 2 at
// (x2, 0), node 3 at (x3, y3), anticlockwise). The deflection is w = sum ANP(k) g(k) over the
// nine terms L1, L2, L3, the quadratic edge terms L1L2, L2L3, L1L3 and the cubic edge terms
// L1L2(L1-L2), L2L3(L2-L3), L1L3(L1-L3); the amplitudes g follow from the nine bending freedoms
// (w, rx, ry per node, rx = dw/dy, ry = -dw/dx) as cubic Hermite interpolation along each edge.
// Curvatures are (w,xx, w,yy, 2 w,xy); DT = E TH^3/12 takes them to moments per unit width.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// HC, HH (3 x 9): the quadratic and cubic amplitudes of the edges 1-2, 2-3, 1-3 per bending
// freedom. IERR 0, or -1 when CU2X or CU3Y is not positive (HC, HH untouched; error printed).
void TRPH30(Real CU2X, Real CU3X, Real CU3Y, Real* HC, Real* HH, Int IPSW, Int IWR, Int& IERR);
// ANP (9): the nine deflection terms at (L1, L2) = (CL1, CL2). IERR 0, or -1 when L3 lies
// outside -0.001..1.001 (ANP zero; error printed).
void TRPS30(Real CL1, Real CL2, Real* ANP, Int ID, Int IWR, Int IPSW, Int& IERR);
// BC (IOP 0 or 1) and BH (IOP 0 or 2), 3 x 3: the curvatures of the quadratic and cubic edge
// terms at (EL1, EL2), a column per edge; another IOP forms neither. IERR 0, or -1 when
// L3 > 1.001 or EL1 < -0.001 (nothing formed; error printed).
void TRPB30(Real CU2X, Real CU3X, Real CU3Y, Real EL1, Real EL2, Int IOP, Real* BC, Real* BH,
            Int IPSW, Int IWR, Int& IERR);
// EKB (9 x 9): the bending stiffness, the constant-curvature part at the centroid plus the cubic
// part by the three-point mid-side rule (their coupling left out). IERR 0, or -1 after a failing
// kernel (error printed).
void TRPL31(Real CU2X, Real CU3X, Real CU3Y, const Real* DT, Real* EKB, Int IPSW, Int IWR,
            Int& IERR);
// SIGMA (3 x 4): the bending stresses on surface 1 (z = -TH/2) at nodes 1, 2, 3 and the
// centroid from the bending freedoms DELTA, E the bending rigidity; IPO 1, 2 subtract the
// initial bending strains EPSOI (3 x 4), IPO 2, 3 add the initial stresses SIGOI (3 x 4).
// IERR 0, or -1 when a kernel fails (that point's values are left as they were).
void TRSS30(Real* SIGMA, const Real* DELTA, Int IPO, const Real* EPSOI, const Real* SIGOI, Real TH,
            const Real* E, Real XL2, Real XL3, Real YL3, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
