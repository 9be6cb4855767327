// Interim stand-in for HWBO52: see the header.
#include "solver/calls/interim_hwbo52.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void HWBO52(Int /*IELT*/, Int /*IPTR*/, Int /*IUNIT*/, Int /*KIND*/, std::string_view /*KEY*/,
            Int& ISTAT) {
  ISTAT = interimCall("HWBO52", 2);
}

}  // namespace pelmox
