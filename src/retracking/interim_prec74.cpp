// Interim stand-in for PREC74: see the header.
#include "retracking/interim_prec74.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Copies each accepted record into a shared list that grows until it is reset; a negative scripted
// flag returns before anything is captured.
void resetPrec74Capture() { prec74Capture = {}; }

void PREC74(std::string_view IDGR, const Int* IREF, Int NREF, const Real* RECORD, Int NWG,
            Int& IERR) {
  IERR = interimCall("PREC74", 0);
  if (IERR < 0) return;
  Prec74Record r;
  r.name = std::string(IDGR);
  // A count below 1 leaves the vector empty and its pointer unread.
  if (NREF > 0) r.references.assign(IREF, IREF + NREF);
  if (NWG > 0) r.words.assign(RECORD, RECORD + NWG);
  prec74Capture.records.push_back(std::move(r));
}

}  // namespace pelmox
