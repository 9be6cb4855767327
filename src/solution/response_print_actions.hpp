// The prints of a forced response of the structure (WFOR80 harmonic, WARB80 time domain) live
// with the retracking, whose full-vector recovery they call; the results step reaches them
// through these actions, registered at start-up. An action that is not registered prints
// nothing and gives IERR 0.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct ResponsePrintActions {
  void (*WFOR80)(Int IELT, Int IP41FR, Int IPRS, Int& IERR) = nullptr;
  void (*WARB80)(Int IELT, const Int* IPMD, const Int* IPRS, Int& IERR) = nullptr;
};
inline ResponsePrintActions responsePrintActions;

// Calls the registered WFOR80.
inline void printHarmonicResponse(Int IELT, Int IP41FR, Int IPRS, Int& IERR) {
  IERR = 0;
  if (responsePrintActions.WFOR80 != nullptr) responsePrintActions.WFOR80(IELT, IP41FR, IPRS, IERR);
}
// Calls the registered WARB80.
inline void printTimeDomainResponse(Int IELT, const Int* IPMD, const Int* IPRS, Int& IERR) {
  IERR = 0;
  if (responsePrintActions.WARB80 != nullptr) responsePrintActions.WARB80(IELT, IPMD, IPRS, IERR);
}

}  // namespace pelmox
