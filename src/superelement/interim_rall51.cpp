// Interim stand-in for RALL51: see the header.
#include "superelement/interim_rall51.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RALL51(Int /*IELT*/, Int /*IFILE*/, Int /*IOPT*/, Int& IERR) { IERR = interimRefusal("RALL51"); }

}  // namespace pelmox
