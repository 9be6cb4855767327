// Interim stand-in for PILE91: see the header.
#include "solution/interim_pile91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only when the CMAS pile option asks for the pile transfer: refuses.
void PILE91(Int /*IELT*/, Int /*IA*/, Int /*IP*/, Int /*NW*/, Int& IERR) {
  IERR = interimRefusal("PILE91");
}

}  // namespace pelmox
