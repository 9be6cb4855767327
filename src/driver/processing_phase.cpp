// Processing phase. Interim layer: returns at once with no error, so that the main driver
// walks its phases; the phase itself comes with the reduction and the solutions.
#include "driver/processing_phase.hpp"

namespace pelmox {

void PROS91(Int& IERR) { IERR = 0; }

}  // namespace pelmox
