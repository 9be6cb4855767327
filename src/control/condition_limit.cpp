// The shared condition limit of the reductions: see the header.
#include "control/condition_limit.hpp"

namespace pelmox {

void resetConditionLimit() { conditionLimit = ConditionLimit{}; }

}  // namespace pelmox
