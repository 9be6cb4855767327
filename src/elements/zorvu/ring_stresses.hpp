// Stresses of the axisymmetric ring elements for the current harmonic (NFH, LD, NSTPC of
// /AXMA/) on a grid of NSTPA cross-section points times NSTPC angles evenly round the circle
// from 0: SIG(6, 4, NSTPC) += D (B V - eps0) at each point, the harmonic's contribution at the
// point's actual angle; RSTP, ZSTP, THSTP (4, NSTPC) the points' radius, axial coordinate and
// angle. V holds the nodal amplitudes node by node (u_r, u_z, u_theta), EPS0I (6, nodes) the
// nodal initial strains; AXLS32 and AXQQ32 overwrite its mid-side columns with the means of
// their corners. IERR 0; -1 a Jacobian not above 1e-10 at a point (for AXCS32 a triangle of
// no area); -2 NSTPA outside 1..4 or NSTPC outside 1..8 (the room of SIG); -3 a radius not
// above zero at a point or a mean radius R0 not above zero. Error lines on IW whatever IPSW,
// traces from IPSW 2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// AXLQ: 2x2 Gauss points (NSTPA 4), hoop strain over the mean radius.
void AXLQ32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int IEL, Int IW, Int IPSW,
            Int& IERR);
// AXLS: TRAX30 points, NP 3 straight sides, else isoparametric.
void AXLS32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int NP, Int IEL, Int IW,
            Int IPSW, Int& IERR);
// AXCS: every cross-section point at the centroid, eps0 the mean of the three columns.
void AXCS32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int IEL, Int IW, Int IPSW,
            Int& IERR);
// AXQQ: Gauss points of GAUQ30(NSTPA).
void AXQQ32(Real* SIG, Real* RSTP, Real* ZSTP, Real* THSTP, const Real* V, Real* EPS0I,
            const Real* R, const Real* Z, const Real* D, Int NSTPA, Int IEL, Int IW, Int IPSW,
            Int& IERR);

}  // namespace pelmox
