// Interim stand-in for ALLG91, until the subsystem that owns it is built: allocation of the
// superelement's generalised freedoms.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Generalised freedoms that the subelements of IELT pass to it: the sum of MPAR word 21 over
// its subelements, each followed to its master. 0 for a superelement without subelements; a
// data-handling failure is left in IERR of /SAFE/.
Int subelementGeneralisedFreedoms(Int IELT);

// Allocation of the superelement's generalised freedoms. Interim: with no generalised freedom
// among the subelements there is nothing to allocate and it gives 0; otherwise it would produce
// data, so it refuses with a clear line and IERR -1.
void ALLG91(Int IELT, const Int* ALLO, Int ICOPY, Int& IERR);

}  // namespace pelmox
