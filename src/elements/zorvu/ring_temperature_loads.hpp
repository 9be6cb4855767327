// Initial-strain loads of the ring elements at harmonic 0: PTL = 2 pi int B^T D eps0 r dA over
// the cross-section, eps0 interpolated from the element's nodal initial strains EPS0I (six
// components a node, node by node, strain order of the ring model). The circumferential factors
// are those at theta = 0: (1, 0, 0, 0) for LD 1 of /AXMA/, (0, 1, 0, 0) otherwise. AXLS and AXQQ
// take the means of the corner strains at their mid-side nodes for the force vector.
//
// Called at a harmonic other than 0 they print that only axisymmetric temperature fields are
// allowed and leave PTL and IERR untouched. IERR -1: a Jacobian determinant at most 1e-10 (for
// AXCS: a triangle of zero area); -2: an integration count no rule of the type holds (4 or 9 for
// the quadrilaterals, 3 or 4 for AXLS, 1, 3 or 4 for AXCS); -3: a radius not above zero.
// Error lines go to IW whatever IPSW; traces from IPSW 2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// PTL(12) of AXLQ.
void AXLQ34(Real* PTL, const Real* R, const Real* Z, const Real* D, const Real* EPS0I, Int NIPA,
            Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR);
// PTL(18) of AXLS (NP 3: radius from the corners, else from all six nodes).
void AXLS34(Real* PTL, Int NP, const Real* R, const Real* Z, const Real* D, const Real* EPS0I,
            Int NIPA, Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR);
// PTL(9) of AXCS: 2 pi R0 A B^T D eps0 with the mean of the three nodal strains.
void AXCS34(Real* PTL, const Real* R, const Real* Z, const Real* D, const Real* EPS0I, Int NIPA,
            Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR);
// PTL(24) of AXQQ.
void AXQQ34(Real* PTL, const Real* R, const Real* Z, const Real* D, const Real* EPS0I, Int NIPA,
            Int NIPC, Int ISE, Int IW, Int IPSW, Int& IERR);

}  // namespace pelmox
