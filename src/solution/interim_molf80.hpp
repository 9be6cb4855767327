// Interim stand-in for MOLF80, until the subsystem that owns it is built: modal load factors of the
// eigenvectors of the structure.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Modal load factors of the eigenvectors of the structure. Interim: the factors are a print of
// their own that no later step reads, so it computes and prints nothing and returns IERR 0 (or
// the flag a test scripted).
void MOLF80(Int IELT, Int IPFII, Int& IERR);

}  // namespace pelmox
