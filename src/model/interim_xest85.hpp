// Interim stand-in for XEST85, until the model input that owns it is built: the load-type
// matrix of a superelement built from a MIAQ table of node vectors.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds from the MIAQ table at word IPMIAQ of control-data array MIAQ the freedoms x NLT
// supermatrix on file IFQ and records it in MPLCD word 219+IXTYPE of IELT. Interim: it would
// produce data, so it refuses with a clear line and IERR -1.
void XEST85(Int IELT, Int MIAQ, Int IPMIAQ, Int IFQ, Int NLT, Int IXTYPE, Int& IERR);

}  // namespace pelmox
