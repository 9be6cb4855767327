// Interim stand-in for TRSI31, until the transition-solid kernels are built: condensed stiffness EK (NDOFTR x NDOFTR) of a transition solid with the arrays EKIR, EKIINV, EKTRSI and T of its load vectors; WORK scratch.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The condensed stiffness EK (NDOFTR x NDOFTR) of a transition solid with the arrays EKIR, EKIINV, EKTRSI and T of its load vectors; WORK scratch. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void TRSI31(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE, Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* D, Int IEL, Int INTEGR, Real EPS, Int IOPVT, Int LPU, Int IPSW, Real* WORK, Real* EK, Real* EKIR, Real* EKIINV, Real* EKTRSI, Real* T, Int& IERR);

}  // namespace pelmox
