// The nodal response print of the time domain (WNOD67) lives with the retracking, whose
// full-vector recovery it calls; the retracking of a load history (XRET67) reaches it through
// this action, registered at start-up. Not registered, it prints nothing and gives IERR 0.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// (IELT, KEY, ILOHI, IPXSOL, IPLSPL(1..3), IPLCT, IERR) as WNOD67 takes them.
using NodalResponsePrint = void (*)(Int, Int, Int, Int, const Int*, Int, Int&);
inline NodalResponsePrint nodalResponsePrint = nullptr;

// Calls the registered WNOD67.
inline void printNodalResponse(Int IELT, Int KEY, Int ILOHI, Int IPXSOL, const Int* IPLSPL, Int IPLCT,
                               Int& IERR) {
  IERR = 0;
  if (nodalResponsePrint != nullptr) nodalResponsePrint(IELT, KEY, ILOHI, IPXSOL, IPLSPL, IPLCT, IERR);
}

}  // namespace pelmox
