// The 3-node curved beam BTSS (element type 23): an isoparametric, shear-flexible beam whose axis,
// translations and rotations follow the same quadratic shape functions of xi (node 1 at -1, the
// middle node at 0, node 3 at +1). Nodes may be eccentric (the axis runs through XG + ECC, the
// freedoms act at the nodes); the shear strains refer to the shear centre. Freedoms node by node:
// translations X, Y, Z, rotations X, Y, Z in global axes (18 in all). Arrays are column-major,
// XS(i,j,k) is component j of local axis i at point k. Every routine works on one element and
// keeps nothing between calls; the load routines keep the element's geometry in the caller's WINO.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Gauss-Legendre rule of NPT (1, 2 or 3) points, abscissae (-s, +s, 0), into W, and the three
// quadratic shape functions (SHL(2,n,k)) with their xi-derivatives (SHL(1,n,k)). Other NPT: no
// point is written.
void BTSSHL(Real* SHL, Real* W, Int NPT, Int NEN);
// Axis points XL = XG + ECC, arc-length derivatives SHG, Jacobians DET and local axes XS at the
// NINT points of SHL. IERR 0; -2 zero tangent; -3 orientation vector parallel to the axis (both
// with two lines on IWR; later points are not computed).
void BTSSHG(const Real* XG, const Real* ECC, const Real* DP, const Real* SHL, Real* XL, Real* SHG,
            Real* XS, Real* DET, Int NEN, Int NINT, Int NEL, Int IWR, Int IPSW, Int& IERR);
// The 6 x (NED NEN) generalised strain-displacement matrix BMAT at one point (shape columns
// SHGK, axes XSK), with the shear centre SC and the nodal eccentricities EC.
void BTSSBM(const Real* SHGK, Real* BMAT, const Real* SC, const Real* XSK, const Real* EC, Int NEN,
            Int NED, Int NROWSH, Int NROWB);
// Adds sum_k CONSTK W(k) DET(k) BMAT_k^T D BMAT_k to ELSTIF (full and symmetric on return).
void BTSSK(const Real* EPM, const Real* EPC, const Real* W, const Real* DET, const Real* SHG,
           const Real* XS, const Real* EC, Real CONSTK, Real* BMAT, Real* DMAT, Real* DBMAT,
           Real* ELSTIF, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL,
           Int IWR, Int IPSW);
// 18 x 18 global stiffness of element IEL (2-point rule); WARR at least 294 words. IERR 0; -2 the
// geometry failed; -4 NWARR too short (ELSTIF untouched).
void BTSS31(Real* ELSTIF, const Real* EPM, const Real* EPC, const Real* XG, const Real* ECC,
            const Real* DP, Real* WARR, Int NWARR, Int IEL, Int IWR, Int IPSWIN, Int& IERR);
// Adds the consistent mass of density CONSTM to ELMASS; IOP 1 or 2 then lumps it into
// ELMASS(1..18,1) (2 with a thousandth of the rotational inertia). IERR 0, or -1 with a line
// when the lumping has no translational diagonal to scale.
void BTSSM(Int IOP, const Real* EPC, const Real* W, const Real* DET, const Real* SHG,
           const Real* XS, const Real* EC, Real CONSTM, Real* NMAT, Real* RNMAT, Real* ELMASS,
           Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL, Int IWR, Int IPSW,
           Int& IERR);
// Mass of element IEL with INT (1..3) Gauss points: IOP 0 consistent 18 x 18, 1 lumped, 2 lumped
// with reduced rotational inertia (diagonal in ELMASS(1..18,1)); WARR at least 21 INT + 216
// words. IERR 0; -1 INT outside 1..3 or nothing to lump; -2 the geometry failed; -4 NWARR short.
void BTSS35(Int IOP, Real* ELMASS, const Real* EPM, const Real* EPC, const Real* XG,
            const Real* ECC, Int INT, const Real* DP, Real* WARR, Int NWARR, Int IEL, Int IWR,
            Int IPSWIN, Int& IERR);
// Local axes TR(3,3,n) at the three nodes from the axis points XL and each node's DP. IERR 0;
// -2 zero tangent at a node; -3 DP parallel to the axis at a node (with lines on IWR).
void BTSSTR(const Real* XL, const Real* DP, Real* TR, Int NEN, Int NEL, Int IWR, Int IPSW,
            Int& IERR);
// Consistent nodal vector RLOAD (NED, NEN) of the line-load intensities QLOAD (NED, NEN), local
// axes of the points (IOPC 0) or global (IOPC > 0), with the moments of eccentric nodes. IERR 0;
// -11 IOPC negative.
void BTSSLL(Int IOPC, const Real* W, const Real* DET, const Real* SHG, const Real* XS,
            const Real* EC, const Real* QLOAD, Real* RLOAD, Int NROWSH, Int NEN, Int NINT, Int NED,
            Int NEL, Int IWR, Int IPSW, Int& IERR);
// Line load of element IEL: IOP below 2 fills WINO (at least 55 words; word 56 the element
// number when NWINO allows) and the nodal axes TR; IOP 2 or more gives RLOAD from WINO. IERR 0;
// -2 geometry or kernel failed; -3 NWINO below 55; -4 WINO holds another element's geometry.
void BTSS33(Real* RLOAD, Int IOPC, const Real* QLOAD, Real* TR, Real* WINO, Int NWINO,
            const Real* XG, const Real* ECC, const Real* DP, Int IOP, Int ILC, Int IEL, Int IWR,
            Int IPSWIN, Int& IERR);
// Adds nothing: sets RLOAD (NEE, NLC) to sum_k W DET BMAT^T D eps0 of the nodal initial strains
// STRINI (NROWB, NEN, NLC). IERR 0; -11 NINT not 2.
void BTSSE(const Real* EPM, const Real* EPC, const Real* W, const Real* DET, const Real* SHG,
           const Real* XS, const Real* EC, const Real* STRINI, Real* BMAT, Real* DMAT, Real* EPS0,
           Real* RLOAD, Int NLC, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE,
           Int NEL, Int IWR, Int IPSW, Int& IERR);
// Initial-strain loads RLOAD (18, NLC) of element IEL; IOP below 2 computes the geometry into
// WINO first. IERR 0; -2 geometry or kernel failed; -3 NWINO below 55; -4 NWARR below 156 or
// WINO holding another element's geometry.
void BTSS34(Real* RLOAD, const Real* STRINI, Real* WINO, Int NWINO, const Real* EPM,
            const Real* EPC, const Real* XG, const Real* ECC, const Real* DP, Real* WARR,
            Int NWARR, Int NLC, Int IOP, Int IEL, Int IWR, Int IPSWIN, Int& IERR);

}  // namespace pelmox
