// Material of a curved-shell element: its isotropic (MISOSEL) or anisotropic (MORSSEL) shell
// material record, fetched by the material number in /MATDAT/ word 1, with the element's own
// material angles (its MTRSEL record) added to the angles of the material blocks. The material
// words go to /MATDAT/ (word k is ELPROP's W(k-1)).
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Words of the material record that DELM86 copies at most.
inline constexpr Int kShellMaterialWords = 900;

// The material record of element ISE of superelement IELT into EL (at most 900 words; for
// MORSSEL also the NL+3 MTRSEL words from word 21·NL+7), NL its number of material blocks (1 for
// MISOSEL). /MATDAT/ word 2 is the caller's flag on entry (above 0.5: look for the element's
// angles). Traces on IWR from IPSW 5. IERR 0; -1 record not fetched; -2 no record or not a shell
// material; -3 MTRSEL not fetched; -4 MTRSEL angle count neither 0 nor NL; -5 NL below 1 or EL
// too short for the blocks and the angles.
void DELM86(std::span<Real> EL, Int& NL, Int IELT, Int ISE, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
