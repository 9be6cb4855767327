// Checks of the rigid-body acceleration records (FBCH80: no load case twice, from the T-file
// or the load file) and of the linear-dependency records (LDCH80: node numbers, numbers of
// dependent freedoms, record length against the triplets, every freedom against its node)
// of one superelement, all findings in one pass, on the print file and the maintenance unit.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the BRIGAC records (IRTYP 1; other values return 0) of the superelement whose MLADI
// starts at IPMLAD for load cases given twice; a load case below 1 is an input error. IERR 0,
// -3, -1.
void FBCH80(Int IRTYP, Int IPMLAD, Int& IERR);
// Checks the BLDEP records. IERR 0, -3, -1.
void LDCH80(Int IPMLAD, Int& IERR);

}  // namespace pelmox
