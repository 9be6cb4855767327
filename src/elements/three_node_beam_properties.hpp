// Property input of the 3-node curved beam BTSS: BTIN80 gathers the material, cross-section,
// eccentricity and local-axis records of one element and checks that they are of the kinds the
// element accepts.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// From GELM (NGELM words; NNOD nodes) of an element of superelement IELT: EPM (NEPM >= 4: E,
// G, density, material word 6), EPC (NEPC >= 9: area, Ix, Iy, Iz, Iyz, two shear areas, two
// further values), ECC (3 x NNOD) and XP (3 x NNOD). ARR (NARR >= 16 words) receives each
// record. IERR 0, -2 warning counter failed, -4 a record not found, -5 work array too small,
// -7 a record of a kind the element does not accept.
void BTIN80(Int IELT, const Real* GELM, Int NGELM, Int NNOD, Real* ARR, Int NARR, Real* EPM,
            Int NEPM, Real* EPC, Int NEPC, Real* ECC, Real* XP, Int& IERR);

}  // namespace pelmox
