// Interim stand-in for MATR91: see the header.
#include "solution/interim_matr91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MATR91(Int /*IELT*/, Int& IERR) { IERR = interimCheck("MATR91"); }

}  // namespace pelmox
