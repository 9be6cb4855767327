// Interim stand-in for GORF78: see the header.
#include "retracking/interim_gorf78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void GORF78(Int /*IFILE*/, Int /*IELTS*/, Int /*IPL*/, Int /*IPMARS*/, Int& NPOS, Int& IERR) {
  NPOS = 0;
  IERR = interimCheck("GORF78");
}

}  // namespace pelmox
