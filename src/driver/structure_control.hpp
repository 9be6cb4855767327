// Structure computation control MCTR (CTRM80): which top-level steps of the run are wanted
// (saving, static solution, eigenvalue solution, forced response, retracking, pile/soil
// interaction, stress stiffening, linear buckling), built once per run from the stored
// commands. The directory is control-data array 59, in blocks of 39 words (13 entries of three
// words: array 62, first word of the flag vector, its length); block 2 describes the second
// pass of stress stiffening or linear buckling. Flags: 0 not wanted, -1 requested, +1 done.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kMctrBlockWords = 39;  // words of one MCTR block

// Builds MCTR from the global directory at word IPMADI of array 56. ICHECK (CMAS value 1),
// IMSTAT (1 when a STAT entry was written), ISTATC and IPILE (CMAS value 9) go to the
// per-superelement control. IERR 0, 1 a CALTYP outside 0 to 4 (no FORC entry), -1 error.
void CTRM80(Int IPMADI, Int& ICHECK, Int& IMSTAT, Int& ISTATC, Int& IPILE, Int& IERR);

}  // namespace pelmox
