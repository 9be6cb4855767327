// Stress axes of membranes and shells and the places of their stress points. LOCS78 finds the
// reference direction of a superelement (its own LOCS vector, else the structure's, else a
// default); STRA79 turns an element's own axes into its stress axes, the x-axis being the
// projection of that direction on the element plane, and gives the matrices that carry plane
// and transverse shear stresses over, substituting a global axis when the direction is nearly
// normal to the plane; XYZ480, XYZM88, XYZM86 and XYZ380 give the global coordinates of a point
// of a 4- or 8-node quadrilateral or a 6- or 3-node triangle from its element coordinates.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The reference direction of superelement IELT: IOPQ 1 and QS (3) the LOCS vector when one is
// given for the superelement or the structure; else by IPROG 1 IOPQ 0, QS (1, 0, 0), 2 IOPQ 1,
// QS (0, 0, 1), any other leaves both. IERR 0, or -1 (data handling; the error return on IW).
void LOCS78(Int IELT, Int IPROG, Int& IOPQ, Real* QS, Int& IERR);

// T (3x3, column-major, columns the element's x, y and normal in global components) becomes the
// stress axes for the reference IOPQ/QS (0 the global X-axis; 1..9 QS; negative X with the
// normal turned to a fixed global sense; 10 or more only checks IOPQ - 10); PSTR (3x3) carries
// (SIGX, SIGY, TAUXY) and QSTR (2x2) (TAUXZ, TAUYZ) from element to stress axes. IERR 0 the
// reference used; 1 the global Y-axis used instead, 2 the global X-axis (with IOPQ >= 10: the
// reference unusable, nothing changed); -1 no usable direction (nothing changed; error return
// on IWR). Traces from IPSW 5.
void STRA79(Real* T, Real* PSTR, Real* QSTR, Int IOPQ, const Real* QS, Int IWR, Int IPSW, Int& IERR);

// X, Y, Z of the point (XI, ET) of the 4-node quadrilateral XG, YG, ZG (node 1 at (1, 1), then
// (-1, 1), (-1, -1), (1, -1)). IEL names the element in traces (from IPSW 3).
void XYZ480(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
            Real ET, Int IEL, Int IW, Int IPSW);
// The same for the 8-node quadrilateral: corners (-1,-1), (1,-1), (1,1), (-1,1), midsides
// (0,-1), (1,0), (0,1), (-1,0).
void XYZM88(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
            Real ET, Int IEL, Int IW, Int IPSW);
// The same for the 6-node triangle at the area coordinates RL1, RL2 (midsides 1-2, 2-3, 3-1).
void XYZM86(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
            Real RL2, Int IEL, Int IW, Int IPSW);
// The same for the 3-node triangle.
void XYZ380(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
            Real RL2, Int IEL, Int IW, Int IPSW);

}  // namespace pelmox
