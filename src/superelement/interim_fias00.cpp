// Interim stand-in for FIAS00: see the header.
#include "superelement/interim_fias00.hpp"

#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

Int FIAS00(Int IELT) {
  for (Int i = 0; i < iselty.NIAS; ++i) {
    const Int first = i * iselty.NWIAS + 1;
    const Int e = ICDR00(iselty.IAIAS, first + 1);
    if (safe.IERR() < 0) return 0;
    if (e == IELT) return first;
  }
  return 0;
}

}  // namespace pelmox
