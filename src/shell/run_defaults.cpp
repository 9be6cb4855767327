// Records of the run defaults.
#include "shell/run_defaults.hpp"

namespace pelmox {

void resetRunDefaults() {
  UNITS = UNITS_t{};
  MACHCN = MACHCN_t{};
  RUNDEF = RUNDEF_t{};
}

}  // namespace pelmox
