// Interim stand-in for RDSP91: see the header.
#include "solution/interim_rdsp91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only when MATR value 1 is 2 (displacements from a matrix interface file): refuses.
void RDSP91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("RDSP91"); }

}  // namespace pelmox
