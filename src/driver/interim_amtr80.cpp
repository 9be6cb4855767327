// Interim stand-in for AMTR80: see the header.
#include "driver/interim_amtr80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: reached when MATR is given, whose steps refuse (MATR91, MATL91, PREG91, RDSP91).
void AMTR80(const Int* /*MADI*/, Int /*NMADI*/, Int /*LEVEL*/, Int& IERR) { IERR = interimCheck("AMTR80"); }

}  // namespace pelmox
