// Interim stand-in for HWBO52: see the header.
#include "solver/calls/interim_hwbo52.hpp"

#include "control/interim_registry.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

void HWBO52(Int /*IELT*/, Int /*IPTR*/, Int /*IUNIT*/, Int /*KIND*/, std::string_view /*KEY*/,
            Int& ISTAT) {
  // Reached only for a MOUT card that asks for Harwell-Boeing output of retrack matrices: the
  // step is refused, and since its caller lets the run go on, the run is marked as one that
  // went on after an error (it ends with status 2).
  ISTAT = interimRefusal("HWBO52");
  if (ISTAT < 0) {
    noteRunWentOnWithout("HARWELL-BOEING OUTPUT OF RETRACK MATRICES");
    runLog.errorWentOn = true;
  }
}

}  // namespace pelmox
