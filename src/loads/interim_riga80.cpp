// Interim stand-in for RIGA80: see the header.
#include "loads/interim_riga80.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

void RIGA80(const Real* /*XYZ*/, const Real* /*CARD*/, Real* ACCR, Real* /*ACCI*/) {
  for (int i = 0; i < 6; ++i) ACCR[i] = 0.0;
  if (interimRefusal("RIGA80") < 0) safe.IERR() = -1;
}

}  // namespace pelmox
