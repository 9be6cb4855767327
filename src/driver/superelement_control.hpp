// Superelement computation control KCTR (CTRS80): for each superelement, which matrices and
// vectors must still be computed, allocated, merged, reduced, saved or solved. KCTR is a
// 33-word record in control-data array 60 (first word in MPLCD slot 60), eleven entries of
// three words (array 62, first word of the flag vector, its length): 1 LCTR (element
// matrices), 2 ALLO, 3 MERG, 4 RED, 5 AXSY, 6 SAVE, 7 MODS, 8 EIGW, 9 FSAV, 10 STIF, 11 HYDM.
// Flags: 0 not wanted, negative requested, positive completed. A stress-stiffened
// superelement gets a second record for the pass after the first iteration (MPCD word 23).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kKctrWords = 33;  // words of a KCTR record

// Builds or updates KCTR of superelement IELT (type ISELTY, at LEVEL) from the commands, MCTR
// (ICHECK, IMSTAT, ISTATC, IPILE of CTRM80) and its input; NEWLOA when new loads are read in a
// restart. ISTATA 1 when the top-level static solution applies to it. ISTATC is set to 1 while
// the first pass of a stiffened superelement is built and restored afterwards. IERR 0, -1 data
// handling, -2 a called routine failed.
void CTRS80(Int ISELTY, Int IELT, Int LEVEL, Int ICHECK, Int IMSTAT, Int& ISTATC, Int IPILE,
            bool NEWLOA, Int& ISTATA, Int& IERR);

}  // namespace pelmox
