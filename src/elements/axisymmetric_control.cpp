// /AXMA/, the axisymmetric control of a run (see the header).
#include "elements/axisymmetric_control.hpp"

namespace pelmox {

void resetAxma() { axma = AXMA{}; }

}  // namespace pelmox
