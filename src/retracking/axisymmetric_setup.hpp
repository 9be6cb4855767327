// Set-up of the axisymmetric control /AXMA/ from the stored AXSY command (words 97 to 99 of the
// global command directory, control-data array 56): the harmonic class LD, IZERO, the harmonic
// range NFF..NFL by NFS and the station count NSTPC round the circumference. Without the
// command the harmonic loop of the processing phase runs once, as for any plain model.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Sets /AXMA/ (NFH, LD, IHARM, IPN cleared). Without AXSY: NWAXSY 0, NFF = NFL = NFS = 1, NSTPC
// 1, IZERO 0, IPRT 1, IAX 1, IG 0. With it: IG 1; IKEEP 1 for a harmonic series when the structure's control
// descriptor (array 59 words 4-6) is not empty; NFF 0 gives the one pass of harmonic 0 (IAX 1,
// IPRT 1), else IAX 2 and the series NFF..NFL by NFS (IPRT 0). IERR 0; -1 data handling; -2 a
// record announcing more than 20 values; -3 a harmonic series with a step below 1, a last
// harmonic below the first, a negative harmonic, LD not 1 or 2 or NSTPC outside 0..8.
void AXCA80(Int& IAX, Int& IG, Int& IERR);

}  // namespace pelmox
