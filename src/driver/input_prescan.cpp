// Pool set-up of a run. Interim: every run is a plain run; the pre-scan of the input cards and
// the task pool of split runs follow with the analysis driver.
#include "driver/input_prescan.hpp"

namespace pelmox {

void POOL85(Int& STATUS) { STATUS = 0; }

}  // namespace pelmox
