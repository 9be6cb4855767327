// The warning page of a superelement's elements whose stress axes could not follow the
// superelement's x-axis (or the LOCS vector) and took another direction: the stress routines of
// membranes and shells mark them in control-data array 83, and after the element loop PLOC78
// explains the substitution and lists them with the axis used and whether all their stress
// points share one system. Every line also goes to IW after a page eject.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Lists the elements marked (1..4) in array 83 from IPLOCE + 1 on (word IPLOCE above 0 when
// any is) for superelement IELT, in element order with their user numbers; nothing when none
// is marked. Two blank lines on IW at the end. IERR 0, or -1 (data handling; error return on
// IW).
void PLOC78(Int IELT, Int IPLOCE, Int& IERR);

}  // namespace pelmox
