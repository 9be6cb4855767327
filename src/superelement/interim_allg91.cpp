// Interim stand-in for ALLG91: see the header.
#include "superelement/interim_allg91.hpp"

#include "control/element_control_data.hpp"
#include "control/interim_registry.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

Int subelementGeneralisedFreedoms(Int IELT) {
  const Int master = masterElement(IELT);
  if (master < 1) return 0;
  const Int e = mplcdStart(master);
  const Int nse = elementEntryWord(master, mpcdWord::NSE);
  const Int list = readMplcdSlot(e, mplcdSlot::MSETN);
  Int count = 0;
  // A list start of 0 or less skips the loop, and a failed read ends it early, so the returned
  // count may be partial.
  for (Int k = 0; list > 0 && k < nse && safe.IERR() >= 0; ++k) {
    // Subelements that share a master are each counted: two whose master holds 3 in word 21 add 6.
    const Int sub = masterElement(ICDR00(mplcdSlot::MSETN, list + k));
    if (sub > 0) count += readMpcdWord(mplcdStart(sub), 21);
  }
  return count;
}

void ALLG91(Int IELT, const Int* /*ALLO*/, Int /*ICOPY*/, Int& IERR) {
  const Int ngf = subelementGeneralisedFreedoms(IELT);
  // Must come before the count is used: a failed read can leave it at 0, which would pass for
  // nothing to allocate.
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  IERR = ngf == 0 ? interimCheck("ALLG91") : interimRefusal("ALLG91");
}

}  // namespace pelmox
