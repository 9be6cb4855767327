// Interim stand-in for RCOS30, the nodal rotation system of a curved shell, until the
// curved-shell elements land. It would produce data, so it refuses with a clear line and IERR -1
// unless a test has installed an implementation.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

using Rcos30Implementation =
    std::function<void(const Real* XG, const Real* YG, const Real* ZG, const Real* DNDL1,
                       const Real* DNDL2, const Real* NL1L2, Real* T, Int IEL, Int INOD,
                       Int NNOD, Int ICODIR, Int IWR, Int IPSW, Int& IERR)>;
struct Rcos30StandIn {
  Rcos30Implementation implementation;  // empty: refuse
};
inline Rcos30StandIn rcos30StandIn;
// Removes an installed implementation.
void resetRcos30StandIn();

// Row INOD of T(NNOD, 9), the axes of node INOD from the shape-function derivatives DNDL1,
// DNDL2 evaluated there. Interim: IERR -1 with a line on IWR unless a test installed one.
void RCOS30(const Real* XG, const Real* YG, const Real* ZG, const Real* DNDL1, const Real* DNDL2,
            const Real* NL1L2, Real* T, Int IEL, Int INOD, Int NNOD, Int ICODIR, Int IWR,
            Int IPSW, Int& IERR);

}  // namespace pelmox
