// Section force resultants of the 3-node curved beam BTSS for one element displacement vector:
// at the two integration points (from the generalised strains) or at the two end nodes (from
// the element's internal nodal forces, turned into each end's local axes). Resultant i is
// conjugate to generalised strain row i (1 axial force, 2 and 3 shear forces in the local x-y
// and x-z planes, 4 torsion, 5 and 6 bending moments) with that row's sign, so that a uniform
// state gives the same resultants at the ends and at the points.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// XINT(j,k) = sum_n SHG(NROWSH,n,k) X(j,n): NX nodal quantities interpolated to the NINT points.
void BTSSC(const Real* X, const Real* SHG, Real* XINT, Int NINT, Int NEN, Int NX, Int NROWSH, Int IWR, Int IPSW);
// Strains EPS and resultants RES (NROWB, NINT) at the integration points of displacements V less
// the nodal initial strains STRINI. IERR 0; -12 NROWB not NED.
void BTSSRS(const Real* V, const Real* STRINI, const Real* EPM, const Real* EPC, const Real* SHG, const Real* XS,
            const Real* EC, Real* BMAT, Real* DMAT, Real* EPS, Real* RES, Int NROWB, Int NROWSH, Int NEN, Int NINT,
            Int NED, Int NEE, Int NEL, Int IWR, Int IPSW, Int& IERR);
// The internal nodal force vector FINT (NEE, global axes at the nodes) of V less STRINI, each
// point's contribution times CONSTF.
void BTSSKD(const Real* V, const Real* STRINI, const Real* EPM, const Real* EPC, const Real* W, const Real* DET,
            const Real* SHG, const Real* XS, const Real* EC, Real CONSTF, Real* BMAT, Real* DMAT, Real* EPSK,
            Real* SIGK, Real* FINT, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL, Int IWR,
            Int IPSW);
// Resultants RES (NROWB, 2) at node 1 and node NEN from FINT, in the nodal axes TR.
void BTSSRI(const Real* V, const Real* STRINI, const Real* EPM, const Real* EPC, const Real* W, const Real* DET,
            const Real* SHG, const Real* XS, const Real* TR, const Real* EC, Real* BMAT, Real* DMAT, Real* EPSK,
            Real* SIGK, Real* FINT, Real* RES, Int NROWB, Int NROWSH, Int NEN, Int NINT, Int NED, Int NEE, Int NEL,
            Int IWR, Int IPSW);
// The resultant driver of element IEL: IOP 1 or less the geometry step (WINO, XL, TR, XINT,
// TRINT), 2 the integration points (RES, EPS), 3 or more the ends (RES, FINT). WINO at least 46
// words, WARR at least 156. IERR 0; -2 the geometry or a kernel failed; -4 a work area too short.
void BTSS32(Real* RES, Real* EPS, Real* FINT, const Real* V, const Real* STRINI, Real* XL, Real* TR, Real* XINT,
            Real* TRINT, Real* WINO, Int NWINO, const Real* EPM, const Real* EPC, const Real* XG, const Real* ECC,
            const Real* DP, Real* WARR, Int NWARR, Int IOP, Int ILC, Int IEL, Int IWR, Int IPSWIN, Int& IERR);

}  // namespace pelmox
