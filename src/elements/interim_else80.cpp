// Interim stand-in for ELSE80: see the header.
#include "elements/interim_else80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ELSE80(Int /*IELT*/, Int /*ISE*/, Int /*IFILE*/, Int /*NNOD*/, const Int* /*NODES*/, const Real* /*X*/,
            const Real* /*Y*/, const Real* /*Z*/, Int& IERR) {
  IERR = interimRefusal("ELSE80");
}

}  // namespace pelmox
