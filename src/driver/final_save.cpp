// Final save of the working files. Interim layer: returns at once with no error, as the run
// does when the SAVE command asks for no permanent working files.
#include "driver/final_save.hpp"

namespace pelmox {

void FSAV91(Int /*KSAV*/, const std::array<Int, 3>& /*TRIPLE*/, Int& IERR) { IERR = 0; }

}  // namespace pelmox
