// The multifrontal factorisation step of a first-level superelement in the processing phase
// (QFXM91): with a SOLM command the superelement's internal stiffness is factorised by the
// multifrontal solver (structure, symbolic phase, numeric factorisation, optional condition
// report) and its loads are substituted; the solver state is saved, its control record kept
// in control-data array 44 under MPLCD slot 44, so that a later call restores it and only
// substitutes loads. Lines go to the maintenance file, status lines to the print file.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// The solver label of the timing lines (" QFX" or " QFY"), kept from one call to the next.
inline std::string qfxm91Label;

// Factorises and substitutes superelement IELT (type ISETYP, level LEVEL) through the solver.
// RED and SAVE the KCTR triples of the reduction and saving segments. IFLAG is left as the
// caller set it (1) when nothing was done; 0 when the step ran; 0 with the error lines when the
// SOLM lookup failed or no saved control record was found; -1 control data, -2 factorisation
// (diagnosed by RMSG90), -3 load substitution, -4 a solver call or a configuration outside
// 1001-1010.
void QFXM91(Int IELT, Int ISETYP, Int LEVEL, const Int* RED, const Int* SAVE, Int& IFLAG);

}  // namespace pelmox
