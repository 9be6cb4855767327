// Interim stand-in for QFXS71, until the multifrontal retracking is built: retracking of a
// subelement with the factors kept by the multifrontal solver.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Retracks subelement ISUB of the mother MACDM into MACD with the multifrontal solver's kept
// factors. Interim: records the call and returns 2 (not handled here), so that the driver
// retracks by substitution; a test may script another flag.
void QFXS71(Int IFILE, Int ISUB, Int NSUB, Int IPBASE, Int* MACDM, Int* MACD, Int& IERR);

}  // namespace pelmox
