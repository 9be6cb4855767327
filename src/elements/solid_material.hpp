// Elasticity of solid and axisymmetric elements: D (6 x 6, shear order xy, yz, zx) and the
// material axes T (3 x 3) from an isotropic (MISOSEL) or anisotropic (MORSSOL) material record,
// the anisotropic one turned by its material axes and the element's own axes (MTRSOL). The
// material words go to /MATDAT/ (word k is ELPROP's W(k-1)).
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// D and T (column-major) for material MATNO of element ISE of superelement IELT; traces on IWR
// from IPSW 5. IERR 0; -1 product failed, -2 MATNO 0, -3 a record could not be fetched, -4 a
// record of another type or none, -5 Poisson's ratio outside (-1, 0.5).
void DMAT86(Real* D, Real* T, Int IELT, Int ISE, Int MATNO, Int IWR, Int IPSW, Int& IERR);
// The error block of the material lookups on IWR: " *** ERROR RETURN FROM " NAME, the flag and
// the input parameters.
void materialErrorBlock(std::string_view NAME, Int IERR, Int IELT, Int ISE, Int MATNO, Int IWR,
                        Int IPSW);

}  // namespace pelmox
