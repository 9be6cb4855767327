// Interim FIAS00: a plain scan of IAS.
#include "control/interim_fias00.hpp"

#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

Int FIAS00(Int IELT) {
  if (IELT < 1) return 0;
  for (Int k = 1; k <= iselty.NIAS; ++k) {
    const Int w = ICDR00(iselty.IAIAS, 5 * (k - 1) + 2);
    if (safe.IERR() < 0) return 0;
    if (w == IELT) return 5 * (k - 1) + 1;
  }
  return 0;
}

}  // namespace pelmox
