// The 35-word record of a 2-node beam for its element routine and its loads: the ends moved by
// their eccentricities, a point on the local z-axis, the material and section values, and the
// eccentricities in local axes (negated). Words: 1 element, 2 type 15, 3-5 X, 6-8 Y, 9-11 Z of
// end 1, end 2 and the z-point, 12-14 density and the two further MISOSEL words, 15 E, 16 G, 17
// A, 18-20 GBEAMG words 6, 5, 4, 21-22 A over the shear words (0 when negligible), 23-24 GBEAMG
// words 13, 14, 25-30 minus the eccentricities of ends 1 and 2 in local axes, 31 the external
// element number (the caller's), 32 the geometry reference, 33-35 GBEAMG words 7, 15, 16.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The record EC (NEC words, at least 35) of beam IELNO (external IELNOX) of superelement IELT
// from its reference record GELR (NGELRE data words), its end-node coordinates COOR1, COOR2 and
// the typical element length DLENG. IERR 0; -2 GELR names another element, or a warning could
// not be counted (-6); -3 no geometry reference; -31 different geometry at the ends; -4 a
// record could not be fetched; -5 a record of the wrong type; -32 area 0; -71 length about 0;
// -7 no GUNIVEC reference; -72 GUNIVEC about 0; -73 GUNIVEC along the beam; -8 no material
// reference; -9 Poisson's ratio not above -1; -10 NEC below 35.
void BSEC80(Int IELT, Int IELNO, Int IELNOX, const Real* GELR, Int NGELRE, const Real* COOR1,
            const Real* COOR2, Real DLENG, Int NEC, Real* EC, Int& IERR);

}  // namespace pelmox
