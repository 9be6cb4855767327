// Line, surface and temperature loads of the flat shells FTRS/FTAS (LLFT80, LSFT80, LIFT80) and
// FQUS/FQAS (LLFQ80, LSFQ80, LIFQ80). Each routine walks the element's records of its kind,
// turns global intensities into the element's axes (L of the plane element data), lets the
// family's kernel (FTRS33/FTRS34, FQUS33/FQUS34) form the local nodal loads, turns them back
// (six rows a node, node order) and adds them into the column of each record part's load case.
// A positive pressure acts against the element normal. A line moment (|LOTYP| 3) puts each
// node's translational results on its own rotational rows. The temperature routines also add
// the surface strains (alpha T, no Poisson factor, turned by -phi for an anisotropic material)
// to the initial-strain block. Records before a failing one stay added; failures print the
// error-return lines and the input parameters on IW.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct ElementLoadCall;

// The routines by their own argument lists: X, Y the local node coordinates, TH the thickness,
// PHI the material angle, CT the quadrilateral's plane elasticity; load block at IPMDSR and
// initial-strain block at IPMSRE of IFMDSR. Flags as below.
void LLFT80(Int IELT, Int ISE, Int IEX, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            Real TH, Int IELVRS, Int IFMDSR, Int IPMDSR, Int& IERR);
void LIFT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Real PHI, Int IELVRS, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR);
void LSFT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Int IELVRS, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLFQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Int ISHEAR, Int IELVRS, const Real* CT, Int IFMDSR, Int IPMDSR, Int& IERR);
void LIFQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            const Real* CT, Real PHI, Int ISHEAR, Int IELVRS, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR);
void LSFQ80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y, Real TH,
            Int ISHEAR, Int IELVRS, const Real* CT, Int IFMDSR, Int IPMDSR, Int& IERR);

// The six routines as the drivers ELFT80 and ELFQ80 call them. Triangle: arrays X, Y (local),
// TH, options IEX and IELVRS, scalar the material angle. Quadrilateral: arrays X, Y, TH and CT
// (the plane elasticity of the stiffness; D of the plane element data when absent), options
// ISHEAR and IELVRS, scalar the material angle. IERR 0; -1 data handling; -2 FILI80 failed;
// -3 (triangle line) CWAR80 failed, (surface) LOTYP not 1, -1, 2 or -2; -6 the kernel failed
// (a side outside the element's, a degenerate element; for FQAS also the drilling membrane's
// ADQ not formed).
void lsftLoadRoutine(ElementLoadCall& call, Int& IERR);
void llftLoadRoutine(ElementLoadCall& call, Int& IERR);
void liftLoadRoutine(ElementLoadCall& call, Int& IERR);
void lsfqLoadRoutine(ElementLoadCall& call, Int& IERR);
void llfqLoadRoutine(ElementLoadCall& call, Int& IERR);
void lifqLoadRoutine(ElementLoadCall& call, Int& IERR);

}  // namespace pelmox
