// The analysis main driver. Interim: the phases of the analysis (initialisation, data
// generation, processing) are not built yet; the start-up sequence around it is complete.
#include "driver/main_driver.hpp"

namespace pelmox {

void MS3301() {}

}  // namespace pelmox
