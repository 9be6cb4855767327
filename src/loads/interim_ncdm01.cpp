// Interim stand-in for NCDM01: see the header.
#include "loads/interim_ncdm01.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void NCDM01(Int /*IACD1*/, Int /*IPCD1*/, Int /*IACD2*/, Int /*IPCD2*/, Int /*NWCD*/, std::span<Int> /*BUFF*/,
            Int& IERR) {
  IERR = interimRefusal("NCDM01");
}

}  // namespace pelmox
