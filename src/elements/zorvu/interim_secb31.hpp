// Interim stand-in for SECB31, until the 3-node beam kernels are built: stiffness of a SECB beam.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// 18 x 18 stiffness EK of 3-node beam ISE: COORD and XGAID the node and aid points (x, y, z of
// each node in turn), ALFA the three angles, TH the section pairs (THY, THZ per node), REX the
// eccentricity pairs, E and NY the material, N1..N3 the integration orders. Interim: it would
// produce data, so it refuses with a clear line and IERR -1.
void SECB31(Real* EK, const Real* COORD, const Real* XGAID, const Real* ALFA, const Real* TH,
            const Real* REX, Real E, Real NY, Int ISE, Int IW, Int IPSW, Int& IERR, Int N1, Int N2, Int N3);

}  // namespace pelmox
