// Allocation of a superelement's assembly matrices before the merge (ALLM91, with ALDI80 for the
// nodal-load matrix Q that defines the load columns when only prescribed motion is given), and
// the release of the assembly matrices after the condensation (RELL80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Allocates what the allocation segment KCTRA of IELT requests and marks it done; nothing for a
// transformed superelement (ITRANS > 0). IERR 0 or -1 (segment not written back).
void ALLM91(Int IELT, const Int* KCTRA, Int ITRANS, Int& IERR);
// Establishes Q (slot 103, no file space; NEWQ 1) when IELT has prescribed motion but neither
// L nor Q. IERR 0 or -1.
void ALDI80(Int IELT, Int& NEWQ, Int& IERR);
// Releases the assembly matrices of IELT that its ODIS options let go. IERR 0; -1 data
// handling; -2 ODIR80 failed.
void RELL80(Int IELT, Int& IERR);

}  // namespace pelmox
