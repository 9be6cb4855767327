// Interim stand-in for FBES79: see the header.
#include "retracking/interim_fbes79.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FBES79(Int /*IELT*/, Int /*ISE*/, const Real* /*EC*/, Int /*NEC*/, const Real* /*STFO*/,
            Int /*IFILE*/, Int& IERR) {
  IERR = interimRefusal("FBES79");
}

}  // namespace pelmox
