// Data generation phase. Interim layer: returns at once with no data check and no error, so
// that the main driver walks its phases; the phase itself comes with the data generation.
#include "driver/data_generation_phase.hpp"

namespace pelmox {

void INTF80(Int /*IPMADI*/, const std::string& /*INPREF*/, Int& ICHECK, Int& IERR) {
  ICHECK = 0;
  IERR = 0;
}

}  // namespace pelmox
