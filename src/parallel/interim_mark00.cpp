// Interim stand-in for MARK00: see the header.
#include "parallel/interim_mark00.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MARK00(Int /*IELT*/, Int /*ISEL*/, Int /*IUNIT*/, Int& ISTAT) {
  ISTAT = interimRefusal("MARK00");
}

}  // namespace pelmox
