// Diagnostic print of the number models the solver works with: limits of the 4- and 8-byte
// reals and integers, and how far integers survive the way through a 4-byte real and back.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes the report on UNIT (nothing for a unit below 1).
void numericModelReport(Int UNIT);

}  // namespace pelmox
