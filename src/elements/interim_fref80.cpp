// Interim stand-in for FREF80: a lookup in the table of the stand-in (see the header).
#include "elements/interim_fref80.hpp"

#include <algorithm>

#include "datahandling/safe_parameters.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

void resetFref80StandIn() { fref80StandIn = Fref80StandIn{}; }

void FREF80(Int /*IELT*/, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
            Int& IERR) {
  IDTYPE = 0;
  IERR = 0;
  if (NARR < 1) {
    IERR = -4;
    return;
  }
  if (fref80StandIn.records.empty()) {
    zorvu::traceLine(safe.IW(), " *** FREF80: property lookup is not available in this build");
    IERR = -1;
    return;
  }
  for (const auto& r : fref80StandIn.records) {
    if (r.IREFTY != IREFTY || r.IREFNO != IREFNO) continue;
    const std::size_t n = std::min({r.words.size(), static_cast<std::size_t>(NARR), ARR.size()});
    std::copy_n(r.words.begin(), n, ARR.begin());
    IDTYPE = r.IDTYPE;
    return;
  }
}

}  // namespace pelmox
