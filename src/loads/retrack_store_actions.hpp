// The retrack store's services that the load routines need, which live on a higher floor (the
// retracking list and entries of a structure, the trace print of its retracking control data,
// the release of recorded retrack-matrix sets): the program registers them at start-up, and a
// service that is not registered fails its caller with IERR -1.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct RetrackStoreActions {
  // Makes the retracking list of IELT and initialises its subelements' status.
  void (*INST71)(Int IELT, Int& IERR) = nullptr;
  // Finds or creates the retracking entry of (IELTS, IPL): ILOC the word of array 39 that holds
  // the pointer to its control record.
  void (*LOST71)(Int IELTS, Int IPL, Int I3, Int I4, Int& ILOC, Int& NLOC, Int& IERR) = nullptr;
  // Child positions IACT (MAXACT in: room, out: count) from row 1 of the retracking list of
  // IELT down to its relative row IROW.
  void (*IACE70)(Int IELT, Int IOP, Int IROW, Int& MAXACT, Int* IACT, Int& IERR) = nullptr;
  // Trace print of the retracking control data of structure IELTS.
  void (*WRAL70)(Int IELTS, Int IPL, Int IOPT, Int& IERR) = nullptr;
  // Releases the retrack-matrix set recorded at position IPOS.
  void (*RMAR03)(Int IPOS, Int& IERR) = nullptr;
};

// Registers the services (the program's, at start-up); a default-made table removes them.
void setRetrackStoreActions(const RetrackStoreActions& actions);
// The registered services.
const RetrackStoreActions& retrackStoreActions();

}  // namespace pelmox
