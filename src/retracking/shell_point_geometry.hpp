// Points and displacements of the curved shells for their stress and force recovery: XYZ880 and
// XYZ680 give the global coordinates of a point of an 8-node quadrilateral or a 6-node triangle
// at a thickness coordinate along a given normal; VECC30 carries nodal displacements to points
// rigidly attached to the nodes at given offsets (the laminate's mid-surface).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// X, Y, Z of the point (XI, ET, ZE) of the 8-node shell XG, YG, ZG (nodes 1 (-1, -1), 2 (0, -1),
// 3 (1, -1), ... 8 (-1, 0)) with thicknesses THK(8): the surface point moved along the unit
// vector V3 by ZE times half the interpolated thickness. Traces from IPSW 3 (IEL names the
// element).
void XYZ880(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real XI,
            Real ET, Real ZE, const Real* V3, const Real* THK, Int IEL, Int IW, Int IPSW);
// The same for the 6-node triangle at the area coordinates RL1, RL2 (midsides 1-2, 2-3, 3-1).
void XYZ680(Real& X, Real& Y, Real& Z, const Real* XG, const Real* YG, const Real* ZG, Real RL1,
            Real RL2, Real ZE, const Real* V3, const Real* THK, Int IEL, Int IW, Int IPSW);

// The shape functions N(8) of the 8-node shell at (XI, ET) and N(6) of the 6-node triangle at
// (RL1, RL2): the weights XYZ880 and XYZ680 give the nodes there.
void quadShapeAt(Real XI, Real ET, Real* N);
void triangleShapeAt(Real RL1, Real RL2, Real* N);
// XYZ880 (NNOD 8) or XYZ680 (NNOD 6) for a caller that holds the point's shape functions N
// (quadShapeAt, triangleShapeAt), as it does for the points it visits at several thickness
// coordinates: the same X, Y, Z and the same trace.
void shellPointAt(Real& X, Real& Y, Real& Z, Int NNOD, const Real* N, const Real* XG, const Real* YG,
                  const Real* ZG, Real ZE, const Real* V3, const Real* THK, Int IEL, Int IPSW);

// Whether a shell point's coordinates are traced (XYZ880 or XYZ680 lines) at trace level IPSW.
inline bool shellPointTraced(Int IPSW) { return IPSW > 2; }
// The points shellPointsAt forms at once, at most.
inline constexpr Int kShellPointsTogether = 4;
// Whether the curved shells' stress and force routines form their untraced points several at a
// time (shellPointsAt) rather than one by one (shellPointAt). On by default; tests compare the
// stored words with it off.
inline bool shellPointsFormedTogether = true;
// shellPointAt, untraced, for COUNT points (at most kShellPointsTogether) of one element at
// once: point k's shape functions N[k], thickness coordinate ZE[k] and unit vector V3[k] give
// X[k], Y[k], Z[k], each word formed with shellPointAt's operations in its order (the points
// side by side in the lanes of the compiler's vector type).
void shellPointsAt(Int COUNT, Int NNOD, const Real* const* N, const Real* XG, const Real* YG, const Real* ZG,
                   const Real* ZE, const Real* const* V3, const Real* THK, Real* X, Real* Y, Real* Z);

// VOUT(NB) = VIN moved to the offsets ECC(NNOD, 3): per node (u + θ × e, θ). VOUT may be VIN.
// IERR 0, or -3 when NNOD is not NB / 6 (VOUT untouched; error return on LP).
void VECC30(Real* VOUT, const Real* VIN, const Real* ECC, Int NB, Int NNOD, Int LP, Int IPSW,
            Int& IERR);

}  // namespace pelmox
