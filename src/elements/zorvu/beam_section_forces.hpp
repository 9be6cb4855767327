// Section forces of a 2-node beam at a point of its span from the forces at end 1 and one span
// load (linear intensities over a stretch, load line offset from the axis).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// SF (N, QY, QZ, MX, MY, MZ) at XREL * BL from end 1, from SF1 at end 1, the intensities P (6),
// the position D (2) of the loaded stretch, the shear centre XS and the load line XP.
void BFAX78(const Real* SF1, const Real* P, const Real* D, Real BL, const Real* XS, const Real* XP,
            Real XREL, Real* SF);

}  // namespace pelmox
